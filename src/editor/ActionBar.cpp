/*
 * Shows one note's actions as a capsule of buttons that sheds buttons as its room shrinks. Clicks
 * go to the store, or to the callbacks in m_services, and the store's signals lead back to
 * refresh(), which brings the buttons in line with the note and the focus mode. Which buttons are
 * visible is settled in applyRoom(), from the width given to fitWidth(), the optional timer button
 * and whether the note can be pinned. The information panel is a popover tracked by m_inspector,
 * whose destruction also ends in refresh(). Work started from a menu is deferred until the menu's
 * event has ended.
 */
#include "editor/ActionBar.h"

#include "appearance/AccessibleRoles.h"
#include "appearance/CommandKeys.h"
#include "appearance/KeyHelp.h"
#include "appearance/PaperViews.h"
#include "appearance/PopoverFrame.h"
#include "appearance/QuestionSheet.h"
#include "appearance/Theme.h"
#include "editor/SymbolButton.h"
#include "notelist/NoteInspector.h"
#include "notelist/NoteListTexts.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// raw is the identifier handed to the export callback and must stay untranslated. label is only
// marked for translation in the table; the constructor passes it through tr() when it fills the
// menu.
struct ExportEntry
{
    const char *raw;
    const char *label;
    const char *symbol;
};

constexpr ExportEntry exportEntries[] = {
        {"pdf", QT_TRANSLATE_NOOP("ActionBar", "PDF"), "doc.richtext"},
        {"word", QT_TRANSLATE_NOOP("ActionBar", "Word"), "doc.text"},
        {"rtf", QT_TRANSLATE_NOOP("ActionBar", "Testo formattato (RTF)"), "doc.plaintext"},
        {"markdown", QT_TRANSLATE_NOOP("ActionBar", "Markdown"), "number"},
};

constexpr QSize inspectorSize{330, 520};

} // namespace

// The focus and pin buttons start without help text because theirs depends on state: refresh()
// supplies it, and so runs last, once the buttons and connections exist.
ActionBar::ActionBar(Store &store, Settings &settings, const QUuid &noteID, Services services,
                     QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_settings(settings)
    , m_noteID(noteID)
    , m_services(std::move(services))
    , m_row(new QHBoxLayout(this))
    , m_timerRule(new QWidget(this))
    , m_focus(new SymbolButton(QStringLiteral("eye.slash"), QString(), {}, this))
    , m_pin(new SymbolButton(QStringLiteral("pin"), QString(), {}, this))
    , m_paper(new SymbolButton(QStringLiteral("doc.richtext"), tr("Carta di questa nota"), {},
                               this))
    , m_info(new SymbolButton(QStringLiteral("info.circle"), tr("Informazioni sulla nota"), {},
                              this))
    , m_export(new SymbolButton(QStringLiteral("square.and.arrow.up"),
                                tr("Esporta come PDF, Word o Markdown"), {}, this))
    , m_delete(new SymbolButton(QStringLiteral("trash"), tr("Elimina nota"), {}, this))
    , m_exportMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("ActionBar"));
    setAccessibleName(tr("Azioni della nota"));
    m_row->setContentsMargins(4, 3, 4, 3);
    m_row->setSpacing(2);
    m_timerRule->setFixedSize(1, 16);
    m_timerRule->hide();
    m_row->addWidget(m_timerRule);
    for (QWidget *button : {m_focus, m_pin, m_paper, m_info, m_export, m_delete})
        m_row->addWidget(button);

    connect(m_focus, &QAbstractButton::clicked, this,
            [this] { m_store.setFocusMode(!m_store.focusMode()); });
    connect(m_pin, &QAbstractButton::clicked, this, [this] { m_store.togglePin(m_noteID); });

    // The menu gets a function rather than a value, so it can read the paper of whichever note the
    // bar shows at that moment. A missing note and a note without a paper of its own both give
    // nullopt.
    auto *paperMenu = new PaperMenu(
            [this]() -> std::optional<QString> {
                const std::optional<Note> note = m_store.note(m_noteID);
                return note ? note->paper() : std::nullopt;
            },
            [this](PaperStyle paper) {
                // After the menu's own event, in case the new paper rebuilds the editor.
                QTimer::singleShot(0, &m_store, [store = &m_store, id = m_noteID, paper] {
                    // The timer's context is the store and the lambda holds no pointer to the bar,
                    // so the paper is still set if the bar is destroyed in between. The id is the
                    // one current when the paper was chosen.
                    store->setPaper(id, paper);
                });
            },
            m_settings, this);
    m_paper->setDropMenu(paperMenu);

    for (const ExportEntry &entry : exportEntries) {
        QAction *action = m_exportMenu->addAction(tr(entry.label) + QStringLiteral("…"));
        action->setData(QString::fromLatin1(entry.raw));
        connect(action, &QAction::triggered, this,
                [this, raw = QString::fromLatin1(entry.raw)] { exportLater(raw); });
    }
    m_export->setDropMenu(m_exportMenu);
    m_export->setEnabled(bool(m_services.exportNote));

    connect(m_info, &QAbstractButton::clicked, this, &ActionBar::toggleInspector);
    connect(m_delete, &QAbstractButton::clicked, this, &ActionBar::deleteNote);

    connect(&m_store, &Store::focusModeChanged, this, &ActionBar::refresh);
    // Changes to other notes are ignored, so edits elsewhere cost this bar no refresh.
    connect(&m_store, &Store::notesUpdated, this, [this](const NotesChange &change) {
        if (change.concerns(m_noteID))
            refresh();
    });
    refresh();
}

// The popover's destroyed handler calls refresh(), which reads members of this class; those are
// gone by the time the base class would delete its children.
ActionBar::~ActionBar()
{
    // The information panel tells the bar when it goes: it goes while the
    // bar is still whole.
    delete m_inspector;
}

// Takes over the button: the previous one is deleted and the new one becomes a child of the bar.
// It must therefore be a different widget from the one held. Null removes the timer and leaves the
// bar without one.
void ActionBar::setTimerButton(QWidget *button)
{
    delete m_timer;
    m_timer = button;
    if (!button) {
        applyRoom();
        return;
    }
    button->setParent(this);
    button->setContentsMargins(6, 0, 6, 0);
    // Index 0 puts the timer ahead of m_timerRule, which the constructor added first, so the rule
    // separates it from the other buttons.
    m_row->insertWidget(0, button);
    button->show();
    applyRoom();
}

// The owner reports the room it has; the bar answers by hiding buttons. An unchanged width returns
// early, so repeated calls during a resize are cheap.
void ActionBar::fitWidth(int available)
{
    if (available == m_available)
        return;
    m_available = available;
    applyRoom();
}

QList<QWidget *> ActionBar::wantedButtons() const
{
    QList<QWidget *> buttons;
    if (m_timer)
        buttons.append(m_timer);
    buttons.append(m_focus);
    if (m_pinWanted)
        buttons.append(m_pin);
    buttons.append({m_paper, m_info, m_export, m_delete});
    return buttons;
}

// Adds up size hints instead of asking the layout, because applyRoom() needs the width of sets
// that are not on screen yet. Six buttons of 26 take 8 + 156 + 5 * 2 = 174. A timer of 60 brings
// its rule along as an extra item: 8 + 216 + 1 + 7 * 2 = 239.
int ActionBar::widthFor(const QList<QWidget *> &shown) const
{
    const QMargins margins = m_row->contentsMargins();
    int width = margins.left() + margins.right();
    int items = int(shown.size());
    for (QWidget *button : shown)
        width += button->sizeHint().width();
    if (m_timer && shown.contains(m_timer.data())) {
        width += m_timerRule->width();
        ++items;
    }
    return width + std::max(0, items - 1) * m_row->spacing();
}

void ActionBar::applyRoom()
{
    const QList<QWidget *> wanted = wantedButtons();
    QList<QWidget *> shown = wanted;
    // The lesser buttons give way first: what the note's panel or the menus
    // also offer, and the timer, which nothing else starts, last of all.
    const QList<QWidget *> givingWay{m_export, m_paper, m_focus, m_pin, m_delete, m_timer};
    // With six buttons of 26 and 120 available, the width falls from 174 to 146 without export and
    // to 118 without paper, where the loop stops. Removing a button that is not in the list, such
    // as an unwanted pin or a null timer, changes nothing. The information button is not listed,
    // so it stays however narrow the bar gets.
    for (QWidget *next : givingWay) {
        if (widthFor(shown) <= m_available)
            break;
        shown.removeOne(next);
    }
    // Goes through all the buttons, not just the wanted ones, so that a pin no longer wanted is
    // hidden and one that fits again comes back.
    for (QWidget *button : {static_cast<QWidget *>(m_timer), static_cast<QWidget *>(m_focus),
                            static_cast<QWidget *>(m_pin), static_cast<QWidget *>(m_paper),
                            static_cast<QWidget *>(m_info), static_cast<QWidget *>(m_export),
                            static_cast<QWidget *>(m_delete)}) {
        if (button)
            button->setVisible(shown.contains(button));
    }
    m_timerRule->setVisible(m_timer && shown.contains(m_timer.data()));
}

void ActionBar::setNoteID(const QUuid &noteID)
{
    if (noteID == m_noteID)
        return;
    m_noteID = noteID;
    // The open panel was built for the previous note's id, so it is closed rather than left
    // showing another note than the bar.
    if (m_inspector)
        m_inspector->close();
    refresh();
}

// The export entries read m_services when chosen, so the menu needs no rebuilding; only the
// button's enabled state has to follow.
void ActionBar::setServices(Services services)
{
    m_services = std::move(services);
    m_export->setEnabled(bool(m_services.exportNote));
}

// May be called at any time, also when the note is no longer in the store: the pointer is then
// null and the note's flags all read false.
void ActionBar::refresh()
{
    const Note *note = m_store.findNote(m_noteID);
    const bool focus = m_store.focusMode();
    const Shown shown{focus, note && note->pinned, note && !note->journalDay(),
                      note && note->paper().has_value(), m_inspector != nullptr};
    // Stores the new state and compares it with the old one in a single step, leaving early when
    // nothing visible changed. Whatever the code below comes to depend on must also be part of
    // Shown, or a change in it alone would be missed.
    if (std::exchange(m_shown, shown) == shown)
        return;
    m_focus->setOn(focus);
    m_focus->setSymbol(focus ? QStringLiteral("eye.slash.fill") : QStringLiteral("eye.slash"));
    const QKeySequence focusKeys(CommandKeys::focus);
    m_focus->setHelp(focus ? KeyHelp::help(tr("Esci dal focus"), focusKeys)
                           : KeyHelp::help(tr("Focus: solo il foglio"), focusKeys));
    const bool pinned = note && note->pinned;
    const bool pinWanted = note && !note->journalDay();
    // A note with a journal day offers no pin. The change alters the set of wanted buttons, so the
    // room is shared out again, after m_pinWanted is set because wantedButtons() reads it.
    if (pinWanted != m_pinWanted) {
        m_pinWanted = pinWanted;
        applyRoom();
    }
    m_pin->setOn(pinned);
    m_pin->setSymbol(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    m_pin->setHelp(pinned ? tr("Togli dalle fissate") : tr("Fissa in alto"));
    const bool ownPaper = note && note->paper();
    m_paper->setOn(ownPaper);
    m_paper->setSymbol(ownPaper ? QStringLiteral("doc.richtext.fill")
                                : QStringLiteral("doc.richtext"));
    m_info->setOn(m_inspector != nullptr);
}

namespace {

// The height a panel of at most wanted can have below anchor, inside its
// window, with the popover's arrow and edges; never below a few rows.
int inspectorHeight(const QWidget *anchor, int wanted)
{
    constexpr int least = 240;
    const QWidget *window = anchor->window();
    // The button's bottom edge is mapped into window coordinates, since its own position is
    // relative to the bar.
    const int below = window->height() - anchor->mapTo(window, QPoint(0, anchor->height())).y();
    const int room = below - PopoverFrame::gap - PopoverFrame::arrowHeight - 2 * PopoverFrame::inset
                     - PopoverFrame::windowInset;
    // With 520 wanted, a room of 400 gives 400, a room of 600 gives 520 and a room of 150 gives
    // 240. wanted must not be below least, as std::clamp requires ordered bounds.
    return std::clamp(room, least, wanted);
}

} // namespace

// A second click closes the panel instead of opening another. m_inspector is set before the final
// refresh(), which reads it to show the button as on; the destroyed handler clears it before
// refreshing for the same reason.
void ActionBar::toggleInspector()
{
    if (m_inspector) {
        m_inspector->close();
        return;
    }
    auto *popover = new PopoverFrame(this);
    popover->setObjectName(QStringLiteral("NoteInspectorPopover"));
    // The panel keeps the window's colours, not the note's paper.
    const Palette theme = PaletteEnvironment::of(parentWidget() ? window() : this);
    PaletteEnvironment::set(popover, theme);
    popover->setFill(theme.list);
    NoteInspector::Services services;
    services.open = m_services.open;
    services.exportNote = m_services.exportNote;
    auto *inspector = new NoteInspector(m_store, m_noteID, services, popover);
    // As tall as the window leaves below the button, the rest scrolled, so
    // that it opens under the button with its arrow on it.
    inspector->setFixedSize(inspectorSize.width(), inspectorHeight(m_info, inspectorSize.height()));
    popover->setPanel(inspector);
    m_inspector = popover;
    AccessibleRoles::setPopover(m_info, popover);
    // A widget is still there as it tells it goes: the button is let go first.
    connect(popover, &QObject::destroyed, this, [this] {
        m_inspector.clear();
        refresh();
    });
    // Below the button, inside the window: above it, or slid along, where
    // the window leaves no room.
    popover->popUp(m_info, PopoverFrame::Side::Below);
    refresh();
}

void ActionBar::exportLater(const QString &raw)
{
    // The export asks for a file while the menu that chose it would still be
    // on the stack; it runs once the menu has returned, from copies, so that
    // an editor taken down meanwhile leaves nothing dangling.
    QTimer::singleShot(0, this, [exportNote = m_services.exportNote, id = m_noteID, raw] {
        // The bar is the timer's context, so an export still waiting when the bar is destroyed is
        // dropped. The callback is the one held when the entry was chosen, even if setServices()
        // replaces it meanwhile.
        if (exportNote)
            exportNote(id, raw);
    });
}

QString ActionBar::deleteQuestion(const QString &displayTitle)
{
    return tr("Eliminare “%1”?").arg(Note::shownTitle(displayTitle));
}

void ActionBar::deleteNote()
{
    // Read at each click, so a change to the setting applies to the next deletion.
    if (m_settings.boolValue(QStringLiteral("confirmDelete"), true))
        askDelete();
    else
        m_store.deleteNote(m_noteID);
}

// The title and the id are both taken when the question is put. If the bar moves to another note
// before the answer, the note named in the question is the one deleted.
QuestionSheet *ActionBar::askDelete()
{
    const std::optional<Note> note = m_store.note(m_noteID);
    auto *alert = new QuestionSheet(this);
    alert->setText(deleteQuestion(note ? note->displayTitle() : QString()));
    alert->setInformativeText(NoteListTexts::deleteMessage(m_settings));
    QPushButton *remove = alert->addButton(tr("Elimina nota"), QuestionSheet::Role::Destructive);
    alert->addButton(tr("Annulla"), QuestionSheet::Role::Cancel);
    Store *store = &m_store;
    // The sheet is the connection's context and the lambda captures the store and the id instead
    // of the bar, so the answer does not rely on the bar's members. Any button other than remove
    // leaves the note alone.
    connect(alert, &QuestionSheet::buttonClicked, alert,
            [store, remove, noteID = m_noteID](QPushButton *button) {
                if (button == remove)
                    store->deleteNote(noteID);
            });
    alert->ask();
    return alert;
}

void ActionBar::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset puts the 1-point border on whole pixels and inside the widget. A bar 32
    // high leaves an area of 31 and a corner radius of 15.5, which makes the ends half circles.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    // A frosted backing: a veil of the paper, then the card's tint over it.
    QColor veil = palette.paper;
    veil.setAlphaF(0.7f);
    painter.fillPath(capsule, veil);
    // The two layers together let through 0.3 * 0.4 = 0.12 of what lies behind, so the text under
    // the bar stays only faintly visible.
    QColor tint = palette.card;
    tint.setAlphaF(0.6f);
    painter.fillPath(capsule, tint);
    QColor border = palette.divider;
    border.setAlphaF(0.6f);
    painter.setPen(QPen(border, 1));
    painter.drawPath(capsule);
    // The rule is a plain widget that just holds its place in the layout; its line is painted
    // here, at its geometry, and left out when applyRoom() has hidden it.
    if (m_timerRule->isVisible())
        painter.fillRect(m_timerRule->geometry(), palette.divider);
}
