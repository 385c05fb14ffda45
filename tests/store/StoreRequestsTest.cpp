/*
 * Checks the store's passing interface state: request counters, and values that views follow
 * through change signals. The tests count signal emissions, then confirm that this state neither
 * triggers a save nor reaches a second store opened on the same settings and directory. Calls to
 * settle separate the saving of added notes from what is being checked.
 */
#include "StoreOpsFixture.h"

#include <QSignalSpy>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

using StoreRequests = StoreOpsTest;

TEST_F(StoreRequests, CountersAnswerEveryRequest)
{
    // A spy records only emissions made after its construction, so both come before the requests.
    QSignalSpy newNoteSpy(&store, &Store::newNoteRequestChanged);
    QSignalSpy tapSpy(&store, &Store::sidebarTapChanged);
    EXPECT_EQ(store.newNoteRequest(), 0);
    EXPECT_EQ(store.sidebarTap(), 0);

    store.requestNewNote();
    store.requestNewNote();
    store.tapSidebar();

    // Each request adds one and emits once, so two in a row stay distinguishable, which a plain
    // flag could not offer.
    EXPECT_EQ(store.newNoteRequest(), 2);
    EXPECT_EQ(newNoteSpy.count(), 2);
    EXPECT_EQ(store.sidebarTap(), 1);
    EXPECT_EQ(tapSpy.count(), 1);
}

// Views follow every assignment, so an equal value still notifies.
TEST_F(StoreRequests, EveryAssignmentNotifiesEvenOfAnEqualValue)
{
    const Note note = addNote(u"Città 🌆"_s);
    // Adding the note is a library change; settling it first lets the final isSavePending check
    // reflect the assignments alone.
    settle();
    struct Case
    {
        const char *name;
        // All the listed signals take no arguments, so one member pointer type fits every case.
        void (Store::*signal)();
        std::function<void()> assign;
    };
    const Case cases[] = {
            {"multiSelection", &Store::multiSelectionChanged,
             [&] {
                 store.setMultiSelection({note.id});
             }},
            {"focusMode", &Store::focusModeChanged,
             [&] {
                 store.setFocusMode(true);
             }},
            {"quietChrome", &Store::quietChromeChanged,
             [&] {
                 store.setQuietChrome(true);
             }},
            {"editorJump", &Store::editorJumpChanged,
             [&] {
                 // Equal to the value the store starts with, so here even the first assignment
                 // changes nothing and must still notify.
                 store.setEditorJump(std::nullopt);
             }},
            {"showFeedback", &Store::showFeedbackChanged,
             [&] {
                 store.setShowFeedback(true);
             }},
            {"folderSettingsID", &Store::folderSettingsIDChanged,
             [&] {
                 store.setFolderSettingsID(fixture::id(1));
             }},
            {"deletingFolderID", &Store::deletingFolderIDChanged,
             [&] {
                 store.setDeletingFolderID(fixture::id(2));
             }},
            {"renamingSectionID", &Store::renamingSectionIDChanged,
             [&] {
                 store.setRenamingSectionID(fixture::id(3));
             }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh spy per case counts that case's signal alone: two assignments of the same value
        // must give 2.
        QSignalSpy spy(&store, c.signal);
        c.assign();
        c.assign();
        EXPECT_EQ(spy.count(), 2);
    }
    // None of this is library data: no save follows.
    EXPECT_FALSE(store.isSavePending());
}

TEST_F(StoreRequests, NothingIsKeptForTheNextRun)
{
    const Note note = addNote(u"東京"_s);
    // From here on, each value is moved away from its initial state, so anything carried over
    // would show up in the second store.
    store.setMultiSelection({note.id});
    store.setFocusMode(true);
    store.setQuietChrome(true);
    store.setEditorJump(EditorJump{QUuid::createUuid(), note.id, 3});
    store.requestNewNote();
    store.tapSidebar();
    store.setShowFeedback(true);
    store.setFolderSettingsID(fixture::id(1));
    store.setDeletingFolderID(fixture::id(2));
    store.setRenamingSectionID(fixture::id(3));
    // The added note has to be saved before the next store opens, or the check that it carried
    // over would fail.
    settle();

    Store next(settings, clock, dir.path());

    EXPECT_TRUE(next.note(note.id)); // the library itself carried over
    EXPECT_TRUE(next.multiSelection().isEmpty());
    EXPECT_FALSE(next.focusMode());
    EXPECT_FALSE(next.quietChrome());
    EXPECT_EQ(next.editorJump(), std::nullopt);
    EXPECT_EQ(next.newNoteRequest(), 0);
    EXPECT_EQ(next.sidebarTap(), 0);
    EXPECT_FALSE(next.showFeedback());
    EXPECT_EQ(next.folderSettingsID(), std::nullopt);
    EXPECT_EQ(next.deletingFolderID(), std::nullopt);
    EXPECT_EQ(next.renamingSectionID(), std::nullopt);
}

} // namespace
