#pragma once

// What the reader needs of a PDF besides its pictures: the number and size
// of its pages, the characters of each page with where they stand, and its
// links. Read by the PDF engine on the thread that asks (the interface),
// page by page as first needed; the characters in a worker process of
// bounded memory and time (PDFWorkerDocument), so a page too heavy to read
// has none. All places are in the shown space of a page (points, origin top
// left).

#include "pdf/PDFEngine.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

struct PDFPageChar
{
    QRectF rect;
    QChar text;
    int line = 0; // index of its line on the page
    int word = 0; // index of its word on the page
    bool spaceAfter = false; // the last character of a word followed by a space
};

// A place between two characters of a page: before character `index`.
struct PDFTextPosition
{
    int page = 0;
    int index = 0;

    auto operator<=>(const PDFTextPosition &) const = default;
};

class PDFPageText
{
public:
    // Opens the file with the password when one is given.
    explicit PDFPageText(const QString &path, const QString &password = {});
    ~PDFPageText();

    bool isOpen() const;
    // Whether the file is a PDF that a password keeps closed: none was given,
    // or not the right one.
    bool isLocked() const { return m_locked; }
    // Why the file did not open, in Italian ("è protetto da una password",
    // or that the module that reads PDFs is missing); empty when it opened.
    const QString &openProblem() const { return m_openProblem; }
    int pageCount() const { return int(m_sizes.size()); }
    QSizeF pageSize(int page) const; // as shown, points

    const QList<PDFPageChar> &chars(int page);
    // Reads no characters of a page known to be too heavy: it has none.
    void setTooHeavy(int page);
    const QList<PDFPageLink> &links(int page);

    // The place nearest to point on the page: on the line under it, or the
    // nearest line; before or after the character by the side of its middle.
    PDFTextPosition position(int page, const QPointF &point);
    // The link under the point, if any.
    std::optional<PDFPageLink> link(int page, const QPointF &point);

    // The text between two places, words parted by spaces and lines by line
    // breaks.
    QString text(PDFTextPosition from, PDFTextPosition to);
    // The rectangle of each line's part between two places, page by page.
    struct LinePiece
    {
        int page = 0;
        QRectF rect;
    };
    QList<LinePiece> lines(PDFTextPosition from, PDFTextPosition to);

private:
    struct Page;
    Page &load(int page);

    std::unique_ptr<PDFEngineDocument> m_document;
    QString m_openProblem;
    bool m_locked = false;
    QList<QSizeF> m_sizes;
    QList<std::shared_ptr<Page>> m_pages;
};
