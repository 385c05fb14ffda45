#pragma once

// One imported PDF as the index lists it, and the orders of the PDF gallery.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct PDFItem
{
    QUuid id; // also names the document's file: "<ID>.pdf"
    QString title;
    QDateTime addedAt;
    QDateTime openedAt; // the import time until the reader first opens it
    int page = 0; // zero-based page of the reading position
    double pointX = 0; // the reading position, in that page's own space
    double pointY = 0;
    // The zoom to restore; absent, zero or negative scales automatically.
    std::optional<double> scale;
    int pageCount = 0;
    int annotationCount = 0;

    bool operator==(const PDFItem &) const = default;
};

// How the gallery orders its documents. The raw values are stored in the
// "pdf.sort" setting.
enum class PDFSort { Opened, Added, Title };

namespace PDFSorts {

QList<PDFSort> all();
QString raw(PDFSort sort);
// Unknown text gives nothing.
std::optional<PDFSort> fromRaw(const QString &raw);
// "Aperti di recente", "Data di importazione", "Titolo".
QString label(PDFSort sort);

// Whether a comes strictly before b: the later date first for Opened and
// Added, titles as the file manager orders names for Title. Items that tie
// compare false both ways, so a stable sort keeps their index order.
bool lessThan(const PDFItem &a, const PDFItem &b, PDFSort sort);

// A copy put in order by a stable sort.
QList<PDFItem> sorted(QList<PDFItem> items, PDFSort sort);

} // namespace PDFSorts
