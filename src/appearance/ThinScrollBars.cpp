/*
 * Puts a generated style sheet on both scroll bars of a scroll area and writes it again when the
 * area's palette changes. A filter on the application catches scroll areas at their polish event
 * and hands them to apply, which attaches a ThinScrollBars child. That child filters the area's
 * events and is deleted with the area.
 */
#include "appearance/ThinScrollBars.h"

#include "appearance/Theme.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

namespace {

// The given alpha replaces the colour's own and is written on the 0 to 255 scale: 0.35 becomes 89.
QString thinBarRgba(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.alpha());
}

// Watches the whole program for scroll areas being made ready to show.
class EveryArea : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Polish comes after construction and before the first show, so the cast sees the widget's
        // full type. The event still goes on to the area.
        if (event->type() == QEvent::Polish) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(watched))
                ThinScrollBars::apply(area);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void ThinScrollBars::applyToEveryArea(QObject *owner)
{
    if (!owner->findChild<EveryArea *>(QString(), Qt::FindDirectChildrenOnly))
        QCoreApplication::instance()->installEventFilter(new EveryArea(owner));
}

ThinScrollBars::ThinScrollBars(QAbstractScrollArea *area)
    : QObject(area)
    , m_area(area)
{
    area->installEventFilter(this);
    restyle();
}

void ThinScrollBars::apply(QAbstractScrollArea *area)
{
    // The child found here marks an area already done, so a second call adds no second filter.
    if (!area->findChild<ThinScrollBars *>(QString(), Qt::FindDirectChildrenOnly))
        new ThinScrollBars(area);
}

void ThinScrollBars::style(QScrollBar *bar, const QColor &thumb)
{
    // The bar's thickness, the thumb's least length and the arrows' size swap between width and
    // height with the orientation.
    const bool vertical = bar->orientation() == Qt::Vertical;
    const QString side = vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal");
    const QString across = vertical ? QStringLiteral("width") : QStringLiteral("height");
    const QString along = vertical ? QStringLiteral("min-height") : QStringLiteral("min-width");
    const QString arrows = vertical ? QStringLiteral("height") : QStringLiteral("width");
    // Each arg call fills the lowest numbers left, so the calls must keep this order. A bar 8 px
    // thick gets a radius of 4, which rounds the thumb's ends fully.
    bar->setStyleSheet(
            QStringLiteral("QScrollBar:%1 { background: transparent; %2: %3px; margin: 0; }"
                           "QScrollBar::handle:%1 { background: %4; border-radius: %5px;"
                           " %6: 28px; }"
                           "QScrollBar::handle:%1:hover, QScrollBar::handle:%1:pressed"
                           " { background: %7; }"
                           "QScrollBar::add-line:%1, QScrollBar::sub-line:%1"
                           " { %8: 0; border: none; background: none; }"
                           "QScrollBar::add-page:%1, QScrollBar::sub-page:%1"
                           " { background: none; }")
                    .arg(side, across)
                    .arg(barWidth)
                    .arg(thinBarRgba(thumb, 0.35))
                    .arg(barWidth / 2)
                    .arg(along, thinBarRgba(thumb, 0.6), arrows));
}

void ThinScrollBars::restyle()
{
    const QColor thumb = PaletteEnvironment::of(m_area).secondary;
    style(m_area->verticalScrollBar(), thumb);
    style(m_area->horizontalScrollBar(), thumb);
}

bool ThinScrollBars::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::PaletteChange)
        restyle();
    return QObject::eventFilter(watched, event);
}
