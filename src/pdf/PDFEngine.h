#pragma once

// What the program asks of the PDF libraries (poppler to read and draw a
// document, qpdf to read and write its annotations). They and the many
// libraries they bring live in a module of their own that is loaded the
// first time a PDF is opened (PDFEngineModule), so the program starts
// without them.

#include "pdf/PDFAnnotationModel.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

struct PDFPageLink
{
    QRectF rect;
    QUrl url; // an address outside the document, or
    int page = -1; // a page of it, with
    std::optional<QPointF> point; // the place on that page, when the link names one
};

// A word of a page as the engine finds it, in the shown space of the page
// (points, origin top left).
struct PDFPageWord
{
    QRectF box;
    QString text;
    QList<QRectF> charBoxes; // one per character of text
    bool spaceAfter = false;
};

// Why reading or writing a file's annotations failed: a system error code,
// or a text (in Italian when the engine knows the failure, else the
// library's own words).
struct PDFEngineFailure
{
    int systemError = 0;
    QString text;
};

// One open document. Used by one thread at a time.
class PDFEngineDocument
{
public:
    virtual ~PDFEngineDocument() = default;

    // Whether a password keeps the document closed (none given, or a wrong
    // one); a locked document has no pages.
    virtual bool isLocked() const = 0;
    virtual int pageCount() const = 0;
    virtual QSizeF pageSize(int page) const = 0; // as shown, points
    virtual QList<PDFPageWord> words(int page) = 0;
    // Links outside the document and to its own pages.
    virtual QList<PDFPageLink> links(int page) = 0;
    // A picture of the page at this many pixels per point, antialiased.
    virtual QImage render(int page, double pixelsPerPoint) = 0;
    // Writes the document as the engine holds it to target.
    virtual bool saveCopy(const QString &target) = 0;
};

// A document whose pictures leave out the annotations the reader draws
// itself (text markup, ink and the program's text boxes), and can leave out
// other programs' free text while the reader shows its own version of it.
class PDFEngineReaderDocument : public PDFEngineDocument
{
public:
    // Hides the free text found by its box (normalized to the page as
    // shown) and contents, or shows it again; whether any changed.
    virtual bool setHidden(int page, const QRectF &normalizedBox, const QString &contents,
                           bool hidden) = 0;
};

class PDFEngine
{
public:
    virtual ~PDFEngine() = default;

    // The document at path, with the password (none when empty) taken as
    // the owner's or the user's, in UTF-8 or in Latin-1. Nothing when the
    // file is no PDF; a locked document when the password is missing or
    // wrong.
    virtual std::unique_ptr<PDFEngineDocument> open(const QString &path,
                                                    const QString &password = {}) = 0;
    virtual std::unique_ptr<PDFEngineReaderDocument> openForReader(const QString &path,
                                                                   const QString &password) = 0;

    // Every page's box and annotations, and what the file allows; nothing
    // when the file cannot be read.
    virtual std::optional<PDFFileAnnotations> readAnnotations(const QString &path,
                                                              PDFEngineFailure *failure) = 0;
    // The bytes of the file with the plan applied; nothing on failure. The
    // file's own bytes come first, as they were, with the change appended
    // after them, unless the file cannot take an update that way (it is
    // encrypted or damaged) and no signature covers it: it is then written
    // anew. A file that refuses writes is never written.
    virtual std::optional<QByteArray>
    applyAnnotations(const QString &path, const PDFWritePlan &plan, PDFEngineFailure *failure) = 0;
};

// The module's one entry point, an extern "C" function of this name that
// returns the engine, which lives as long as the module.
using PDFEngineEntry = PDFEngine *(*)();
inline constexpr char pdfEngineEntryName[] = "plumora_pdf_engine";
