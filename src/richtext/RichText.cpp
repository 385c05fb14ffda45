#include "richtext/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QCache>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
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
    para.indent = intValue(format, rIndent).value_or(0);
    para.align = intValue(format, rAlign).value_or(0);
    return para;
}

RichRun run(const QString &text, const QTextFormat &format)
{
    RichRun run;
    run.text = text;
    if (flag(format, rBold))
        run.bold = true;
    if (flag(format, rItalic))
        run.italic = true;
    if (flag(format, rUnder))
        run.underline = true;
    if (flag(format, rStrike))
        run.strike = true;
    run.color = intValue(format, rColor);
    run.highlight = intValue(format, rHigh);
    run.link = stringValue(format, rLink);
    run.attachment = stringValue(format, rAttach);
    run.font = stringValue(format, rFont);
    run.table = tableRows(format);
    run.tableWidths = tableWidths(format);
    run.size = sizeFactor(format);
    if (run.size && *run.size == 1.0)
        run.size.reset();
    return run;
}

QTextCharFormat runAttrs(const RichRun &run)
{
    QTextCharFormat format;
    if (run.bold.value_or(false))
        format.setProperty(rBold, true);
    if (run.italic.value_or(false))
        format.setProperty(rItalic, true);
    if (run.underline.value_or(false))
        format.setProperty(rUnder, true);
    if (run.strike.value_or(false))
        format.setProperty(rStrike, true);
    if (run.color)
        format.setProperty(rColor, *run.color);
    if (run.highlight)
        format.setProperty(rHigh, *run.highlight);
    if (run.link)
        format.setProperty(rLink, *run.link);
    if (run.attachment)
        format.setProperty(rAttach, *run.attachment);
    if (run.table)
        format.setProperty(rTable, QVariant::fromValue(*run.table));
    if (run.font)
        format.setProperty(rFont, *run.font);
    if (run.size && *run.size != 1.0)
        format.setProperty(rSize, *run.size);
    if (run.tableWidths)
        format.setProperty(rTableW, QVariant::fromValue(*run.tableWidths));
    return format;
}

QTextCharFormat semanticRun(const QTextFormat &format)
{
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
    qreal x = step * drawnIndent(para.indent);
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
    for (int key : paraKeys())
        format.clearProperty(key);
    format.setProperty(rBlock, int(para.block));
    format.setProperty(rList, int(para.list));
    if (para.done)
        format.setProperty(rDone, true);
    format.setProperty(rIndent, para.indent);
    format.setProperty(rAlign, para.align);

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
    Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignAbsolute;
    if (para.list == RichList::None) {
        switch (std::clamp<qint64>(para.align, 0, 3)) {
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
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            result.append(QChar::LineSeparator);
        } else if (unit == u'\n' || unit == QChar::ParagraphSeparator) {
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
    cursor.setBlockFormat(blockFormat(paras.first(), style));
    cursor.setBlockCharFormat(QTextCharFormat());
    writeRuns(cursor, paras.first());
    appendParas(cursor, paras, 1, paras.size(), style);
}

void appendParas(QTextCursor &cursor, const QList<RichPara> &paras, qsizetype from, qsizetype to,
                 const EditorStyle &style)
{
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
    target->setUndoRedoEnabled(false);
    QTextCursor cursor(target);
    cursor.beginEditBlock();
    cursor.setPosition(from.position());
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
    return block.charFormat();
}

RichPara blockPara(const QTextBlock &block)
{
    RichPara p = para(block.blockFormat());
    if (block.length() > 1)
        p.runs = runs(block);
    return p;
}

namespace {

bool storable(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar ch) {
        const char16_t unit = ch.unicode();
        return unit == u'\r' || unit == u'\n' || unit == QChar::ParagraphSeparator || unit == 0xFDD0
               || unit == 0xFDD1;
    });
}

bool falseFlag(const std::optional<bool> &flag)
{
    return flag.has_value() && !*flag;
}

} // namespace

bool isAsRead(const RichPara &para)
{
    for (qsizetype i = 0; i < para.runs.size(); ++i) {
        const RichRun &run = para.runs.at(i);
        if (run.text.isEmpty() || falseFlag(run.bold) || falseFlag(run.italic)
            || falseFlag(run.underline) || falseFlag(run.strike) || (run.size && *run.size == 1.0))
            return false;
        if (run.isObject() ? run.text != QString(objectChar) : !storable(run.text))
            return false;
        if (i > 0 && para.runs.at(i - 1).sameStyle(run))
            return false;
    }
    return true;
}

RichPara asRead(const RichPara &para)
{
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
        for (std::optional<bool> *flag :
             {&written.bold, &written.italic, &written.underline, &written.strike}) {
            if (falseFlag(*flag))
                flag->reset();
        }
        if (written.size && *written.size == 1.0)
            written.size.reset();
        runs.append(written);
    }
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

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QColor paletteColor(quint32 rgb)
{
    return QColor::fromRgb(QRgb(rgb));
}

bool isDark(const EditorStyle &style)
{
    const QColor c = style.text.toRgb();
    return 0.3 * c.redF() + 0.59 * c.greenF() + 0.11 * c.blueF() > 0.55;
}

QTextCharFormat visual(const QTextFormat &runFormat, const RichPara &para, const EditorStyle &style,
                       const RichContext &ctx, bool dim)
{
    QTextCharFormat out;
    const double factor = drawnFactor(runFormat);
    const bool bold = flag(runFormat, rBold);
    const bool italic = flag(runFormat, rItalic);
    const qreal size = roundHalfAway(factor * blockSize(para.block, style.size));
    if (para.block == RichBlock::Mono) {
        out.setFont(monoFont(size, bold, italic));
    } else {
        EditorStyle design = style;
        if (const auto name = stringValue(runFormat, rFont)) {
            if (const auto font = fontStyles.fromRaw(*name))
                design.design = *font;
        }
        out.setFont(design.font(size, bold || richBlockIsHeading(para.block), italic));
    }

    QColor color = para.block == RichBlock::Quote ? withAlpha(style.text, 0.78) : style.text;
    if (const auto index = intValue(runFormat, rColor); index && *index >= 0 && *index < 6)
        color = paletteColor(RichPalette::text[size_t(*index)]);
    if (const auto link = stringValue(runFormat, rLink)) {
        color = style.accent;
        if (link->startsWith(QLatin1String("nota:")) && !ctx.note.linkExists(link->mid(5)))
            color = withAlpha(style.accent, 0.55);
        out.setFontUnderline(true);
        out.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        out.setUnderlineColor(withAlpha(style.accent, 0.45));
    }
    if (para.list == RichList::Check && para.done) {
        color = style.secondary;
        out.setFontStrikeOut(true);
    }
    if (dim)
        color = withAlpha(color, 0.28);
    out.setForeground(color);
    if (flag(runFormat, rUnder)) {
        out.setFontUnderline(true);
        out.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        out.setUnderlineColor(color);
    }
    if (flag(runFormat, rStrike))
        out.setFontStrikeOut(true);
    if (const auto index = intValue(runFormat, rHigh); index && *index >= 0 && *index < 5)
        out.setBackground(withAlpha(paletteColor(RichPalette::highlight[size_t(*index)]),
                                    isDark(style) ? 0.38 : 0.55));
    return out;
}

// --- Attachments ---

QImage image(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    static QCache<QString, QImage> imageCache(80);
    const QString path = url.toLocalFile();
    if (QImage *cached = imageCache.object(path))
        return *cached;
    QImage loaded(path);
    if (loaded.isNull())
        return {};
    imageCache.insert(path, new QImage(loaded), 1);
    return loaded;
}

QSizeF fitted(QSizeF size, qreal width)
{
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    const qreal k =
            std::min({1.0, std::max(width - 4, 60.0) / size.width(), 520.0 / size.height()});
    return {roundHalfAway(size.width() * k), roundHalfAway(size.height() * k)};
}

namespace {

QFont chipFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    return font;
}

void drawPaperclip(QPainter &painter, QRectF box, const QColor &color)
{
    QPen pen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal w = box.width(), h = box.height();
    QPainterPath path;
    path.moveTo(box.left() + w * 0.65, box.top() + h * 0.3);
    path.lineTo(box.left() + w * 0.65, box.top() + h * 0.8);
    path.arcTo(QRectF(box.left() + w * 0.15, box.top() + h * 0.6, w * 0.5, h * 0.4), 0, -180);
    path.lineTo(box.left() + w * 0.15, box.top() + h * 0.2);
    path.arcTo(QRectF(box.left() + w * 0.15, box.top(), w * 0.65, h * 0.35), 180, -180);
    path.lineTo(box.left() + w * 0.8, box.top() + h * 0.75);
    painter.drawPath(path);
}

} // namespace

QString attachmentLabel(const QString &reference, const RichContext &ctx)
{
    return ctx.note.attachmentName(reference).value_or(QObject::tr("Allegato"));
}

QSizeF fileChipSize(const QString &label)
{
    const qreal labelWidth =
            std::min(std::ceil(QFontMetricsF(chipFont()).horizontalAdvance(label)), 260.0);
    return {labelWidth + 46, 30};
}

QImage fileChip(const QString &label, const EditorStyle &style)
{
    const QSizeF size = fileChipSize(label);
    const qreal labelWidth = size.width() - 46;
    QImage chip(size.toSize() * 2, QImage::Format_ARGB32_Premultiplied);
    chip.setDevicePixelRatio(2);
    chip.fill(Qt::transparent);
    QPainter painter(&chip);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(QPointF(), size).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withAlpha(style.text, 0.15), 1));
    painter.setBrush(style.codeBackground);
    painter.drawRoundedRect(bounds, 8, 8);
    drawPaperclip(painter, QRectF(10, 8, 11, 14), style.accent);
    painter.setFont(chipFont());
    painter.setPen(style.text);
    const QString shown = QFontMetricsF(chipFont()).elidedText(label, Qt::ElideMiddle, labelWidth);
    painter.drawText(QRectF(32, 7, labelWidth, 18), Qt::AlignLeft | Qt::AlignVCenter, shown);
    return chip;
}

// --- Table pictures ---

TableLayout tableLayout(const QList<QStringList> &rows, const EditorStyle &style, qreal width)
{
    TableLayout layout;
    qsizetype n = 1;
    for (const QStringList &row : rows)
        n = std::max(n, row.size());
    const QFont regular = style.font(style.size * 0.92, false, false);
    const QFont bold = style.font(style.size * 0.92, true, false);
    layout.cols = QList<qreal>(n, 40);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QFontMetricsF metrics(r == 0 ? bold : regular);
        for (qsizetype j = 0; j < n; ++j) {
            const QString cell = rows.at(r).value(j);
            const qreal w = metrics.horizontalAdvance(cell);
            layout.cols[j] = std::max(layout.cols[j], std::min(width * 0.6, w + 16));
        }
    }
    qreal sum = 0;
    for (qreal c : layout.cols)
        sum += c;
    if (sum > width) {
        for (qreal &c : layout.cols)
            c = std::max(width * c / sum, 48.0);
    }
    const QFontMetricsF regularMetrics(regular);
    const qreal minimum = std::ceil(regularMetrics.ascent() + regularMetrics.descent());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QFontMetricsF metrics(r == 0 ? bold : regular);
        qreal height = minimum;
        for (qsizetype j = 0; j < n; ++j) {
            const QRectF box(0, 0, std::max(layout.cols[j] - 16, 1.0), 2000);
            const QRectF used = metrics.boundingRect(box, Qt::TextWordWrap, rows.at(r).value(j));
            height = std::max(height, std::ceil(used.height()));
        }
        layout.heights.append(height + 14);
    }
    return layout;
}

namespace {

// Every row with at least one cell, and at least one row.
QList<QStringList> drawnRows(QList<QStringList> rows)
{
    if (rows.isEmpty())
        rows.append(QStringList{QString()});
    for (QStringList &row : rows) {
        if (row.isEmpty())
            row.append(QString());
    }
    return rows;
}

QSizeF tableSize(const TableLayout &layout)
{
    qreal totalW = 0, totalH = 0;
    for (qreal c : layout.cols)
        totalW += c;
    for (qreal h : layout.heights)
        totalH += h;
    return {std::ceil(totalW) + 1, std::ceil(totalH) + 1};
}

} // namespace

QSizeF tableSize(const QList<QStringList> &rows, const EditorStyle &style, qreal width)
{
    return tableSize(tableLayout(drawnRows(rows), style, width));
}

void drawTable(QPainter &painter, const QList<QStringList> &givenRows, const EditorStyle &style,
               qreal width)
{
    const QList<QStringList> rows = drawnRows(givenRows);
    const TableLayout layout = tableLayout(rows, style, width);
    const QSizeF size = tableSize(layout);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor border = withAlpha(style.secondary, 0.35);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.fillRect(QRectF(0, 0, size.width(), layout.heights.value(0)), style.codeBackground);
    painter.restore();
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    const QFont regular = style.font(style.size * 0.92, false, false);
    const QFont bold = style.font(style.size * 0.92, true, false);
    qreal top = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const qreal height = layout.heights.at(r);
        qreal x = 0;
        for (qsizetype j = 0; j < layout.cols.size(); ++j) {
            const qreal w = layout.cols.at(j);
            painter.setFont(r == 0 ? bold : regular);
            painter.setPen(style.text);
            painter.drawText(QRectF(layout.pad + x, top + layout.pad - 1, w - 2 * layout.pad,
                                    height - 2 * layout.pad + 2),
                             Qt::TextWordWrap, rows.at(r).value(j));
            x += w;
            if (j + 1 < layout.cols.size()) {
                painter.setPen(QPen(border, 1));
                painter.drawLine(QPointF(x, top), QPointF(x, top + height));
            }
        }
        top += height;
        if (r + 1 < rows.size()) {
            painter.setPen(QPen(border, 1));
            painter.drawLine(QPointF(0, top), QPointF(size.width(), top));
        }
    }
    painter.restore();
}

QImage tableImage(const QList<QStringList> &rows, const EditorStyle &style, qreal width)
{
    const QSizeF size = tableSize(rows, style, width);
    QImage picture(size.toSize() * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    drawTable(painter, rows, style, width);
    return picture;
}

} // namespace RichText
