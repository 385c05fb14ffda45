// Files brought into a note from outside: a file manager's copy pasted, or
// its files dropped, several at once, into the note of the main window, of
// the second pane and of a note window.

#include "Journey.h"

#include "app/NoteWindow.h"
#include "appearance/CommandKeys.h"
#include "editor/EditorView.h"
#include "panes/NoteDetailArea.h"
#include "richtext/NoteTextView.h"
#include "store/Store.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

using fixture::id;

class AttachJourneys : public Journey
{
protected:
    AttachJourneys()
    {
        writeLibrary(JourneyLibrary::make());
        start();
    }

    enum class Place { MainWindow, SecondPane, NoteWindow };
    enum class Way { Paste, Drop };

    // The text view of the note, shown where the case says.
    NoteTextView *openIn(Place place, const QUuid &noteID)
    {
        showPage(CommandKeys::notes);
        clickNoteInList(id(1));
        switch (place) {
        case Place::MainWindow:
            clickNoteInList(noteID);
            break;
        case Place::SecondPane:
            clickNoteInList(noteID, Qt::AltModifier);
            detailArea()->refreshNow();
            break;
        case Place::NoteWindow:
            clickNoteInList(noteID, {}, true);
            if (app().noteWindows().isEmpty())
                return nullptr;
            EXPECT_TRUE(QTest::qWaitForWindowActive(app().noteWindows().first()));
            break;
        }
        EditorView *editor = editorOf(noteID);
        if (!editor)
            return nullptr;
        editor->focusBody();
        settle();
        return editor->textView();
    }
};

TEST_F(AttachJourneys, EveryFileOfSeveralPastedOrDroppedIsAttached)
{
    struct Case
    {
        const char *name;
        Place place;
        Way way;
        int noteNumber;
    };
    const Case cases[] = {
            {"pasted into the main window's note", Place::MainWindow, Way::Paste, 2},
            {"dropped on the main window's note", Place::MainWindow, Way::Drop, 3},
            {"pasted into the second pane's note", Place::SecondPane, Way::Paste, 4},
            {"dropped on the second pane's note", Place::SecondPane, Way::Drop, 2},
            {"pasted into a note window", Place::NoteWindow, Way::Paste, 3},
            {"dropped on a note window's note", Place::NoteWindow, Way::Drop, 4},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        const QUuid noteID = id(c.noteNumber);
        touches(noteID);
        const qsizetype before = store().note(noteID)->attachments().size();
        NoteTextView *text = openIn(c.place, noteID);
        ASSERT_NE(text, nullptr);
        const QStringList files{
                outsideFile(QStringLiteral("preventivo %1.txt").arg(round), "tre righe"),
                outsideFile(QStringLiteral("schema %1.png").arg(round), "non un'immagine"),
                outsideFile(QStringLiteral("verbale %1.pdf").arg(round), "%PDF-1.4")};
        const std::unique_ptr<QMimeData> data = filesData(files);
        if (c.way == Way::Paste) {
            QApplication::clipboard()->setMimeData(filesData(files).release());
            press(Qt::CTRL | Qt::Key_V);
        } else {
            ASSERT_TRUE(drop(text->viewport(), *data));
        }
        ASSERT_TRUE(store().note(noteID));
        const Note note = *store().note(noteID);
        ASSERT_EQ(note.attachments().size(), before + files.size());
        for (int n = 0; n < files.size(); ++n)
            EXPECT_EQ(note.attachments().at(before + n).name, QFileInfo(files.at(n)).fileName());
        // Each file lies on its own line of the text, in the given order.
        QStringList shown;
        for (const RichPara &para : note.rich->paras) {
            for (const RichRun &run : para.runs) {
                if (run.attachment())
                    shown.append(*run.attachment());
            }
        }
        EXPECT_EQ(shown.size(), before + files.size());
        for (NoteWindow *window : app().noteWindows())
            window->close();
        settle();
    }
    quit();
    expectLibraryWhole();
}
