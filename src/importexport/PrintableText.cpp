// The printable text of a note: the editor's conversion of the rich document
// with a print style, the looks that the editor derives while drawing baked
// into the text, and list markers written as characters, so that the PDF
// pages and the Word and RTF writers need nothing but the text itself.

#include "importexport/NoteExport.h"
#include "importexport/PrintObjects.h"

#include "model/DisplayChoices.h"
#include "richtext/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHash>
#include <QMap>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr qreal columnWidth = 483;

RichContext printContext(const NoteExportInput &input, bool images)
{
    RichContext ctx;
    ctx.note.linkExists = [](const QString &) {
        return true;
    };
    if (images) {
        ctx.note.imageURL = [map = input.images](const QString &reference) {
            const auto path = map.constFind(reference);
            return path != map.cend() ? QUrl::fromLocalFile(*path) : QUrl();
        };
    }
    ctx.note.attachmentName = [names = input.names](const QString &reference) {
        const auto name = names.constFind(reference);
        return name != names.cend() ? std::optional<QString>(*name) : std::nullopt;
    };
    ctx.width = columnWidth;
    ctx.inlineTables = false;
    return ctx;
}

RichDoc documentWithTitle(const Note &note)
{
    RichDoc doc = note.rich ? *note.rich : RichDoc::fromMarkdown(note.body());
    const QString title = note.title.trimmed();
    if (!title.isEmpty()) {
        RichPara heading;
        heading.block = RichBlock::Title;
        RichRun run;
        run.text = title;
        heading.runs = {run};
        doc.paras.prepend(heading);
    }
    return doc;
}

struct Span
{
    int start = 0;
    int length = 0;
    QTextCharFormat format;
};

QList<Span> fragmentsOf(const QTextBlock &block)
{
    QList<Span> spans;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && fragment.length() > 0)
            spans.append({fragment.position(), fragment.length(), fragment.charFormat()});
    }
    return spans;
}

// Writes the fonts, colours, underlines and backgrounds that the editor
// derives while drawing into the characters themselves, and makes every link
// with an address outside the program an anchor the file can open.
void bakeLooks(QTextDocument &text, const EditorStyle &style, const RichContext &ctx,
               const NoteExportInput &input)
{
    QTextCursor cursor(&text);
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        const RichPara para = RichText::para(block.blockFormat());
        for (const Span &span : fragmentsOf(block)) {
            cursor.setPosition(span.start);
            cursor.setPosition(span.start + span.length, QTextCursor::KeepAnchor);
            QTextCharFormat looks = RichText::visual(span.format, para, style, ctx, false);
            if (const auto target = RichText::stringValue(span.format, RichText::rLink)) {
                const QString address = NoteExport::linkAddress(input, *target);
                if (!address.isEmpty()) {
                    looks.setAnchor(true);
                    looks.setAnchorHref(address);
                }
            }
            cursor.mergeCharFormat(looks);
        }
    }
}

QString tableText(const QList<QStringList> &rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &cell : row)
            cells.append(RichText::storableText(cell));
        lines.append(cells.join(u'\t'));
    }
    return lines.join(u'\n');
}

// Attachments become "[name]" and tables tab-separated lines, in the format
// of the character they replace.
void replaceObjects(QTextDocument &text, const NoteExportInput &input)
{
    QList<std::pair<Span, QString>> replacements;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        for (const Span &span : fragmentsOf(block)) {
            if (const auto reference = RichText::stringValue(span.format, RichText::rAttach)) {
                const QString name = input.names.value(
                        *reference, QCoreApplication::translate("NoteExport", "Allegato"));
                replacements.append({span, u'[' + name + u']'});
            } else if (const auto rows = RichText::tableRows(span.format)) {
                replacements.append({span, tableText(*rows)});
            }
        }
    }
    QTextCursor cursor(&text);
    for (auto it = replacements.crbegin(); it != replacements.crend(); ++it) {
        const auto &[span, replacement] = *it;
        QTextCharFormat format = span.format;
        format.clearProperty(QTextFormat::ObjectType);
        format.clearProperty(RichText::rAttach);
        format.clearProperty(RichText::rTable);
        format.clearProperty(RichText::rTableW);
        cursor.setPosition(span.start);
        cursor.setPosition(span.start + span.length, QTextCursor::KeepAnchor);
        cursor.insertText(replacement, format);
    }
}

struct Marker
{
    int block = 0; // block number
    QString text;
    RichPara para;
};

QString markerText(const RichPara &para, QMap<int, int> &counters)
{
    const auto dropFrom = [&counters](int level) {
        counters.erase(counters.lowerBound(level), counters.end());
    };
    switch (para.list) {
    case RichList::None:
        counters.clear();
        return {};
    case RichList::Bullet:
        dropFrom(para.indent());
        return u"\u2022"_s;
    case RichList::Dash:
        dropFrom(para.indent());
        return u"\u2013"_s;
    case RichList::Check:
        dropFrom(para.indent());
        return para.done ? u"\u2611"_s : u"\u2610"_s;
    case RichList::Number: {
        const int n = counters.value(para.indent()) + 1;
        dropFrom(para.indent() + 1);
        counters.insert(para.indent(), n);
        return QString::number(n) + u'.';
    }
    }
    return {};
}

// Whether the font's own face, not a fallback, has every character.
bool holdsAll(const QFont &font, const QString &text)
{
    const QRawFont face = QRawFont::fromFont(font);
    for (const char32_t c : text.toUcs4()) {
        if (!face.supportsCharacter(c))
            return false;
    }
    return true;
}

// A face with outlines for every character of a marker. Left to the font
// system, a check box falls to the colour emoji face, whose pictures a PDF
// page cannot show; so the marker keeps the print font when that holds its
// characters, else takes the first face that does.
class MarkerFaces
{
public:
    QFont fontFor(const QFont &font, const QString &marker)
    {
        const QString key = font.key() + u'\n' + marker;
        auto found = m_fonts.constFind(key);
        if (found == m_fonts.cend())
            found = m_fonts.insert(key, find(font, marker));
        return *found;
    }

private:
    static QFont find(const QFont &font, const QString &marker)
    {
        if (holdsAll(font, marker))
            return font;
        QStringList candidates{u"DejaVu Sans"_s, u"Noto Sans Symbols 2"_s, u"Symbola"_s,
                               u"FreeSerif"_s};
        candidates += QFontDatabase::families();
        for (const QString &family : std::as_const(candidates)) {
            if (family.contains(u"emoji"_s, Qt::CaseInsensitive))
                continue;
            // The family alone: no colour emoji face to fall back to.
            QFont face = font;
            face.setFamilies({family});
            if (holdsAll(face, marker))
                return face;
        }
        return font;
    }

    QHash<QString, QFont> m_fonts;
};

QTextCharFormat firstCharFormat(const QTextBlock &block)
{
    const QList<Span> spans = fragmentsOf(block);
    return spans.isEmpty() ? block.charFormat() : spans.constFirst().format;
}

// Puts each list paragraph's marker and a tab before its text: the marker
// hangs one indent step left of the text, where wrapped lines also start.
void addMarkers(QTextDocument &text, const EditorStyle &style)
{
    QList<Marker> markers;
    QMap<int, int> counters;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        const RichPara para = RichText::para(block.blockFormat());
        const QString marker = markerText(para, counters);
        if (!marker.isEmpty())
            markers.append({block.blockNumber(), marker, para});
    }

    const qreal step = RichText::indentStep(style);
    const QFont markerFont = style.font(roundHalfAway(style.size), false, false);
    MarkerFaces faces;
    QTextCursor cursor(&text);
    for (auto it = markers.crbegin(); it != markers.crend(); ++it) {
        const QTextBlock block = text.findBlockByNumber(it->block);
        const qreal x = RichText::textStart(it->para, style);

        QTextBlockFormat paragraph = block.blockFormat();
        paragraph.setLeftMargin(x);
        paragraph.setTextIndent(-step);
        // Tab positions count from where the line starts.
        paragraph.setTabPositions({QTextOption::Tab(step, QTextOption::LeftTab)});

        QTextCharFormat marker = firstCharFormat(block);
        for (int key : RichText::runKeys())
            marker.clearProperty(key);
        marker.clearProperty(QTextFormat::ObjectType);
        marker.clearProperty(QTextFormat::TextUnderlineStyle);
        marker.clearProperty(QTextFormat::FontUnderline);
        marker.clearProperty(QTextFormat::TextUnderlineColor);
        marker.clearProperty(QTextFormat::FontStrikeOut);
        marker.clearProperty(QTextFormat::IsAnchor);
        marker.clearProperty(QTextFormat::AnchorHref);
        marker.clearBackground();
        marker.setFont(faces.fontFor(markerFont, it->text));

        cursor.setPosition(block.position());
        cursor.setBlockFormat(paragraph);
        cursor.insertText(it->text + u'\t', marker);
    }
}

} // namespace

namespace NoteExport {

EditorStyle printStyle(const Settings &settings)
{
    EditorStyle style;
    style.size = 12;
    style.design = DisplayChoices::fontStyle(settings);
    if (style.design == FontStyle::Hand || style.design == FontStyle::Chalk)
        style.design = FontStyle::Serif;
    style.lineSpacing = 3;
    style.text = QColor(30, 30, 30);
    style.secondary = QColor(122, 122, 122);
    style.accent = QColor(176, 68, 47);
    style.codeBackground = QColor(241, 239, 234);
    return style;
}

std::unique_ptr<QTextDocument> printable(const NoteExportInput &input, bool images,
                                         const EditorStyle &style)
{
    auto text = std::make_unique<QTextDocument>();
    text->setUndoRedoEnabled(false);
    RichText::attributed(documentWithTitle(input.note), style, text.get());
    QTextFrameFormat frame = text->rootFrame()->frameFormat();
    frame.setMargin(0);
    frame.setPadding(0);
    text->rootFrame()->setFrameFormat(frame);
    QTextOption option = text->defaultTextOption();
    option.setTabStopDistance(RichText::indentStep(style));
    text->setDefaultTextOption(option);

    const RichContext ctx = printContext(input, images);
    bakeLooks(*text, style, ctx, input);
    if (images) {
        auto *objects = new PrintObjects(input.images, input.names, style, columnWidth, text.get());
        text->documentLayout()->registerHandler(RichText::objectType, objects);
    } else {
        replaceObjects(*text, input);
    }
    addMarkers(*text, style);
    return text;
}

} // namespace NoteExport
