/*
 * Checks that a folder request carries its own id into comparisons, and that the store announces
 * repeated and clearing assignments without marking the library for saving.
 */
#include "StoreOpsFixture.h"

#include <QSignalSpy>

TEST(MoveToNewFolder, RequestsForTheSamePlaceAreNeverEqual)
{
    MoveToNewFolder a;
    a.sectionID = fixture::id(1);
    a.noteIDs = {fixture::id(2)};
    // The copy takes the id along, so both are equal until b.id is replaced, which is then their
    // sole difference.
    MoveToNewFolder b = a;
    EXPECT_EQ(a, b);
    b.id = QUuid::createUuid();
    EXPECT_NE(a, b) << "a fresh id per request";
    EXPECT_NE(MoveToNewFolder(), MoveToNewFolder());
}

TEST_F(StoreOpsTest, MoveToNewFolderIsAbsentAtStartAndEveryAssignmentNotifies)
{
    EXPECT_EQ(store.moveToNewFolder(), std::nullopt);
    QSignalSpy changed(&store, &Store::moveToNewFolderChanged);
    MoveToNewFolder request;
    request.parentID = fixture::id(7);
    store.setMoveToNewFolder(request);
    store.setMoveToNewFolder(request);
    EXPECT_EQ(changed.count(), 2) << "also when the value does not change";
    EXPECT_EQ(store.moveToNewFolder(), request);
    EXPECT_FALSE(store.isSavePending()) << "the request is not part of the library";
    store.setMoveToNewFolder(std::nullopt);
    EXPECT_EQ(store.moveToNewFolder(), std::nullopt);
    EXPECT_EQ(changed.count(), 3);
}
