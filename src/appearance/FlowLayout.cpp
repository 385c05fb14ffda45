#include "appearance/FlowLayout.h"

#include <QWidget>

FlowLayout::FlowLayout(int spacing, QWidget *parent)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

FlowLayout::Placement FlowLayout::arrange(const QList<QSize> &sizes, std::optional<int> width,
                                          int spacing)
{
    Placement placement;
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    int widest = 0;
    for (const QSize &size : sizes) {
        // The first child of a line stays on it however wide it is.
        if (x > 0 && width && x + size.width() > *width) {
            y += lineHeight + spacing;
            x = 0;
            lineHeight = 0;
        }
        placement.positions.append(QPoint(x, y));
        x += size.width() + spacing;
        widest = std::max(widest, x - spacing);
        lineHeight = std::max(lineHeight, size.height());
    }
    placement.size = QSize(width ? *width : widest, y + lineHeight);
    return placement;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QList<QSize> FlowLayout::childSizes() const
{
    QList<QSize> sizes;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            sizes.append(item->sizeHint());
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    return arrange(childSizes(), inner, m_spacing).size.height() + margins.top() + margins.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return arrange(childSizes(), std::nullopt, m_spacing).size
           + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::minimumSize() const
{
    // Wrapped one child a line: the widest child is the least we can take.
    QSize least;
    for (const QSize &size : childSizes())
        least = least.expandedTo(QSize(size.width(), 0));
    const QMargins margins = contentsMargins();
    return least + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    QList<QLayoutItem *> visible;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            visible.append(item);
    }
    const Placement placement = arrange(childSizes(), inner.width(), m_spacing);
    for (qsizetype i = 0; i < visible.size(); ++i) {
        visible[i]->setGeometry(
                QRect(inner.topLeft() + placement.positions[i], visible[i]->sizeHint()));
    }
}
