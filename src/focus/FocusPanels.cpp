/*
 * Builds two popover panels whose values live elsewhere: in the settings, the store and the focus
 * session. A click or an edit is written to the settings or handed to the session, and the signal
 * that answers it runs refresh(), which reads the values again and fills the controls. A change
 * made outside an open panel therefore reaches it by the same path as one made inside. Both
 * constructors create their widgets first, then connect them, and call restyle() and refresh()
 * last, because these two use the widgets without checking them.
 */
#include "focus/FocusPanels.h"

#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "focus/FocusControls.h"
#include "focus/FocusRing.h"
#include "focus/FocusSession.h"
#include "focus/FocusSettings.h"
#include "model/Counts.h"
#include "model/Models.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {

QLabel *label(const QString &text, qreal size, QFont::Weight weight, QWidget *parent)
{
    auto *made = new QLabel(text, parent);
    made->setFont(Typography::system(size, weight));
    return made;
}

// Works on a copy of the label's own palette, so the other colour roles stay as they are.
void tintLabel(QLabel *label, const QColor &colour)
{
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
}

} // namespace

// The settings and the store are held by reference and must outlive the panel. The note is held by
// its id alone and looked up at each refresh, so a note that is gone shows a count of 0 instead of
// leaving a dangling reference.
GoalPanel::GoalPanel(Settings &settings, Store &store, const QUuid &noteID, QWidget *parent)
    : FocusPanel(parent)
    , m_settings(settings)
    , m_store(store)
    , m_noteID(noteID)
{
    setFixedWidth(panelWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);

    m_title = label(tr("Obiettivo della nota"), 15, QFont::Bold, this);
    column->addWidget(m_title);

    // The choice row deals in plain ints, so units are cast to int on the way in and back to
    // GoalUnit in both callbacks.
    QList<int> units;
    for (const GoalUnit unit : GoalUnits::all())
        units.append(int(unit));
    m_units = new ChoiceRow(
            units, [](int unit) { return GoalUnits::pickerLabel(GoalUnit(unit)); }, this);
    m_units->setAccessibleName(tr("Unità"));
    connect(m_units, &ChoiceRow::chosen, this, [this](int unit) { pickUnit(GoalUnit(unit)); });
    column->addWidget(m_units);

    auto *countRow = new QHBoxLayout;
    countRow->setSpacing(6);
    m_count = label(QString(), 26, QFont::Bold, this);
    m_goalText = label(QString(), 13, QFont::Normal, this);
    countRow->addWidget(m_count, 0, Qt::AlignBaseline);
    countRow->addWidget(m_goalText, 0, Qt::AlignBaseline);
    countRow->addStretch(1);
    column->addLayout(countRow);

    m_progress = new ProgressTrack(panelWidth - 36, 4, this);
    column->addWidget(m_progress);

    // The chips start empty because the presets depend on the unit; refresh() supplies them. The
    // value 0 means no goal and gets a word instead of a number.
    m_goals = new ChoiceRow(
            {}, [](int value) { return value == 0 ? tr("Nessuno") : Counts::number(value); }, this);
    connect(m_goals, &ChoiceRow::chosen, this,
            [this](int goal) { m_settings.setInt(FocusSettings::goalKey, goal); });
    column->addWidget(m_goals);

    auto *custom = new QVBoxLayout;
    custom->setSpacing(6);
    m_customCaption = label(tr("Oppure scegli tu"), 12, QFont::DemiBold, this);
    custom->addWidget(m_customCaption);
    // The words step and the empty unit text are placeholders until the refresh() at the end of
    // the constructor sets those of the stored unit.
    m_custom = new NumberField(GoalUnits::minimumGoal, GoalUnits::maximumGoal,
                               GoalUnits::step(GoalUnit::Words), QString(), this);
    connect(m_custom, &NumberField::valueEdited, this,
            [this](int goal) { m_settings.setInt(FocusSettings::goalKey, goal); });
    custom->addWidget(m_custom);
    column->addLayout(custom);

    m_footnote = label(QString(), 11.5, QFont::Normal, this);
    m_footnote->setWordWrap(true);
    column->addWidget(m_footnote);

    connect(&m_settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == FocusSettings::goalKey || key == FocusSettings::unitKey)
            refresh();
    });
    // The change is not examined: an update of any note recounts this one, which also covers its
    // removal.
    connect(&m_store, &Store::notesUpdated, this, [this](const NotesChange &) { refresh(); });
    // Called here because a virtual call made in the base class's constructor would not reach this
    // override, and the labels did not exist then.
    restyle();
    refresh();
}

// Goal and unit are both read before anything is written, since the conversion needs the old unit.
// Picking the current unit again converts nothing, and a goal of 0 stays 0. A refresh between the
// two writes would pair the converted goal with the old unit; the one that follows the second
// write puts both right.
void GoalPanel::pickUnit(GoalUnit unit)
{
    const GoalUnit current = FocusSettings::unit(m_settings);
    const int goal = FocusSettings::goal(m_settings);
    if (unit != current && goal != 0)
        m_settings.setInt(FocusSettings::goalKey, GoalUnits::convertedGoal(goal, current, unit));
    m_settings.setString(FocusSettings::unitKey, GoalUnits::raw(unit));
}

void GoalPanel::refresh()
{
    const GoalUnit unit = FocusSettings::unit(m_settings);
    const int goal = FocusSettings::goal(m_settings);
    const std::optional<Note> note = m_store.note(m_noteID);
    const int count = note ? GoalUnits::count(unit, *note) : 0;

    m_units->setSelection(int(unit));
    m_count->setText(Counts::number(count));
    const QString unitLabel = GoalUnits::shortLabel(unit);
    // With a goal of 250 and a count of 100 the row reads 100, then "/ 250" and the unit. With a
    // goal of 0 or less only the unit follows the count.
    m_goalText->setText(goal < 1 ? unitLabel
                                 : QStringLiteral("/ ") + Counts::number(goal) + u' ' + unitLabel);
    m_progress->setVisible(goal >= 1);
    // The test for a goal below 1 also prevents a division by zero. The casts matter, as dividing
    // ints would give 0 until the goal is reached. 100 of 250 gives 0.4, and 300 of 250 gives 1.2,
    // which is cut to a full track.
    m_progress->setValue(goal < 1 ? 0 : std::min(double(count) / double(goal), 1.0));

    // The values go in before the selection, because another unit brings other presets and the
    // goal has to be matched against the new ones.
    m_goals->setValues(QList<int>{0} + GoalUnits::presets(unit));
    m_goals->setSelection(goal);
    m_custom->setStep(GoalUnits::step(unit));
    m_custom->setUnit(unitLabel);
    // Without a goal the field offers the unit's first preset as a number to start from, not 0.
    // This needs a non-empty preset list for each unit, as first() may not be called on an empty
    // one.
    m_custom->setValue(goal >= 1 ? goal : GoalUnits::presets(unit).first());
    // Words are counted in the body alone; characters take the title too.
    m_footnote->setText(unit == GoalUnit::Words
                                ? tr("Si contano le parole del testo della nota, titolo escluso.")
                                : tr("Si conta tutto il testo della nota, titolo compreso."));
}

void GoalPanel::restyle()
{
    const Palette palette = PaletteEnvironment::of(this);
    tintLabel(m_title, palette.text);
    tintLabel(m_count, palette.text);
    for (QLabel *secondary : {m_goalText, m_customCaption, m_footnote})
        tintLabel(secondary, palette.secondary);
}

// The redraw timer comes from the session's own time source, so the display and the countdown
// follow the same clock. It only repaints; the session itself notices the end.
TimerPanel::TimerPanel(FocusSession &session, Settings &settings, QWidget *parent)
    : FocusPanel(parent)
    , m_session(session)
    , m_settings(settings)
    , m_redraw(session.timeSource().createTimer(this))
{
    setFixedWidth(panelWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(16);

    auto *status = new QHBoxLayout;
    status->setSpacing(14);
    m_ring = new FocusRing(54, this);
    status->addWidget(m_ring);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_clock = new ClockLabel(this);
    m_clock->setFont(Typography::system(30, QFont::Bold));
    m_state = label(QString(), 12.5, QFont::Normal, this);
    texts->addWidget(m_clock);
    texts->addWidget(m_state);
    status->addLayout(texts);
    status->addStretch(1);
    column->addLayout(status);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    const FocusButton::Look mainLook = FocusButton::accentCapsule(13.5, 16, 8);
    m_main = new FocusButton(QString(), mainLook, this);
    // The stop button starts from a copy of the main button's look, so whatever is not overridden
    // here stays equal between the two.
    FocusButton::Look stopLook = mainLook;
    stopLook.fill = FocusButton::Fill::Card;
    stopLook.ink = FocusButton::Ink::Text;
    stopLook.horizontalPadding = 14;
    stopLook.symbol = QStringLiteral("stop.fill");
    m_stop = new FocusButton(tr("Ferma"), stopLook, this);
    buttons->addWidget(m_main);
    buttons->addWidget(m_stop);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // The length is read at the moment of the click, so the latest setting counts. The session
    // uses it only when idle; pausing and resuming ignore it.
    connect(m_main, &QAbstractButton::clicked, this,
            [this] { m_session.toggle(FocusSettings::minutes(m_settings)); });
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_session.stop(); });

    column->addWidget(new BarDivider(this, Qt::Horizontal));

    m_caption = label(tr("Durata"), 12, QFont::DemiBold, this);
    column->addWidget(m_caption);
    // Lengths carry the prime sign for minutes, so 25 reads 25′.
    m_lengths = new ChoiceRow(
            FocusSettings::minutePresets(),
            [](int minutes) { return QString::number(minutes) + QChar(0x2032); }, this);
    // This changes the setting alone. A countdown under way keeps its length, which the session
    // fixed when it started.
    connect(m_lengths, &ChoiceRow::chosen, this,
            [this](int minutes) { m_settings.setInt(FocusSettings::minutesKey, minutes); });
    column->addWidget(m_lengths);
    m_length = new NumberField(FocusSettings::minimumMinutes, FocusSettings::maximumMinutes,
                               FocusSettings::minutesStep, tr("minuti"), this);
    connect(m_length, &NumberField::valueEdited, this,
            [this](int minutes) { m_settings.setInt(FocusSettings::minutesKey, minutes); });
    column->addWidget(m_length);

    connect(&m_session, &FocusSession::stateChanged, this, &TimerPanel::refresh);
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == FocusSettings::minutesKey)
            refresh();
    });
    m_redraw->setSingleShot(false);
    connect(m_redraw, &ClockTimer::timeout, this, &TimerPanel::refresh);
    restyle();
    refresh();
}

void TimerPanel::refresh()
{
    // One reading of the clock serves both the ring and the digits, so they show the same instant.
    const QDateTime now = m_session.timeSource().now();
    const int minutes = FocusSettings::minutes(m_settings);
    const bool running = m_session.running();
    const bool active = m_session.active();
    // Only a running session moves on: a paused or idle one is redrawn
    // when its state changes or its length is set.
    if (running && !m_redraw->isActive())
        m_redraw->start(FocusSession::tickMs);
    else if (!running)
        m_redraw->stop();
    m_ring->setProgress(m_session.progress(now));
    m_ring->setRunning(running);
    // When idle, the length from the settings is shown, not the session's left(), which would give
    // the length of the last countdown. 25 minutes become 1500 seconds and read "25:00".
    m_clock->setText(FocusSession::clock(active ? m_session.left(now) : double(minutes) * 60));
    m_state->setText(running ? tr("In corso") : active ? tr("In pausa") : tr("Pronto"));

    // The current look is read back and only its symbol replaced, so the capsule keeps its other
    // attributes.
    FocusButton::Look look = m_main->look();
    look.symbol = running ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
    m_main->setLook(look);
    m_main->setText(running ? tr("Pausa") : active ? tr("Riprendi") : tr("Inizia"));
    // A paused session is still active, so it can be stopped without being resumed first.
    m_stop->setVisible(active);

    m_lengths->setSelection(minutes);
    m_length->setValue(minutes);
}

void TimerPanel::restyle()
{
    const Palette palette = PaletteEnvironment::of(this);
    tintLabel(m_clock, palette.text);
    tintLabel(m_state, palette.secondary);
    tintLabel(m_caption, palette.secondary);
}
