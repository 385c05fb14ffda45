#include "appearance/ShowingAhead.h"

#include "appearance/FadeCover.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <utility>

void ShowingAhead::prepare(QWidget *window, const QList<Showing> &showings)
{
    new ShowingAhead(window, showings);
}

ShowingAhead::ShowingAhead(QWidget *window, const QList<Showing> &showings)
    : QObject(window)
    , m_window(window)
    , m_showings(showings)
{
    next();
}

void ShowingAhead::next()
{
    QMetaObject::invokeMethod(this, &ShowingAhead::step, Qt::QueuedConnection);
}

void ShowingAhead::step()
{
    if (m_showings.isEmpty()) {
        FadeCover::keepPicture(std::exchange(m_picture, QImage()));
        if (sendWaiting())
            next();
        else
            deleteLater();
        return;
    }
    const Showing showing = m_showings.first();
    QWidget *widget = showing.widget;
    if (!widget || widget->isVisible() || (m_laidOut && widget->size() != showing.size)) {
        // Shown or resized meanwhile: what is left is its showing's work.
        m_showings.removeFirst();
        m_laidOut = false;
        m_parts.clear();
        next();
        return;
    }
    if (!m_laidOut) {
        widget->resize(showing.size);
        FadeCover::layOut(widget);
        m_laidOut = true;
        m_parts = banded(FadeCover::partsOf(widget, showing.size));
        if (m_parts.isEmpty())
            m_parts = banded({QRegion(widget->rect())});
        if (m_picture.isNull())
            m_picture = FadeCover::picture(showing.size * widget->devicePixelRatioF(),
                                           widget->devicePixelRatioF());
        next();
        return;
    }
    const QRegion part = m_parts.takeFirst();
    {
        QPainter painter(&m_picture);
        widget->render(&painter, part.boundingRect().topLeft(), part);
    }
    if (m_parts.isEmpty()) {
        m_showings.removeFirst();
        m_laidOut = false;
    }
    next();
}

QList<QRegion> ShowingAhead::banded(const QList<QRegion> &parts)
{
    QList<QRegion> bands;
    for (const QRegion &part : parts) {
        const QRect bounds = part.boundingRect();
        const int rows = std::clamp(partPixels / std::max(1, bounds.width()), 1, partRows);
        for (int top = bounds.top(); top <= bounds.bottom(); top += rows) {
            const QRegion band = part & QRect(bounds.left(), top, bounds.width(), rows);
            if (!band.isEmpty())
                bands.append(band);
        }
    }
    return bands;
}

bool ShowingAhead::sendWaiting()
{
    QElapsedTimer spent;
    spent.start();
    // Parents before their children, as Qt sends them: a parent's resize
    // lays its children out again.
    for (QWidget *widget : m_window->findChildren<QWidget *>()) {
        if (spent.elapsed() >= sendingStepMs)
            return true;
        if (widget->testAttribute(Qt::WA_PendingMoveEvent)) {
            QMoveEvent move(widget->pos(), widget->pos());
            widget->setAttribute(Qt::WA_PendingMoveEvent, false);
            QCoreApplication::sendEvent(widget, &move);
        }
        if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
            QResizeEvent resize(widget->size(), QSize());
            widget->setAttribute(Qt::WA_PendingResizeEvent, false);
            QCoreApplication::sendEvent(widget, &resize);
        }
    }
    return false;
}
