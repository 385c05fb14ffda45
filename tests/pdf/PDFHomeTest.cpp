#include "PDFHomeFixture.h"

#include "appearance/Contrast.h"
#include "appearance/QuestionSheet.h"
#include "appearance/SortMenu.h"
#include "pdf/PDFDialogs.h"
#include "pdf/PDFReaderView.h"
#include "pdf/PDFReadingParts.h"
#include "pdf/PDFThumbnails.h"
#include "support/Waits.h"

#include <QDialog>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QUrl>

namespace {

QMimeData *filesData(const QStringList &paths)
{
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    mime->setUrls(urls);
    return mime;
}

} // namespace

using PDFHomeTest = PDFHomeFixture;

TEST_F(PDFHomeTest, ShowingThePageOpensTheMostRecentlyOpenedPDF)
{
    PDFItem older = PDFFiles::item(QStringLiteral("Vecchio"), clock.now().addDays(-2));
    PDFItem recent = PDFFiles::item(QStringLiteral("Recente"), clock.now().addDays(-3));
    recent.openedAt = clock.now().addSecs(-60);
    const PDFItem middle = PDFFiles::item(QStringLiteral("Medio"), clock.now().addDays(-1));
    seed({older, recent, middle});
    makeHome();

    EXPECT_EQ(openText(), idText(recent.id));
    EXPECT_EQ(home->openID(), recent.id);
    EXPECT_FALSE(home->showsEmptyState());
    EXPECT_EQ(home->readerTitle(), QStringLiteral("Recente"));
    EXPECT_EQ(home->listColumn()->countLabel()->text(), QStringLiteral("3 documenti"));
    EXPECT_EQ(rowTitles(), (QStringList{"Recente", "Medio", "Vecchio"}));
    // The reader, once shown, marks it opened now.
    EXPECT_EQ(library->item(recent.id)->openedAt, clock.now());
}

TEST_F(PDFHomeTest, AnEmptyLibraryShowsTheInvitationAndLeavesTheSettingAlone)
{
    settings.setString(PDFKeys::open, QStringLiteral("non un id"));
    makeHome();
    EXPECT_TRUE(home->showsEmptyState());
    EXPECT_EQ(openText(), QStringLiteral("non un id"));
    EXPECT_EQ(home->listColumn()->countLabel()->text(), QStringLiteral("0 documenti"));
    EXPECT_EQ(PDFListColumn::countText(1), QStringLiteral("1 documento"));
    EXPECT_EQ(PDFListColumn::countText(2), QStringLiteral("2 documenti"));
}

TEST_F(PDFHomeTest, APDFThatLeftTheLibraryShowsNothingUntilThePageIsShownAgain)
{
    const PDFItem first = PDFFiles::item(QStringLiteral("Primo"), clock.now().addSecs(-10));
    const PDFItem second = PDFFiles::item(QStringLiteral("Secondo"), clock.now());
    seed({first, second});
    makeHome();
    ASSERT_EQ(home->openID(), second.id);

    library->deleteItem(second.id); // by another part of the program
    EXPECT_TRUE(home->showsEmptyState());
    EXPECT_EQ(openText(), idText(second.id)); // kept as it was

    home->hide();
    home->show();
    EXPECT_EQ(openText(), idText(first.id));
    EXPECT_EQ(home->readerTitle(), QStringLiteral("Primo"));
}

TEST_F(PDFHomeTest, AClickOnARowOpensIt)
{
    const PDFItem first = PDFFiles::item(QStringLiteral("Primo"), clock.now().addSecs(-10));
    const PDFItem second = PDFFiles::item(QStringLiteral("Secondo"), clock.now());
    seed({first, second});
    makeHome();
    QListView *list = home->listColumn()->listView();
    const QModelIndex row = list->model()->index(1, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    EXPECT_EQ(openText(), idText(first.id));
    EXPECT_EQ(home->readerTitle(), QStringLiteral("Primo"));
    EXPECT_EQ(library->item(first.id)->openedAt, first.openedAt);
}

TEST_F(PDFHomeTest, TheSortMenuStoresTheOrderAndReordersTheRows)
{
    PDFItem zeta = PDFFiles::item(QStringLiteral("zeta"), clock.now());
    PDFItem alpha = PDFFiles::item(QStringLiteral("Alfa 10"), clock.now().addSecs(-5));
    PDFItem beta = PDFFiles::item(QStringLiteral("alfa 2"), clock.now().addSecs(-9));
    seed({zeta, alpha, beta});
    makeHome();
    EXPECT_EQ(rowTitles(), (QStringList{"zeta", "Alfa 10", "alfa 2"}));

    SortMenu *menu = home->listColumn()->sortMenu();
    EXPECT_EQ(menu->selection(), QStringLiteral("opened"));
    for (QAction *action : menu->sortMenu()->actions()) {
        if (action->text() == QStringLiteral("Titolo"))
            action->trigger();
    }
    EXPECT_EQ(settings.stringValue(PDFKeys::sort), QStringLiteral("title"));
    EXPECT_EQ(rowTitles(), (QStringList{"alfa 2", "Alfa 10", "zeta"}));

    // A renamed row moves to its place.
    library->rename(zeta.id, QStringLiteral("Aaa"));
    EXPECT_EQ(rowTitles(), (QStringList{"Aaa", "alfa 2", "Alfa 10"}));

    // The stored order comes back with the page.
    home.reset();
    makeHome();
    EXPECT_EQ(home->listColumn()->sortMenu()->selection(), QStringLiteral("title"));
    EXPECT_EQ(rowTitles(), (QStringList{"Aaa", "alfa 2", "Alfa 10"}));
}

TEST_F(PDFHomeTest, DroppedPDFsAreImportedAndOtherFilesIgnored)
{
    makeHome();
    const QStringList files{source(QStringLiteral("a.pdf")), source(QStringLiteral("b.PDF"), 2),
                            PDFFiles::writeText(QDir(sources()).filePath("note.txt"))};
    PDFListColumn *column = home->listColumn();
    const QPoint at = column->rect().center();
    std::unique_ptr<QMimeData> mime(filesData(files));
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(column, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(column->isDropping());
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(column, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(column->isDropping());

    ASSERT_EVENTUALLY_EQ(library->items().size(), 2);
    ASSERT_EVENTUALLY(!library->isImporting());
    EXPECT_EQ(rowTitles().size(), 2);
    ASSERT_TRUE(home->openID().has_value());
    EXPECT_TRUE(*home->openID() == library->items().at(0).id
                || *home->openID() == library->items().at(1).id);
    EXPECT_EQ(shown(QStringLiteral("pdfImportProblems")), nullptr);
}

TEST_F(PDFHomeTest, ADropThatImportsNothingSaysSo)
{
    const PDFItem kept = PDFFiles::item(QStringLiteral("Contratto"), clock.now());
    seed({kept});
    makeHome();
    const QString fake = PDFFiles::writeText(QDir(sources()).filePath("finto.pdf"));
    const QString text = PDFFiles::writeText(QDir(sources()).filePath("note.txt"));
    const struct
    {
        QStringList files;
        QString line;
    } cases[] = {
            {{fake}, QStringLiteral("“finto.pdf” non è un PDF leggibile.")},
            {{text}, QStringLiteral("Tra i file trascinati non c'è nessun PDF.")},
    };
    for (const auto &dropped : cases) {
        home->importFiles(dropped.files);
        QMessageBox *box = nullptr;
        ASSERT_EVENTUALLY((box = shown(QStringLiteral("pdfImportProblems"))));
        EXPECT_EQ(box->text(), QStringLiteral("Nessun PDF importato"));
        EXPECT_EQ(box->informativeText(), dropped.line);
        box->close();
        EXPECT_EQ(library->items().size(), 1);
        EXPECT_EQ(openText(), idText(kept.id));
    }
}

TEST_F(PDFHomeTest, TheImportButtonOpensTheFirstFileThatCameIn)
{
    makeHome();
    chosen = {PDFFiles::writeText(QDir(sources()).filePath("rovinato.pdf")),
              source(QStringLiteral("Secondo.pdf")), source(QStringLiteral("Terzo.pdf"))};
    home->listColumn()->importButton()->click();
    ASSERT_EVENTUALLY(!library->isImporting());
    ASSERT_EQ(library->items().size(), 2);
    EXPECT_EQ(library->item(home->openID().value_or(QUuid()))->title, QStringLiteral("Secondo"));
    QMessageBox *box = nullptr;
    ASSERT_EVENTUALLY((box = shown(QStringLiteral("pdfImportProblems"))));
    EXPECT_EQ(box->text(), QStringLiteral("Alcuni file non sono stati importati"));
    box->close();

    // Cancelling the dialog changes nothing.
    const QString before = openText();
    chosen.clear();
    home->importWithCommand();
    EXPECT_FALSE(library->isImporting());
    EXPECT_EQ(openText(), before);
    EXPECT_EQ(library->items().size(), 2);
}

// "Importa un PDF…" reads at 4.5:1 or better on its tinted box, in the light
// theme and the dark one.
TEST_F(PDFHomeTest, TheImportButtonsWordsReadOnItsTint)
{
    makeHome();
    for (const Palette *theme : {&Palette::qLight(), &Palette::qDark()}) {
        PaletteEnvironment::set(home.get(), *theme);
        PDFListColumn *column = home->listColumn();
        QAbstractButton *button = column->importButton();
        const QImage picture = column->grab(button->geometry()).toImage();
        // The tint right of the words, and the words' pixel that stands out most.
        const QColor tint = picture.pixelColor(picture.width() - 10, picture.height() / 2);
        qreal best = 1;
        for (int y = 8; y < picture.height() - 8; ++y) {
            for (int x = 32; x < picture.width() - 24; ++x)
                best = std::max(best, Contrast::ratio(picture.pixelColor(x, y), tint));
        }
        EXPECT_GE(best, Contrast::legible) << theme->id.toStdString();
    }
}

TEST_F(PDFHomeTest, ALargeImportShowsItsProgressUntilItEnds)
{
    makeHome();
    PDFImportJob *job = library->importFiles({source(QStringLiteral("Grande.pdf"), 20)});
    PDFDialogs::follow(job, home.get(), 0);
    // A window of its own: the library stays at hand while the files copy.
    QProgressDialog *progress = shownWindow<QProgressDialog>(QStringLiteral("pdfImportProgress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->labelText(), QStringLiteral("Copio i PDF nella cartella di Plumora…"));
    ASSERT_EVENTUALLY(!library->isImporting());
    EXPECT_EQ(shownWindow<QProgressDialog>(QStringLiteral("pdfImportProgress")), nullptr);
    EXPECT_EQ(library->items().size(), 1);
}

TEST_F(PDFHomeTest, RenameAsksWithTheCurrentTitle)
{
    const PDFItem item = PDFFiles::item(QStringLiteral("Bozza"), clock.now());
    seed({item});
    makeHome();
    const struct
    {
        QString typed;
        QString button;
        QString title;
    } cases[] = {
            {QStringLiteral("  Contratto firmato "), QStringLiteral("Rinomina"),
             QStringLiteral("Contratto firmato")},
            {QStringLiteral("Altro"), QStringLiteral("Annulla"),
             QStringLiteral("Contratto firmato")},
            {QStringLiteral("   "), QStringLiteral("Rinomina"),
             QStringLiteral("Contratto firmato")},
    };
    QString current = QStringLiteral("Bozza");
    for (const auto &step : cases) {
        home->askRename(item.id);
        QDialog *dialog = shown<QDialog>(QStringLiteral("pdfRename"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rinomina il PDF"));
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("pdfRenameField"));
        EXPECT_EQ(field->text(), current);
        EXPECT_EQ(field->placeholderText(), QStringLiteral("Titolo"));
        field->setText(step.typed);
        button(dialog, step.button)->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(library->item(item.id)->title, step.title);
        current = step.title;
    }
    EXPECT_EQ(home->readerTitle(), QStringLiteral("Contratto firmato"));
}

TEST_F(PDFHomeTest, DeleteAsksThenTrashesAndOpensTheNextMostRecent)
{
    const PDFItem contract = PDFFiles::item(QStringLiteral("Contratto"), clock.now());
    const PDFItem older = PDFFiles::item(QStringLiteral("Ricevuta"), clock.now().addSecs(-50));
    const PDFItem oldest = PDFFiles::item(QStringLiteral("Scontrino"), clock.now().addSecs(-90));
    seed({oldest, contract, older});
    makeHome();
    ASSERT_EQ(home->openID(), contract.id);

    home->askDelete(contract.id);
    QuestionSheet *box = shown<QuestionSheet>(QStringLiteral("pdfDelete"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Eliminare “Contratto”?"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("Il file va nel Cestino di questo computer."));
    button(box, QStringLiteral("Annulla"))->click();
    EXPECT_EQ(library->items().size(), 3);

    home->askDelete(contract.id);
    button(shown<QuestionSheet>(QStringLiteral("pdfDelete")), QStringLiteral("Elimina"))->click();
    EXPECT_EQ(trashed, QStringList{library->url(contract.id)});
    EXPECT_EQ(library->items().size(), 2);
    EXPECT_EQ(openText(), idText(older.id));

    // Deleting a PDF that is not open keeps the open one.
    home->askDelete(oldest.id);
    button(shown<QuestionSheet>(QStringLiteral("pdfDelete")), QStringLiteral("Elimina"))->click();
    EXPECT_EQ(openText(), idText(older.id));

    // The last one leaves nothing open.
    home->askDelete(older.id);
    button(shown<QuestionSheet>(QStringLiteral("pdfDelete")), QStringLiteral("Elimina"))->click();
    EXPECT_EQ(openText(), QString());
    EXPECT_TRUE(home->showsEmptyState());
}

TEST_F(PDFHomeTest, APDFTheTrashRefusesStaysWithAMessage)
{
    const PDFItem item = PDFFiles::item(QStringLiteral("Contratto"), clock.now());
    seed({item});
    makeHome();
    trashWorks = false;
    home->askDelete(item.id);
    button(shown<QuestionSheet>(QStringLiteral("pdfDelete")), QStringLiteral("Elimina"))->click();
    QMessageBox *failure = shown(QStringLiteral("pdfFailure"));
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->text(), QStringLiteral("Il PDF non è stato eliminato"));
    EXPECT_EQ(failure->informativeText(),
              QStringLiteral("“Contratto” non è stato spostato nel Cestino: il cestino non "
                             "risponde"));
    EXPECT_EQ(library->items().size(), 1);
    EXPECT_EQ(openText(), idText(item.id));
}

TEST_F(PDFHomeTest, TheRowMenu)
{
    const PDFItem item = PDFFiles::item(QStringLiteral("Contratto"), clock.now());
    const PDFItem other = PDFFiles::item(QStringLiteral("Altro"), clock.now().addSecs(-5));
    seed({item, other});
    makeHome();
    std::unique_ptr<QMenu> menu(home->rowMenu(other.id, nullptr));
    QStringList entries;
    for (QAction *action : menu->actions())
        entries.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(entries, (QStringList{"Apri accanto a una nota", "—", "Rinomina",
                                    "Mostra nel file manager", "—", "Elimina"}));

    menu->actions().at(0)->trigger();
    EXPECT_EQ(besides, QList<QUuid>{other.id});
    EXPECT_EQ(openText(), idText(item.id));
    menu->actions().at(3)->trigger();
    EXPECT_EQ(revealed, QStringList{library->url(other.id)});
    EXPECT_TRUE(revealed.first().endsWith(idText(other.id) + QStringLiteral(".pdf")));
}

TEST_F(PDFHomeTest, TheListColumnFollowsItsSetting)
{
    makeHome();
    EXPECT_TRUE(home->listColumn()->isVisible());
    settings.setBool(PDFKeys::hideList, true);
    ASSERT_EVENTUALLY(!home->listColumn()->isVisible());
    EXPECT_FALSE(home->showsList());
    settings.setBool(PDFKeys::hideList, false);
    ASSERT_EVENTUALLY(home->listColumn()->isVisible());
    ASSERT_EVENTUALLY_EQ(home->listColumn()->width(), PDFListColumn::columnWidth);
}

TEST_F(PDFHomeTest, RowsShowTheFirstPageOnceRendered)
{
    makeHome();
    const PDFImportReport report = importAll(*library, {source(QStringLiteral("Tesi.pdf"), 4)});
    ASSERT_EQ(report.imported.size(), 1);
    const QUuid id = report.imported.first();
    ASSERT_EVENTUALLY(library->thumbnail(id).has_value());
    const QImage picture = *library->thumbnail(id);
    EXPECT_EQ(picture.width(), PDFThumbnails::pixelWidth);
    EXPECT_GT(picture.height(), picture.width()); // an upright A5 page
}

TEST_F(PDFHomeTest, APDFWhoseFileHasNotArrivedSaysSo)
{
    const PDFItem coming = PDFFiles::item(QStringLiteral("In arrivo"), clock.now());
    seed({coming}, false);
    makeHome();
    ASSERT_EQ(home->openID(), coming.id);
    auto *notice = qobject_cast<PDFReaderNotice *>(
            home->readingArea()->findChild<PDFReaderNotice *>(QStringLiteral("pdfReaderNotice")));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->heading(), QStringLiteral("Il file di questo PDF non è ancora qui"));
    const QModelIndex row = home->listColumn()->rows()->index(0, 0);
    EXPECT_EQ(row.data(PDFListModel::DetailRole).toString(),
              QStringLiteral("File non ancora disponibile"));

    // It arrives: showing the page again finds it.
    PDFFiles::write(library->url(coming.id));
    home->hide();
    home->show();
    // The notice goes once the event loop is back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(home->readingArea()->findChild<PDFReaderNotice *>(), nullptr);
    auto *reader = home->readingArea()->findChild<PDFReaderView *>();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->id(), coming.id);
    EXPECT_EQ(reader->controller().pageCount(), 1);
    EXPECT_EQ(row.data(PDFListModel::DetailRole).toString(), QStringLiteral("pagina 1 di 1"));
}
