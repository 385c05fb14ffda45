#pragma once

#include "model/Identifiers.h"

#include <functional>
#include <optional>

class Clock;
class ClockTimer;
class QObject;

// The pane item being dragged, and the watch that clears it once the mouse
// is released: a repeating poll of the mouse buttons that stops at the first
// tick finding none held, and the item cleared a moment after that tick.
class DragWatch
{
public:
    // The timers live as children of owner; changed runs after every
    // assignment of the item, equal values included.
    DragWatch(Clock &clock, QObject *owner, std::function<void()> changed);

    const std::optional<PaneItem> &item() const { return m_item; }
    void setItem(std::optional<PaneItem> item);
    // Starts a drag of item and the watch of the mouse buttons.
    void begin(const PaneItem &item);
    // Tells whether a mouse button is held; without one, the application's
    // own state is asked.
    void setMouseButtonsProbe(std::function<bool()> probe) { m_probe = std::move(probe); }

    static constexpr int intervalMs = 150;
    static constexpr int clearDelayMs = 400;

private:
    void tick();

    std::optional<PaneItem> m_item;
    std::function<void()> m_changed;
    std::function<bool()> m_probe;
    ClockTimer *m_watch = nullptr;
    ClockTimer *m_clear = nullptr;
};
