#include "appearance/SideScroll.h"

#include <QAbstractScrollArea>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// The two fades, drawn over the row's viewport; clicks go through.
class SideScrollFades : public QWidget
{
public:
    SideScrollFades(const SideScroll &owner, std::function<QColor()> backdrop, QWidget *viewport)
        : QWidget(viewport)
        , m_owner(owner)
        , m_backdrop(std::move(backdrop))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const bool before = m_owner.moreBefore();
        const bool after = m_owner.moreAfter();
        if (!before && !after)
            return;
        QPainter painter(this);
        const QColor solid = m_backdrop ? m_backdrop() : palette().color(QPalette::Window);
        QColor clear = solid;
        clear.setAlphaF(0);
        const int w = std::min(SideScroll::fadeWidth, width() / 3);
        if (before) {
            QLinearGradient fade(0, 0, w, 0);
            fade.setColorAt(0, solid);
            fade.setColorAt(1, clear);
            painter.fillRect(QRect(0, 0, w, height()), fade);
        }
        if (after) {
            QLinearGradient fade(width() - w, 0, width(), 0);
            fade.setColorAt(0, clear);
            fade.setColorAt(1, solid);
            painter.fillRect(QRect(width() - w, 0, w, height()), fade);
        }
    }

private:
    const SideScroll &m_owner;
    std::function<QColor()> m_backdrop;
};

} // namespace

SideScroll::SideScroll(QAbstractScrollArea *area, std::function<QColor()> backdrop)
    : QObject(area)
    , m_area(area)
    , m_viewport(area->viewport())
    , m_fades(new SideScrollFades(*this, std::move(backdrop), area->viewport()))
{
    area->viewport()->installEventFilter(this);
    m_fades->setGeometry(area->viewport()->rect());
    QScrollBar *bar = area->horizontalScrollBar();
    const auto repaint = [this] {
        m_fades->raise();
        m_fades->update();
    };
    connect(bar, &QScrollBar::valueChanged, m_fades, repaint);
    connect(bar, &QScrollBar::rangeChanged, m_fades, repaint);
}

bool SideScroll::moreBefore() const
{
    const QScrollBar *bar = m_area->horizontalScrollBar();
    return bar->value() > bar->minimum();
}

bool SideScroll::moreAfter() const
{
    const QScrollBar *bar = m_area->horizontalScrollBar();
    return bar->value() < bar->maximum();
}

bool SideScroll::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_viewport)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        m_fades->setGeometry(m_viewport->rect());
        m_fades->raise();
        break;
    case QEvent::ChildAdded:
        // The row's content comes after the fades were made: they stay on top.
        m_fades->raise();
        break;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = m_area->horizontalScrollBar();
        const QPoint pixels = wheel->pixelDelta();
        const QPoint angle = wheel->angleDelta();
        // A horizontal wheel or a sideways swipe is left to the row itself.
        if (bar->maximum() <= bar->minimum() || std::abs(angle.x()) > std::abs(angle.y()))
            break;
        // A notch of the wheel (120) moves the row by 60 pixels.
        const int step = !pixels.isNull() ? pixels.y() : angle.y() / 2;
        bar->setValue(bar->value() - step);
        wheel->accept();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
