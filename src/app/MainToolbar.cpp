#include "app/MainToolbar.h"

#include "app/Navigation.h"
#include "app/SearchHandOver.h"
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

#include <QButtonGroup>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSizePolicy>
#include <QToolButton>

namespace {

QToolButton *toolButton(const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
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
    connect(m_board, &QToolButton::clicked, this,
            [this] { m_navigation.setHomeMode(HomeMode::Home); });
    connect(m_notes, &QToolButton::clicked, this,
            [this] { m_navigation.setHomeMode(HomeMode::Notes); });

    // 2. Panels button.
    m_panels = toolButton(QString(), this);
    m_panelsItem = addWidget(m_panels);
    connect(m_panels, &QToolButton::clicked, this, [this] { m_navigation.togglePanels(); });

    // 3. Dashboard button.
    m_dashboard = toolButton(tr("Dashboard"), this);
    addWidget(m_dashboard);
    connect(m_dashboard, &QToolButton::clicked, this, [this] {
        m_navigation.setHomeMode(m_navigation.homeMode() == HomeMode::Dashboard
                                         ? HomeMode::Notes
                                         : HomeMode::Dashboard);
    });

    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);

    m_search = new QLineEdit(this);
    m_search->setObjectName(NoteListView::searchFieldName);
    SearchKey::mark(m_search);
    m_search->setPlaceholderText(tr("Cerca nelle note"));
    m_search->setAccessibleName(tr("Cerca nelle note"));
    m_clear = new ClearButton(m_search, PaletteEnvironment::of(this).secondary);
    AccessibleRoles::nameFieldButtons(m_search);
    m_search->setMaximumWidth(260);
    addWidget(m_search);
    m_searchHandOver = new SearchHandOver(m_navigation.store(), this);
    connect(m_search, &QLineEdit::textEdited, m_searchHandOver, &SearchHandOver::setText);

    // 4. Panes menu.
    m_panes = toolButton(tr("Riquadri"), this);
    m_panesMenu = new QMenu(m_panes);
    m_panes->setMenu(m_panesMenu);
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
    refresh();
}

bool MainToolbar::panelsShown() const
{
    const HomeMode mode = m_navigation.homeMode();
    return mode == HomeMode::Notes || mode == HomeMode::Canva || mode == HomeMode::Pdf;
}

bool MainToolbar::panesShown() const
{
    return panelsShown();
}

bool MainToolbar::newNoteShown() const
{
    return m_navigation.homeMode() == HomeMode::Notes;
}

void MainToolbar::refresh()
{
    const Palette palette = PaletteEnvironment::of(this);
    const HomeMode mode = m_navigation.homeMode();

    setSymbol(m_board, QStringLiteral("square.grid.2x2"), palette.text);
    setSymbol(m_notes, QStringLiteral("sidebar.left"), palette.text);
    // The dashboard is neither view: no segment is on while it shows.
    if (mode == HomeMode::Dashboard) {
        m_view->setExclusive(false);
        for (QToolButton *segment : {m_board, m_notes}) {
            segment->setAutoExclusive(false);
            segment->setChecked(false);
            segment->setAutoExclusive(true);
        }
        m_view->setExclusive(true);
    } else {
        (mode == HomeMode::Home ? m_board : m_notes)->setChecked(true);
    }

    const bool hidden = m_navigation.panelsHidden();
    m_panels->setText(hidden ? tr("Mostra barra ed elenco") : tr("Nascondi barra ed elenco"));
    setSymbol(m_panels,
              hidden ? QStringLiteral("sidebar.left")
                     : QStringLiteral("rectangle.leadinghalf.inset.filled"),
              palette.text);
    m_panels->setToolTip(KeyHelp::help(hidden ? tr("Mostra la barra laterale e l'elenco")
                                              : tr("Nascondi la barra laterale e l'elenco per "
                                                   "avere più spazio"),
                                       CommandKeys::togglePanels));

    const bool onDashboard = mode == HomeMode::Dashboard;
    const QColor dashboardInk = onDashboard ? palette.accent : palette.text;
    setSymbol(m_dashboard,
              onDashboard ? QStringLiteral("chart.bar.xaxis.ascending")
                          : QStringLiteral("chart.bar.xaxis"),
              dashboardInk);
    if (m_dashboard->palette().color(QPalette::ButtonText) != dashboardInk) {
        QPalette ink = m_dashboard->palette();
        ink.setColor(QPalette::ButtonText, dashboardInk);
        m_dashboard->setPalette(ink);
    }
    m_dashboard->setToolTip(onDashboard ? tr("Torna alle note")
                                        : tr("Dashboard: i numeri delle tue note"));

    setSymbol(m_panes, PanesToolbarMenu::symbol(m_navigation.store()), palette.text);
    m_panes->setToolTip(PanesToolbarMenu::helpText());
    m_panes->setEnabled(bool(m_navigation.services().views.panesMenu));
    setSymbol(m_newNote, QStringLiteral("square.and.pencil"), palette.text);
    m_clear->setInk(palette.secondary);

    m_panelsItem->setVisible(panelsShown());
    m_panesItem->setVisible(panesShown());
    m_newNoteItem->setVisible(newNoteShown());

    // What was typed stays while the store's look for it goes on.
    const QString search = m_searchHandOver->text();
    if (m_search->text() != search)
        m_search->setText(search);

    // A palette set again, even the same, is announced to every button.
    if (this->palette().color(QPalette::Window) != palette.background || !autoFillBackground()) {
        QPalette bar = this->palette();
        bar.setColor(QPalette::Window, palette.background);
        setPalette(bar);
        setAutoFillBackground(true);
    }
}

// Gives button the symbol in ink, unless it has it: a page switch asks for
// the same symbols again, and each icon is two pictures drawn anew.
void MainToolbar::setSymbol(QToolButton *button, const QString &symbol, const QColor &ink)
{
    const QString key = symbol + QLatin1Char('@') + QString::number(ink.rgba64(), 16);
    if (button->property(shownSymbolKey).toString() == key)
        return;
    button->setProperty(shownSymbolKey, key);
    button->setIcon(Icons::icon(symbol, ink));
}

void MainToolbar::fillRecentNotes()
{
    m_recentMenu->clear();
    m_recentMenu->addSection(tr("Ultime note"));
    for (const Note &note : m_navigation.store().latestNotes(10)) {
        const QUuid id = note.id;
        m_recentMenu->addAction(note.shownTitle(), this, [this, id] { m_navigation.openNote(id); });
    }
}

void MainToolbar::fillPanesMenu()
{
    m_panesMenu->clear();
    if (const auto &fill = m_navigation.services().views.panesMenu)
        fill(m_panesMenu, m_navigation.panesSource());
}

bool MainToolbar::Backdrop::fits(const QStyleOptionToolBar &option, qreal pixelRatio) const
{
    return !picture.isNull() && size == option.rect.size() && ratio == pixelRatio
           && palette == option.palette.cacheKey() && state == option.state
           && area == option.toolBarArea && line == option.positionOfLine
           && place == option.positionWithinLine;
}

void MainToolbar::paintEvent(QPaintEvent *event)
{
    // A bar that shows a handle, stands alone or may open over the window
    // to show the items that do not fit draws as every toolbar does.
    const auto *more = findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button"),
                                            Qt::FindDirectChildrenOnly);
    if (isMovable() || isWindow() || (more && more->isVisible())) {
        QToolBar::paintEvent(event);
        return;
    }
    // The style draws the bar's backdrop with a gradient and ruled lines, work
    // the raster engine shares out to its threads each time; it changes only
    // with the bar's size, colours and place, so it is drawn once and copied.
    QStyleOptionToolBar option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatioF();
    if (!m_backdrop.fits(option, ratio)) {
        QPixmap picture(option.rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QStyleOptionToolBar drawn = option;
        drawn.rect.moveTopLeft(QPoint());
        QPainter painter(&picture);
        style()->drawControl(QStyle::CE_ToolBar, &drawn, &painter, this);
        painter.end();
        m_backdrop = {picture,
                      option.rect.size(),
                      ratio,
                      option.palette.cacheKey(),
                      option.state,
                      option.toolBarArea,
                      option.positionOfLine,
                      option.positionWithinLine};
    }
    QPainter painter(this);
    painter.drawPixmap(option.rect.topLeft(), m_backdrop.picture);
}
