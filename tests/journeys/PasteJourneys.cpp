// Ctrl+V in the program's text fields where nothing was ever copied (a
// clipboard that hands out data with no format, as X11's does), then a
// picture and a text of some megabytes: the program keeps running, and each
// field keeps what was typed into it.

#include "Journey.h"

#include "appearance/CommandKeys.h"
#include "canvas/CanvaEditor.h"
#include "canvas/CanvaHome.h"
#include "canvas/CanvaTextInput.h"
#include "editor/EditorView.h"
#include "editor/TitleField.h"
#include "pdf/PDFAnnotationTools.h"
#include "pdf/PDFHome.h"
#include "pdf/PDFLibrary.h"
#include "pdf/PDFListColumn.h"
#include "pdf/PDFReaderView.h"
#include "pdf/PDFTextBoxes.h"
#include "store/Store.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

using fixture::id;

class PasteJourneys : public Journey
{
protected:
    PasteJourneys()
    {
        writeLibrary(JourneyLibrary::make());
        start();
    }

    // What the clipboard holds in turn: nothing, a picture, a huge text.
    static QList<QMimeData *> clipboards()
    {
        auto *picture = new QMimeData;
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::blue);
        picture->setImageData(image);
        auto *huge = new QMimeData;
        huge->setText(QStringLiteral("incollato ").repeated(20000)); // 200,000 characters
        return {new QMimeData, picture, huge};
    }

    // Pastes each clipboard in turn where the focus is; the text the field
    // shows afterwards each time, read by text().
    void pasteEach(const std::function<QString()> &text, QStringList *seen)
    {
        for (QMimeData *data : clipboards()) {
            QApplication::clipboard()->setMimeData(data);
            press(Qt::CTRL | Qt::Key_V);
            ASSERT_TRUE(running());
            seen->append(text());
        }
    }
};

TEST_F(PasteJourneys, APasteOfNothingAPictureOrAHugeTextLeavesEveryFieldWorking)
{
    // The note's title and text.
    showPage(CommandKeys::notes);
    clickNoteInList(id(1));
    EditorView *editor = editorOf(id(1));
    ASSERT_NE(editor, nullptr);
    touches(id(1));
    focusField(editor, Field::Title);
    type(QStringLiteral("Titolo"));
    QStringList title;
    pasteEach([editor] { return editor->titleField()->toPlainText(); }, &title);
    ASSERT_EQ(title.size(), 3);
    EXPECT_EQ(title.at(0), QStringLiteral("Titolo"));
    EXPECT_EQ(title.at(1), QStringLiteral("Titolo"));
    EXPECT_TRUE(title.at(2).startsWith(QStringLiteral("Titoloincollato incollato")));

    // The search field of the window.
    auto *search = window()->findChild<QLineEdit *>();
    ASSERT_NE(search, nullptr);
    QApplication::clipboard()->setMimeData(new QMimeData);
    search->setFocus();
    type(QStringLiteral("pane"));
    press(Qt::CTRL | Qt::Key_V);
    EXPECT_EQ(search->text(), QStringLiteral("pane"));
    search->clear();

    // A text box on a drawing.
    showPage(CommandKeys::canvas);
    auto *home = content().findChild<CanvaHome *>();
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->newDrawingButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(home->editor(), nullptr);
    CanvaEditor *board = home->editor();
    QTest::mouseClick(board, Qt::LeftButton, {}, QPoint(600, 400));
    press(Qt::Key_T);
    QTest::mouseClick(board, Qt::LeftButton, {}, QPoint(400, 300));
    settle();
    ASSERT_NE(board->textInput(), nullptr);
    type(QStringLiteral("Schizzo"));
    QStringList drawn;
    pasteEach(
            [board] { return board->textInput() ? board->textInput()->toPlainText() : QString(); },
            &drawn);
    ASSERT_EQ(drawn.size(), 3);
    EXPECT_EQ(drawn.at(0), QStringLiteral("Schizzo"));
    EXPECT_EQ(drawn.at(1), QStringLiteral("Schizzo"));
    press(Qt::Key_Escape);

    // A text box on a PDF page.
    showPage(CommandKeys::pdf);
    auto *pdfHome = content().findChild<PDFHome *>();
    ASSERT_NE(pdfHome, nullptr);
    const std::unique_ptr<QMimeData> file = filesData({outsidePDF(QStringLiteral("Modulo.pdf"))});
    ASSERT_TRUE(drop(pdfHome->listColumn(), *file));
    ASSERT_EVENTUALLY(pdfs().items().size() == 1 && !pdfs().isImporting());
    ASSERT_EVENTUALLY(pdfHome->readingArea()->findChild<PDFReaderView *>());
    PDFReaderView *reader = pdfHome->readingArea()->findChild<PDFReaderView *>();
    waitForPages(reader);
    typeTextBox(reader, 200, QStringLiteral("Firma"));
    PDFTextBoxes &boxes = reader->tools()->textBoxes();
    QStringList boxed;
    pasteEach([&boxes] { return boxes.editor() ? boxes.editor()->toPlainText() : QString(); },
              &boxed);
    ASSERT_EQ(boxed.size(), 3);
    EXPECT_EQ(boxed.at(0), QStringLiteral("Firma"));
    EXPECT_EQ(boxed.at(1), QStringLiteral("Firma"));
    press(Qt::Key_Escape);

    quit();
    expectLibraryWhole();
}
