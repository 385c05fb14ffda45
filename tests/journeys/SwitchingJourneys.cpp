// Moving to another note, drawing or PDF while something is still open in
// the one shown: a text being typed, a text box being placed, a rename. What
// was typed is kept, and the next item shows.

#include "Journey.h"

#include "appearance/CommandKeys.h"
#include "canvas/CanvaDocCard.h"
#include "canvas/CanvaEditor.h"
#include "canvas/CanvaHome.h"
#include "canvas/CanvaLibrary.h"
#include "canvas/CanvaSession.h"
#include "canvas/CanvaTextInput.h"
#include "editor/EditorView.h"
#include "editor/TagEditor.h"
#include "editor/TitleField.h"
#include "panes/NoteDetailArea.h"
#include "pdf/PDFAnnotationTools.h"
#include "pdf/PDFDocuments.h"
#include "pdf/PDFHome.h"
#include "pdf/PDFLibrary.h"
#include "pdf/PDFListColumn.h"
#include "pdf/PDFListModel.h"
#include "pdf/PDFPageView.h"
#include "pdf/PDFReaderDocument.h"
#include "pdf/PDFReaderToolbar.h"
#include "pdf/PDFReaderView.h"
#include "pdf/PDFTextBoxes.h"
#include "richtext/NoteTextView.h"
#include "store/Store.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QListView>
#include <QMimeData>
#include <QTest>

using fixture::id;

class SwitchingJourneys : public Journey
{
protected:
    SwitchingJourneys()
    {
        writeLibrary(JourneyLibrary::make());
        start();
    }

    CanvaHome *canvaHome() const { return content().findChild<CanvaHome *>(); }

    void clickDrawingCard(const QUuid &drawing)
    {
        CanvaHome *home = canvaHome();
        ASSERT_NE(home, nullptr);
        const int row = home->model()->row(drawing);
        ASSERT_GE(row, 0);
        const QModelIndex index = home->model()->index(row);
        home->list()->scrollTo(index);
        QTest::mouseClick(home->list()->viewport(), Qt::LeftButton, {},
                          home->list()->visualRect(index).center());
        settle();
    }
    static void clickBoard(CanvaEditor *board, QPoint at)
    {
        QTest::mouseClick(board, Qt::LeftButton, {}, at);
        settle();
    }
};

// On a drawing last seen zoomed in, brought back to 100 % and with a text
// box placed, the other drawing's card is clicked: the text is kept in its
// drawing and the other drawing opens.
TEST_F(SwitchingJourneys, AnotherDrawingOpensWhileATextIsPlaced)
{
    struct Case
    {
        const char *name;
        bool placeText;
        QString typed;
        bool escape;
        bool zoomLast; // Ctrl+0 after the text rather than before
    };
    const Case cases[] = {
            {"zoomed back to 100 % only", false, {}, false, false},
            {"an empty text box left with Escape", true, {}, true, false},
            {"a text typed and left with Escape", true, QStringLiteral("Ciao"), true, false},
            {"a text still being typed", true, QStringLiteral("Appunti"), false, false},
            {"a text left, then zoomed back to 100 %", true, QStringLiteral("Fine"), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid first = drawings().create();
        const QUuid second = drawings().create();
        // The first was last looked at zoomed in, as a large drawing is.
        CanvaDoc zoomed = *drawings().doc(first);
        zoomed.zoom = 1.6;
        drawings().update(zoomed, false);
        showPage(CommandKeys::canvas);
        clickDrawingCard(first);
        CanvaEditor *board = canvaHome()->editor();
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->docID(), first);
        const qsizetype before = drawings().doc(first)->elements.size();

        clickBoard(board, QPoint(600, 400));
        if (!c.zoomLast)
            press(Qt::CTRL | Qt::Key_0);
        if (c.placeText) {
            press(Qt::Key_T);
            clickBoard(board, QPoint(400, 300));
            ASSERT_NE(board->textInput(), nullptr);
            if (!c.typed.isEmpty())
                type(c.typed);
            if (c.escape)
                press(Qt::Key_Escape);
        }
        if (c.zoomLast)
            press(Qt::CTRL | Qt::Key_0);
        clickDrawingCard(second);

        ASSERT_NE(canvaHome()->editor(), nullptr);
        EXPECT_EQ(canvaHome()->editor()->docID(), second);
        const CanvaDoc *kept = drawings().doc(first);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->zoom, 1);
        if (c.typed.isEmpty()) {
            EXPECT_EQ(kept->elements.size(), before);
        } else {
            ASSERT_EQ(kept->elements.size(), before + 1);
            EXPECT_EQ(kept->elements.last().text, c.typed);
        }
    }
    quit();
    expectLibraryWhole();
}

// The title, the text or a tag of a note is being typed when another note
// is chosen in the list, in the main window or in the second pane: what was
// typed stays with the first note, and the second one shows.
TEST_F(SwitchingJourneys, AnotherNoteOpensWhileItsTitleTextOrTagIsTyped)
{
    struct Case
    {
        const char *name;
        Field field;
        bool secondPane;
    };
    const Case cases[] = {
            {"the title, in the main window", Field::Title, false},
            {"the text, in the main window", Field::Text, false},
            {"a tag, in the main window", Field::Tag, false},
            {"the title, in the second pane", Field::Title, true},
            {"the text, in the second pane", Field::Text, true},
            {"a tag, in the second pane", Field::Tag, true},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        const QUuid typedInto = id(c.secondPane ? 3 : 2);
        const QUuid next = id(4);
        showPage(CommandKeys::notes);
        clickNoteInList(id(1));
        clickNoteInList(typedInto, c.secondPane ? Qt::AltModifier : Qt::NoModifier);
        detailArea()->refreshNow();
        EditorView *editor = editorOf(typedInto);
        ASSERT_NE(editor, nullptr);
        const QString word = QStringLiteral("parola%1").arg(round);
        focusField(editor, c.field);
        type(word);
        clickNoteInList(next, c.secondPane ? Qt::AltModifier : Qt::NoModifier);
        detailArea()->refreshNow();
        settle();

        EXPECT_NE(editorOf(next), nullptr);
        expectHolds(typedInto, c.field, word);
        press(Qt::CTRL | Qt::ALT | Qt::Key_W); // the second pane closes, if open
    }
    quit();
    expectLibraryWhole();
}

// A text box is being typed on a page of one PDF when the other PDF is
// chosen in the list: the box is written into the first PDF's file.
TEST_F(SwitchingJourneys, AnotherPDFOpensWhileATextBoxIsTyped)
{
    showPage(CommandKeys::pdf);
    PDFHome *home = content().findChild<PDFHome *>();
    ASSERT_NE(home, nullptr);
    const std::unique_ptr<QMimeData> files = filesData({outsidePDF(QStringLiteral("Primo.pdf"), 2),
                                                        outsidePDF(QStringLiteral("Secondo.pdf"))});
    ASSERT_TRUE(drop(home->listColumn(), *files));
    ASSERT_EVENTUALLY(pdfs().items().size() == 2 && !pdfs().isImporting());
    settle();

    const QList<QUuid> both{pdfs().items().at(0).id, pdfs().items().at(1).id};
    const auto clickPDF = [&](const QUuid &pdf) {
        QListView *list = home->listColumn()->listView();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data(PDFListModel::IdRole).toUuid() == pdf) {
                list->scrollTo(index);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualRect(index).center());
            }
        }
        settle();
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        clickPDF(both.at(round));
        auto *reader = home->readingArea()->findChild<PDFReaderView *>();
        waitForPages(reader);
        const QUuid first = reader->id();
        typeTextBox(reader, 200, QStringLiteral("Nota a margine"));

        clickPDF(both.at(1 - round));
        auto *next = home->readingArea()->findChild<PDFReaderView *>();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next->id(), first);
        EXPECT_EQ(textBoxesWith(first, QStringLiteral("Nota a margine")), 1);
    }
    quit();
    expectLibraryWhole();
}
