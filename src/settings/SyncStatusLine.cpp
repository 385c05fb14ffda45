/*
 * Shows a status icon, a shortened text and a turning arrow button in one row and keeps them
 * matched to the store. followStorage decides from the storage location whether the row is shown
 * and its timer runs. Timer ticks and the other store signals go through refreshNow, which drops
 * them when the library is not synced, into refresh, where one SyncStatus is computed and handed
 * to both icon and text. A press goes to syncNow, which turns the arrow and calls the store; the
 * text then changes only with a later signal or tick.
 */
#include "settings/SyncStatusLine.h"

#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "platform/Clock.h"
#include "platform/CloudUploadState.h"
#include "store/Store.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

constexpr int kSpacing = 6;
constexpr int kButtonSide = 20;
constexpr int kTurnMs = 800;
constexpr qreal kTextPoints = 11;
constexpr qreal kArrowPoints = 10.5;
const QColor kProblemColor = rgbColor(0xFF9500); // orange

// A symbol drawn one line of its font high, as it would sit in that text.
qreal symbolSide(const QFont &font)
{
    return QFontMetricsF(font).height();
}

} // namespace

// The status symbol: orange when the status reports a problem, else in the
// palette's secondary colour.
class SyncStatusLine::StatusIcon : public QWidget
{
public:
    explicit StatusIcon(QWidget *parent)
        : QWidget(parent)
    {
        setFont(Typography::system(kTextPoints, QFont::Medium));
        // Rounded up to whole pixels so that a fractional line height does not clip the symbol:
        // 13.4 gives a square of 14.
        const int side = qCeil(symbolSide(font()));
        setFixedSize(side, side);
    }

    void setStatus(const SyncStatus &status)
    {
        m_symbol = status.icon;
        m_problem = status.problem;
        setAccessibleName(status.icon);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor color = m_problem ? kProblemColor : PaletteEnvironment::of(this).secondary;
        Icons::paint(painter, QRectF(rect()), m_symbol, color);
    }

private:
    QString m_symbol;
    bool m_problem = false;
};

// One line of text, shortened in the middle when there is not room for all.
class SyncStatusLine::ElidedText : public QWidget
{
public:
    explicit ElidedText(QWidget *parent)
        : QWidget(parent)
    {
        setFont(Typography::system(kTextPoints));
        // Preferred lets the layout squeeze the line below its full text width, down to
        // minimumSizeHint; the height stays that of one line.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void setText(const QString &text)
    {
        m_text = text;
        setAccessibleName(text);
        // The size hint depends on the text, so the layout has to be told to ask for it again;
        // update alone would repaint at the old width.
        updateGeometry();
        update();
    }
    // The full text, even while the painted one is shortened.
    QString text() const { return m_text; }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(m_text), metrics.height()};
    }
    QSize minimumSizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Room for three ellipses: if one is 9 pixels wide, the line can shrink to 27.
        return {metrics.horizontalAdvance(QStringLiteral("…")) * 3, metrics.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(PaletteEnvironment::of(this).secondary);
        // Shortened at paint time against the current width, so a resize needs no stored copy
        // brought up to date.
        const QString shown = fontMetrics().elidedText(m_text, Qt::ElideMiddle, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    QString m_text;
};

// The sync button: a circular arrow in the accent colour that turns once,
// forwards and backwards on alternate presses.
class SyncStatusLine::TurningButton : public QToolButton
{
public:
    explicit TurningButton(QWidget *parent)
        : QToolButton(parent)
        , m_turn(new QVariantAnimation(this))
    {
        setAutoRaise(true);
        setFixedSize(kButtonSide, kButtonSide);
        setCursor(Qt::PointingHandCursor);
        setFont(Typography::system(kArrowPoints, QFont::DemiBold));
        m_turn->setDuration(kTurnMs);
        m_turn->setEasingCurve(QEasingCurve::InOutQuad);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_angle = value.toReal();
            update();
        });
    }

    // 360 degrees while spinning, 0 while not.
    void turnTo(bool spinning)
    {
        m_turn->stop();
        // Starts from the angle reached so far, so a press in mid-turn reverses without a jump:
        // stopped at 120 degrees, the arrow runs from 120 back to 0, still over the full kTurnMs.
        m_turn->setStartValue(m_angle);
        m_turn->setEndValue(spinning ? 360.0 : 0.0);
        m_turn->start();
    }
    qreal angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(rect());
        // Moves the origin to the centre, turns, and moves it back, so the arrow spins about the
        // button's middle and not its top left corner.
        painter.translate(frame.center());
        painter.rotate(m_angle);
        painter.translate(-frame.center());
        const qreal side = symbolSide(font());
        QRectF arrow(0, 0, side, side);
        arrow.moveCenter(frame.center());
        Icons::paint(painter, arrow, QStringLiteral("arrow.clockwise"),
                     PaletteEnvironment::of(this).accent);
    }

private:
    QVariantAnimation *m_turn;
    qreal m_angle = 0;
};

SyncStatusLine::SyncStatusLine(Store &store, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_clock(clock)
    , m_icon(new StatusIcon(this))
    , m_text(new ElidedText(this))
    , m_button(new TurningButton(this))
    , m_timer(clock.createTimer(this))
{
    m_button->setToolTip(tr("Sincronizza ora"));
    m_button->setAccessibleName(tr("Sincronizza ora"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    // The stretch of 1 gives the text the spare width and keeps the button at the far end.
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    row->addWidget(m_button, 0, Qt::AlignVCenter);

    m_timer->setSingleShot(false);
    connect(m_timer, &ClockTimer::timeout, this, &SyncStatusLine::refreshNow);
    connect(m_button, &QToolButton::clicked, this, &SyncStatusLine::syncNow);

    connect(&m_store, &Store::storageChanged, this, &SyncStatusLine::followStorage);
    // The braced list compiles only while these signals share one signature; a signal with other
    // parameters needs its own connect.
    for (auto change :
         {&Store::lastSavedChanged, &Store::storageMessageChanged, &Store::notesChanged,
          &Store::foldersChanged, &Store::sectionsChanged, &Store::trashChanged})
        connect(&m_store, change, this, &SyncStatusLine::refreshNow);

    // Sets the first visibility, timer state and text. It has to come last, since it uses the
    // widgets and the timer.
    followStorage();
}

// The icon, text and button are children of this widget, so Qt deletes them.
SyncStatusLine::~SyncStatusLine() = default;

// Defined here and not in the header because the conversion to the base class needs the complete
// TurningButton.
QAbstractButton *SyncStatusLine::syncButton() const
{
    return m_button;
}

QWidget *SyncStatusLine::statusIcon() const
{
    return m_icon;
}

QWidget *SyncStatusLine::statusText() const
{
    return m_text;
}

void SyncStatusLine::followStorage()
{
    const bool inCloud = m_store.storage().isSynced();
    if (!inCloud) {
        hide();
        m_timer->stop();
        return;
    }
    // Shown again with its parent; a line without one is shown by its owner.
    if (parentWidget())
        show();
    m_timer->start(SyncStatus::refreshIntervalMs); // the timeline starts again from now
    refreshNow();
}

void SyncStatusLine::refreshNow()
{
    // The store's signals stay connected while the row is hidden, so they are filtered here.
    if (m_store.storage().isSynced())
        refresh(m_clock.now());
}

// Does not check whether the library is synced; that is left to refreshNow.
void SyncStatusLine::refresh(const QDateTime &now)
{
    const QString file = m_store.libraryFilePath();
    m_status = SyncStatus::of(CloudUploadState::of(file),
                              SyncStatus::savedDate(m_store.lastSaved(), file), now);
    m_icon->setStatus(m_status);
    m_text->setText(m_status.text);
    setToolTip(SyncStatus::helpText(file));
}

void SyncStatusLine::syncNow()
{
    // Gives only the direction of the turn: the first press runs from 0 to 360, the second from
    // 360 to 0. It does not tell whether a save is under way.
    m_spinning = !m_spinning;
    m_button->turnTo(m_spinning);
    m_store.saveNow();
    m_store.checkExternalChanges();
}
