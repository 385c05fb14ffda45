/*
 * Shows the countdown as a small ring with text beside it, inside a button that opens the timer
 * panel. The label refreshes itself on the session's state changes and, while a countdown runs, on
 * its own redraw timer. Its spoken form of the time travels to the button by signal and becomes
 * the accessible description. The label lets mouse events through, so clicks land on the button
 * around it.
 */
#include "focus/FocusTimerButton.h"

#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "focus/FocusControls.h"
#include "focus/FocusPanels.h"
#include "focus/FocusRing.h"
#include "focus/FocusSession.h"
#include "platform/Clock.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

// The session must outlive the label. idleText is called at each refresh while idle, so whatever
// it captures has to live as long as the label, and it must not be empty.
TimerLabel::TimerLabel(FocusSession &session, const Look &look, std::function<QString()> idleText,
                       QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_idleText(std::move(idleText))
    , m_redraw(session.timeSource().createTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(look.spacing);
    m_ring = new FocusRing(look.ringSize, this);
    m_text = new ClockLabel(this);
    m_text->setFont(Typography::system(look.textSize, QFont::DemiBold));
    row->addWidget(m_ring, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);

    connect(&m_session, &FocusSession::stateChanged, this, &TimerLabel::refresh);
    m_redraw->setSingleShot(false);
    connect(m_redraw, &ClockTimer::timeout, this, &TimerLabel::refresh);
    refresh();
}

void TimerLabel::refresh()
{
    const QDateTime now = m_session.timeSource().now();
    const bool active = m_session.active();
    // Only a running session moves on: a paused or idle one is redrawn
    // when its state changes.
    if (m_session.running() && !m_redraw->isActive())
        m_redraw->start(FocusSession::tickMs);
    else if (!m_session.running())
        m_redraw->stop();
    m_ring->setProgress(m_session.progress(now));
    m_ring->setRunning(m_session.running());
    const QString text = active ? FocusSession::clock(m_session.left(now)) : m_idleText();
    if (m_text->text() != text)
        m_text->setText(text);
    QString spoken;
    if (active) {
        // Minutes are rounded up: 61 seconds left count as 2, 60 as 1. The phrase thus changes
        // about once a minute, and the comparison below keeps the ticks in between from emitting.
        // When idle it stays empty.
        const int minutes = int(std::ceil(m_session.left(now) / 60));
        spoken = minutes <= 1 ? tr("Resta al massimo un minuto")
                              : tr("Restano %1 minuti").arg(minutes);
        // The phrase now follows a prefix, so its first letter is lowered, as in "In pausa,
        // restano 12 minuti". at(0) requires a non-empty phrase, in translations as well.
        if (!m_session.running())
            spoken = tr("In pausa, %1").arg(spoken.at(0).toLower() + spoken.mid(1));
    }
    if (spoken != m_spoken) {
        m_spoken = spoken;
        Q_EMIT spokenChanged(spoken);
    }
    const Palette palette = PaletteEnvironment::of(this);
    QPalette colours = m_text->palette();
    const QColor wanted = active ? palette.text : palette.secondary;
    // Setting a palette sends a change event to the text label, so it is done only when the colour
    // differs, not on each tick.
    if (colours.color(QPalette::WindowText) != wanted) {
        colours.setColor(QPalette::WindowText, wanted);
        m_text->setPalette(colours);
    }
}

// The text colour is chosen in refresh(), so a new palette has to run it again.
void TimerLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        refresh();
    QWidget::changeEvent(event);
}

FocusTimerButton::FocusTimerButton(FocusSession &session, Settings &settings, QWidget *parent)
    : QAbstractButton(parent)
    , m_session(session)
    , m_settings(settings)
{
    setToolTip(tr("Timer di concentrazione"));
    setAccessibleName(tr("Timer di concentrazione"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    m_label = new TimerLabel(
            session, {18, 13.5, 7}, [] { return tr("Timer"); }, this);
    // Readers hear the time left with the button's name.
    setAccessibleDescription(m_label->spoken());
    // The label's first refresh ran in its constructor, before anything could be connected, hence
    // the direct read above and the signal for later changes.
    connect(m_label, &TimerLabel::spokenChanged, this, &QWidget::setAccessibleDescription);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(m_label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &FocusTimerButton::openPanel);
}

QSize FocusTimerButton::sizeHint() const
{
    // Room for the longest text, so the button does not jump as the time
    // goes down or the state changes.
    const QFontMetrics metrics(m_label->text()->font());
    const int text = std::max({metrics.horizontalAdvance(m_label->text()->text()),
                               metrics.horizontalAdvance(QStringLiteral("0:00:00"))});
    const int ring = m_label->ring()->sizeHint().width();
    // The 4s repeat the row's side margins and the 7 the last number given to the label's look, so
    // they must change together. With a ring of size 18, whose widget is 21 wide, the button is 36
    // wider than its text.
    return {4 + ring + 7 + text + 4, std::max(28, metrics.height() + 6)};
}

// Paints only the tint for keyboard focus or a press; the child label draws the ring and the text
// on top.
void FocusTimerButton::paintEvent(QPaintEvent *)
{
    if (!hasFocus() && !isDown())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = PaletteEnvironment::of(this).accent;
    tint.setAlphaF(isDown() ? 0.16f : 0.1f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

// While m_panel is set, another click opens no second panel.
void FocusTimerButton::openPanel()
{
    if (m_panel)
        return;
    m_panel = Popover::show(new TimerPanel(m_session, m_settings), this);
}
