#include "PDFAnnotationFixture.h"

#include "pdf/PDFPageRenderer.h"

#include <QPointer>

#include <QSignalSpy>
#include <cstdio>

using PDFReaderDocumentTest = PDFAnnotationFixture;

TEST_F(PDFReaderDocumentTest, AChangeIsWrittenOneMomentAfterTheLast)
{
    auto doc = document();
    const QByteArray original = *FileAccess::readAll(file());
    doc->add(0, highlight(QRectF(72, 730, 200, 16)));
    clock.advance(PDFReaderDocument::writeDelayMs - 100);
    doc->add(0, highlight(QRectF(72, 690, 200, 16)));
    clock.advance(PDFReaderDocument::writeDelayMs - 100);
    EXPECT_FALSE(doc->isWriting());
    EXPECT_EQ(FileAccess::readAll(file()), original);
    EXPECT_TRUE(doc->hasUnsavedChanges());

    clock.advance(100);
    settle(*doc);
    EXPECT_FALSE(doc->hasUnsavedChanges());
    EXPECT_EQ(PDFAnnotationFile::read(file())->at(0).annotations.size(), 2);
    EXPECT_EQ(library->item(id)->annotationCount, 2);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(PDFReaderDocumentTest, TwoReadersOfOnePDFShareItsAnnotations)
{
    auto left = document();
    auto right = document();
    ASSERT_EQ(left.get(), right.get());
    QSignalSpy changed(right.get(), &PDFReaderDocument::pageChanged);
    left->add(0, highlight(QRectF(72, 730, 200, 16)));
    right->add(1, ink(QPolygonF({QPointF(10, 10), QPointF(40, 40)})));
    EXPECT_EQ(changed.size(), 2);

    // One closes; the other keeps showing both, and both are written.
    left.reset();
    clock.advance(PDFReaderDocument::writeDelayMs);
    settle(*right);
    EXPECT_EQ(right->annotations().annotationCount(), 2);
    const auto written = PDFAnnotationFile::read(file());
    EXPECT_EQ(written->at(0).annotations.size(), 1);
    EXPECT_EQ(written->at(1).annotations.size(), 1);
    EXPECT_EQ(library->documents().count(), 1);
    right.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(library->documents().count(), 0);
}

TEST_F(PDFReaderDocumentTest, AReleasedDocumentGoesWithTheLibraryWhenTheEventLoopHasEnded)
{
    auto doc = document();
    doc->renderer().request({0, 1}, 1, 1);
    QPointer<PDFReaderDocument> released(doc.get());
    doc.reset(); // its deferred delete never runs
    ASSERT_TRUE(released);
    library.reset();
    EXPECT_FALSE(released);
}

TEST_F(PDFReaderDocumentTest, ClosingAfterAFailedWriteKeepsTheAnnotationsAndTriesAgain)
{
    auto doc = document();
    bool diskFull = true;
    doc->setFileWriter([&diskFull](const QString &target, const QByteArray &bytes,
                                   const FileAccess::ReplaceGuard &guard, QString *error) {
        if (diskFull) {
            *error = QStringLiteral("spazio esaurito");
            return false;
        }
        return PDFAnnotationFile::replace(target, bytes, guard, error);
    });
    QSignalSpy state(doc.get(), &PDFReaderDocument::saveStateChanged);
    const quint64 uid = doc->add(0, highlight(QRectF(72, 730, 200, 16)));
    PDFReaderDocument *kept = doc.get();
    doc.reset(); // the reader closes: its change is written at once, and fails
    settle(*kept);
    EXPECT_EQ(kept->writeError(), QStringLiteral("spazio esaurito"));
    EXPECT_TRUE(kept->hasUnsavedChanges());
    EXPECT_EQ(library->item(id)->annotationCount, 0);

    // Opened again, it finds the annotation still there.
    doc = library->documents().open(id);
    EXPECT_EQ(doc.get(), kept);
    EXPECT_TRUE(doc->annotations().find(0, uid));

    diskFull = false;
    clock.advance(PDFReaderDocument::retryDelayMs);
    settle(*doc);
    EXPECT_FALSE(doc->hasUnsavedChanges());
    EXPECT_TRUE(doc->writeError().isEmpty());
    EXPECT_EQ(library->item(id)->annotationCount, 1);
    EXPECT_GE(state.size(), 4);
}

TEST_F(PDFReaderDocumentTest, ChangesMadeWhileWritingAreWrittenNext)
{
    auto doc = document();
    doc->add(0, highlight(QRectF(72, 730, 200, 16)));
    doc->writeNow();
    ASSERT_TRUE(doc->isWriting());
    const quint64 later = doc->add(1, highlight(QRectF(72, 690, 200, 16)));
    settle(*doc);
    EXPECT_TRUE(doc->hasUnsavedChanges());
    EXPECT_FALSE(doc->annotations().find(1, later)->fileIndex.has_value());
    clock.advance(PDFReaderDocument::writeDelayMs);
    settle(*doc);
    EXPECT_FALSE(doc->hasUnsavedChanges());
    const auto written = PDFAnnotationFile::read(file());
    EXPECT_EQ(written->at(0).annotations.size(), 1);
    EXPECT_EQ(written->at(1).annotations.size(), 1);
    EXPECT_EQ(doc->annotations().find(1, later)->fileIndex, 0);
}

TEST_F(PDFReaderDocumentTest, ADamagedFileShowsNoPagesAndTakesNoChanges)
{
    PDFFiles::writeText(file());
    auto doc = library->documents().open(id);
    EXPECT_FALSE(doc->opens());
    EXPECT_EQ(doc->pageCount(), 0);
    doc->waitUntilLoaded();
    EXPECT_FALSE(doc->isLoaded());
    EXPECT_EQ(doc->add(0, highlight(QRectF(0, 0, 10, 10))), 0u);
    EXPECT_TRUE(doc->flush());
}

namespace {

// Another program adds a square to the first page and puts its file in the
// place of the PDF.
void addSquareFromOutside(const QString &path)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    QPDFObjectHandle page = PDFAnnotated::firstPage(pdf);
    QPDFObjectHandle square = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Square /Rect [100 100 200 200] "
                                    "/C [1 0 0] /NM (altro-quadrato) /F 4 >>"));
    square.replaceKey("/P", page);
    QPDFObjectHandle annots = page.getKey("/Annots");
    if (!annots.isArray()) {
        annots = QPDFObjectHandle::newArray();
        page.replaceKey("/Annots", annots);
    }
    annots.appendItem(square);
    const QString temporary = path + QStringLiteral(".altro");
    // The writer keeps the name's bytes until it writes.
    const QByteArray temporaryName = QFile::encodeName(temporary);
    QPDFWriter writer(pdf, temporaryName.constData());
    writer.write();
    ASSERT_EQ(
            ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()),
            0);
}

} // namespace

// Another program replaces the open PDF with one that has an annotation more:
// the next write keeps it beside ours, and the reader then shows it too.
TEST_F(PDFReaderDocumentTest, AnnotationsAnotherProgramAddedMeanwhileAreKept)
{
    auto doc = document();
    doc->add(0, highlight(QRectF(72, 730, 200, 16)));
    ASSERT_TRUE(doc->flush());
    addSquareFromOutside(file());

    doc->add(0, highlight(QRectF(72, 690, 200, 16), 0x99CCFF));
    ASSERT_TRUE(doc->flush());
    const std::map<std::string, std::string> onDisk = PDFAnnotated::annotationDumps(file());
    EXPECT_EQ(onDisk.size(), 3u);
    EXPECT_EQ(onDisk.count("altro-quadrato"), 1u);

    // Read in once written: a further write keeps it as well.
    ASSERT_EVENTUALLY_WITHIN(10000, !doc->isWriting() && doc->annotations().annotationCount() == 3);
    doc->add(0, highlight(QRectF(72, 650, 200, 16)));
    ASSERT_TRUE(doc->flush());
    const std::map<std::string, std::string> later = PDFAnnotated::annotationDumps(file());
    EXPECT_EQ(later.size(), 4u);
    EXPECT_EQ(later.count("altro-quadrato"), 1u);
}

// The PDF is deleted while open: its annotations cannot go into it, but a
// copy with them can still be kept elsewhere.
TEST_F(PDFReaderDocumentTest, APDFDeletedWhileOpenCanStillBeCopiedWithItsAnnotations)
{
    auto doc = document();
    doc->add(0, highlight(QRectF(72, 730, 200, 16)));
    ASSERT_TRUE(QFile::remove(file()));
    EXPECT_FALSE(doc->flush());
    EXPECT_FALSE(doc->writeError().isEmpty());
    EXPECT_TRUE(doc->hasUnsavedChanges());

    const QString copy = dir.filePath(QStringLiteral("copia.pdf"));
    QString error;
    ASSERT_TRUE(doc->saveCopy(copy, &error)) << error.toStdString();
    const std::optional<QList<PDFPageAnnotations>> pages = PDFAnnotationFile::read(copy);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->at(0).annotations.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(file()));
}
