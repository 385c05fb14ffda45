/*
 * Turns attachments and tables into pictures and tells their sizes without painting them. Loaded
 * images stay in one shared cache. Chips and tables each have a size function that their drawing
 * function also relies on, so the room reserved and the picture agree; for tables both go through
 * drawnRows and tableLayout, and tableImage is drawTable on a transparent picture. Chip and table
 * pictures hold two pixels per unit, so callers must read their size through the device pixel
 * ratio.
 */
#include "richtext/RichPictures.h"

#include "appearance/Contrast.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace RichText {

// --- Attachments ---

namespace {

// The decoded pictures kept for painting, by file, their cost in kilobytes.
// A picture larger than the whole allowance is still kept, alone, so that it
// is not decoded again on every paint.
QCache<QString, QImage> &keptPictures()
{
    static QCache<QString, QImage> pictures(keptPictureKilobytes);
    return pictures;
}

} // namespace

// Gives a null image for an address that is not a local file and for a file that cannot be
// decoded. Failures are not kept, so such a file is tried again at the next call. The returned
// QImage shares its pixels with the cached one and stays valid after the cache drops it.
QImage image(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    QCache<QString, QImage> &kept = keptPictures();
    const QString path = url.toLocalFile();
    if (QImage *cached = kept.object(path))
        return *cached;
    QImage loaded(path);
    if (loaded.isNull())
        return {};
    // A picture of 4000 by 3000 at 4 bytes a pixel costs 46875, so five of them fit into the
    // 262144 allowed. The cache owns the inserted copy, and QCache deletes at once an object that
    // costs more than its limit, hence the cap on the cost.
    const qsizetype kilobytes = std::max<qsizetype>(1, loaded.sizeInBytes() / 1024);
    kept.insert(path, new QImage(loaded), std::min(kilobytes, keptPictureKilobytes));
    return loaded;
}

qsizetype keptPicturesKilobytes()
{
    return keptPictures().totalCost();
}

QSizeF fitted(QSizeF size, qreal width)
{
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    // Only shrinks, and the smallest factor wins so that the proportions stay. With width 604, a
    // picture of 1600 by 1200 gets min(1, 600/1600, 520/1200) = 0.375 and becomes 600 by 450. A
    // width under 64 counts as room for 60.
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

// One unbroken stroke: down, a half turn at the bottom, up, a half turn over the top and down
// again. Negative sweeps run clockwise in Qt.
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
    // The label takes whole units, at most 260. The 46 is 32 in front for the paperclip and 14
    // behind; fileChip subtracts the same 46 and starts its text at 32, so these numbers change
    // together.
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
    // Half a unit in, so that the border, 1 unit wide, lies wholly inside the picture.
    const QRectF bounds = QRectF(QPointF(), size).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Contrast::withAlpha(style.text, 0.15), 1));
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
            // value() gives an empty string where a row is shorter than the longest one.
            const QString cell = rows.at(r).value(j);
            const qreal w = metrics.horizontalAdvance(cell);
            // Text plus 8 of padding on both sides, held to 0.6 of the width so that one long cell
            // does not claim the whole table, but never under 40.
            layout.cols[j] = std::max(layout.cols[j], std::min(width * 0.6, w + 16));
        }
    }
    qreal sum = 0;
    for (qreal c : layout.cols)
        sum += c;
    if (sum > width) {
        // Shrinks in proportion but not below 48, so the sum can stay above width: columns of 240,
        // 240 and 40 in a width of 400 become about 184.6, 184.6 and 48, together 417. The room
        // really taken comes from tableSize.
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
        // The 14 matches drawTable, whose text box is the row height less twice the padding of 8,
        // plus 2: exactly the height measured here.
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
    const QColor border = Contrast::withAlpha(style.secondary, 0.35);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    painter.save();
    // The clip rounds the upper corners of the header's fill. It is lifted again before the
    // outline is stroked, or the outer half of that line would be cut off.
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
