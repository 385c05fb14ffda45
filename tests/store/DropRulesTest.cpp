#include "store/DropRules.h"

#include <gtest/gtest.h>

TEST(DropRules, TableOfEveryPayloadAndTarget)
{
    using P = DragPayload::Kind;
    using T = SidebarItem::Kind;
    using A = DropAction;
    struct Case
    {
        P payload;
        T target;
        A action;
    };
    const Case cases[] = {
            {P::Note, T::Folder, A::MoveNoteToFolder},
            {P::Note, T::All, A::MoveNoteToInbox},
            {P::Note, T::Unfiled, A::MoveNoteToInbox},
            {P::Note, T::Pinned, A::PinNote},
            {P::Note, T::Tag, A::TagNote},
            {P::Note, T::Section, A::Ignore},
            {P::Note, T::Recent, A::Ignore},
            {P::Folder, T::Section, A::MoveFolderToSection},
            {P::Folder, T::Folder, A::MoveFolderIntoFolder},
            {P::Folder, T::All, A::MoveFolderToRoot},
            {P::Folder, T::Unfiled, A::MoveFolderToRoot},
            {P::Folder, T::Tag, A::Ignore},
            {P::Folder, T::Pinned, A::Ignore},
            {P::Folder, T::Recent, A::Ignore},
            {P::Section, T::Section, A::MoveSectionBefore},
            {P::Section, T::All, A::Ignore},
            {P::Section, T::Pinned, A::Ignore},
            {P::Section, T::Recent, A::Ignore},
            {P::Section, T::Unfiled, A::Ignore},
            {P::Section, T::Folder, A::Ignore},
            {P::Section, T::Tag, A::Ignore},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "payload " << int(c.payload) << " target " << int(c.target));
        EXPECT_EQ(dropAction(c.payload, c.target), c.action);
    }
}
