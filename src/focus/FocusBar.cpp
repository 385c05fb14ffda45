/*
 * Shows a floating capsule for one note with a timer, a length goal and writing tools, or in their
 * place a field for a quick thought. Clicks mostly write a setting or change the session, and the
 * signals connected in the constructor bring the new state back to the widgets and the editor
 * controller. showContent() decides which of the two contents is seen, and setCompact() reduces
 * the bar when the store asks for quiet chrome. Either can change the size the bar needs, so
 * replace() then fits it again around its centre and bottom edge.
 */
#include "focus/FocusBar.h"

#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "focus/FocusControls.h"
#include "focus/FocusEndAlert.h"
#include "focus/FocusPanels.h"
#include "focus/FocusSession.h"
#include "focus/FocusSettings.h"
#include "focus/FocusTimerButton.h"
#include "focus/GoalUnit.h"
#include "focus/QuickThought.h"
#include "model/Counts.h"
#include "model/Models.h"
#include "platform/Settings.h"
#include "richtext/NoteTextCoordinator.h"
#include "richtext/RichEditor.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace {

// Room around the capsule for its shadow: radius 10, 3 points down.
constexpr int shadowSide = 10;
// The drop of 3 is taken from the room above and added below: 10 - 3 = 7 here and 10 + 3 = 13
// under the capsule.
constexpr int shadowTop = 7;
constexpr int shadowBottom = 13;

// The capsule behind the bar's content, with its border and shadow.
class BarSurface : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule =
                QRectF(rect()).adjusted(shadowSide, shadowTop, -shadowSide, -shadowBottom);
        const qreal radius = capsule.height() / 2;
        // A soft shadow from a few widening, fading capsules.
        const qreal strength = palette.isDark ? 0.30 : 0.08;
        painter.setPen(Qt::NoPen);
        // Each ring has a fifth of the strength and the rings overlap. Close to the capsule all
        // five add up to nearly 0.08 in a light palette, while at the rim the widest one alone
        // gives 0.016. The last spread, 10, just fills shadowSide.
        for (int step = 1; step <= 5; ++step) {
            const qreal spread = step * 2.0;
            QColor shade(Qt::black);
            shade.setAlphaF(float(strength / 5));
            painter.setBrush(shade);
            const QRectF ring = capsule.translated(0, 3).adjusted(-spread, -spread, spread, spread);
            painter.drawRoundedRect(ring, radius + spread, radius + spread);
        }
        QColor tint = palette.card;
        tint.setAlphaF(0.94f);
        painter.setBrush(tint);
        QColor border = palette.divider;
        border.setAlphaF(0.5f);
        painter.setPen(QPen(border, 1));
        // A pen 1 wide is centred on its path, so the half point inset keeps the whole border
        // inside the capsule.
        painter.drawRoundedRect(capsule.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
};

// A button whose look is the widgets laid out in it.
class TapArea : public QAbstractButton
{
public:
    explicit TapArea(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        KeyFocus::marksItself(this);
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(6, 0, 6, 0);
        m_row->setSpacing(6);
        setFixedHeight(28);
    }
    QHBoxLayout *row() const { return m_row; }
    QSize sizeHint() const override { return m_row->sizeHint().expandedTo(QSize(0, 28)); }

protected:
    // The child widgets paint themselves; what is left to draw here is the mark of keyboard focus.
    void paintEvent(QPaintEvent *) override
    {
        if (!KeyFocus::shows(this))
            return;
        QPainter painter(this);
        KeyFocus::paint(painter, QRectF(rect()), 6, PaletteEnvironment::of(this));
    }

private:
    QHBoxLayout *m_row;
};

// The outline and thought buttons use this look too, with on set to false, so that they match the
// two real toggles.
FocusButton::Look toggleLook(const QString &symbol, bool on)
{
    FocusButton::Look look;
    look.shape = FocusButton::Shape::Rounded;
    look.fill = on ? FocusButton::Fill::AccentTint : FocusButton::Fill::None;
    look.ink = on ? FocusButton::Ink::Accent : FocusButton::Ink::Secondary;
    look.symbol = symbol;
    look.symbolSize = 13;
    look.fixed = QSize(30, 28);
    return look;
}

void colour(QLabel *label, const QColor &colour)
{
    QPalette colours = label->palette();
    // Setting a palette sends a change event and repaints the label, so an unchanged colour stops
    // here. refreshGoal() comes this way at each change of the note.
    if (colours.color(QPalette::WindowText) == colour)
        return;
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
}

const QString dimSymbol = QStringLiteral("text.line.first.and.arrowtriangle.forward");
const QString typewriterSymbol = QStringLiteral("arrow.up.and.down.text.horizontal");

} // namespace

FocusBar::FocusBar(Store &store, Settings &settings, FocusSession &session,
                   EditorController *controller, const QUuid &noteID, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_settings(settings)
    , m_session(session)
    , m_controller(controller)
    , m_noteID(noteID)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = new BarSurface(this);
    // The effect covers the surface and its children together, so one opacity value serves for
    // both the fade and the compact state.
    m_quiet = new QGraphicsOpacityEffect(m_body);
    m_quiet->setOpacity(1);
    m_body->setGraphicsEffect(m_quiet);
    outer->addWidget(m_body);
    m_bodyRow = new QHBoxLayout(m_body);
    m_tools = buildTools();
    m_capture = buildCapture();
    m_bodyRow->addWidget(m_tools);
    m_bodyRow->addWidget(m_capture);

    // The toggle buttons write their setting and nothing more. This connection carries the new
    // value to the controller and to the buttons, so a change made elsewhere in the settings shows
    // in the bar as well.
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == FocusSettings::dimKey || key == FocusSettings::typewriterKey) {
            apply();
            refreshToggles();
        } else if (key == FocusSettings::goalKey || key == FocusSettings::unitKey
                   || key == FocusSettings::minutesKey) {
            // The minutes arrive here too, because the timer's label takes its text from them
            // through the function passed in buildTools().
            refreshGoal();
            m_timerLabel->refresh();
        }
    });
    connect(&m_store, &Store::notesUpdated, this, [this](const NotesChange &change) {
        if (change.concerns(m_noteID))
            refreshGoal();
    });
    connect(&m_store, &Store::quietChromeChanged, this,
            [this] { setCompact(m_store.quietChrome()); });
    connect(&m_session, &FocusSession::capturingChanged, this, &FocusBar::showContent);
    // The end is told as it happens, never later by a bar that comes on
    // screen afterwards.
    connect(&m_session, &FocusSession::finishedChanged, this, [this](bool finished) {
        if (finished)
            showEndAlert();
    });

    m_compact = !m_store.quietChrome(); // so that setCompact lays the bar out
    setCompact(m_store.quietChrome());
    apply();
    refreshToggles();
    refreshGoal();
}

QWidget *FocusBar::buildTools()
{
    auto *tools = new QWidget(m_body);
    m_toolsRow = new QHBoxLayout(tools);
    m_toolsRow->setContentsMargins(0, 0, 0, 0);

    auto *timer = new TapArea(tools);
    // The function reads the setting at each call instead of keeping a number: 25 minutes give
    // 25:00, and a later change is picked up by refresh().
    m_timerLabel = new TimerLabel(
            m_session, {16, 12, 6},
            [this] {
                return QString::number(FocusSettings::minutes(m_settings)) + QStringLiteral(":00");
            },
            timer);
    timer->row()->addWidget(m_timerLabel);
    timer->setAccessibleName(tr("Timer"));
    timer->setAccessibleDescription(m_timerLabel->spoken());
    connect(m_timerLabel, &TimerLabel::spokenChanged, timer, &QWidget::setAccessibleDescription);
    connect(timer, &QAbstractButton::clicked, this, [this] {
        // The mouse is already kept off a compact bar's timer by setCompact(); this check also
        // covers a click that comes by another way, such as an assistive tool.
        if (!m_compact)
            m_session.toggle(FocusSettings::minutes(m_settings));
    });
    m_timer = timer;

    auto *goal = new TapArea(tools);
    m_goalText = new QLabel(goal);
    m_goalText->setFont(Typography::system(12, QFont::DemiBold));
    m_goalTrack = new ProgressTrack(40, 4, goal);
    m_goalCheck = new QLabel(goal);
    goal->row()->addWidget(m_goalText);
    goal->row()->addWidget(m_goalTrack);
    goal->row()->addWidget(m_goalCheck);
    goal->setToolTip(tr("Lunghezza della nota: tocca per l'obiettivo"));
    connect(goal, &QAbstractButton::clicked, this, &FocusBar::openGoalPanel);
    m_goal = goal;

    m_dim = new FocusButton(QString(), toggleLook(dimSymbol, false), tools);
    m_dim->setToolTip(tr("Paragrafo attivo: attenua il resto del testo"));
    m_dim->setAccessibleName(m_dim->toolTip());
    connect(m_dim, &QAbstractButton::clicked, this,
            [this] { m_settings.setBool(FocusSettings::dimKey, !FocusSettings::dim(m_settings)); });
    m_typewriter = new FocusButton(QString(), toggleLook(typewriterSymbol, false), tools);
    m_typewriter->setToolTip(tr("Scrittura centrata: la riga resta a metà"));
    m_typewriter->setAccessibleName(m_typewriter->toolTip());
    connect(m_typewriter, &QAbstractButton::clicked, this, [this] {
        m_settings.setBool(FocusSettings::typewriterKey, !FocusSettings::typewriter(m_settings));
    });
    m_outline = new FocusButton(QString(), toggleLook(QStringLiteral("list.bullet.indent"), false),
                                tools);
    m_outline->setToolTip(tr("Indice: vai a un titolo della nota"));
    m_outline->setAccessibleName(m_outline->toolTip());
    connect(m_outline, &QAbstractButton::clicked, this, &FocusBar::openOutline);
    m_thought = new FocusButton(QString(), toggleLook(QStringLiteral("lightbulb"), false), tools);
    m_thought->setToolTip(tr("Appunto al volo: annota un pensiero senza lasciare questa nota"));
    m_thought->setAccessibleName(m_thought->toolTip());
    connect(m_thought, &QAbstractButton::clicked, this, [this] { m_session.setCapturing(true); });

    auto *firstDivider = new BarDivider(tools);
    auto *secondDivider = new BarDivider(tools);
    m_toolsRow->addWidget(m_timer);
    m_toolsRow->addWidget(firstDivider);
    m_toolsRow->addWidget(m_goal);
    m_toolsRow->addWidget(secondDivider);
    for (QWidget *tool : {static_cast<QWidget *>(m_dim), static_cast<QWidget *>(m_typewriter),
                          static_cast<QWidget *>(m_outline), static_cast<QWidget *>(m_thought)})
        m_toolsRow->addWidget(tool);
    // The timer, the first divider and the goal are left out of this list, so those three remain
    // in a compact bar.
    m_fullOnly = {secondDivider, m_dim, m_typewriter, m_outline, m_thought};
    return tools;
}

QWidget *FocusBar::buildCapture()
{
    auto *capture = new QWidget(m_body);
    auto *row = new QHBoxLayout(capture);
    row->setContentsMargins(6, 0, 0, 0);
    row->setSpacing(8);
    auto *icon = new QLabel(capture);
    // The label has no picture yet. showContent() finds it by this name and draws the bulb in the
    // accent colour of the palette in force when the capture opens, so the name must be the same
    // in both places.
    icon->setObjectName(QStringLiteral("thoughtIcon"));
    icon->setFixedSize(14, 14);
    row->addWidget(icon);

    m_thoughtField = new QLineEdit(capture);
    m_thoughtField->setPlaceholderText(tr("Un pensiero da non perdere…"));
    m_thoughtField->setFont(Typography::system(13));
    m_thoughtField->setFrame(false);
    m_thoughtField->setMinimumWidth(180);
    m_thoughtField->setMaximumWidth(320);
    m_thoughtField->setFixedWidth(260);
    m_thoughtField->setAccessibleName(tr("Appunto al volo"));
    connect(m_thoughtField, &QLineEdit::returnPressed, this, &FocusBar::saveThought);
    row->addWidget(m_thoughtField);

    FocusButton::Look closeLook;
    closeLook.symbol = QStringLiteral("xmark");
    closeLook.symbolSize = 11;
    closeLook.ink = FocusButton::Ink::Secondary;
    closeLook.fixed = QSize(26, 28);
    m_close = new FocusButton(QString(), closeLook, capture);
    m_close->setAccessibleName(tr("Chiudi"));
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        // Closing discards what was typed. The field is emptied here because it lives on while
        // hidden and would show the old text at the next capture.
        m_thoughtField->clear();
        m_session.setCapturing(false);
    });
    row->addWidget(m_close);

    m_save = new FocusButton(tr("Salva"), FocusButton::accentCapsule(12, 10, 0), capture);
    m_save->setFixedHeight(24);
    connect(m_save, &QAbstractButton::clicked, this, &FocusBar::saveThought);
    row->addWidget(m_save);
    return capture;
}

void FocusBar::setFade(double fade)
{
    // Clamping comes before the comparison, so a fade of 1.4 on a bar already at 1 counts as no
    // change.
    fade = std::clamp(fade, 0.0, 1.0);
    if (fade == m_fade)
        return;
    m_fade = fade;
    m_quiet->setOpacity(opacity());
}

double FocusBar::opacity() const
{
    // The two factors multiply: a compact bar with a fade of 0.5 is drawn at half of quietOpacity.
    // Both setFade() and setCompact() go through here, so neither undoes the other.
    return m_fade * (m_compact ? quietOpacity : 1.0);
}

void FocusBar::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    m_quiet->setOpacity(opacity());
    // The margins hold the shadow's room plus the inner padding, 10 + 8 = 18 at each side of a
    // full bar and 10 + 14 = 24 of a compact one. BarSurface insets its capsule by the same shadow
    // constants, so the two must change together.
    m_bodyRow->setContentsMargins(shadowSide + (compact ? 14 : 8), shadowTop + (compact ? 6 : 4),
                                  shadowSide + (compact ? 14 : 8),
                                  shadowBottom + (compact ? 6 : 4));
    m_toolsRow->setSpacing(compact ? 12 : 6);
    for (QWidget *tool : std::as_const(m_fullOnly))
        tool->setVisible(!compact);
    // In a compact bar neither the timer nor the goal takes clicks.
    m_timer->setAttribute(Qt::WA_TransparentForMouseEvents, compact);
    m_goal->setAttribute(Qt::WA_TransparentForMouseEvents, compact);
    // Ignoring the mouse does not stop the keyboard, so the Tab key has to pass over both as well.
    m_timer->setFocusPolicy(compact ? Qt::NoFocus : Qt::TabFocus);
    m_goal->setFocusPolicy(compact ? Qt::NoFocus : Qt::TabFocus);
    showContent();
}

bool FocusBar::showsCapture() const
{
    // A compact bar keeps its tools on screen even during a capture. The session's state is
    // untouched, so the field comes back when setCompact() opens the bar again.
    return m_session.capturing() && !m_compact;
}

void FocusBar::showContent()
{
    const bool capture = showsCapture();
    // When the store no longer has the note, the capsule is hidden with all it holds, while the
    // bar itself stays as a widget.
    const bool showsNote = m_store.note(m_noteID).has_value();
    m_tools->setVisible(showsNote && !capture);
    m_capture->setVisible(showsNote && capture);
    m_body->setVisible(showsNote);
    if (capture) {
        auto *icon = m_capture->findChild<QLabel *>(QStringLiteral("thoughtIcon"));
        icon->setPixmap(Icons::pixmap(QStringLiteral("lightbulb.fill"),
                                      PaletteEnvironment::of(this).accent, 12,
                                      devicePixelRatioF()));
        // Typing goes straight into the field, once it is on screen.
        QTimer::singleShot(0, m_thoughtField, [field = QPointer<QLineEdit>(m_thoughtField)] {
            // The capture may have closed again before this runs, and a hidden field must not take
            // the focus.
            if (field && field->isVisible())
                field->setFocus(Qt::OtherFocusReason);
        });
    }
    // Swapping the contents changes the size hint, so the bar is fitted at once.
    replace();
}

void FocusBar::apply()
{
    if (!m_controller)
        return;
    const bool dim = FocusSettings::dim(m_settings);
    const bool typewriter = FocusSettings::typewriter(m_settings);
    // Each option is compared first, so a call that changes nothing does not make the controller
    // apply its options again.
    if (m_controller->dimOthers != dim) {
        m_controller->dimOthers = dim;
        m_controller->applyFocusOptions();
    }
    if (m_controller->typewriter != typewriter) {
        m_controller->typewriter = typewriter;
        m_controller->applyFocusOptions();
    }
}

void FocusBar::refreshToggles()
{
    m_dim->setLook(toggleLook(dimSymbol, FocusSettings::dim(m_settings)));
    // A checkable button flips its own state when clicked. Setting it from the settings here keeps
    // the state, which screen readers are told, in line with the look.
    m_dim->setCheckable(true);
    m_dim->setChecked(FocusSettings::dim(m_settings));
    m_typewriter->setLook(toggleLook(typewriterSymbol, FocusSettings::typewriter(m_settings)));
    m_typewriter->setCheckable(true);
    m_typewriter->setChecked(FocusSettings::typewriter(m_settings));
}

void FocusBar::refreshGoal()
{
    const std::optional<Note> note = m_store.note(m_noteID);
    // Without the note there is nothing to count, and showContent() hides the capsule.
    if (!note) {
        showContent();
        return;
    }
    const GoalUnit unit = FocusSettings::unit(m_settings);
    const int goal = FocusSettings::goal(m_settings);
    const int count = GoalUnits::count(unit, *note);
    // A goal below 1 means that none is set: progress stays 0, the track is hidden and the text
    // shows the count with its unit. With a goal of 600, a count of 450 gives 0.75, and 700 is
    // held at 1.
    const double progress = goal < 1 ? 0 : std::min(double(count) / double(goal), 1.0);
    m_goalText->setText(
            goal < 1 ? tr("%1 %2").arg(Counts::number(count), GoalUnits::shortLabel(unit))
                     : tr("%1 / %2").arg(Counts::number(count), Counts::number(goal)));
    const Palette palette = PaletteEnvironment::of(this);
    colour(m_goalText, progress >= 1 ? palette.accent : palette.text);
    m_goalTrack->setVisible(goal >= 1);
    m_goalTrack->setValue(progress);
    const bool reached = goal >= 1 && progress >= 1;
    m_goalCheck->setVisible(reached);
    if (reached)
        m_goalCheck->setPixmap(
                Icons::pixmap(QStringLiteral("checkmark"), palette.accent, 9, devicePixelRatioF()));
    m_goal->setAccessibleName(m_goalText->text());
    // A longer text needs a wider area. Telling the layout leads to a LayoutRequest, which event()
    // answers by fitting the bar.
    m_goal->updateGeometry();
}

void FocusBar::openGoalPanel()
{
    // While m_goalPanel is set a further click opens no second panel.
    if (m_compact || m_goalPanel)
        return;
    m_goalPanel = Popover::show(new GoalPanel(m_settings, m_store, m_noteID), m_goal);
}

QMenu *FocusBar::buildOutline(QWidget *parent) const
{
    auto *menu = new QMenu(parent);
    const QList<RichHeading> headings =
            m_controller ? m_controller->headings() : QList<RichHeading>();
    // A note without headings still gets a menu, with one disabled line that tells how to make a
    // heading.
    if (headings.isEmpty()) {
        QAction *none = menu->addAction(tr("Nessun titolo: scrivi # all'inizio di una riga"));
        none->setEnabled(false);
        return menu;
    }
    for (const RichHeading &heading : headings) {
        // Three spaces for each level below the first: level 1 has no indent and level 3 has six.
        // The lower bound of 0 guards against a level under 1.
        const QString indent = QString(3 * std::max<qsizetype>(0, heading.level - 1), u' ');
        const int location = heading.location;
        menu->addAction(indent + heading.title, this, [controller = m_controller, location] {
            // The controller is checked when the entry is chosen, not when the menu is built, as
            // the menu can stay open in between. The location is the one read at building time.
            if (controller && controller->engine)
                controller->engine->reveal(location);
        });
    }
    return menu;
}

void FocusBar::openOutline()
{
    QMenu *menu = buildOutline(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    PaletteEnvironment::set(menu, PaletteEnvironment::of(this));
    const QSize size = menu->sizeHint();
    // The menu opens upwards, its lower edge 4 above the button: one 120 high starts 124 over the
    // button's top.
    menu->popup(m_outline->mapToGlobal(QPoint(0, -size.height() - 4)));
}

void FocusBar::saveThought()
{
    // The text is read before the field is emptied, and the capture ends before the thought is
    // filed. The Return key and the save button both come here, and an empty text is passed on as
    // it is.
    const QString thought = m_thoughtField->text();
    m_thoughtField->clear();
    m_session.setCapturing(false);
    QuickThought::file(m_store, m_noteID, thought, m_controller);
}

QString FocusBar::endMessage() const
{
    return FocusEndAlert::message(m_settings, m_store.note(m_noteID));
}

void FocusBar::showEndAlert()
{
    // A bar that is not on screen stays silent. The alert is given the whole window, not the bar.
    if (m_session.finished() && isVisible())
        FocusEndAlert::show(window(), m_session, m_settings, endMessage());
}

bool FocusBar::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A LayoutRequest arrives when a child's size hint or visibility changes. Fitting the bar
    // waits for the next turn of the event loop, so the geometry is not changed while this event
    // is still being handled.
    if (event->type() == QEvent::LayoutRequest)
        QTimer::singleShot(0, this, &FocusBar::replace);
    return handled;
}

// A bar that changes size stays centred on its parent with its bottom edge
// where it was, as the editor placed it.
void FocusBar::replace()
{
    const QSize hint = sizeHint();
    // A bar that already has its size is left alone, which also ends the chain of layout requests
    // that a new geometry may start.
    if (hint == size() || !parentWidget())
        return;
    const QRect now = geometry();
    // QRect::bottom() is one less than top plus height, hence the 1 added. An empty geometry has
    // no edge to keep, so the parent's lower edge is used.
    const int bottom = now.isValid() ? now.bottom() + 1 : parentWidget()->height();
    // In a parent 800 wide, a hint of 300 by 48 with the bottom at 560 gives left 250 and top 512.
    setGeometry((parentWidget()->width() - hint.width()) / 2, bottom - hint.height(), hint.width(),
                hint.height());
}
