// Starting the program over what an earlier run, another machine or a hand
// left behind: panes, notes, drawings, PDFs and folders that are gone, and
// settings of the wrong type. The program always starts, shows a usable
// window and says nothing is wrong where nothing is.

#include "Journey.h"

#include "app/ContentView.h"
#include "app/ShellKeys.h"
#include "appearance/CommandKeys.h"
#include "canvas/CanvaLibrary.h"
#include "editor/ActionBar.h"
#include "editor/EditorView.h"
#include "editor/SymbolButton.h"
#include "onboarding/ExampleContent.h"
#include "panes/NoteDetailArea.h"
#include "panes/PaneHeader.h"
#include "panes/PanePicker.h"
#include "pdf/PDFImportJob.h"
#include "pdf/PDFLibrary.h"
#include "platform/Settings.h"
#include "store/SplitSettings.h"
#include "store/Store.h"
#include "support/Fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using fixture::id;

namespace {

const QString goneID = QStringLiteral("0B0B0B0B-0000-4000-8000-0000000000FF");

// The picker shown in a pane, if any.
PanePicker *pickerIn(NoteDetailArea *area, int pane)
{
    return area ? qobject_cast<PanePicker *>(area->content(pane)) : nullptr;
}

QAbstractButton *messageButton(const QString &text)
{
    for (const ShownMessage &message : shownMessages()) {
        for (QAbstractButton *button : message.buttons) {
            if (button->text() == text)
                return button;
        }
    }
    return nullptr;
}

} // namespace

class StartJourneys : public Journey
{
protected:
    StartJourneys() { writeLibrary(JourneyLibrary::make()); }

    // Every run starts with one pane. Opened again, the second pane finds
    // its item gone and shows the picker, and the picker takes a pick.
    void expectSecondPanePicker()
    {
        showPage(CommandKeys::notes);
        NoteDetailArea *area = detailArea();
        ASSERT_NE(area, nullptr);
        area->refreshNow();
        EXPECT_FALSE(store().splitOpen());
        press(Qt::CTRL | Qt::ALT | Qt::Key_Right);
        area->refreshNow();
        EXPECT_TRUE(store().splitOpen());
        ASSERT_NE(pickerIn(area, 1), nullptr) << "the second pane shows no picker";
        // The picker works: a note picked there fills the pane.
        QAbstractButton *row = pickerIn(area, 1)->button(QStringLiteral("Ricetta del pane"));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
        settle();
        area->refreshNow();
        auto *picked = qobject_cast<EditorView *>(area->content(1));
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->noteID(), id(3));
    }
};

// The user's sequence: a note in the second pane, deleted with that pane's
// trash button, the program quit and started again.
TEST_F(StartJourneys, TheProgramStartsAfterTheSecondPanesNoteWasDeleted)
{
    start();
    showPage(CommandKeys::notes);
    clickNoteInList(id(1));
    press(Qt::CTRL | Qt::ALT | Qt::Key_Right);
    NoteDetailArea *area = detailArea();
    ASSERT_NE(area, nullptr);
    area->refreshNow();
    ASSERT_TRUE(store().splitOpen());
    PanePicker *picker = pickerIn(area, 1);
    ASSERT_NE(picker, nullptr);
    QAbstractButton *row = picker->button(QStringLiteral("Idee per il giardino"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    settle();
    area->refreshNow();
    auto *second = qobject_cast<EditorView *>(area->content(1));
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->noteID(), id(2));
    touches(id(2));

    QTest::mouseClick(second->actionBar()->deleteButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(messageButton(QStringLiteral("Elimina nota")));
    QTest::mouseClick(messageButton(QStringLiteral("Elimina nota")), Qt::LeftButton);
    settle();
    ASSERT_FALSE(store().note(id(2)));
    quit();

    start();
    expectNoComplaint();
    expectSecondPanePicker();
    expectLibraryWhole();
}

// What the second pane showed went away while the program was not running:
// deleted on another machine, or its file taken out of the folder.
TEST_F(StartJourneys, TheProgramStartsAfterTheSecondPanesItemWentAwayMeanwhile)
{
    enum class Gone { Note, Drawing, PDF };
    for (const Gone gone : {Gone::Note, Gone::Drawing, Gone::PDF}) {
        SCOPED_TRACE(int(gone));
        writeLibrary(JourneyLibrary::make());
        writeSettings({});
        start();
        std::optional<PaneItem> item;
        switch (gone) {
        case Gone::Note:
            item = PaneItem::note(id(4));
            break;
        case Gone::Drawing:
            item = PaneItem::canva(drawings().create());
            break;
        case Gone::PDF: {
            PDFImportJob *job = pdfs().importFiles({outsidePDF(QStringLiteral("Dispensa.pdf"))});
            ASSERT_EVENTUALLY(pdfs().items().size() == 1 && !pdfs().isImporting());
            Q_UNUSED(job);
            item = PaneItem::pdf(pdfs().items().first().id);
            break;
        }
        }
        showPage(CommandKeys::notes);
        clickNoteInList(id(1));
        store().place(*item, 1); // as the pane's picker places it
        store().setSplitOpen(true);
        settle();
        quit();

        // Another machine deletes the note; the drawing's and the PDF's
        // files leave the folder.
        switch (gone) {
        case Gone::Note: {
            Library library = JourneyLibrary::make();
            library.notes.removeIf([](const Note &note) { return note.id == id(4); });
            writeLibrary(library);
            break;
        }
        case Gone::Drawing:
            ASSERT_TRUE(QDir(QDir(libraryFolder()).filePath("Canva")).removeRecursively());
            break;
        case Gone::PDF:
            ASSERT_TRUE(QDir(QDir(libraryFolder()).filePath("PDF")).removeRecursively());
            break;
        }
        start();
        expectNoComplaint();
        expectSecondPanePicker();
        expectLibraryWhole();
        quit();
    }
}

// Settings that name what is not there, whichever page the program starts
// on.
TEST_F(StartJourneys, SettingsNamingWhatIsGoneStartTheProgram)
{
    const QString gone = goneID;
    struct Case
    {
        const char *name;
        QJsonObject settings;
    };
    const Case cases[] = {
            {"a split naming a missing note, on the notes page",
             {{"split.open", true}, {"split.item", "note:" + gone}, {"homeMode", "notes"}}},
            {"a split naming a missing note, on the board",
             {{"split.open", true}, {"split.item", "note:" + gone}, {"homeMode", "home"}}},
            {"a split naming a missing drawing and a missing PDF",
             {{"split.open", true},
              {"split.item", "canva:" + gone},
              {"split.primary", "pdf:" + gone},
              {"homeMode", "notes"}}},
            {"a split naming a missing PDF stacked and swapped",
             {{"split.open", true},
              {"split.item", "pdf:" + gone},
              {"split.stacked", true},
              {"split.swapped", true},
              {"homeMode", "notes"}}},
            {"the open PDF is gone", {{"pdf.open", gone}, {"homeMode", "pdf"}}},
            {"the last note is gone", {{"lastNoteID", gone}, {"homeMode", "notes"}}},
            {"the recently viewed notes are gone",
             {{"recentViewed", QJsonArray{gone, "not an id"}}, {"homeMode", "home"}}},
            {"folded folders and sections that are gone",
             {{"collapsed", gone}, {"home.collapsed", gone}, {"homeMode", "home"}}},
            {"a folder waiting for its delete sheet is gone",
             {{"plumora.deleteFolder", gone}, {"homeMode", "notes"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.settings);
        start();
        expectNoComplaint();
        // The page the settings name shows first; every other page is built
        // as the program builds it once the window is up, and the notes page
        // shown.
        for (const HomeMode mode : homeModes.all())
            ASSERT_NE(content().page(mode), nullptr);
        showPage(CommandKeys::notes);
        ASSERT_TRUE(window()->isVisible());
        expectNoComplaint();
        quit();
        expectLibraryWhole();
    }
}

// Every key the program reads, given a value of another type than it
// writes: the program starts and works on its defaults.
TEST_F(StartJourneys, SettingsOfTheWrongTypeStartTheProgramOnItsDefaults)
{
    start();
    for (const QKeyCombination page : {CommandKeys::notes, CommandKeys::canvas, CommandKeys::pdf,
                                       CommandKeys::dashboard, CommandKeys::board})
        showPage(page);
    app().openSettingsWindow();
    settle();
    quit();
    const QStringList keys = keysRead.values();
    ASSERT_GT(keys.size(), 40) << "the first run read too few settings to be a test";

    const QJsonValue wrongValues[] = {QJsonObject{{"x", 1}}, QJsonArray{1, "a"},
                                      QStringLiteral("?"), -12345.5, true};
    for (const QJsonValue &wrong : wrongValues) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{wrong}).toJson(QJsonDocument::Compact).toStdString());
        QJsonObject values;
        for (const QString &key : keys)
            values.insert(key, wrong);
        writeSettings(values);
        // Every key true asks, among others, for the example notes once.
        if (wrong == QJsonValue(true))
            makesNotes(ExampleContent::noteCount);
        start();
        expectNoComplaint();
        for (const QKeyCombination page :
             {CommandKeys::notes, CommandKeys::canvas, CommandKeys::pdf, CommandKeys::dashboard,
              CommandKeys::board, CommandKeys::notes}) {
            showPage(page);
            ASSERT_TRUE(window()->isVisible());
        }
        clickNoteInList(id(3));
        EditorView *editor = editorOf(id(3));
        ASSERT_NE(editor, nullptr);
        editor->focusBody();
        type(QStringLiteral("scritto "));
        expectHolds(id(3), Field::Text, QStringLiteral("scritto"));
        quit();
        expectLibraryWhole();
    }
}
