/*
 * Checks the prompt that turns a pending MoveToNewFolder request into a folder and moves the
 * request's notes there. The store drives it: request() sets the request, the alert opens its
 * dialog in response, and create() enters a name and clicks the button. However the prompt ends,
 * the tests expect no dialog, no pending request and an empty name field, so that nothing leaks
 * into the next one. A request replaced while the dialog is open keeps the dialog but drops the
 * typed name.
 */
#include "Gallery.h"
#include "store/StoreOpsFixture.h"

#include "appearance/MoveToNewFolderAlert.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MoveToNewFolderAlertTest : public StoreOpsTest
{
protected:
    MoveToNewFolderAlertTest()
    {
        section = addSection(u"Lavoro"_qs, 0);
        other = addSection(u"Casa"_qs, 1);
        parent = addFolder(u"Progetti"_qs, std::nullopt, section.id);
        first = addNote(u"Prima"_qs, parent.id);
        second = addNote(u"Seconda ✨"_qs);
        // The prompt is a sheet drawn inside its window.
        root.resize(800, 600);
        root.show();
        alert = MoveToNewFolderAlert::apply(&root, store);
        settle();
    }

    // Puts the request in the store, replacing one that is pending, and returns the same value
    // with its id. Tests can then compare it with shownRequest() or assign it again.
    MoveToNewFolder request(std::optional<QUuid> sectionID, std::optional<QUuid> parentID,
                            QList<QUuid> noteIDs)
    {
        MoveToNewFolder r;
        r.sectionID = sectionID;
        r.parentID = parentID;
        r.noteIDs = std::move(noteIDs);
        store.setMoveToNewFolder(r);
        return r;
    }

    // The folders made since the fixture was built.
    QList<Folder> madeFolders() const
    {
        // Leaves out only the fixture's parent folder, so folders that a test adds by itself are
        // counted too.
        QList<Folder> made;
        for (const Folder &f : store.folders()) {
            if (f.id != parent.id)
                made.append(f);
        }
        return made;
    }

    // A failed ASSERT leaves only this helper, not the test that called it. The test then goes on
    // and fails at its own checks.
    void create(const QString &typed)
    {
        ASSERT_TRUE(alert->dialog());
        // Replaces the whole content of the field, so what was there before does not matter.
        alert->nameField()->setText(typed);
        QTest::mouseClick(alert->createButton(), Qt::LeftButton);
    }

    QWidget root;
    MoveToNewFolderAlert *alert = nullptr;
    Notebook section, other;
    Folder parent;
    Note first, second;
};

} // namespace

TEST_F(MoveToNewFolderAlertTest, ShowsWhileARequestIsPending)
{
    EXPECT_FALSE(alert->dialog());
    const MoveToNewFolder r = request(section.id, std::nullopt, {});
    ASSERT_TRUE(alert->dialog());
    EXPECT_EQ(alert->dialog()->windowTitle(), u"Nuova cartella"_qs);
    EXPECT_EQ(alert->nameField()->placeholderText(), u"Nome della cartella"_qs);
    EXPECT_EQ(alert->nameField()->text(), QString());
    EXPECT_EQ(alert->cancelButton()->text(), u"Annulla"_qs);
    EXPECT_EQ(alert->createButton()->text(), u"Crea e sposta"_qs);
    EXPECT_EQ(alert->shownRequest(), r);
}

TEST_F(MoveToNewFolderAlertTest, CreatesTheFolderAndMovesTheNotesWithoutStamping)
{
    // The first note starts in a folder and the second in none, with an unknown id between them
    // that must not stop the move.
    request(section.id, std::nullopt, {first.id, QUuid::createUuid(), second.id});
    // The blanks and the line break around the name are cut, while the space inside it stays.
    create(u"  Idee 💡 \n"_qs);

    const QList<Folder> made = madeFolders();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].name, u"Idee 💡"_qs);
    EXPECT_EQ(made[0].sectionID, section.id);
    EXPECT_EQ(made[0].parentID, std::nullopt);
    for (const Note &before : {first, second}) {
        const Note after = *store.note(before.id);
        EXPECT_EQ(after.folderID, made[0].id);
        EXPECT_EQ(after.sectionID, std::nullopt);
        EXPECT_EQ(after.updatedAt, before.updatedAt);
    }
    EXPECT_FALSE(alert->dialog());
    EXPECT_EQ(store.moveToNewFolder(), std::nullopt) << "closing clears the request";
    // The field can still be read with no dialog open, which lets the test see that the text was
    // cleared on closing and not just at the next opening.
    EXPECT_EQ(alert->nameField()->text(), QString());
    EXPECT_EQ(store.sidebarSelection(), std::nullopt) << "the selection is left alone";
    EXPECT_EQ(store.renamingFolderID(), std::nullopt);
}

TEST_F(MoveToNewFolderAlertTest, ABlankNameTakesTheFirstFreeDefaultName)
{
    // A blank name takes "Nuova cartella", then tries 2, 3 and so on until one is free among the
    // siblings. With only "Nuova cartella 2" taken, the plain name is free and is used. A typed
    // name is kept even if a sibling has it, as the "Idee" row shows.
    const struct
    {
        QStringList siblings;
        QString typed;
        QString expected;
    } cases[] = {
            {{}, u""_qs, u"Nuova cartella"_qs},
            {{}, u" \t "_qs, u"Nuova cartella"_qs},
            {{u"Nuova cartella"_qs}, u""_qs, u"Nuova cartella 2"_qs},
            {{u"Nuova cartella"_qs, u"Nuova cartella 2"_qs}, u""_qs, u"Nuova cartella 3"_qs},
            {{u"Nuova cartella 2"_qs}, u""_qs, u"Nuova cartella"_qs},
            {{u"Idee"_qs}, u"Idee"_qs, u"Idee"_qs},
    };
    for (const auto &c : cases) {
        // Drops the folders of the previous row, which would otherwise count as siblings in this
        // one.
        store.setFolders({parent});
        for (const QString &name : c.siblings)
            addFolder(name, std::nullopt, other.id);
        addFolder(u"Nuova cartella"_qs, std::nullopt, section.id); // another section's
        request(other.id, std::nullopt, {});
        create(c.typed);
        const Folder made = store.folders().last();
        EXPECT_EQ(made.name, c.expected) << c.typed.toStdString();
        EXPECT_EQ(made.sectionID, other.id);
        // The 3 are the parent, the folder of the other section and the new one. Two siblings
        // therefore give 5.
        EXPECT_EQ(store.folders().size(), c.siblings.size() + 3) << "a name may repeat";
    }
}

TEST_F(MoveToNewFolderAlertTest, ASubfolderBelongsToItsParentsSection)
{
    request(std::nullopt, parent.id, {second.id});
    create(u"Sotto"_qs);
    // With no folder made, value(0) gives a default Folder, and the name check fails instead of an
    // index going out of range.
    const Folder made = madeFolders().value(0);
    EXPECT_EQ(made.name, u"Sotto"_qs);
    EXPECT_EQ(made.parentID, parent.id);
    // The folder stores no section of its own. The store finds it through the parent, so the two
    // checks differ on purpose.
    EXPECT_EQ(made.sectionID, std::nullopt);
    EXPECT_EQ(store.sectionID(made.id), section.id);
    EXPECT_EQ(store.note(second.id)->folderID, made.id);
}

TEST_F(MoveToNewFolderAlertTest, ARequestWithoutNotesMakesAnEmptyFolder)
{
    request(section.id, std::nullopt, {});
    create(u"Vuota"_qs);
    ASSERT_EQ(madeFolders().size(), 1);
    EXPECT_EQ(store.noteCount(madeFolders()[0].id), 0);
    EXPECT_EQ(store.note(first.id)->folderID, parent.id);
}

TEST_F(MoveToNewFolderAlertTest, CancellingMakesNothingAndStartsTheNextPromptEmpty)
{
    const auto cancelByButton = [this] {
        QTest::mouseClick(alert->cancelButton(), Qt::LeftButton);
    };
    // The key is sent to the field and not to the dialog, as when Escape is pressed while typing.
    const auto cancelByEscape = [this] {
        QTest::keyClick(alert->nameField(), Qt::Key_Escape);
    };
    const auto cancelByClosing = [this] {
        alert->dialog()->close();
    };
    // Each lambda has its own type, so they are wrapped in std::function to share one list. The
    // rounds use the same alert, and each depends on the one before having left it closed and
    // empty.
    for (const auto &cancel :
         {std::function<void()>(cancelByButton), std::function<void()>(cancelByEscape),
          std::function<void()>(cancelByClosing)}) {
        request(section.id, std::nullopt, {first.id});
        ASSERT_TRUE(alert->dialog());
        alert->nameField()->setText(u"Mai"_qs);
        cancel();
        EXPECT_FALSE(alert->dialog());
        EXPECT_EQ(store.moveToNewFolder(), std::nullopt);
        EXPECT_TRUE(madeFolders().isEmpty());
        EXPECT_EQ(store.note(first.id)->folderID, parent.id);
        EXPECT_EQ(alert->nameField()->text(), QString());
    }
}

TEST_F(MoveToNewFolderAlertTest, AReplacedRequestIsNotCarriedOutWithTheOldName)
{
    request(section.id, std::nullopt, {first.id});
    alert->nameField()->setText(u"Per la prima"_qs);
    // Set without closing the first prompt. Its place and its notes both differ, so using the old
    // name or the old notes would show below.
    const MoveToNewFolder replacement = request(std::nullopt, parent.id, {second.id});
    ASSERT_TRUE(alert->dialog()) << "the prompt stays open for the new request";
    EXPECT_EQ(alert->shownRequest(), replacement);
    EXPECT_EQ(alert->nameField()->text(), QString()) << "the typed name was for the old place";

    create(u"Per la seconda"_qs);
    const QList<Folder> made = madeFolders();
    // One folder in all, so the replaced request was not carried out on the side.
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].name, u"Per la seconda"_qs);
    EXPECT_EQ(made[0].parentID, parent.id);
    EXPECT_EQ(store.note(second.id)->folderID, made[0].id);
    EXPECT_EQ(store.note(first.id)->folderID, parent.id);

    // The same request assigned again keeps what was typed.
    const MoveToNewFolder again = request(section.id, std::nullopt, {});
    alert->nameField()->setText(u"Tenuto"_qs);
    // This value equals the pending request, id included, so the prompt must not treat it as a new
    // one and clear the field.
    store.setMoveToNewFolder(again);
    EXPECT_EQ(alert->nameField()->text(), u"Tenuto"_qs);
}

TEST_F(MoveToNewFolderAlertTest, AWithdrawnRequestClosesThePrompt)
{
    request(section.id, std::nullopt, {first.id});
    alert->nameField()->setText(u"Ritirata"_qs);
    // Withdrawing the request from the store acts like a cancel: the typed name makes no folder.
    store.setMoveToNewFolder(std::nullopt);
    EXPECT_FALSE(alert->dialog());
    EXPECT_TRUE(madeFolders().isEmpty());
    EXPECT_EQ(alert->nameField()->text(), QString());
}

TEST_F(MoveToNewFolderAlertTest, Gallery)
{
    request(section.id, std::nullopt, {first.id});
    QDialog *dialog = alert->dialog();
    ASSERT_TRUE(dialog);
    alert->nameField()->setText(u"Idee di viaggio ✈️"_qs);
    const QDir dir(Gallery::folder());
    for (const auto &[palette, suffix] :
         {std::pair{Palette::qLight(), u"light"_qs}, std::pair{Palette::qDark(), u"dark"_qs}}) {
        // The open dialog is switched from one palette to the other, so both pictures come from
        // the same widget, resized to its content each time.
        PaletteEnvironment::set(dialog, palette);
        dialog->adjustSize();
        // Renders only the dialog, without the window it is drawn in.
        const QImage image = dialog->grab().toImage();
        image.save(dir.filePath(u"move-to-new-folder-"_qs + suffix + u".png"_qs));
        EXPECT_TRUE(Gallery::contains(image, palette.background, 30)) << suffix.toStdString();
    }
}
