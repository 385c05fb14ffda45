#include "importexport/RtfWriter.h"

#include "importexport/PrintedParagraphs.h"

#include <QStringList>
#include <QTextDocument>

#include <cmath>

namespace {

using namespace PrintedParagraphs;

int twips(qreal points)
{
    return int(std::lround(points * 20));
}

// Indices into the font and colour tables, in order of first use.
template<typename T>
class Table
{
public:
    int indexOf(const T &value)
    {
        const qsizetype found = m_values.indexOf(value);
        if (found >= 0)
            return int(found);
        m_values.append(value);
        return int(m_values.size() - 1);
    }
    const QList<T> &values() const { return m_values; }

private:
    QList<T> m_values;
};

// Plain ASCII: control symbols escaped, everything beyond as "\uN?" with N
// the signed UTF-16 code unit, one unit after the other.
void appendText(QByteArray &out, QStringView text)
{
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        switch (unit) {
        case u'\\':
            out += "\\\\";
            break;
        case u'{':
            out += "\\{";
            break;
        case u'}':
            out += "\\}";
            break;
        case u'\t':
            out += "\\tab ";
            break;
        case u'\n':
        case QChar::LineSeparator:
            out += "\\line ";
            break;
        default:
            if (unit < 0x20 || unit == 0x7F)
                break;
            if (unit < 0x80)
                out += char(unit);
            else
                out += "\\u" + QByteArray::number(qint16(unit)) + '?';
        }
    }
}

// The start of a hyperlink field: the reader opens the address when its
// result, the runs that follow up to fieldEnd, is clicked. In a field's
// instruction a backslash starts a switch and a quote ends the address, so
// both are written the way the instruction reads them back.
void appendFieldStart(QByteArray &out, const QString &address)
{
    QString instruction = address;
    instruction.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("%22"));
    out += "{\\field{\\*\\fldinst{HYPERLINK \"";
    appendText(out, instruction);
    out += "\"}}{\\fldrslt{";
}

constexpr char fieldEnd[] = "}}}";

QByteArray alignment(Alignment value)
{
    switch (value) {
    case Alignment::Center:
        return "\\qc";
    case Alignment::Right:
        return "\\qr";
    case Alignment::Justify:
        return "\\qj";
    case Alignment::Left:
        break;
    }
    return "\\ql";
}

} // namespace

namespace RtfWriter {

QByteArray write(const QTextDocument &text)
{
    const QList<Paragraph> paragraphs = read(text);
    Table<QString> fonts;
    Table<QColor> colors;
    QByteArray body;
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const Paragraph &paragraph = paragraphs.at(p);
        body += "\\pard\\plain";
        body += alignment(paragraph.alignment);
        body += "\\li" + QByteArray::number(twips(paragraph.left));
        body += "\\ri" + QByteArray::number(twips(paragraph.right));
        body += "\\fi" + QByteArray::number(twips(paragraph.firstLine));
        body += "\\sb" + QByteArray::number(twips(paragraph.before));
        body += "\\sa" + QByteArray::number(twips(paragraph.after));
        body += "\\sl" + QByteArray::number(std::lround(paragraph.lineFactor * 240)) + "\\slmult1";
        if (paragraph.tab)
            body += "\\tx" + QByteArray::number(twips(*paragraph.tab));
        body += ' ';
        // Neighbouring runs that open the same address make one link.
        QString openLink;
        for (const Run &run : paragraph.runs) {
            if (run.link != openLink) {
                if (!openLink.isEmpty())
                    body += fieldEnd;
                if (!run.link.isEmpty())
                    appendFieldStart(body, run.link);
                openLink = run.link;
            }
            body += "{\\f" + QByteArray::number(fonts.indexOf(run.family));
            body += "\\fs" + QByteArray::number(std::lround(run.size * 2));
            if (run.bold)
                body += "\\b";
            if (run.italic)
                body += "\\i";
            if (run.underline)
                body += "\\ul";
            if (run.strike)
                body += "\\strike";
            // Colour 0 of the table is the reader's default.
            body += "\\cf" + QByteArray::number(colors.indexOf(run.color) + 1);
            if (run.background) {
                const QByteArray index = QByteArray::number(colors.indexOf(*run.background) + 1);
                body += "\\chcbpat" + index + "\\highlight" + index;
            }
            body += ' ';
            appendText(body, run.text);
            body += '}';
        }
        if (!openLink.isEmpty())
            body += fieldEnd;
        if (p + 1 < paragraphs.size())
            body += "\\par\n";
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    const QList<QString> &families = fonts.values();
    for (qsizetype f = 0; f < families.size(); ++f) {
        out += "{\\f" + QByteArray::number(f) + "\\fnil\\fcharset0 ";
        appendText(out, families.at(f));
        out += ";}";
    }
    if (families.isEmpty())
        out += "{\\f0\\fnil\\fcharset0 Serif;}";
    out += "}\n{\\colortbl;";
    for (const QColor &color : colors.values())
        out += "\\red" + QByteArray::number(color.red()) + "\\green"
               + QByteArray::number(color.green()) + "\\blue" + QByteArray::number(color.blue())
               + ';';
    out += "}\n";
    // A4 with 56-point margins.
    out += "\\paperw11906\\paperh16838\\margl1120\\margr1120\\margt1120\\margb1120\n";
    out += body;
    out += "\n}\n";
    return out;
}

} // namespace RtfWriter
