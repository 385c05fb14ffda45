// PDFs imported while the reader is open, on the PDF page and beside a note,
// with a text box being typed: the imports arrive, the reader that gives way
// keeps what was typed, and the reader in the pane goes on showing its PDF.

#include "Journey.h"

#include "appearance/CommandKeys.h"
#include "panes/NoteDetailArea.h"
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

#include <QMimeData>
#include <QTest>

using fixture::id;

class ImportJourneys : public Journey
{
protected:
    ImportJourneys()
    {
        writeLibrary(JourneyLibrary::make());
        start();
    }

    PDFHome *pdfHome() const { return content().findChild<PDFHome *>(); }
    // Drops the PDFs on the PDF page's list and waits for them.
    void importOnThePage(const QStringList &names)
    {
        QStringList files;
        for (const QString &name : names)
            files.append(outsidePDF(name));
        const qsizetype before = pdfs().items().size();
        const std::unique_ptr<QMimeData> data = filesData(files);
        ASSERT_TRUE(drop(pdfHome()->listColumn(), *data));
        ASSERT_EVENTUALLY(pdfs().items().size() == before + names.size() && !pdfs().isImporting());
        settle();
    }
};

TEST_F(ImportJourneys, PDFsImportedWhileTheReaderIsOpenArriveAndTheTypedTextStays)
{
    showPage(CommandKeys::pdf);
    ASSERT_NE(pdfHome(), nullptr);
    importOnThePage({QStringLiteral("Contratto.pdf")});
    const QUuid first = pdfs().items().first().id;

    // The first PDF beside a note as well, with a text box of its own.
    showPage(CommandKeys::notes);
    clickNoteInList(id(1));
    store().place(PaneItem::pdf(first), 1); // as the pane's picker places it
    store().setSplitOpen(true);
    settle();
    detailArea()->refreshNow();
    auto *paneReader = qobject_cast<PDFReaderView *>(detailArea()->content(1));
    waitForPages(paneReader);
    typeTextBox(paneReader, 160, QStringLiteral("Nel riquadro"));

    // On the PDF page, another text box is being typed when two more PDFs
    // are dropped on the list.
    showPage(CommandKeys::pdf);
    PDFReaderView *reader = pdfHome()->readingArea()->findChild<PDFReaderView *>();
    waitForPages(reader);
    ASSERT_EQ(reader->id(), first);
    typeTextBox(reader, 400, QStringLiteral("Sulla pagina"));
    importOnThePage({QStringLiteral("Allegato A.pdf"), QStringLiteral("Allegato B.pdf")});

    EXPECT_EQ(pdfs().items().size(), 3);
    for (const PDFItem &item : pdfs().items())
        EXPECT_TRUE(pdfs().isAvailable(item.id)) << item.title.toStdString();
    EXPECT_EQ(textBoxesWith(first, QStringLiteral("Sulla pagina")), 1);
    // The pane still shows its PDF.
    showPage(CommandKeys::notes);
    detailArea()->refreshNow();
    EXPECT_EQ(qobject_cast<PDFReaderView *>(detailArea()->content(1)), paneReader);
    quit();
    start();
    EXPECT_EQ(textBoxesWith(first, QStringLiteral("Nel riquadro")), 1);
    EXPECT_EQ(textBoxesWith(first, QStringLiteral("Sulla pagina")), 1);
    quit();
    expectLibraryWhole();
}
