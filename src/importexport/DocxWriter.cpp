#include "importexport/DocxWriter.h"

#include "importexport/PrintedParagraphs.h"
#include "importexport/ZipArchive.h"

#include <QTextDocument>

#include <cmath>

namespace {

using namespace PrintedParagraphs;

const char *const contentTypes =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        "\n"
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
        R"(</Types>)";

const char *const packageRelationships =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        "\n"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
        R"(</Relationships>)";

// A4 with 56-point margins, in twentieths of a point.
const char *const section = R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"
                            R"(<w:pgMar w:top="1120" w:right="1120" w:bottom="1120" w:left="1120")"
                            R"( w:header="0" w:footer="0" w:gutter="0"/></w:sectPr>)";

int docxTwips(qreal points)
{
    return int(std::lround(points * 20));
}

QString hex(const QColor &color)
{
    return color.name(QColor::HexRgb).mid(1).toUpper();
}

// Characters XML 1.0 cannot hold are left out; the others are escaped.
void appendEscaped(QString &out, QStringView text)
{
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        switch (unit) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        default:
            if (unit >= 0x20 && unit != 0xFFFE && unit != 0xFFFF)
                out += c;
        }
    }
}

QString attribute(const QString &value)
{
    QString escaped;
    appendEscaped(escaped, value);
    return escaped;
}

void appendParagraphProperties(QString &out, const Paragraph &paragraph)
{
    out += u"<w:pPr>";
    if (paragraph.tab)
        out += QStringLiteral("<w:tabs><w:tab w:val=\"left\" w:pos=\"%1\"/></w:tabs>")
                       .arg(docxTwips(*paragraph.tab));
    out += QStringLiteral("<w:spacing w:before=\"%1\" w:after=\"%2\" w:line=\"%3\" "
                          "w:lineRule=\"auto\"/>")
                   .arg(docxTwips(paragraph.before))
                   .arg(docxTwips(paragraph.after))
                   .arg(std::lround(paragraph.lineFactor * 240));
    out += QStringLiteral("<w:ind w:left=\"%1\" w:right=\"%2\"")
                   .arg(docxTwips(paragraph.left))
                   .arg(docxTwips(paragraph.right));
    if (paragraph.firstLine < 0)
        out += QStringLiteral(" w:hanging=\"%1\"").arg(docxTwips(-paragraph.firstLine));
    else if (paragraph.firstLine > 0)
        out += QStringLiteral(" w:firstLine=\"%1\"").arg(docxTwips(paragraph.firstLine));
    out += u"/>";
    switch (paragraph.alignment) {
    case Alignment::Center:
        out += u"<w:jc w:val=\"center\"/>";
        break;
    case Alignment::Right:
        out += u"<w:jc w:val=\"right\"/>";
        break;
    case Alignment::Justify:
        out += u"<w:jc w:val=\"both\"/>";
        break;
    case Alignment::Left:
        break;
    }
    out += u"</w:pPr>";
}

void appendRunProperties(QString &out, const Run &run)
{
    out += u"<w:rPr>";
    const QString family = attribute(run.family);
    out += QStringLiteral("<w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:eastAsia=\"%1\" w:cs=\"%1\"/>")
                   .arg(family);
    if (run.bold)
        out += u"<w:b/>";
    if (run.italic)
        out += u"<w:i/>";
    if (run.strike)
        out += u"<w:strike/>";
    out += QStringLiteral("<w:color w:val=\"%1\"/>").arg(hex(run.color));
    out += QStringLiteral("<w:sz w:val=\"%1\"/>").arg(std::lround(run.size * 2));
    if (run.underline)
        out += u"<w:u w:val=\"single\"/>";
    if (run.background)
        out += QStringLiteral("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"%1\"/>")
                       .arg(hex(*run.background));
    out += u"</w:rPr>";
}

// The run's text, with tabs and line separators as their own elements.
void appendRunContent(QString &out, const QString &text)
{
    qsizetype start = 0;
    const auto flush = [&](qsizetype end) {
        if (end > start) {
            out += u"<w:t xml:space=\"preserve\">";
            appendEscaped(out, QStringView(text).mid(start, end - start));
            out += u"</w:t>";
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\t' || c == QChar::LineSeparator || c == u'\n') {
            flush(i);
            out += c == u'\t' ? u"<w:tab/>" : u"<w:br/>";
            start = i + 1;
        }
    }
    flush(text.size());
}

} // namespace

namespace DocxWriter {

QByteArray documentXml(const QTextDocument &text)
{
    QString out;
    out += u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           u"<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
           u"main\"><w:body>";
    for (const Paragraph &paragraph : read(text)) {
        out += u"<w:p>";
        appendParagraphProperties(out, paragraph);
        for (const Run &run : paragraph.runs) {
            out += u"<w:r>";
            appendRunProperties(out, run);
            appendRunContent(out, run.text);
            out += u"</w:r>";
        }
        out += u"</w:p>";
    }
    out += QString::fromLatin1(section);
    out += u"</w:body></w:document>";
    return out.toUtf8();
}

std::optional<QByteArray> write(const QTextDocument &text, QString *error)
{
    return ZipArchive::write({{QStringLiteral("[Content_Types].xml"), QByteArray(contentTypes)},
                              {QStringLiteral("_rels/.rels"), QByteArray(packageRelationships)},
                              {QStringLiteral("word/document.xml"), documentXml(text)}},
                             error);
}

} // namespace DocxWriter
