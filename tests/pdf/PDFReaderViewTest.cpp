#include "PDFReaderFixture.h"

#include <cstdio>
#include <functional>

#include "appearance/Gallery.h"
#include "appearance/Theme.h"
#include "pdf/PDFAnnotationTools.h"
#include "pdf/PDFKeys.h"
#include "pdf/PDFPageView.h"
#include "pdf/PDFReaderToolbar.h"
#include "pdf/PDFReaderView.h"
#include "pdf/PDFTextBoxEditor.h"
#include "pdf/PDFTextBoxes.h"
#include "platform/Settings.h"
#include "support/Waits.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

// The bytes of the PDF at path encrypted with password.
QByteArray passwordProtected(const QString &path, const char *password)
{
    const QString target = path + QStringLiteral(".protetto");
    PDFFiles::writeProtected(path, target, password);
    return *FileAccess::readAll(target);
}

} // namespace

using PDFReaderViewTest = PDFReaderFixture;

TEST_F(PDFReaderViewTest, StartsWithTheSelectToolAndTheBarsOfTheSettings)
{
    makeReader();
    PDFReaderToolbar &bar = *reader->toolbar();
    EXPECT_TRUE(bar.toolButton(PDFTool::Select)->isActive());
    ASSERT_EQ(bar.dots().size(), 4);
    EXPECT_EQ(bar.dots().first()->color(), 0xFFE066u);
    EXPECT_TRUE(bar.dots().first()->isChosen());
    EXPECT_EQ(bar.pageText(), QStringLiteral("1 / 2"));
    EXPECT_FALSE(reader->showsTextOptions());
    // The indicator's digits are of one width: turning pages never moves it.
    auto *indicator = bar.findChild<QLabel *>(QStringLiteral("pdfPageIndicator"));
    ASSERT_TRUE(indicator);
    bar.setPage(10, 88);
    const int width = indicator->sizeHint().width();
    bar.setPage(87, 88);
    EXPECT_EQ(indicator->sizeHint().width(), width);
    bar.setPage(0, 2);

    pickTool(PDFTool::Text);
    EXPECT_EQ(settings.stringValue(PDFKeys::tool), QStringLiteral("text"));
    ASSERT_EVENTUALLY(reader->showsTextOptions());
    EXPECT_EQ(bar.dots().first()->color(), 0xD6336Cu);
    EXPECT_TRUE(bar.dots().first()->isChosen());

    settings.setInt(PDFKeys::inkColor, 0x2B8A3E);
    pickTool(PDFTool::Ink);
    ASSERT_EQ(bar.dots().size(), 4);
    EXPECT_TRUE(bar.dots()[2]->isChosen());
    EXPECT_FALSE(bar.dots()[1]->isChosen());
    ASSERT_EVENTUALLY(!reader->showsTextOptions());
    // Readers hear the active tool and the chosen colour checked.
    for (PDFColorDot *dot : bar.dots()) {
        const QAccessible::State state = QAccessible::queryAccessibleInterface(dot)->state();
        EXPECT_TRUE(state.checkable);
        EXPECT_EQ(state.checked, dot->isChosen()) << dot->accessibleName().toStdString();
    }
    for (const PDFTool tool : {PDFTool::Select, PDFTool::Ink}) {
        const QAccessible::State state =
                QAccessible::queryAccessibleInterface(bar.toolButton(tool))->state();
        EXPECT_TRUE(state.checkable);
        EXPECT_EQ(state.checked, tool == PDFTool::Ink);
    }

    // Screen readers hear the colours' names; the near black keeps a ring
    // on a dark bar, where it would vanish.
    QStringList names;
    for (PDFColorDot *dot : bar.dots())
        names.append(dot->accessibleName());
    EXPECT_EQ(names, (QStringList{"Lampone", "Blu", "Verde", "Quasi nero"}));
    EXPECT_TRUE(PDFColorDot::needsRing(0x212529, rgbColor(0x1C1C1E)));
    EXPECT_FALSE(PDFColorDot::needsRing(0x212529, rgbColor(0xFFFFFF)));
    EXPECT_FALSE(PDFColorDot::needsRing(0xFFE066, rgbColor(0x1C1C1E)));

    pickTool(PDFTool::Erase);
    EXPECT_TRUE(bar.dots().isEmpty());

    // A tool no one knows is the select tool; a colour off the list rings
    // no dot.
    settings.setString(PDFKeys::tool, QStringLiteral("lazo"));
    settings.setInt(PDFKeys::highlight, 0x123456);
    EXPECT_TRUE(bar.toolButton(PDFTool::Select)->isActive());
    for (PDFColorDot *dot : bar.dots())
        EXPECT_FALSE(dot->isChosen());
}

TEST_F(PDFReaderViewTest, TheTextStyleStartsFromTheSettingsAndStaysInItsLimits)
{
    const struct
    {
        QJsonValue size;
        double expected;
    } sizes[] = {{QJsonValue(), 16}, {0, 16}, {-3, 16}, {200, 200}, {23.5, 23.5}};
    for (const auto &row : sizes) {
        if (row.size.isUndefined())
            settings.remove(PDFKeys::textSize);
        else
            settings.setValue(PDFKeys::textSize, row.size);
        EXPECT_EQ(PDFReaderController(settings).textSize(), row.expected);
    }
    settings.setString(PDFKeys::textFont, QStringLiteral("Arial"));
    PDFReaderController controller(settings);
    EXPECT_EQ(controller.textFont(), PDFTextFont::Helvetica);
    QSignalSpy applied(&controller, &PDFReaderController::textStyleChanged);
    controller.setSize(5);
    EXPECT_EQ(controller.textSize(), 6);
    controller.setSize(121);
    EXPECT_EQ(controller.textSize(), 120);
    EXPECT_EQ(settings.doubleValue(PDFKeys::textSize), 120);
    controller.setFont(PDFTextFont::Courier);
    EXPECT_EQ(settings.stringValue(PDFKeys::textFont), QStringLiteral("Courier"));
    EXPECT_EQ(applied.size(), 3);
}

TEST_F(PDFReaderViewTest, TheHighlighterTurnsASelectionOverTwoLinesIntoTwoHighlights)
{
    makeReader();
    pickTool(PDFTool::Highlight);
    drag(at(0, {60, 92}), at(0, {300, 134}));
    ASSERT_EVENTUALLY_EQ(ofKind(0, PDFAnnotationKind::Highlight).size(), 2);
    EXPECT_FALSE(pages().hasTextSelection());
    EXPECT_FALSE(reader->controller().hasSelection());
    const PDFAnnotation first = ofKind(0, PDFAnnotationKind::Highlight).first();
    EXPECT_EQ(first.color, 0xFFE066u);
    EXPECT_DOUBLE_EQ(first.opacity, 0.45);
    writeAndSettle();
    EXPECT_EQ(library->item(id)->annotationCount, 2);

    // With another tool a selection offers the floating button instead.
    pickTool(PDFTool::Select);
    settings.setInt(PDFKeys::highlight, 0x74C0FC);
    drag(at(0, {60, 172}), at(0, {200, 176}));
    ASSERT_EVENTUALLY(reader->highlightButton()->isVisible());
    EXPECT_EQ(ofKind(0, PDFAnnotationKind::Highlight).size(), 2);
    reader->highlightButton()->click();
    EXPECT_EQ(ofKind(0, PDFAnnotationKind::Highlight).size(), 3);
    EXPECT_EQ(ofKind(0, PDFAnnotationKind::Highlight).last().color, 0x74C0FCu);
    ASSERT_EVENTUALLY(!reader->highlightButton()->isVisible());
}

TEST_F(PDFReaderViewTest, ThePenDrawsInkAndTheEraserTakesItAway)
{
    makeReader();
    settings.setInt(PDFKeys::inkColor, 0x2B8A3E);
    pickTool(PDFTool::Ink);
    drag(at(0, {100, 400}), at(0, {300, 460}));
    ASSERT_EQ(ofKind(0, PDFAnnotationKind::Ink).size(), 1);
    const PDFAnnotation stroke = ofKind(0, PDFAnnotationKind::Ink).first();
    EXPECT_EQ(stroke.color, 0x2B8A3Eu);
    EXPECT_DOUBLE_EQ(stroke.width, 2.5);
    EXPECT_GE(stroke.inkPaths.first().size(), 7);

    // A click without moving leaves a dot: 1 point grown by 5 on each side.
    const QPoint dot = at(0, {400, 600});
    QTest::mouseClick(surface(), Qt::LeftButton, {}, dot);
    ASSERT_EQ(ofKind(0, PDFAnnotationKind::Ink).size(), 2);
    EXPECT_NEAR(ofKind(0, PDFAnnotationKind::Ink).last().rect.width(), 11, 1e-9);
    EXPECT_NEAR(ofKind(0, PDFAnnotationKind::Ink).last().rect.height(), 11, 1e-9);
    writeAndSettle();

    pickTool(PDFTool::Erase);
    QTest::mouseClick(surface(), Qt::LeftButton, {}, at(0, {500, 300})); // paper
    EXPECT_FALSE(doc().hasUnsavedChanges());
    QTest::mouseClick(surface(), Qt::LeftButton, {}, dot);
    EXPECT_EQ(ofKind(0, PDFAnnotationKind::Ink).size(), 1);
    writeAndSettle();
    EXPECT_EQ(PDFAnnotationFile::read(file())->at(0).annotations.size(), 1);
}

TEST_F(PDFReaderViewTest, ATextBoxIsTypedStyledMovedAndWrittenWithItsStyleEntry)
{
    makeReader();
    // The text options come over the pages: the pages do not move.
    const QPoint pagesAt = surface()->mapTo(reader.get(), QPoint());
    pickTool(PDFTool::Text);
    QWidget *options = reader->textOptions();
    ASSERT_EVENTUALLY(reader->showsTextOptions()
                      && options->parentWidget()->height() == options->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(surface()->mapTo(reader.get(), QPoint()), pagesAt);
    EXPECT_TRUE(options->isVisible());
    EXPECT_GE(options->mapTo(reader.get(), QPoint()).y(), reader->toolbar()->height());
    const QPoint corner = at(0, {350, 300});
    QTest::mouseClick(surface(), Qt::LeftButton, {}, corner);
    PDFTextBoxes &boxes = reader->tools()->textBoxes();
    ASSERT_TRUE(boxes.isEditing());
    ASSERT_NE(boxes.editor(), nullptr);
    EXPECT_NEAR(boxes.editingRect()->width(), 140 * pages().scale() + 4, 0.5);
    QTest::keyClicks(boxes.editor(), QStringLiteral("Da rivedere"));
    reader->textOptions()->alignButton(1)->click();
    reader->textOptions()->largerButton()->click();
    EXPECT_EQ(reader->textOptions()->sizeText(), QStringLiteral("18"));
    EXPECT_TRUE(boxes.isEditing());

    // A click beside it keeps it and goes back to the select tool.
    QTest::mouseClick(surface(), Qt::LeftButton, {}, at(0, {100, 600}));
    EXPECT_FALSE(boxes.isEditing());
    EXPECT_EQ(settings.stringValue(PDFKeys::tool), QStringLiteral("select"));
    ASSERT_EQ(ofKind(0, PDFAnnotationKind::FreeText).size(), 1);
    const PDFAnnotation box = ofKind(0, PDFAnnotationKind::FreeText).first();
    EXPECT_EQ(box.contents, QStringLiteral("Da rivedere"));
    EXPECT_EQ(box.textStyle.align, PDFTextAlign::Center);
    EXPECT_EQ(box.textStyle.size, 18);
    EXPECT_NEAR(box.rect.left(), pages().toPage(0, corner).x(), 1);

    // Dragged with the select tool it moves and keeps its size.
    const QPointF middle = pages().fromPage(0, box.rect).center();
    drag(middle.toPoint(), (middle + QPointF(60, 40)).toPoint());
    const PDFAnnotation moved = ofKind(0, PDFAnnotationKind::FreeText).first();
    EXPECT_NEAR(moved.rect.left() - box.rect.left(), 60 / pages().scale(), 1.5);
    EXPECT_NEAR(moved.rect.width(), box.rect.width(), 1e-6);
    EXPECT_EQ(settings.stringValue(PDFKeys::tool), QStringLiteral("select"));

    writeAndSettle();
    QPDF pdf;
    pdf.processFile(QFile::encodeName(file()).constData());
    QPDFObjectHandle page = pdf.getAllPages().at(0);
    QPDFObjectHandle written = page.getKey("/Annots").getArrayItem(0);
    EXPECT_EQ(written.getKey("/PlumoraStyle").getUTF8Value(), "Helvetica|18.0|D6336C|2");

    // Opened again once written and closed unchanged, the box stays the
    // program's own: drawn by the reader, never left out of the page.
    const QPointF shown = pages().fromPage(0, moved.rect).center();
    pickTool(PDFTool::Text);
    QTest::mouseClick(surface(), Qt::LeftButton, {}, shown.toPoint());
    ASSERT_TRUE(boxes.isEditing());
    QTest::mouseClick(surface(), Qt::LeftButton, {}, at(0, {100, 600}));
    EXPECT_FALSE(boxes.isEditing());
    ASSERT_EQ(ofKind(0, PDFAnnotationKind::FreeText).size(), 1);
    EXPECT_TRUE(ofKind(0, PDFAnnotationKind::FreeText).first().textBox);
    EXPECT_FALSE(ofKind(0, PDFAnnotationKind::FreeText).first().editing);
}

TEST_F(PDFReaderViewTest, ATextBoxMadeAtTheEdgeOfAPageStaysOnItAsItGrows)
{
    makeReader();
    const QRectF page = pages().geometry(0).box;
    pickTool(PDFTool::Text);
    QTest::mouseClick(surface(), Qt::LeftButton, {}, at(0, {page.width() - 15, 780}));
    PDFTextBoxes &boxes = reader->tools()->textBoxes();
    ASSERT_TRUE(boxes.isEditing());
    const auto onPage = [&](const QRectF &box) {
        return box.left() >= page.left() - 1e-6 && box.right() <= page.right() + 1e-6
               && box.top() >= page.top() - 1e-6 && box.bottom() <= page.bottom() + 1e-6;
    };
    const auto shownOnPage = [&] {
        return pages().pageRect(0).adjusted(-3, -3, 3, 3).contains(*boxes.editingRect());
    };
    EXPECT_TRUE(shownOnPage()) << "new box";
    QTest::keyClicks(boxes.editor(), QStringLiteral("Una nota lunga scritta sul bordo"));
    EXPECT_TRUE(shownOnPage()) << "grown sideways";
    for (int line = 0; line < 4; ++line) {
        QTest::keyClick(boxes.editor(), Qt::Key_Return);
        QTest::keyClicks(boxes.editor(), QStringLiteral("e ancora"));
    }
    EXPECT_TRUE(shownOnPage()) << "grown downwards";

    QTest::mouseClick(surface(), Qt::LeftButton, {}, at(0, {100, 200}));
    ASSERT_EQ(ofKind(0, PDFAnnotationKind::FreeText).size(), 1);
    const PDFAnnotation box = ofKind(0, PDFAnnotationKind::FreeText).first();
    EXPECT_TRUE(onPage(box.rect)) << box.rect.left() << " " << box.rect.right() << " "
                                  << box.rect.top() << " " << box.rect.bottom();
    EXPECT_GT(box.rect.width(), 140);
}

TEST_F(PDFReaderViewTest, ComesBackToThePlaceAndZoomTheUserLeft)
{
    PDFItem item = *library->item(id);
    library->remember(id, 1, QPointF(0, 500), 1.5);
    makeReader({700, 600});
    EXPECT_FALSE(pages().autoScales());
    EXPECT_DOUBLE_EQ(pages().scale(), 1.5);
    EXPECT_EQ(reader->controller().page(), 1);
    EXPECT_EQ(reader->toolbar()->pageText(), QStringLiteral("2 / 2"));

    reader->zoomIn();
    EXPECT_NEAR(library->item(id)->scale.value_or(0), 1.8, 1e-9);
    for (int i = 0; i < 20; ++i)
        reader->zoomIn();
    EXPECT_DOUBLE_EQ(pages().scale(), PDFPageView::maxScale);
    reader->fitWidth();
    EXPECT_TRUE(pages().autoScales());
    EXPECT_EQ(library->item(id)->scale.value_or(-1), 0);
    EXPECT_EQ(library->item(id)->openedAt, clock.now());
    Q_UNUSED(item);
}

TEST_F(PDFReaderViewTest, HomeEndAndThePageKeysTurnWholePages)
{
    makeReader({820, 700}); // a page is taller than the view
    QScrollBar *bar = pages().verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    ASSERT_GT(pages().pageRect(0).height(), pages().viewport()->height());
    const auto key = [this](Qt::Key pressed) {
        QTest::keyClick(&pages(), pressed);
    };
    const auto secondPageAtTop = [this] {
        const double top = pages().pageRect(1).top();
        return top >= 0 && top <= PDFPageView::gap;
    };

    // The first Page Down already shows the second page from its top.
    key(Qt::Key_PageDown);
    EXPECT_TRUE(secondPageAtTop()) << pages().pageRect(1).top();
    EXPECT_EQ(reader->controller().page(), 1);
    key(Qt::Key_PageDown); // no page further: the end
    EXPECT_EQ(bar->value(), bar->maximum());
    key(Qt::Key_PageUp); // the last page read to its foot: the one before
    EXPECT_EQ(bar->value(), 0);
    // Inside a page Page Up goes to its top first.
    key(Qt::Key_PageDown);
    bar->setValue(bar->value() + 60);
    key(Qt::Key_PageUp);
    EXPECT_TRUE(secondPageAtTop()) << pages().pageRect(1).top();
    key(Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), 0);
    key(Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(reader->toolbar()->pageText(), QStringLiteral("2 / 2"));
    key(Qt::Key_PageUp); // after End, straight to the page before the last
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(reader->toolbar()->pageText(), QStringLiteral("1 / 2"));
    key(Qt::Key_End);
    key(Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(reader->toolbar()->pageText(), QStringLiteral("1 / 2"));
}

TEST_F(PDFReaderViewTest, OpensAgainAtTheTopOfAPageWithTheSpaceAboveIt)
{
    makeReader({820, 700});
    QTest::keyClick(&pages(), Qt::Key_PageDown);
    reader.reset();
    makeReader({820, 700});
    EXPECT_EQ(reader->controller().page(), 1);
    EXPECT_NEAR(pages().pageRect(1).top(), PDFPageView::gap / 2.0, 1);

    QTest::keyClick(&pages(), Qt::Key_Home);
    reader.reset();
    makeReader({820, 700});
    EXPECT_EQ(pages().verticalScrollBar()->value(), 0);
    EXPECT_EQ(pages().pageRect(0).top(), PDFPageView::margin); // nothing cut
}

TEST_F(PDFReaderViewTest, APDFTheLibraryNoLongerHoldsSaysSo)
{
    id = QUuid::createUuid();
    makeReader();
    EXPECT_EQ(reader->pageView(), nullptr);
    auto *missing = reader->findChild<QLabel *>(QStringLiteral("pdfMissing"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->text(), QStringLiteral("Questo PDF non c'è più"));
    EXPECT_TRUE(reader->toolbar()->pageText().isEmpty());
    reader->zoomIn(); // nothing to zoom, nothing breaks
    pickTool(PDFTool::Ink);
    EXPECT_EQ(settings.stringValue(PDFKeys::tool), QStringLiteral("ink"));
}

// A file that is no PDF it can show says why instead of showing an empty
// grey reader.
TEST_F(PDFReaderViewTest, APDFThatCannotBeOpenedSaysWhy)
{
    const QByteArray whole = *FileAccess::readAll(file());
    const QByteArray protectedCopy = passwordProtected(file(), "segreta");
    const struct
    {
        const char *what;
        std::function<void()> make;
        const char *says;
    } cases[] = {
            {"a truncated PDF",
             [&] {
                 ASSERT_TRUE(FileAccess::writeAtomically(file(), whole.first(whole.size() / 3)));
             },
             "il file è danneggiato o non è un PDF"},
            {"random bytes",
             [&] { ASSERT_TRUE(FileAccess::writeAtomically(file(), QByteArray(5000, '\x9c'))); },
             "il file è danneggiato o non è un PDF"},
            {"a password", [&] { ASSERT_TRUE(FileAccess::writeAtomically(file(), protectedCopy)); },
             "è protetto da una password"},
            {"a folder in its place",
             [&] {
                 ASSERT_TRUE(QFile::remove(file()));
                 ASSERT_TRUE(QDir().mkpath(file()));
             },
             "il file non si può leggere: non è un file normale"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        makeReader();
        EXPECT_EQ(reader->pageView(), nullptr);
        auto *problem = reader->findChild<QLabel *>(QStringLiteral("pdfUnreadable"));
        ASSERT_NE(problem, nullptr);
        EXPECT_EQ(
                problem->text(),
                QStringLiteral("Questo PDF non si può aprire: %1.").arg(QString::fromUtf8(c.says)));
        EXPECT_TRUE(problem->isVisible());
        reader.reset();
    }
}

// Without the module that reads PDFs the reader says so in place of the
// pages, an import says why it copied nothing, and nothing breaks. The
// program loads the module once, so the case runs in a process of its own.
TEST_F(PDFReaderViewTest, WithoutTheModuleThatReadsPDFsTheReaderAndTheImportSaySo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir noModule;
    EXPECT_EXIT(
            {
                qputenv("PLUMORA_PDF_MODULE_DIR", QFile::encodeName(noModule.path()));
                makeReader();
                const auto *problem = reader->findChild<QLabel *>(QStringLiteral("pdfUnreadable"));
                const QString said = problem && problem->isVisible() ? problem->text() : QString();
                reader->zoomIn();
                reader.reset();
                const QString target = noModule.filePath(QStringLiteral("copia.pdf"));
                const PDFImportCopy::Outcome imported = PDFImportCopy::run(file(), target);
                const bool nothingCopied = imported.kind == PDFImportCopy::Outcome::Kind::Failed
                                           && !QFile::exists(target);
                std::fputs(qPrintable(QStringLiteral("%1|%2|%3")
                                              .arg(said,
                                                   nothingCopied ? QStringLiteral("nulla copiato")
                                                                 : QStringLiteral("copiato"),
                                                   imported.error)),
                           stderr);
                // The process ends without unwinding: what it made goes first.
                library.reset();
                dir.remove();
                noModule.remove();
                std::_Exit(0);
            },
            testing::ExitedWithCode(0),
            "Questo PDF non si può aprire: manca il modulo che legge i PDF "
            "\\(plumora-pdf\\.so\\)\\.\\|nulla copiato\\|manca il modulo che legge i PDF "
            "\\(plumora-pdf\\.so\\)");
}

// A protected PDF asks for its password below the reason it does not open;
// a wrong one says so and asks again, the right one shows the pages. The
// file is only read: annotations are refused, said, and never written.
TEST_F(PDFReaderViewTest, AProtectedPDFAsksForItsPasswordAndIsNeverWritten)
{
    const QByteArray protectedCopy = passwordProtected(file(), "segreta");
    ASSERT_TRUE(FileAccess::writeAtomically(file(), protectedCopy));
    makeReader();
    ASSERT_EQ(reader->pageView(), nullptr);
    auto *field = reader->findChild<QLineEdit *>(QStringLiteral("pdfPassword"));
    auto *open = reader->findChild<QPushButton *>(QStringLiteral("pdfUnlock"));
    auto *wrong = reader->findChild<QLabel *>(QStringLiteral("pdfPasswordWrong"));
    ASSERT_TRUE(field && open && wrong);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(open->isEnabled()) << "nothing to try yet";
    EXPECT_FALSE(wrong->isVisible());

    QTest::keyClicks(field, QStringLiteral("sbagliata"));
    open->click();
    EXPECT_EQ(reader->pageView(), nullptr);
    EXPECT_TRUE(wrong->isVisible());
    EXPECT_EQ(wrong->text(), QStringLiteral("La password non è giusta: riprova."));
    EXPECT_TRUE(field->text().isEmpty());

    QTest::keyClicks(field, QStringLiteral("segreta"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_NE(reader->pageView(), nullptr);
    EXPECT_EQ(doc().pageCount(), 2);
    ASSERT_EVENTUALLY(reader->isRestored());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(reader->findChild<QLineEdit *>(QStringLiteral("pdfPassword")), nullptr);
    ASSERT_NE(reader->saveNotice(), nullptr);
    auto *notice = reader->saveNotice()->findChild<QLabel *>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->text().contains(QStringLiteral("protetto da una password")));
    EXPECT_FALSE(reader->saveNotice()
                         ->findChild<QPushButton *>(QStringLiteral("pdfSaveRetry"))
                         ->isVisible());

    pickTool(PDFTool::Ink);
    drag(at(0, {100, 100}), at(0, {220, 160}));
    EXPECT_FALSE(doc().isLoaded()) << "a protected file's annotations are never read";
    EXPECT_FALSE(doc().hasUnsavedChanges()) << "nothing was taken to write";
    EXPECT_TRUE(doc().flush());
    clock.advance(PDFReaderDocument::writeDelayMs);
    reader.reset();
    EXPECT_EQ(*FileAccess::readAll(file()), protectedCopy);
}

TEST_F(PDFReaderViewTest, AFailedWriteIsShownUntilAWriteSucceeds)
{
    makeReader();
    bool full = true;
    doc().setFileWriter([&full](const QString &target, const QByteArray &bytes,
                                const FileAccess::ReplaceGuard &guard, QString *error) {
        if (full) {
            *error = QStringLiteral("spazio esaurito sul disco");
            return false;
        }
        return PDFAnnotationFile::replace(target, bytes, guard, error);
    });
    pickTool(PDFTool::Ink);
    drag(at(0, {100, 400}), at(0, {300, 460}));
    clock.advance(PDFReaderDocument::writeDelayMs);
    settle(doc());
    QWidget *notice = reader->saveNotice();
    ASSERT_NE(notice, nullptr);
    const QString shown = notice->findChild<QLabel *>()->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("spazio esaurito sul disco")));
    EXPECT_TRUE(shown.contains(QStringLiteral("non sono state salvate")));

    full = false;
    notice->findChild<QAbstractButton *>(QStringLiteral("pdfSaveRetry"))->click();
    settle(doc());
    EXPECT_EQ(reader->saveNotice(), nullptr);
    EXPECT_FALSE(doc().hasUnsavedChanges());
}

TEST_F(PDFReaderViewTest, SavesPicturesOfTheReaderWithEachKindOfAnnotation)
{
    makeReader({900, 760});
    pickTool(PDFTool::Highlight);
    drag(at(0, {60, 92}), at(0, {300, 134}));
    ASSERT_EVENTUALLY_EQ(ofKind(0, PDFAnnotationKind::Highlight).size(), 2);
    pickTool(PDFTool::Ink);
    drag(at(0, {80, 300}), at(0, {400, 340}));
    pickTool(PDFTool::Text);
    QTest::mouseClick(surface(), Qt::LeftButton, {}, at(0, {300, 220}));
    QTest::keyClicks(reader->tools()->textBoxes().editor(), QStringLiteral("Una nota"));
    ASSERT_TRUE(Waits::animationsSettled(reader.get())); // the text options are in
    const QDir folder(Gallery::folder());
    for (const Palette *palette : {&Palette::qLight(), &Palette::qDark()}) {
        PaletteEnvironment::set(reader.get(), *palette);
        const QString suffix = palette->isDark ? QStringLiteral("dark") : QStringLiteral("light");
        const QImage editing = reader->grab().toImage();
        ASSERT_TRUE(editing.save(
                folder.filePath(QStringLiteral("pdf-reader-text-options-%1.png").arg(suffix))));
        EXPECT_TRUE(Gallery::contains(editing, palette->list));
    }
    QTest::mouseClick(surface(), Qt::LeftButton, {}, at(0, {100, 600}));
    ASSERT_EQ(ofKind(0, PDFAnnotationKind::FreeText).size(), 1);
    PaletteEnvironment::set(reader.get(), Palette::qLight());
    ASSERT_TRUE(Waits::animationsSettled(reader.get()));
    const QImage annotated = reader->grab().toImage();
    ASSERT_TRUE(annotated.save(folder.filePath(QStringLiteral("pdf-reader-annotations.png"))));
    EXPECT_TRUE(Gallery::contains(annotated, rgbColor(0x1971C2), 30)); // the ink
    EXPECT_TRUE(Gallery::contains(annotated, rgbColor(0xD6336C), 30)); // the text
}
