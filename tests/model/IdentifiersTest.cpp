#include "model/Identifiers.h"
#include "support/QtPrinters.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString upperId = u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s;
const QUuid id = QUuid::fromString(upperId);
} // namespace

TEST(Identifiers, ParsesPaneItemsAndDragPayloads)
{
    struct Case
    {
        QString text;
        std::optional<PaneItem> pane;
        std::optional<DragPayload> drag;
    };
    const Case cases[] = {
            {u"note:"_s + upperId, PaneItem::note(id), DragPayload{DragPayload::Kind::Note, id}},
            {u"note:"_s + upperId.toLower(), PaneItem::note(id),
             DragPayload{DragPayload::Kind::Note, id}},
            {u":note:"_s + upperId, PaneItem::note(id), DragPayload{DragPayload::Kind::Note, id}},
            {u"pdf:"_s + upperId, PaneItem::pdf(id), std::nullopt},
            {u"canva:"_s + upperId, PaneItem::canva(id), std::nullopt},
            {u"folder:"_s + upperId, std::nullopt, DragPayload{DragPayload::Kind::Folder, id}},
            {u"section:"_s + upperId, std::nullopt, DragPayload{DragPayload::Kind::Section, id}},
            {u"Note:"_s + upperId, std::nullopt, std::nullopt},
            {u"NOTE:"_s + upperId, std::nullopt, std::nullopt},
            {u"note::"_s + upperId, std::nullopt, std::nullopt},
            {u"note:"_s + upperId + u":x"_s, std::nullopt, std::nullopt},
            {u"note:{"_s + upperId + u"}"_s, std::nullopt, std::nullopt},
            {u"note"_s, std::nullopt, std::nullopt},
            {u"note:"_s, std::nullopt, std::nullopt},
            {u":"_s + upperId, std::nullopt, std::nullopt},
            {u"nota:"_s + upperId, std::nullopt, std::nullopt},
            {u"note:Città"_s, std::nullopt, std::nullopt},
            {u"📎:"_s + upperId, std::nullopt, std::nullopt},
            {{}, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PaneItem::parse(c.text), c.pane) << c.text.toStdString();
        EXPECT_EQ(DragPayload::parse(c.text), c.drag) << c.text.toStdString();
    }
}

TEST(Identifiers, PaneItemTextFormRoundTrips)
{
    const PaneItem items[] = {PaneItem::note(id), PaneItem::pdf(id), PaneItem::canva(id)};
    const QString words[] = {u"note:"_s, u"pdf:"_s, u"canva:"_s};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].raw(), words[i] + upperId);
        EXPECT_EQ(PaneItem::parse(items[i].raw()), items[i]);
    }
    EXPECT_EQ(PaneItem::parse(u"note:"_s + upperId.toLower())->raw(), u"note:"_s + upperId);
    // A note's pane text is also a note drag.
    EXPECT_EQ(DragPayload::parse(PaneItem::note(id).raw())->id, id);
}

TEST(Identifiers, EqualityAndHashing)
{
    const QUuid other = QUuid::createUuid();
    QSet<SidebarItem> sidebar{SidebarItem::all(),
                              SidebarItem::pinned(),
                              SidebarItem::recent(),
                              SidebarItem::unfiled(),
                              SidebarItem::section(id),
                              SidebarItem::folder(id),
                              SidebarItem::folder(other),
                              SidebarItem::tagNamed(u"città"_s),
                              SidebarItem::tagNamed(u"città"_s)};
    EXPECT_EQ(sidebar.size(), 8);
    EXPECT_NE(SidebarItem::section(id), SidebarItem::folder(id));
    EXPECT_EQ(qHash(SidebarItem::tagNamed(u"日本"_s)), qHash(SidebarItem::tagNamed(u"日本"_s)));

    QSet<PaneItem> panes{PaneItem::note(id), PaneItem::pdf(id), PaneItem::note(id)};
    EXPECT_EQ(panes.size(), 2);

    const EditorJump first{QUuid::createUuid(), id, 12};
    EditorJump second = first;
    EXPECT_EQ(first, second);
    second.id = QUuid::createUuid();
    EXPECT_NE(first, second);
}

TEST(Identifiers, LeafFolderNodeHasNoChildren)
{
    Folder folder;
    const FolderNode leaf{folder, std::nullopt};
    EXPECT_FALSE(leaf.children.has_value());
    EXPECT_EQ(leaf.id(), folder.id);
    EXPECT_NE(leaf, (FolderNode{folder, QList<FolderNode>{}}));
}
