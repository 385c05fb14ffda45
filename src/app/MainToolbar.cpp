/*
 * Builds the toolbar once and then keeps it in step with the navigation's home mode through
 * refresh(), which sets marks, symbols, texts, tab stops and visibility together. Clicks go to the
 * navigation, and its layoutChanged signal leads back to refresh(). Typed search text goes to
 * SearchHandOver, and refresh() reads it back from there. Both menus are filled anew each time
 * they are about to show.
 */
#include "app/MainToolbar.h"

#include "app/Navigation.h"
#include "app/SearchHandOver.h"
#include "app/ToolbarButton.h"
#include "appearance/AccessibleRoles.h"
#include "appearance/ClearButton.h"
#include "appearance/CommandKeys.h"
#include "appearance/Icons.h"
#include "appearance/KeyHelp.h"
#include "appearance/SearchKey.h"
#include "appearance/Theme.h"
#include "notelist/NoteListView.h"
#include "panes/PanesToolbarMenu.h"
#include "store/Store.h"

#include <QAction>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSizePolicy>
#include <QToolButton>

namespace {

ToolbarButton *toolButton(const QString &text, QWidget *parent)
{
    return new ToolbarButton(text, parent);
}

void setChecked(QToolButton *button, bool checked)
{
    if (button->isChecked() != checked)
        button->setChecked(checked);
}

} // namespace

MainToolbar::MainToolbar(Navigation &navigation, QWidget *parent)
    : QToolBar(parent)
    , m_navigation(navigation)
{
    setObjectName(QStringLiteral("mainToolbar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));

    // 1. View switch.
    m_view = new QButtonGroup(this);
    // Keeps one segment on while the user clicks; refresh() has to lift this to show neither.
    m_view->setExclusive(true);
    m_board = toolButton(tr("Bacheca"), this);
    m_notes = toolButton(tr("Note"), this);
    for (QToolButton *segment : {m_board, m_notes}) {
        segment->setCheckable(true);
        segment->setToolTip(
                tr("Bacheca (%1) o Note (%2)")
                        .arg(KeyHelp::name(CommandKeys::board), KeyHelp::name(CommandKeys::notes)));
        m_view->addButton(segment);
        // The arrows move between the two and choose, as between radio buttons.
        segment->setAutoExclusive(true);
        addWidget(segment);
    }
    // refresh() is called directly as well, so the marks follow the mode even if the navigation
    // announces no change.
    connect(m_board, &QToolButton::clicked, this, [this] {
        m_navigation.setHomeMode(HomeMode::Home);
        refresh();
    });
    connect(m_notes, &QToolButton::clicked, this, [this] {
        m_navigation.setHomeMode(HomeMode::Notes);
        refresh();
    });

    // 2. Panels button.
    m_panels = toolButton(QString(), this);
    // A toolbar shows and hides a widget through the action that addWidget() returns, not through
    // the widget itself, so the action is kept for refresh().
    m_panelsItem = addWidget(m_panels);
    connect(m_panels, &QToolButton::clicked, this, [this] { m_navigation.togglePanels(); });

    // 3. Dashboard button.
    m_dashboard = toolButton(tr("Dashboard"), this);
    // Checked while the dashboard shows, the one page the bar marks then.
    m_dashboard->setCheckable(true);
    addWidget(m_dashboard);
    // The button flips its own check before this runs, and refresh() then sets it from the mode. A
    // second click goes to the notes whatever page came before: board, dashboard, notes.
    connect(m_dashboard, &QToolButton::clicked, this, [this] {
        m_navigation.setHomeMode(m_navigation.homeMode() == HomeMode::Dashboard
                                         ? HomeMode::Notes
                                         : HomeMode::Dashboard);
        refresh();
    });

    // Takes up the free width, which pushes the items added after it to the far end.
    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);

    m_search = new QLineEdit(this);
    m_glass = new QAction(tr("Cerca"), m_search);
    // Disabled, the glass is a picture inside the field and cannot be clicked.
    m_glass->setEnabled(false);
    m_search->setObjectName(NoteListView::searchFieldName);
    SearchKey::mark(m_search);
    m_search->setPlaceholderText(tr("Cerca nelle note"));
    m_search->setAccessibleName(tr("Cerca nelle note"));
    m_clear = new ClearButton(m_search, PaletteEnvironment::of(this).secondary);
    m_search->setMaximumWidth(260);
    m_search->setMinimumHeight(ToolbarButton::faceHeight);
    m_search->addAction(m_glass, QLineEdit::LeadingPosition);
    AccessibleRoles::nameFieldButtons(m_search);
    m_searchItem = addWidget(m_search);
    m_searchHandOver = new SearchHandOver(m_navigation.store(), this);
    // textEdited comes from the user's typing and not from setText(), so the text refresh() puts
    // back is not handed over again.
    connect(m_search, &QLineEdit::textEdited, m_searchHandOver, &SearchHandOver::setText);

    // 4. Panes menu.
    m_panes = toolButton(tr("Riquadri"), this);
    m_panesMenu = new QMenu(m_panes);
    m_panes->setMenu(m_panesMenu);
    // A press opens the menu at once; this button has no click action of its own.
    m_panes->setPopupMode(QToolButton::InstantPopup);
    connect(m_panesMenu, &QMenu::aboutToShow, this, &MainToolbar::fillPanesMenu);
    m_panesItem = addWidget(m_panes);

    // 5. New-note button: a click makes a note, holding it lists the latest.
    m_newNote = toolButton(tr("Nuova nota"), this);
    m_newNote->setToolTip(KeyHelp::help(tr("Nuova nota"), CommandKeys::newNote)
                          + tr(" · tieni premuto per le ultime note"));
    m_recentMenu = new QMenu(m_newNote);
    m_newNote->setMenu(m_recentMenu);
    m_newNote->setPopupMode(QToolButton::DelayedPopup);
    connect(m_recentMenu, &QMenu::aboutToShow, this, &MainToolbar::fillRecentNotes);
    connect(m_newNote, &QToolButton::clicked, this, [this] { m_navigation.newNote(); });
    m_newNoteItem = addWidget(m_newNote);

    connect(&m_navigation, &Navigation::layoutChanged, this, &MainToolbar::refresh);
    // Has to stay last, since refresh() uses the buttons, the field and the item actions made
    // above.
    refresh();
}

// True on the notes, the drawings and the PDFs, false on the board and the dashboard. The answer
// comes from the mode, so it holds even before refresh() has applied it.
bool MainToolbar::panelsShown() const
{
    const HomeMode mode = m_navigation.homeMode();
    return mode == HomeMode::Notes || mode == HomeMode::Canva || mode == HomeMode::Pdf;
}

bool MainToolbar::panesShown() const
{
    return panelsShown();
}

// Wider than panelsShown(): the dashboard keeps the search field, though it has neither the panels
// button nor the panes menu.
bool MainToolbar::searchShown() const
{
    return m_navigation.homeMode() != HomeMode::Home;
}

// Reads the checks of the buttons rather than the mode, so the answer is as fresh as the last
// refresh(). On the board it gives m_board; on the drawings nothing is checked and it gives null.
QToolButton *MainToolbar::currentPageButton() const
{
    QToolButton *current = nullptr;
    for (QToolButton *button : {m_board, m_notes, m_dashboard}) {
        if (button->isChecked()) {
            if (current)
                return nullptr; // two at once mark no page
            current = button;
        }
    }
    return current;
}

bool MainToolbar::newNoteShown() const
{
    return m_navigation.homeMode() == HomeMode::Notes;
}

// Can be called at any time and any number of times: it works everything out from the current
// mode, settings and palette and keeps no state of its own between calls. The main window also
// calls it when the theme's palette changes.
void MainToolbar::refresh()
{
    const Palette palette = PaletteEnvironment::of(this);
    const HomeMode mode = m_navigation.homeMode();

    m_board->setSymbol(QStringLiteral("square.grid.2x2"), palette.text, palette.accent);
    m_notes->setSymbol(QStringLiteral("sidebar.left"), palette.text, palette.accent);
    // One page is marked at a time: the board, the notes or the dashboard.
    // The drawings and the PDFs are marked by their tiles in the sidebar,
    // and neither segment is on while they or the dashboard show.
    if (mode != HomeMode::Home && mode != HomeMode::Notes) {
        // An exclusive group refuses to uncheck its checked button, so without lifting the rule
        // the last segment would stay marked beside the dashboard.
        m_view->setExclusive(false);
        for (QToolButton *segment : {m_board, m_notes}) {
            segment->setAutoExclusive(false);
            segment->setChecked(false);
            segment->setAutoExclusive(true);
        }
        // Put back at once, so that the next click on a segment again leaves exactly one on.
        m_view->setExclusive(true);
    } else {
        (mode == HomeMode::Home ? m_board : m_notes)->setChecked(true);
    }
    setChecked(m_dashboard, mode == HomeMode::Dashboard);
    // Tab comes to the view shown, as to the chosen one of radio buttons,
    // and to the first with neither shown; the arrows reach the other.
    QToolButton *stop = mode == HomeMode::Notes ? m_notes : m_board;
    for (QToolButton *segment : {m_board, m_notes}) {
        // Only the tab bit changes. A segment with Qt::StrongFocus that is not the stop keeps its
        // click focus, and gets the tab bit back once it becomes the stop.
        const int policy = segment == stop ? segment->focusPolicy() | Qt::TabFocus
                                           : segment->focusPolicy() & ~Qt::TabFocus;
        segment->setFocusPolicy(Qt::FocusPolicy(policy));
    }

    const bool hidden = m_navigation.panelsHidden();
    // Text, symbol and tooltip tell what a click will do, not the present state: with the panels
    // hidden the button offers to show them.
    m_panels->setText(hidden ? tr("Mostra barra ed elenco") : tr("Nascondi barra ed elenco"));
    m_panels->setSymbol(hidden ? QStringLiteral("sidebar.left")
                               : QStringLiteral("rectangle.leadinghalf.inset.filled"),
                        palette.text, palette.text);
    m_panels->setToolTip(KeyHelp::help(hidden ? tr("Mostra la barra laterale e l'elenco")
                                              : tr("Nascondi la barra laterale e l'elenco per "
                                                   "avere più spazio"),
                                       CommandKeys::togglePanels));

    const bool onDashboard = mode == HomeMode::Dashboard;
    m_dashboard->setSymbol(onDashboard ? QStringLiteral("chart.bar.xaxis.ascending")
                                       : QStringLiteral("chart.bar.xaxis"),
                           palette.text, palette.accent);
    m_dashboard->setToolTip(onDashboard ? tr("Torna alle note")
                                        : tr("Dashboard: i numeri delle tue note"));

    m_panes->setSymbol(PanesToolbarMenu::symbol(m_navigation.store()), palette.text, palette.text);
    m_panes->setToolTip(PanesToolbarMenu::helpText());
    // Without the service that fills it the menu would open empty, so the button is greyed
    // instead.
    m_panes->setEnabled(bool(m_navigation.services().views.panesMenu));
    m_newNote->setSymbol(QStringLiteral("square.and.pencil"), palette.text, palette.text);
    m_clear->setInk(palette.secondary);
    lookSearchField(palette);

    // Called on the toolbar's actions; hiding the widgets directly would not last, as the
    // toolbar's layout manages them.
    m_panelsItem->setVisible(panelsShown());
    m_panesItem->setVisible(panesShown());
    m_newNoteItem->setVisible(newNoteShown());
    // The board has a search field of its own.
    m_searchItem->setVisible(searchShown());

    // What was typed stays while the store's look for it goes on.
    const QString search = m_searchHandOver->text();
    // setText() moves the caret to the end and drops the undo history, so an equal text is left
    // alone while the user types.
    if (m_search->text() != search)
        m_search->setText(search);

    // A palette set again, even the same, is announced to every button.
    if (this->palette().color(QPalette::Window) != palette.background || !autoFillBackground()) {
        // Starts from the bar's present palette, so that only the window colour changes and the
        // other roles stay.
        QPalette bar = this->palette();
        bar.setColor(QPalette::Window, palette.background);
        setPalette(bar);
        setAutoFillBackground(true);
    }
}

// The field on a rounded face like the board's, its glass leading.
void MainToolbar::lookSearchField(const Palette &palette)
{
    const QString look =
            QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 0 6px;"
                           " background: %2; color: %3; }")
                    .arg(palette.divider.name(), palette.card.name(), palette.text.name());
    // The finished style text doubles as the record of the last look: when it is unchanged the
    // method ends here, and neither the style sheet nor the icon is set again.
    if (m_search->styleSheet() == look)
        return;
    m_search->setStyleSheet(look);
    m_glass->setIcon(Icons::icon(QStringLiteral("magnifyingglass"), palette.secondary, 14));
}

void MainToolbar::fillRecentNotes()
{
    // clear() also deletes the entries of the last opening, since the menu owns them; without it
    // the list would grow each time.
    m_recentMenu->clear();
    m_recentMenu->addSection(tr("Ultime note"));
    for (const Note &note : m_navigation.store().latestNotes(10)) {
        // The click comes long after the loop, so the entry keeps its own copy of the id and not a
        // reference to the note.
        const QUuid id = note.id;
        m_recentMenu->addAction(note.displayTitle(), this,
                                [this, id] { m_navigation.openNote(id); });
    }
}

void MainToolbar::fillPanesMenu()
{
    // Emptied even when no service is there to fill it, so old entries never linger.
    m_panesMenu->clear();
    if (const auto &fill = m_navigation.services().views.panesMenu)
        fill(m_panesMenu, m_navigation.panesSource());
}

void MainToolbar::paintEvent(QPaintEvent *)
{
    // Flat in the window's background, a hairline below, as the bars of
    // the pages under it are drawn.
    const Palette palette = PaletteEnvironment::of(this);
    // QToolBar's own painting is not called, so the style adds no frame or gradient of its own.
    QPainter painter(this);
    painter.fillRect(rect(), palette.background);
    // The last pixel row inside the bar: at a height of 40 the line lies at y = 39.
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette.divider);
}
