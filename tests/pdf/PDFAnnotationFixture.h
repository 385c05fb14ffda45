#pragma once

#include "PDFFixture.h"

#include "pdf/PDFAnnotationFile.h"
#include "pdf/PDFDocuments.h"
#include "pdf/PDFReaderDocument.h"
#include "pdf/PDFTextLayout.h"

#include "pdf/engine/QpdfHeaders.h"
#include "support/Waits.h"

#include <poppler-annotation.h>
#include <poppler-qt6.h>

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

// PDFs with text made by the test, annotations other programs left in them,
// and ways to read a file back with qpdf and with poppler.
namespace PDFAnnotated {

// A4 pages with lines of Helvetica text, 40 points apart from y = 100
// (shown space) at x = 72.
inline QString writeText(const QString &path, int pages = 1, int lines = 6)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(14);
    painter.setFont(font);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        for (int line = 0; line < lines; ++line)
            painter.drawText(72, 100 + 40 * line,
                             QStringLiteral("Riga %1 della pagina %2, testo da leggere")
                                     .arg(line + 1)
                                     .arg(page + 1));
    }
    painter.end();
    return path;
}

using Handle = QPDFObjectHandle;

inline Handle firstPage(QPDF &pdf)
{
    return pdf.getAllPages().at(0);
}

// Adds what another program would leave on the first page: a callout text
// box with rich text, a dashed border, a compressed appearance and a popup;
// a highlight; and a link.
inline void addForeignAnnotations(const QString &path)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    Handle page = firstPage(pdf);
    QByteArray drawing = qCompress(QByteArray("q 1 1 0.8 rg 0 0 200 60 re f 0 0 1 rg BT /F1 11 Tf "
                                              "6 40 Td (Nota di un altro programma) Tj ET Q"));
    drawing.remove(0, 4); // qCompress puts the length before the zlib stream
    Handle appearance = Handle::newStream(&pdf);
    appearance.replaceStreamData(drawing.toStdString(), Handle::newName("/FlateDecode"),
                                 Handle::newNull());
    appearance.replaceDict(Handle::parse(
            "<< /Type /XObject /Subtype /Form /BBox [0 0 200 60] /Resources << /Font << /F1 << "
            "/Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>"));
    Handle text = pdf.makeIndirectObject(Handle::parse(
            "<< /Type /Annot /Subtype /FreeText /Rect [300 600 500 660] "
            "/Contents (Nota di un altro programma) /DA (/Helv 11 Tf 0 0 1 rg) "
            "/RC (<?xml version=\"1.0\"?><body><p><b>Nota</b> di un altro programma</p></body>) "
            "/IT /FreeTextCallout /CL [250 550 300 600 320 620] "
            "/BS << /W 2 /S /D /D [3 2] >> /C [1 1 0.8] /NM (altro-1) /F 4 "
            "/M (D:20240101120000Z) >>"));
    Handle appearances = Handle::newDictionary();
    appearances.replaceKey("/N", appearance);
    text.replaceKey("/AP", appearances);
    Handle popup = pdf.makeIndirectObject(Handle::parse(
            "<< /Type /Annot /Subtype /Popup /Rect [500 600 650 700] /Open false >>"));
    popup.replaceKey("/Parent", text);
    text.replaceKey("/Popup", popup);
    Handle highlight = pdf.makeIndirectObject(Handle::parse(
            "<< /Type /Annot /Subtype /Highlight /Rect [72 730 300 748] "
            "/QuadPoints [72 748 300 748 72 730 300 730] /C [0.5 1 0.5] /CA 0.6 /NM (altro-2) "
            "/F 4 >>"));
    Handle link = pdf.makeIndirectObject(
            Handle::parse("<< /Type /Annot /Subtype /Link /Rect [72 500 200 520] /Border [0 0 0] "
                          "/A << /S /URI /URI (https://example.org/) >> >>"));
    for (Handle annotation : {text, popup, highlight, link})
        annotation.replaceKey("/P", page);
    page.replaceKey("/Annots", Handle::newArray(std::vector<Handle>{text, popup, highlight, link}));
    const QString temporary = path + QStringLiteral(".tmp");
    // The writer keeps the name's bytes until it writes: they must outlive it.
    const QByteArray temporaryName = QFile::encodeName(temporary);
    QPDFWriter writer(pdf, temporaryName.constData());
    writer.write();
    QFile::remove(path);
    QFile::rename(temporary, path);
}

// One annotation as text: keys in order, streams with their raw bytes, and
// everything it points to except the way back to its page and parent.
inline std::string dump(Handle object, std::set<QPDFObjGen> &seen)
{
    if (object.isIndirect()) {
        if (seen.count(object.getObjGen()))
            return "(seen)";
        seen.insert(object.getObjGen());
    }
    if (object.isStream()) {
        const std::shared_ptr<Buffer> raw = object.getRawStreamData();
        return dump(object.getDict(), seen) + " stream "
               + std::string(reinterpret_cast<const char *>(raw->getBuffer()), raw->getSize());
    }
    if (object.isDictionary()) {
        std::string text = "<<";
        for (const std::string &key : object.getKeys()) {
            if (key == "/P" || key == "/Parent")
                continue;
            text += " " + key + " " + dump(object.getKey(key), seen);
        }
        return text + " >>";
    }
    if (object.isArray()) {
        std::string text = "[";
        for (Handle item : object.getArrayAsVector())
            text += " " + dump(item, seen);
        return text + " ]";
    }
    return object.unparse();
}

// The annotations of a page in the file, by their unique name "/NM" (or
// their subtype when they have none), dumped.
inline std::map<std::string, std::string> annotationDumps(const QString &path, int pageIndex = 0)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    std::map<std::string, std::string> dumps;
    Handle page = pdf.getAllPages().at(size_t(pageIndex));
    Handle annots = page.getKey("/Annots");
    if (!annots.isArray())
        return dumps;
    for (Handle annotation : annots.getArrayAsVector()) {
        std::set<QPDFObjGen> seen;
        Handle name = annotation.getKey("/NM");
        std::string key =
                name.isString() ? name.getUTF8Value() : annotation.getKey("/Subtype").unparse();
        while (dumps.count(key))
            key += "+";
        dumps[key] = dump(annotation, seen);
    }
    return dumps;
}

} // namespace PDFAnnotated

// A library with one PDF of text in it, and the documents its readers open.
class PDFAnnotationFixture : public PDFLibraryFixture
{
protected:
    void SetUp() override
    {
        id = QUuid::createUuid();
        PDFItem item = PDFFiles::item(QStringLiteral("Dispensa"), clock.now(), pages);
        item.id = id;
        seed({item}, false);
        library = open();
        PDFAnnotated::writeText(library->url(id), pages);
    }

    QString file() const { return library->url(id); }
    std::shared_ptr<PDFReaderDocument> document()
    {
        std::shared_ptr<PDFReaderDocument> made = library->documents().open(id);
        made->waitUntilLoaded();
        return made;
    }
    // Lets a write that is under way end and deliver its result.
    static void settle(PDFReaderDocument &doc)
    {
        ASSERT_EVENTUALLY_WITHIN(10000, !doc.isWriting());
    }
    QStringList leftovers() const
    {
        return QDir(pdfFolder())
                .entryList({QStringLiteral(".*saving*"), QStringLiteral("*.tmp")},
                           QDir::Files | QDir::Hidden);
    }

    static PDFAnnotation highlight(const QRectF &rect, quint32 color = 0xFFE066)
    {
        PDFAnnotation made;
        made.kind = PDFAnnotationKind::Highlight;
        made.rect = rect;
        made.color = color;
        made.hasColor = true;
        made.opacity = PDFAnnotation::highlightOpacity;
        made.quads.append(QPolygonF(
                {QPointF(rect.left(), rect.bottom()), QPointF(rect.right(), rect.bottom()),
                 QPointF(rect.left(), rect.top()), QPointF(rect.right(), rect.top())}));
        return made;
    }
    static PDFAnnotation ink(const QPolygonF &path, quint32 color = 0x1971C2)
    {
        PDFAnnotation made;
        made.kind = PDFAnnotationKind::Ink;
        made.rect = path.boundingRect().adjusted(-5, -5, 5, 5);
        made.color = color;
        made.hasColor = true;
        made.width = PDFAnnotation::inkWidth;
        made.inkPaths.append(path);
        return made;
    }
    static PDFAnnotation textBox(const QString &text, const PDFTextStyle &style, QPointF topLeft)
    {
        PDFAnnotation made;
        made.kind = PDFAnnotationKind::FreeText;
        made.textBox = true;
        made.contents = text;
        made.textStyle = style;
        made.rect = PDFTextLayout::fit(QRectF(topLeft, QSizeF(1, 0)), text, style);
        return made;
    }

    int pages = 2;
    std::unique_ptr<PDFLibrary> library;
    QUuid id;
};
