#include "appearance/CaretRest.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: // a key a shortcut takes never comes as a press
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

} // namespace

CaretRest::CaretRest(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_timer(clock.createTimer(this))
    , m_lastInput(clock.now())
{
    connect(m_timer, &ClockTimer::timeout, this, &CaretRest::tick);
    m_timer->start(restAfterMs);
    QCoreApplication::instance()->installEventFilter(this);
}

CaretRest::~CaretRest()
{
    if (m_resting)
        wake();
}

void CaretRest::install(Clock &clock)
{
    static CaretRest *installed = nullptr;
    if (!installed && qApp)
        installed = new CaretRest(clock, qApp);
}

bool CaretRest::eventFilter(QObject *, QEvent *event)
{
    if (!isInput(event->type()))
        return false;
    m_lastInput = m_clock.now();
    if (m_resting)
        wake();
    // A timer running looks again when it falls due: input costs no timer.
    if (!m_timer->isActive())
        m_timer->start(restAfterMs);
    return false;
}

void CaretRest::tick()
{
    const qint64 still = m_lastInput.msecsTo(m_clock.now());
    if (still < restAfterMs)
        m_timer->start(int(restAfterMs - still));
    else
        rest();
}

void CaretRest::rest()
{
    QStyleHints *hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    if (flashTime <= 0)
        return; // the desktop's carets do not blink
    m_flashTime = flashTime;
    m_resting = true;
    // Every caret that blinks stops, shown.
    hints->setCursorFlashTime(0);
}

void CaretRest::wake()
{
    m_resting = false;
    QStyleHints *hints = QGuiApplication::styleHints();
    // Unless the flash time was set meanwhile, as the desktop may.
    if (hints->cursorFlashTime() == 0)
        hints->setCursorFlashTime(m_flashTime);
}
