#include "pdf/PDFRowDelegate.h"

#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/Counts.h"
#include "pdf/PDFLibrary.h"
#include "pdf/PDFListModel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal padding = 8;
constexpr qreal gap = 10;
constexpr qreal cornerRadius = 10;

QString elided(const QString &text, const QFont &font, qreal width)
{
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

} // namespace

PDFRowDelegate::PDFRowDelegate(PDFLibrary &library, std::function<std::optional<QUuid>()> openID,
                               QObject *parent)
    : QStyledItemDelegate(parent)
    , m_library(library)
    , m_openID(std::move(openID))
{ }

QSize PDFRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight + rowSpacing};
}

QRectF PDFRowDelegate::cardRect(const QRect &row)
{
    return QRectF(row).adjusted(sideInset, rowSpacing / 2.0, -sideInset, -rowSpacing / 2.0);
}

void PDFRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    const Palette palette = PaletteEnvironment::of(option.widget);
    const QUuid id = index.data(PDFListModel::IdRole).toUuid();
    const bool available = index.data(PDFListModel::AvailableRole).toBool();
    const QRectF card = cardRect(option.rect);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const std::optional<QUuid> open = m_openID ? m_openID() : std::nullopt;
    if (open && *open == id) {
        QPainterPath shape;
        shape.addRoundedRect(card, cornerRadius, cornerRadius);
        painter->fillPath(shape, palette.selected);
    }
    if ((option.state & QStyle::State_HasFocus) && KeyFocus::shows(option.widget))
        KeyFocus::paint(*painter, card, cornerRadius, palette);

    const QRectF content = card.adjusted(padding, padding, -padding, -padding);
    const QRectF frame(content.left(), content.center().y() - thumbHeight / 2.0, thumbWidth,
                       thumbHeight);
    paintThumbnail(*painter, frame, id, available, palette.secondary, palette.divider);

    const qreal textLeft = frame.right() + gap;
    const qreal textWidth = qMax<qreal>(0, content.right() - textLeft);
    const QFont titleFont = Typography::system(13.5, QFont::DemiBold);
    const QFont detailFont = Typography::system(11);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF detailMetrics(detailFont);
    const qreal blockHeight = titleMetrics.height() + 2 + detailMetrics.height();
    const qreal top = content.center().y() - blockHeight / 2;

    painter->setFont(titleFont);
    painter->setPen(available ? palette.text : palette.secondary);
    const QRectF titleBox(textLeft, top, textWidth, titleMetrics.height());
    painter->drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                      elided(index.data(Qt::DisplayRole).toString(), titleFont, textWidth));

    painter->setFont(detailFont);
    painter->setPen(palette.secondary);
    const QRectF detailBox(textLeft, titleBox.bottom() + 2, textWidth, detailMetrics.height());
    const auto *sorted = qobject_cast<const PDFSortedModel *>(index.model());
    if (!available || !sorted) {
        painter->drawText(
                detailBox, Qt::AlignLeft | Qt::AlignVCenter,
                elided(index.data(PDFListModel::DetailRole).toString(), detailFont, textWidth));
        painter->restore();
        return;
    }
    const PDFItem &item = sorted->item(index.row());
    qreal x = detailBox.left();
    const QString pages = PDFListModel::pageText(item);
    if (!pages.isEmpty()) {
        painter->drawText(QRectF(x, detailBox.top(), textWidth, detailBox.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, pages);
        x += detailMetrics.horizontalAdvance(pages) + 6;
    }
    if (item.annotationCount > 0) {
        const QString dot = QStringLiteral("·");
        painter->drawText(QRectF(x, detailBox.top(), textWidth, detailBox.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, dot);
        x += detailMetrics.horizontalAdvance(dot) + 6;
        const QString count = Counts::number(item.annotationCount);
        painter->drawText(QRectF(x, detailBox.top(), textWidth, detailBox.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, count);
        x += detailMetrics.horizontalAdvance(count) + 3;
        const qreal symbol = detailMetrics.height() * 0.85;
        Icons::paint(*painter, QRectF(x, detailBox.center().y() - symbol / 2, symbol, symbol),
                     QStringLiteral("highlighter"), palette.secondary);
    }
    painter->restore();
}

void PDFRowDelegate::paintThumbnail(QPainter &painter, const QRectF &frame, const QUuid &id,
                                    bool available, const QColor &secondary,
                                    const QColor &divider) const
{
    if (!available) {
        const qreal side = 20;
        Icons::paint(
                painter,
                QRectF(frame.center().x() - side / 2, frame.center().y() - side / 2, side, side),
                QStringLiteral("exclamationmark.icloud"), secondary);
        return;
    }
    const std::optional<QImage> picture = m_library.thumbnail(id);
    if (!picture) {
        const qreal side = 22;
        Icons::paint(
                painter,
                QRectF(frame.center().x() - side / 2, frame.center().y() - side / 2, side, side),
                QStringLiteral("doc.richtext.fill"), pdfRed());
        return;
    }
    QSizeF shown = QSizeF(picture->size()).scaled(frame.size(), Qt::KeepAspectRatio);
    QRectF page(QPointF(0, 0), shown);
    page.moveCenter(frame.center());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(page, *picture);
    painter.setPen(QPen(divider, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(page.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}
