#pragma once

#include "pdf/PDFImportJob.h"
#include "pdf/PDFIndex.h"
#include "pdf/PDFLibrary.h"
#include "pdf/engine/QpdfHeaders.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// PDFs written by the test itself, and a data folder with a PDF library on
// it whose clock only moves when told to.
namespace PDFFiles {

// A PDF of the given number of pages, each with a line of text.
inline QString write(const QString &path, int pages = 1)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    const QRect sheet = painter.viewport();
    const int unit = sheet.width() / 40;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        // A coloured heading band and grey lines of text, so the first page
        // reads as a page even as a small picture.
        painter.fillRect(QRect(2 * unit, 2 * unit, sheet.width() - 4 * unit, 5 * unit),
                         QColor::fromHsv((path.size() * 37) % 360, 120, 200));
        for (int line = 0; line < 24; ++line)
            painter.fillRect(QRect(3 * unit, (10 + 2 * line) * unit, (18 + (line * 7) % 16) * unit,
                                   unit / 2),
                             QColor(150, 150, 150));
        painter.drawText(3 * unit, 60 * unit, QStringLiteral("Pagina %1").arg(page + 1));
    }
    painter.end();
    return path;
}

// The PDF at source encrypted with password, for the user and the owner
// alike, written to target.
inline QString writeProtected(const QString &source, const QString &target, const char *password)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(source).constData());
    // The writer keeps the name's bytes until it writes.
    const QByteArray targetName = QFile::encodeName(target);
    QPDFWriter writer(pdf, targetName.constData());
    writer.setR6EncryptionParameters(password, password, true, true, true, true, true, true,
                                     qpdf_r3p_full, true);
    writer.write();
    return target;
}

inline QString writeText(const QString &path, const QByteArray &text = "solo testo, niente PDF\n")
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

inline PDFItem item(const QString &title, const QDateTime &when, int pageCount = 1)
{
    PDFItem made;
    made.id = QUuid::createUuid();
    made.title = title;
    made.addedAt = when;
    made.openedAt = when;
    made.pageCount = pageCount;
    return made;
}

} // namespace PDFFiles

class PDFLibraryFixture : public ::testing::Test
{
protected:
    QString data() const { return dir.filePath(QStringLiteral("data")); }
    QString sources() const { return dir.filePath(QStringLiteral("sources")); }
    QString pdfFolder() const { return QDir(data()).filePath(QStringLiteral("PDF")); }
    QString index() const { return QDir(pdfFolder()).filePath(QStringLiteral("pdfs.json")); }
    QString source(const QString &name, int pages = 1)
    {
        return PDFFiles::write(QDir(sources()).filePath(name), pages);
    }
    QByteArray indexBytes() const { return FileAccess::readAll(index()).value_or(QByteArray()); }
    QList<PDFItem> indexItems() const { return PDFIndex::decode(indexBytes()).items; }

    // The store makes the data folder before any part of the library opens.
    std::unique_ptr<PDFLibrary> open()
    {
        QDir().mkpath(data());
        return std::make_unique<PDFLibrary>(data(), clock);
    }

    // Imports the files and waits until the import has ended.
    static PDFImportReport importAll(PDFLibrary &library, const QStringList &files)
    {
        PDFImportJob *job = library.importFiles(files);
        QSignalSpy finished(job, &PDFImportJob::finished);
        EXPECT_TRUE(finished.wait(10000));
        return finished.isEmpty() ? PDFImportReport{}
                                  : finished.first().first().value<PDFImportReport>();
    }

    // Lists documents whose files are in the folder, as an earlier run left
    // them.
    void seed(const QList<PDFItem> &items, bool withFiles = true)
    {
        QDir().mkpath(pdfFolder());
        for (const PDFItem &item : items) {
            if (withFiles)
                PDFFiles::write(QDir(pdfFolder())
                                        .filePath(item.id.toString(QUuid::WithoutBraces).toUpper()
                                                  + ".pdf"));
        }
        ASSERT_TRUE(FileAccess::writeAtomically(index(), PDFIndex::encode(items)));
    }

    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2025, 4, 1), QTime(10, 0), Qt::UTC)};
};
