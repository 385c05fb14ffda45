// Closing what is being typed into, and quitting right after a change: a
// pane closed or a note window shut mid-word, and the program quit while the
// note, the drawing and the PDF still wait for their writes. Everything
// typed is on disk at the next start.

#include "Journey.h"

#include "app/NoteWindow.h"
#include "appearance/CommandKeys.h"
#include "canvas/CanvaEditor.h"
#include "canvas/CanvaHome.h"
#include "canvas/CanvaLibrary.h"
#include "editor/EditorView.h"
#include "editor/SymbolButton.h"
#include "editor/TagEditor.h"
#include "editor/TitleField.h"
#include "panes/NoteDetailArea.h"
#include "panes/PaneHeader.h"
#include "pdf/PDFAnnotationTools.h"
#include "pdf/PDFDocuments.h"
#include "pdf/PDFHome.h"
#include "pdf/PDFLibrary.h"
#include "pdf/PDFListColumn.h"
#include "pdf/PDFPageView.h"
#include "pdf/PDFReaderDocument.h"
#include "pdf/PDFReaderToolbar.h"
#include "pdf/PDFReaderView.h"
#include "pdf/PDFTextBoxes.h"
#include "store/Store.h"
#include "support/Fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

using fixture::id;

class ClosingJourneys : public Journey
{
protected:
    ClosingJourneys()
    {
        writeLibrary(JourneyLibrary::make());
        start();
    }
};

// The second pane is closed, by its header's button or by its key, while a
// word is still being typed into its note's text, title or tags.
TEST_F(ClosingJourneys, ClosingTheSecondPaneWhileTypingKeepsTheWord)
{
    struct Case
    {
        const char *name;
        Field field;
        bool byKey;
    };
    const Case cases[] = {
            {"the text, closed by the header's button", Field::Text, false},
            {"the title, closed by the header's button", Field::Title, false},
            {"a tag, closed by the header's button", Field::Tag, false},
            {"the text, closed with Ctrl+Alt+W", Field::Text, true},
            {"a tag, closed with Ctrl+Alt+W", Field::Tag, true},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        showPage(CommandKeys::notes);
        clickNoteInList(id(1));
        clickNoteInList(id(3), Qt::AltModifier);
        detailArea()->refreshNow();
        EditorView *editor = qobject_cast<EditorView *>(detailArea()->content(1));
        ASSERT_NE(editor, nullptr);
        focusField(editor, c.field);
        const QString word = QStringLiteral("riquadro%1").arg(round);
        type(word);
        if (c.byKey)
            press(Qt::CTRL | Qt::ALT | Qt::Key_W);
        else
            QTest::mouseClick(detailArea()->header(1)->closeButton(), Qt::LeftButton);
        settle();
        detailArea()->refreshNow();
        EXPECT_FALSE(store().splitOpen());
        expectHolds(id(3), c.field, word);
    }
    quit();
    expectLibraryWhole();
}

// A note's own window is shut while a word is being typed into it.
TEST_F(ClosingJourneys, ClosingANoteWindowWhileTypingKeepsTheWord)
{
    int round = 0;
    for (const Field field : {Field::Text, Field::Title, Field::Tag}) {
        SCOPED_TRACE(int(field));
        ++round;
        showPage(CommandKeys::notes);
        clickNoteInList(id(4), {}, true);
        ASSERT_EQ(app().noteWindows().size(), 1);
        NoteWindow *noteWindow = app().noteWindows().first();
        ASSERT_TRUE(QTest::qWaitForWindowActive(noteWindow));
        EditorView *editor = noteWindow->findChild<EditorView *>();
        ASSERT_NE(editor, nullptr);
        focusField(editor, field);
        const QString word = QStringLiteral("finestra%1").arg(round);
        type(word);
        noteWindow->close();
        settle();
        EXPECT_TRUE(app().noteWindows().isEmpty());
        expectHolds(id(4), field, word);
    }
    quit();
    expectLibraryWhole();
}

// Right after a word typed into a note, a shape drawn and a text box typed
// on a PDF page, the program is quit: at the next start all three are there.
TEST_F(ClosingJourneys, QuittingRightAfterChangesKeepsEveryOne)
{
    // A PDF, in the library before the changes.
    showPage(CommandKeys::pdf);
    PDFHome *home = content().findChild<PDFHome *>();
    ASSERT_NE(home, nullptr);
    const std::unique_ptr<QMimeData> file = filesData({outsidePDF(QStringLiteral("Bozza.pdf"))});
    ASSERT_TRUE(drop(home->listColumn(), *file));
    ASSERT_EVENTUALLY(pdfs().items().size() == 1 && !pdfs().isImporting());
    const QUuid pdf = pdfs().items().first().id;
    ASSERT_EVENTUALLY(home->readingArea()->findChild<PDFReaderView *>());
    PDFReaderView *reader = home->readingArea()->findChild<PDFReaderView *>();
    waitForPages(reader);

    // The note.
    showPage(CommandKeys::notes);
    clickNoteInList(id(2));
    editorOf(id(2))->focusBody();
    type(QStringLiteral(" ultima parola"));
    expectHolds(id(2), Field::Text, QStringLiteral("ultima parola"));

    // The drawing: a new one, and a rectangle dragged on it.
    showPage(CommandKeys::canvas);
    CanvaHome *canva = content().findChild<CanvaHome *>();
    ASSERT_NE(canva, nullptr);
    QTest::mouseClick(canva->newDrawingButton(), Qt::LeftButton);
    settle();
    CanvaEditor *board = canva->editor();
    ASSERT_NE(board, nullptr);
    const QUuid drawing = board->docID();
    board->setFocus();
    press(Qt::Key_R);
    QTest::mousePress(board, Qt::LeftButton, {}, QPoint(300, 200));
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(board, QPoint(300 + step * 30, 200 + step * 20));
    QTest::mouseRelease(board, Qt::LeftButton, {}, QPoint(450, 300));
    settle();
    ASSERT_EQ(drawings().doc(drawing)->elements.size(), 1);

    // The PDF: a text box still being typed as the program quits.
    showPage(CommandKeys::pdf);
    reader = home->readingArea()->findChild<PDFReaderView *>();
    ASSERT_NE(reader, nullptr);
    reader->toolbar()->toolButton(PDFTool::Text)->click();
    PDFPageView *pages = reader->pageView();
    QTest::mouseClick(
            pages->viewport(), Qt::LeftButton, {},
            (pages->pageRect(0).topLeft() + QPointF(150, 150) * pages->scale()).toPoint());
    ASSERT_TRUE(reader->tools()->textBoxes().isEditing());
    type(QStringLiteral("Da firmare"));

    quit();
    start();
    EXPECT_TRUE(store().note(id(2))->body().contains(QStringLiteral("ultima parola")));
    ASSERT_NE(drawings().doc(drawing), nullptr);
    EXPECT_EQ(drawings().doc(drawing)->elements.size(), 1);
    EXPECT_EQ(textBoxesWith(pdf, QStringLiteral("Da firmare")), 1);
    expectNoComplaint();
    quit();
    expectLibraryWhole();
}
