/*
 * Converts between the note model (RichDoc, RichPara, RichRun) and a QTextDocument, keeping the
 * meaning as custom properties on block and character formats. Writing runs from attributed() or
 * replaceParas() through writeParas to applyPara and runAttrs; reading runs from doc() through
 * blockPara to para() and runs(). The two directions must mirror each other, and isAsRead and
 * asRead work out what a round trip gives without a document. visual() computes the fonts and
 * colours of a run separately, and the writing functions put none of them into the character
 * formats.
 */
#include "richtext/RichText.h"
#include "appearance/Contrast.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>

namespace RichText {

const QList<int> &paraKeys()
{
    static const QList<int> keys{rBlock, rList, rDone, rIndent, rAlign};
    return keys;
}

const QList<int> &runKeys()
{
    static const QList<int> keys{rBold, rItalic, rUnder, rStrike, rColor, rHigh,
                                 rLink, rAttach, rTable, rTableW, rFont,  rSize};
    return keys;
}

QString keyName(int key)
{
    static const char *const names[] = {
            "plumora.block", "plumora.list",   "plumora.done",   "plumora.indent", "plumora.align",
            "plumora.bold",  "plumora.italic", "plumora.under",  "plumora.strike", "plumora.color",
            "plumora.high",  "plumora.link",   "plumora.attach", "plumora.table",  "plumora.tablew",
            "plumora.font",  "plumora.size"};
    // The names stand in the order of the key numbers, counted from rBlock, so a new key needs its
    // name at the matching place. A key outside the table gives an empty string.
    const int index = key - rBlock;
    if (index < 0 || index >= int(std::size(names)))
        return {};
    return QString::fromLatin1(names[index]);
}

// --- Typed readers ---

std::optional<qint64> intValue(const QTextFormat &format, int key)
{
    // The document's integers are 64-bit and kept as they are.
    const QVariant value = format.property(key);
    // The type is checked instead of converted; a stored true or a numeric string would otherwise
    // read as a number.
    if (value.typeId() != QMetaType::Int && value.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return value.toLongLong();
}

std::optional<QString> stringValue(const QTextFormat &format, int key)
{
    const QVariant value = format.property(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool flag(const QTextFormat &format, int key)
{
    const QVariant value = format.property(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

std::optional<QList<QStringList>> tableRows(const QTextFormat &format)
{
    const QVariant value = format.property(rTable);
    if (value.metaType() == QMetaType::fromType<QList<QStringList>>())
        return value.value<QList<QStringList>>();
    return std::nullopt;
}

std::optional<QList<double>> tableWidths(const QTextFormat &format)
{
    const QVariant value = format.property(rTableW);
    if (value.metaType() == QMetaType::fromType<QList<double>>())
        return value.value<QList<double>>();
    return std::nullopt;
}

std::optional<double> sizeFactor(const QTextFormat &format)
{
    const QVariant value = format.property(rSize);
    if (value.typeId() != QMetaType::Double)
        return std::nullopt;
    return value.toDouble();
}

// --- Paragraphs and runs ---

RichPara para(const QTextFormat &format)
{
    RichPara para;
    if (const auto raw = intValue(format, rBlock))
        para.block = richBlockFromRaw(*raw).value_or(RichBlock::Body);
    if (const auto raw = intValue(format, rList))
        para.list = richListFromRaw(*raw).value_or(RichList::None);
    const QVariant done = format.property(rDone);
    para.done = done.typeId() == QMetaType::Bool && done.toBool();
    para.setIndent(intValue(format, rIndent).value_or(0));
    para.setAlign(intValue(format, rAlign).value_or(0));
    return para;
}

RichRun run(const QString &text, const QTextFormat &format)
{
    RichRun run;
    run.text = text;
    if (flag(format, rBold))
        run.setBold(true);
    if (flag(format, rItalic))
        run.setItalic(true);
    if (flag(format, rUnder))
        run.setUnderline(true);
    if (flag(format, rStrike))
        run.setStrike(true);
    // Colour and highlight indexes are passed on without a range check here; visual() ignores
    // those outside its palettes when it draws.
    run.setColor(intValue(format, rColor));
    run.setHighlight(intValue(format, rHigh));
    run.setLink(stringValue(format, rLink));
    run.setAttachment(stringValue(format, rAttach));
    run.setFont(stringValue(format, rFont));
    run.setTable(tableRows(format));
    run.setTableWidths(tableWidths(format));
    // A factor of 1 is the size unset.
    if (const std::optional<double> size = sizeFactor(format); size != 1.0)
        run.setSize(size);
    return run;
}

QTextCharFormat runAttrs(const RichRun &run)
{
    QTextCharFormat format;
    // Only flags that are true are written. False and unset both end up as an absent property and
    // cannot be told apart on reading, which asRead takes into account.
    if (run.bold().value_or(false))
        format.setProperty(rBold, true);
    if (run.italic().value_or(false))
        format.setProperty(rItalic, true);
    if (run.underline().value_or(false))
        format.setProperty(rUnder, true);
    if (run.strike().value_or(false))
        format.setProperty(rStrike, true);
    if (run.color())
        format.setProperty(rColor, *run.color());
    if (run.highlight())
        format.setProperty(rHigh, *run.highlight());
    if (run.link())
        format.setProperty(rLink, *run.link());
    if (run.attachment())
        format.setProperty(rAttach, *run.attachment());
    if (run.table())
        format.setProperty(rTable, QVariant::fromValue(*run.table()));
    if (run.font())
        format.setProperty(rFont, *run.font());
    if (run.size() && *run.size() != 1.0)
        format.setProperty(rSize, *run.size());
    if (run.tableWidths())
        format.setProperty(rTableW, QVariant::fromValue(*run.tableWidths()));
    return format;
}

QTextCharFormat semanticRun(const QTextFormat &format)
{
    // Copies the meaning alone: the fonts, colours and object type of the source do not come
    // along.
    QTextCharFormat result;
    for (int key : runKeys()) {
        if (format.hasProperty(key))
            result.setProperty(key, format.property(key));
    }
    return result;
}

QTextBlockFormat semanticPara(const QTextFormat &format)
{
    QTextBlockFormat result;
    for (int key : paraKeys()) {
        if (format.hasProperty(key))
            result.setProperty(key, format.property(key));
    }
    return result;
}

namespace {

// Indent levels beyond this are drawn at this depth; the stored value stays.
constexpr int maxDrawnIndent = 12;

int drawnIndent(qint64 indent)
{
    // Clamped while still 64-bit, so a huge stored value cannot wrap when it becomes an int: 40
    // gives 12 and -3 gives 0.
    return int(std::clamp<qint64>(indent, 0, maxDrawnIndent));
}

} // namespace

qreal indentStep(const EditorStyle &style)
{
    return roundHalfAway(style.size * 1.6);
}

qreal textStart(const RichPara &para, const EditorStyle &style)
{
    const qreal step = indentStep(style);
    // At size 15 a step is 24, so a list paragraph at indent 2 starts at 72: 48 for the indent and
    // one more step for being a list. A quote would add another 13.5.
    qreal x = step * drawnIndent(para.indent());
    if (para.list != RichList::None)
        x += step;
    if (para.block == RichBlock::Quote)
        x += style.size * 0.9;
    if (para.block == RichBlock::Mono)
        x += 10;
    return x;
}

void applyPara(QTextBlockFormat &format, const RichPara &para, const EditorStyle &style)
{
    // rDone is written only when it is true, so without this clearing a reused format would keep
    // the mark of an entry that is no longer done.
    for (int key : paraKeys())
        format.clearProperty(key);
    format.setProperty(rBlock, int(para.block));
    format.setProperty(rList, int(para.list));
    if (para.done)
        format.setProperty(rDone, true);
    format.setProperty(rIndent, para.indent());
    format.setProperty(rAlign, para.align());

    const qreal s = style.size;
    const qreal x = textStart(para, style);
    format.setLeftMargin(x);
    format.setTextIndent(0);
    format.setRightMargin(para.block == RichBlock::Mono ? 10 : 0);
    const bool heading = richBlockIsHeading(para.block);
    const qreal spacing = heading ? style.lineSpacing * 0.5 : style.lineSpacing;
    format.setLineHeight(spacing, QTextBlockFormat::LineDistanceHeight);
    qreal before = 0;
    qreal after = para.list != RichList::None ? s * 0.12 : s * 0.25;
    switch (para.block) {
    case RichBlock::Title:
        before = s * 0.7;
        after = s * 0.3;
        break;
    case RichBlock::Heading:
        before = s * 0.6;
        after = s * 0.2;
        break;
    case RichBlock::Subheading:
        before = s * 0.4;
        after = s * 0.15;
        break;
    default:
        break;
    }
    format.setTopMargin(before);
    format.setBottomMargin(after);
    // Without AlignAbsolute Qt swaps left and right in right-to-left text. Lists keep this default
    // whatever alignment they store; the stored value is written above all the same.
    Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignAbsolute;
    if (para.list == RichList::None) {
        // Numbers outside the range draw as the nearest choice: 7 is justified and -1 is left.
        switch (std::clamp<qint64>(para.align(), 0, 3)) {
        case 1:
            alignment = Qt::AlignHCenter;
            break;
        case 2:
            alignment = Qt::AlignTrailing | Qt::AlignAbsolute;
            break;
        case 3:
            alignment = Qt::AlignJustify;
            break;
        default:
            break;
        }
    }
    format.setAlignment(alignment);
}

QTextBlockFormat blockFormat(const RichPara &para, const EditorStyle &style)
{
    QTextBlockFormat format;
    applyPara(format, para, style);
    return format;
}

QString storableText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t unit = ch.unicode();
        if (unit == u'\r') {
            // A carriage return and the line feed after it are one break, so "a", CR, LF, "b"
            // becomes three characters and not four.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            result.append(QChar::LineSeparator);
        } else if (unit == u'\n' || unit == QChar::ParagraphSeparator) {
            // Inserting one of these into a QTextDocument starts a new block and would split the
            // paragraph; the line separator breaks the line inside it.
            result.append(QChar::LineSeparator);
        } else if (unit == 0xFDD0 || unit == 0xFDD1) { // frame marks of the text engine
            result.append(QChar::ReplacementCharacter);
        } else {
            result.append(ch);
        }
    }
    return result;
}

void attributed(const RichDoc &doc, const EditorStyle &style, QTextDocument *target)
{
    const bool undo = target->isUndoRedoEnabled();
    // Turning undo off also empties the history, so steps recorded for the old text cannot be
    // applied to the new one. The former setting comes back at the end.
    target->setUndoRedoEnabled(false);
    target->clear();
    QTextFrameFormat frame = target->rootFrame()->frameFormat();
    frame.setLeftMargin(0);
    frame.setRightMargin(0);
    frame.setTopMargin(6);
    frame.setBottomMargin(6);
    target->rootFrame()->setFrameFormat(frame);
    target->setDefaultFont(style.font());

    QTextCursor cursor(target);
    // The edit block holds the layout back until all paragraphs are in, instead of informing it
    // after each insertion.
    cursor.beginEditBlock();
    writeParas(cursor, doc.paras, style);
    cursor.endEditBlock();
    target->setUndoRedoEnabled(undo);
}

namespace {

void writeRuns(QTextCursor &cursor, const RichPara &para)
{
    for (const RichRun &run : para.runs) {
        if (run.text.isEmpty())
            continue;
        QTextCharFormat format = runAttrs(run);
        if (run.isObject()) {
            // An object takes exactly one character, whatever text its run holds. The object type
            // makes the layout ask the registered handler for the size and the drawing; without it
            // the character would be treated as ordinary text.
            format.setObjectType(objectType);
            cursor.insertText(QString(objectChar), format);
        } else {
            cursor.insertText(storableText(run.text), format);
        }
    }
}

} // namespace

void writeParas(QTextCursor &cursor, const QList<RichPara> &paras, const EditorStyle &style)
{
    if (paras.isEmpty())
        return;
    // The first paragraph takes over the block the cursor is in and only the others insert one, so
    // no empty block is left in front. attributed() and replaceParas() both empty that block
    // beforehand.
    cursor.setBlockFormat(blockFormat(paras.first(), style));
    cursor.setBlockCharFormat(QTextCharFormat());
    writeRuns(cursor, paras.first());
    appendParas(cursor, paras, 1, paras.size(), style);
}

void appendParas(QTextCursor &cursor, const QList<RichPara> &paras, qsizetype from, qsizetype to,
                 const EditorStyle &style)
{
    // The range includes from and excludes to. Both formats are given for each new block, because
    // insertBlock would otherwise carry on those of the block before it.
    for (qsizetype p = from; p < to; ++p) {
        const RichPara &para = paras.at(p);
        cursor.insertBlock(blockFormat(para, style), QTextCharFormat());
        writeRuns(cursor, para);
    }
}

void replaceParas(QTextDocument *target, int first, int count, const QList<RichPara> &paras,
                  const EditorStyle &style)
{
    const QTextBlock from = target->findBlockByNumber(first);
    const QTextBlock to = target->findBlockByNumber(first + count - 1);
    if (!from.isValid() || !to.isValid() || count < 1 || paras.isEmpty())
        return;
    const bool undo = target->isUndoRedoEnabled();
    // As in attributed(), this drops the whole undo history of the document and not just this
    // replacement.
    target->setUndoRedoEnabled(false);
    QTextCursor cursor(target);
    cursor.beginEditBlock();
    cursor.setPosition(from.position());
    // The separator of the last block stays out of the selection, so one block remains for
    // writeParas to fill. For the blocks "ab" and "cd", starting at 0 and 3 with length 3 each,
    // the selection runs from 0 to 5.
    cursor.setPosition(to.position() + to.length() - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    writeParas(cursor, paras, style);
    cursor.endEditBlock();
    target->setUndoRedoEnabled(undo);
}

namespace {

void appendRuns(QList<RichRun> &out, const QString &text, const QTextCharFormat &format)
{
    if (!format.hasProperty(rAttach) && !format.hasProperty(rTable)) {
        out.append(run(text, format));
        return;
    }
    // Qt joins neighbouring characters of equal format into one fragment, so two like attachments
    // arrive together and have to be split. Other characters that carry the object's keys lose
    // them: object, object, "x" gives two object runs and a plain "x".
    QTextCharFormat plain = format;
    plain.clearProperty(rAttach);
    plain.clearProperty(rTable);
    for (const QChar unit : text)
        out.append(run(QString(unit), unit == objectChar ? format : plain));
}

} // namespace

QList<RichRun> runs(const QTextBlock &block)
{
    QList<RichRun> result;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && fragment.length() > 0)
            appendRuns(result, fragment.text(), fragment.charFormat());
    }
    return RichDoc::merged(result);
}

QTextCharFormat formatAt(const QTextDocument &text, int position)
{
    const QTextBlock block = text.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (position >= fragment.position() && position < fragment.position() + fragment.length())
            return fragment.charFormat();
    }
    // The end of a paragraph and an empty block lie in no fragment, so the character format of the
    // block answers for them.
    return block.charFormat();
}

RichPara blockPara(const QTextBlock &block)
{
    RichPara p = para(block.blockFormat());
    // The length counts the block's separator, so an empty paragraph has length 1 and gets no
    // runs.
    if (block.length() > 1)
        p.runs = runs(block);
    return p;
}

namespace {

bool storable(const RunText &text)
{
    // Has to refuse the same characters that storableText replaces; if one were missing here,
    // isAsRead would accept text that changes when it is written.
    return text.read([](auto view) {
        for (qsizetype i = 0; i < view.size(); ++i) {
            const char16_t unit = view.at(i).unicode();
            if (unit == u'\r' || unit == u'\n' || unit == QChar::ParagraphSeparator
                || unit == 0xFDD0 || unit == 0xFDD1)
                return false;
        }
        return true;
    });
}

bool falseFlag(const std::optional<bool> &flag)
{
    return flag.has_value() && !*flag;
}

} // namespace

bool isAsRead(const RichPara &para)
{
    // Each test stands for something a round trip changes: empty runs are skipped, false flags and
    // a size of 1 are not stored, unstorable characters are replaced, and neighbours of the same
    // style become one run. Two bold runs "ab" and "cd" in a row therefore fail.
    for (qsizetype i = 0; i < para.runs.size(); ++i) {
        const RichRun &run = para.runs.at(i);
        if (run.text.isEmpty() || falseFlag(run.bold()) || falseFlag(run.italic())
            || falseFlag(run.underline()) || falseFlag(run.strike())
            || (run.size() && *run.size() == 1.0))
            return false;
        if (run.isObject() ? !(run.text == QStringView(&objectChar, 1)) : !storable(run.text))
            return false;
        if (i > 0 && para.runs.at(i - 1).sameStyle(run))
            return false;
    }
    return true;
}

RichPara asRead(const RichPara &para)
{
    // A paragraph that would come back unchanged is returned as it is. Otherwise its runs are
    // rebuilt by the rules of writing, so a change to runAttrs or storableText has to be repeated
    // here and in isAsRead.
    if (isAsRead(para))
        return para;
    RichPara read = para;
    QList<RichRun> runs;
    runs.reserve(para.runs.size());
    for (const RichRun &run : para.runs) {
        if (run.text.isEmpty())
            continue;
        RichRun written = run;
        written.text = run.isObject() ? QString(objectChar) : storableText(run.text);
        if (falseFlag(written.bold()))
            written.setBold(std::nullopt);
        if (falseFlag(written.italic()))
            written.setItalic(std::nullopt);
        if (falseFlag(written.underline()))
            written.setUnderline(std::nullopt);
        if (falseFlag(written.strike()))
            written.setStrike(std::nullopt);
        if (written.size() && *written.size() == 1.0)
            written.setSize(std::nullopt);
        runs.append(written);
    }
    // Merging comes last, because the steps above can make neighbours alike: "a" with bold false
    // and "b" with bold unset differ before them and not after.
    read.runs = RichDoc::merged(runs);
    return read;
}

RichDoc doc(const QTextDocument &text)
{
    QList<RichPara> paras;
    paras.reserve(text.blockCount());
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        paras.append(blockPara(block));
    return RichDoc(paras);
}

// --- Looks ---

qreal blockSize(RichBlock block, qreal base)
{
    // With a base of 16 the sizes are 28, 22, 18 and 14 after rounding; other paragraphs keep the
    // base unrounded.
    switch (block) {
    case RichBlock::Title:
        return roundHalfAway(base * 1.75);
    case RichBlock::Heading:
        return roundHalfAway(base * 1.38);
    case RichBlock::Subheading:
        return roundHalfAway(base * 1.15);
    case RichBlock::Mono:
        return roundHalfAway(base * 0.9);
    default:
        return base;
    }
}

namespace {

QFont monoFont(qreal size, bool bold, bool italic)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Pixel sizes are whole numbers and Qt does not accept one below 1, so the fraction is cut off
    // and tiny sizes are raised.
    font.setPixelSize(std::max(1, int(size)));
    font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    font.setItalic(italic);
    return font;
}

// Size factors from elsewhere are kept sane: a broken file must not ask for
// a font thousands of pixels tall.
double drawnFactor(const QTextFormat &format)
{
    const double factor = sizeFactor(format).value_or(1.0);
    // Infinity, NaN, zero and negative factors count as unset. The test has to come first, since
    // std::clamp would pass NaN on. A factor of 0.1 is drawn as 0.25 and one of 20 as 8, while the
    // stored value stays.
    if (!std::isfinite(factor) || factor <= 0)
        return 1.0;
    return std::clamp(factor, 0.25, 8.0);
}

} // namespace

QFont blockFont(RichBlock block, const EditorStyle &style)
{
    const qreal size = blockSize(block, style.size);
    if (block == RichBlock::Mono)
        return monoFont(size, false, false);
    return style.font(size, richBlockIsHeading(block), false);
}

QColor paletteColor(quint32 rgb)
{
    return QColor::fromRgb(QRgb(rgb));
}

bool isDark(const EditorStyle &style)
{
    const QColor c = style.text.toRgb();
    // Judged by the text colour, as light text implies a dark page. White gives 1.0 and counts as
    // dark; black with 0 and a middle grey with 0.5 count as light.
    return 0.3 * c.redF() + 0.59 * c.greenF() + 0.11 * c.blueF() > 0.55;
}

QTextCharFormat visual(const QTextFormat &runFormat, const RichPara &para, const EditorStyle &style,
                       const RichContext &ctx, bool dim)
{
    QTextCharFormat out;
    const double factor = drawnFactor(runFormat);
    const bool bold = flag(runFormat, rBold);
    const bool italic = flag(runFormat, rItalic);
    // The factor works on the block size already rounded: a title with base 16 and a factor of 1.5
    // gives 1.5 * 28 = 42.
    const qreal size = roundHalfAway(factor * blockSize(para.block, style.size));
    if (para.block == RichBlock::Mono) {
        out.setFont(monoFont(size, bold, italic));
    } else {
        EditorStyle design = style;
        // A font name that is not known leaves the design of the style in place. Monospaced
        // paragraphs took the branch above and ignore the run's font.
        if (const auto name = stringValue(runFormat, rFont)) {
            if (const auto font = fontStyles.fromRaw(*name))
                design.design = *font;
        }
        out.setFont(design.font(size, bold || richBlockIsHeading(para.block), italic));
    }

    // The colour is settled in steps where a later one replaces an earlier: palette colour over
    // base, link over palette, done entry over link. Dimming then works on the winner, so a
    // coloured run that is also a link shows the accent.
    QColor color =
            para.block == RichBlock::Quote ? Contrast::withAlpha(style.text, 0.78) : style.text;
    if (const auto index = intValue(runFormat, rColor); index && *index >= 0 && *index < 6)
        color = paletteColor(RichPalette::text[size_t(*index)]);
    if (const auto link = stringValue(runFormat, rLink)) {
        color = style.accent;
        // The prefix is five characters long, so "nota:Spesa" looks up "Spesa". A link whose note
        // does not exist is drawn fainter.
        if (link->startsWith(QLatin1String("nota:")) && !ctx.note.linkExists(link->mid(5)))
            color = Contrast::withAlpha(style.accent, 0.55);
        out.setFontUnderline(true);
        out.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        out.setUnderlineColor(Contrast::withAlpha(style.accent, 0.45));
    }
    if (para.list == RichList::Check && para.done) {
        color = style.secondary;
        out.setFontStrikeOut(true);
    }
    if (dim)
        color = Contrast::withAlpha(color, 0.28);
    out.setForeground(color);
    // Comes after the link, so that an explicit underline replaces the link's faint line with one
    // in the full text colour.
    if (flag(runFormat, rUnder)) {
        out.setFontUnderline(true);
        out.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        out.setUnderlineColor(color);
    }
    if (flag(runFormat, rStrike))
        out.setFontStrikeOut(true);
    if (const auto index = intValue(runFormat, rHigh); index && *index >= 0 && *index < 5)
        out.setBackground(Contrast::withAlpha(paletteColor(RichPalette::highlight[size_t(*index)]),
                                              isDark(style) ? 0.38 : 0.55));
    return out;
}

} // namespace RichText
