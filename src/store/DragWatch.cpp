#include "store/DragWatch.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

bool anyMouseButtonPressed()
{
    // Without a GUI (headless tools, tests) nothing can be held down.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

} // namespace

DragWatch::DragWatch(Clock &clock, QObject *owner, std::function<void()> changed)
    : m_changed(std::move(changed))
    , m_watch(clock.createTimer(owner))
    , m_clear(clock.createTimer(owner))
{
    m_watch->setSingleShot(false);
    QObject::connect(m_watch, &ClockTimer::timeout, m_watch, [this] { tick(); });
    m_clear->setSingleShot(true);
    QObject::connect(m_clear, &ClockTimer::timeout, m_clear, [this] { setItem(std::nullopt); });
}

void DragWatch::setItem(std::optional<PaneItem> item)
{
    m_item = std::move(item);
    m_changed();
}

void DragWatch::begin(const PaneItem &item)
{
    // A clear left over from the previous drag would wipe this one's item.
    m_clear->stop();
    setItem(item);
    m_watch->stop();
    m_watch->start(intervalMs);
}

void DragWatch::tick()
{
    const bool pressed = m_probe ? m_probe() : anyMouseButtonPressed();
    if (pressed)
        return;
    m_watch->stop();
    m_clear->start(clearDelayMs);
}
