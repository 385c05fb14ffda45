// The bytes of an exported note: PDF pages, Word and RTF documents, Markdown.

#include "importexport/NoteExport.h"

#include "importexport/DocxWriter.h"
#include "importexport/EmojiPictures.h"
#include "importexport/PageColumnDevice.h"
#include "importexport/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>

namespace {

using namespace Qt::Literals::StringLiterals;

// A4 in points, with one text column per page.
constexpr qreal pageWidth = 595;
constexpr qreal pageHeight = 842;
constexpr qreal margin = 56;
constexpr qreal exportColumnWidth = pageWidth - 2 * margin; // 483
constexpr qreal columnHeight = pageHeight - 2 * margin; // 730
constexpr qreal pageEdgeTolerance = 0.5;

QString exportFilesTr(const char *text)
{
    return QCoreApplication::translate("NoteExport", text);
}

// The PDF's text layer gives the words as they were typed: the shaping that
// Latin text does without (ligatures such as "ff") would put one character
// for two there. Scripts that need shaping keep it.
void withoutOptionalShaping(QTextDocument &text)
{
    QFont font = text.defaultFont();
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    text.setDefaultFont(font);
    QTextCharFormat format;
    format.setFontStyleStrategy(QFont::PreferNoShaping);
    QTextCursor all(&text);
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
}

template<typename T>
std::optional<T> failed(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

} // namespace

namespace NoteExport {

std::optional<Rendered> pdf(QTextDocument &text, const Progress &progress, QString *error,
                            int pageLimit)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(pageWidth, pageHeight), QPageSize::Point),
                                     QPageLayout::Portrait, QMarginsF()));
    // One unit of the painter is one point, as every length of the text is.
    writer.setResolution(72);
    writer.setCreator(u"Plumora"_s);

    // The text is measured on the PDF's own device while it is written.
    struct DeviceScope
    {
        QTextDocument &text;
        ~DeviceScope() { text.documentLayout()->setPaintDevice(nullptr); }
    } scope{text};
    text.documentLayout()->setPaintDevice(&writer);
    text.setPageSize(QSizeF(exportColumnWidth, columnHeight));
    Rendered rendered;
    rendered.pagesNeeded = text.pageCount();
    rendered.pages = std::min(rendered.pagesNeeded, std::max(pageLimit, 1));

    QPainter painter;
    if (!painter.begin(&writer))
        return failed<Rendered>(error, exportFilesTr("Non riesco a creare il PDF."));
    // Each page is drawn through a device that lets only the text of its
    // own column reach it: the layout also draws the line just above a
    // page, and the one just below, hidden in the margins yet found by
    // search and copy.
    PageColumnDevice pageColumn(painter, writer);
    pageColumn.setBand(
            QRectF(0, margin - pageEdgeTolerance, pageWidth, columnHeight + 2 * pageEdgeTolerance));
    for (int page = 0; page < rendered.pages; ++page) {
        if (page > 0)
            writer.newPage();
        const QRectF column(0, page * columnHeight, exportColumnWidth, columnHeight);
        QPainter onColumn(&pageColumn);
        onColumn.translate(margin, margin - column.top());
        onColumn.setClipRect(column);
        QAbstractTextDocumentLayout::PaintContext context;
        // A clip just inside the column leaves out the first line of the
        // next page, which starts right at the column's foot.
        context.clip = column.adjusted(0, pageEdgeTolerance, 0, -pageEdgeTolerance);
        text.documentLayout()->draw(&onColumn, context);
        onColumn.end();
        if (progress && !progress(page + 1, rendered.pages)) {
            painter.end();
            return failed<Rendered>(error, exportFilesTr("Esportazione annullata."));
        }
    }
    painter.end();
    rendered.bytes = buffer.data();
    return rendered;
}

std::optional<Rendered> data(const NoteExportInput &input, NoteFormat format,
                             const EditorStyle &style, const Progress &progress, QString *error)
{
    switch (format) {
    case NoteFormat::Pdf: {
        const std::unique_ptr<QTextDocument> text = printable(input, true, style);
        EmojiPictures::replace(*text);
        withoutOptionalShaping(*text);
        return pdf(*text, progress, error);
    }
    case NoteFormat::Word: {
        const std::unique_ptr<QTextDocument> text = printable(input, false, style);
        QString reason;
        const std::optional<QByteArray> bytes = DocxWriter::write(*text, &reason);
        if (!bytes)
            return failed<Rendered>(error, reason);
        return Rendered{*bytes, 0, 0};
    }
    case NoteFormat::Rtf: {
        const std::unique_ptr<QTextDocument> text = printable(input, false, style);
        return Rendered{RtfWriter::write(*text), 0, 0};
    }
    case NoteFormat::Markdown:
        return Rendered{markdown(input).toUtf8(), 0, 0};
    }
    return failed<Rendered>(error, exportFilesTr("Formato sconosciuto."));
}

} // namespace NoteExport
