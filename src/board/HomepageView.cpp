#include "board/HomepageView.h"

#include "appearance/KeyRegions.h"
#include "appearance/ThinScrollBars.h"
#include "board/BoardBlocks.h"
#include "board/BoardHeader.h"
#include "board/BoardLooks.h"
#include "board/BoardPanels.h"
#include "board/BoardResults.h"
#include "board/BoardSections.h"
#include "board/BoardSelectionBar.h"
#include "board/HomePeekPanel.h"
#include "board/PeekModel.h"
#include "model/Models.h"
#include "notelist/FilterChips.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "settings/SyncStatusLine.h"
#include "store/Store.h"

#include <QHideEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int tourDelayMs = 700;
// How long the board stands idle before the quick look is readied: soon
// after a quick look closed, as one is likely to open again; a while after
// the board came on screen, so that paging back and forth readies nothing.
constexpr int peekPrepareDelayMs = 600;
constexpr int peekPrepareOnShowDelayMs = 1500;
// Between two steps of readying the quick look: a frame, for the window to
// paint and take keys.
constexpr int peekPrepareStepPauseMs = 16;
constexpr int pageMaxWidth = 1240;
// The selection bar: at most 760 wide with its side margins, 10 above the
// window's bottom edge.
constexpr int selectionBarMaxWidth = 760;
constexpr int selectionBarSideMargin = 28;
constexpr int selectionBarGap = 10;

// The page column: at most 1240 wide, centred in the scroll area.
class PageColumn : public QWidget
{
public:
    using QWidget::QWidget;
    QVBoxLayout *column = nullptr;
};

} // namespace

QString HomepageView::Renaming::key() const
{
    return (kind == Kind::Folder ? QStringLiteral("f") : QStringLiteral("s"))
           + LibraryJson::uuidText(id);
}

HomepageView::HomepageView(Store &store, Settings &settings, Clock &clock, BoardActions actions,
                           BoardServices services, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_settings(settings)
    , m_clock(clock)
    , m_actions(std::move(actions))
    , m_services(std::move(services))
    , m_tally(store)
    , m_context{store, settings, clock, m_selection, m_actions, m_routed, m_tally}
{
    setAccessibleName(tr("Bacheca"));
    // The background fills the whole board: nothing beneath it is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The three callbacks that would leave the board open the quick look.
    m_routed = m_actions;
    m_routed.openNote = [this](const QUuid &id) {
        openPeek(HomePeek{BoardPeek::sourceFor(m_store, id), id});
    };
    m_routed.openList = [this](const SidebarItem &item) {
        openPeek(HomePeek{PeekSource::list(item), std::nullopt});
    };
    m_routed.openTodos = [this] {
        openPeek(HomePeek{PeekSource::todos(), std::nullopt});
    };

    m_coalesce = new QTimer(this);
    m_coalesce->setSingleShot(true);
    m_coalesce->setInterval(0);
    connect(m_coalesce, &QTimer::timeout, this, &HomepageView::applyPending);
    m_tourStart = m_clock.createTimer(this);
    m_tourStart->setSingleShot(true);
    connect(m_tourStart, &ClockTimer::timeout, this, &HomepageView::startTour);
    m_peekPreparation = new QTimer(this);
    m_peekPreparation->setSingleShot(true);
    connect(m_peekPreparation, &QTimer::timeout, this, &HomepageView::preparePeekPanel);

    buildPage();
    connectStore();
    connect(&m_selection, &BoardSelection::activeChanged, this, [this] {
        setDeleteKey(m_selection.active());
        m_bar->setVisible(m_selection.active());
        m_bar->refresh();
        placeLayers();
    });
    connect(&m_settings, &Settings::valueChanged, this, &HomepageView::onSettingChanged);
    // The first pass runs when the board is first shown.
    m_pending = All;
}

HomepageView::~HomepageView()
{
    setDeleteKey(false);
}

void HomepageView::buildPage()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ThinScrollBars::apply(m_scroll);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);

    auto *holder = new QWidget(m_scroll);
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    m_page = new PageColumn(holder);
    auto *column = new QVBoxLayout(m_page);
    column->setContentsMargins(28, 18, 28, 60);
    column->setSpacing(18);
    // Stretches on both sides centre the column; the column itself must get
    // no alignment, or the scroll area would ask its height for the whole
    // viewport's width, where the grids fit more columns and need less.
    centre->addStretch(1);
    centre->addWidget(m_page);
    centre->addStretch(1);
    m_scroll->setWidget(holder);

    const auto filter = [this] {
        return m_homeFilter;
    };
    m_header = new BoardHeader(
            m_context, filter, [this](const NoteFilter &f) { setHomeFilter(f); }, m_page);
    m_results = new BoardResults(m_context, filter, m_page);
    m_tiles = new BoardToolTiles(m_context, m_services, m_page);
    m_resume = new BoardResumeStrip(m_context, m_page);
    m_panels = new BoardPanels(m_context, m_page);
    m_sections = new BoardSections(m_context, m_page);
    m_footer = new BoardFooter(m_context, new SyncStatusLine(m_store, m_clock), m_page);
    for (QWidget *block : std::initializer_list<QWidget *>{m_header, m_results, m_tiles, m_resume,
                                                           m_panels, m_sections, m_footer})
        column->addWidget(block);
    column->addStretch(1);
    // F6 walks the header, the panels and the sections.
    for (QWidget *part : std::initializer_list<QWidget *>{m_header, m_panels, m_sections})
        KeyRegions::mark(part);

    connect(m_header, &BoardHeader::newNoteClicked, this, [this] { newNote(std::nullopt); });
    connect(m_header, &BoardHeader::newFolderClicked, this, &HomepageView::newFolder);
    connect(m_header, &BoardHeader::newSectionClicked, this, &HomepageView::newSection);
    connect(m_header, &BoardHeader::filterRowChanged, this, [this] { schedule(ModePart); });
    connect(m_sections, &BoardSections::collapseToggled, this, &HomepageView::toggleCollapsed);
    connect(m_sections, &BoardSections::showAllToggled, this, [this](const QUuid &id) {
        if (!m_allFolders.remove(id))
            m_allFolders.insert(id);
        schedule(SectionsPart);
    });
    connect(m_sections, &BoardSections::renameRequested, this, [this](const QUuid &id) {
        const std::optional<Notebook> section = m_store.section(id);
        setRenaming(Renaming{Renaming::Kind::Section, id}, section ? section->name : QString());
    });
    connect(m_sections, &BoardSections::folderDeleteRequested, this, &HomepageView::deleteFolder);
    connect(m_sections, &BoardSections::newNoteRequested, this,
            [this](const QUuid &folderID) { newNote(folderID); });
    connect(m_footer, &BoardFooter::trashClicked, this, &HomepageView::showTrash);
    connect(m_footer, &BoardFooter::settingsClicked, this, [this] {
        if (m_services.openSettings)
            m_services.openSettings();
    });

    m_bar = new BoardSelectionBar(m_context, this);
    m_bar->hide();
    KeyRegions::mark(m_bar);
    connect(m_bar, &BoardSelectionBar::deleteRequested, this, &HomepageView::askBulkDelete);
    connect(m_bar, &BoardSelectionBar::moveRequested, this, &HomepageView::moveSelection);

    m_tour = new TourOverlay(this);
    m_tour->hide();
    connect(m_tour, &TourOverlay::back, this, [this] { moveTour(-1); });
    connect(m_tour, &TourOverlay::next, this, [this] { moveTour(1); });
    connect(m_tour, &TourOverlay::skip, this, &HomepageView::endTour);
}

void HomepageView::connectStore()
{
    // Every notice only marks what it touches; one pass follows when the
    // event loop runs, so a burst of changes costs one update.
    // The tally records the changed notes itself, to read them when asked.
    connect(&m_store, &Store::notesUpdated, this, [this] {
        schedule(HeaderPart | ResultsPart | ResumePart | PanelsPart | SectionNotesPart
                 | FooterPart);
    });
    // Note cards name their folder: a renamed folder shows in the latest
    // notes and the results too.
    connect(&m_store, &Store::foldersChanged, this,
            [this] { schedule(HeaderPart | ResultsPart | ResumePart | SectionsPart); });
    connect(&m_store, &Store::sectionsChanged, this,
            [this] { schedule(HeaderPart | SectionsPart); });
    connect(&m_store, &Store::trashChanged, this, [this] { schedule(FooterPart); });
    connect(&m_store, &Store::searchTextChanged, this,
            [this] { schedule(HeaderPart | ResultsPart | ModePart); });
    // The quick look's kept rows note which notes changed, for when it
    // opens again.
    connect(&m_store, &Store::notesUpdated, this,
            [this](const NotesChange &change) { m_peekRows.follow(m_store, change); });
}

void HomepageView::schedule(unsigned parts)
{
    m_pending |= parts;
    // The quick look is readied only once the board stands idle: a change
    // shown meanwhile (a key typed into the search) waits it out again, and
    // the readying starts over.
    if (m_peekPreparation->isActive())
        startPeekPreparation(std::max(m_peekPreparation->interval(), peekPrepareDelayMs));
    // A hidden board only keeps count; it catches up once when shown.
    if (isVisible() && !m_coalesce->isActive())
        m_coalesce->start();
}

void HomepageView::toolCountsChanged()
{
    schedule(TilesPart);
}

void HomepageView::flush()
{
    m_coalesce->stop();
    applyPending();
}

bool HomepageView::showsResults() const
{
    return !BoardRules::trimmedQuery(m_store.searchText()).isEmpty() || m_homeFilter.isActive();
}

void HomepageView::applyPending()
{
    const unsigned parts = m_pending;
    m_pending = 0;
    const bool results = showsResults();
    if (parts & HeaderPart)
        m_header->refresh();
    // The hidden half of the page waits until it is shown again.
    if (results) {
        // Results about to be shown are refreshed as they show.
        const bool shownNext = (parts & ModePart) && m_results->isHidden();
        if ((parts & ResultsPart) && !shownNext)
            m_results->refresh();
        m_pending |= parts & boardParts;
    } else {
        if (parts & TilesPart)
            m_tiles->refresh();
        if (parts & ResumePart)
            m_resume->refresh();
        if (parts & PanelsPart)
            m_panels->refresh();
        // Changed notes refill only the cards of their folders.
        if (parts & (SectionsPart | SectionNotesPart)) {
            const BoardTally::Touched touched = m_tally.takeTouched();
            if ((parts & SectionsPart) || !m_sections->refreshNotes(touched))
                m_sections->refresh(collapsed(), m_settings.boolValue(BoardKeys::detailed, true),
                                    m_allFolders);
        }
        if (parts & FooterPart)
            m_footer->refresh();
        m_pending |= parts & ResultsPart;
    }
    if (parts & ModePart)
        updateMode(!(parts & HeaderPart));
}

void HomepageView::updateMode(bool refreshHeader)
{
    const bool results = showsResults();
    if (results && m_results->isHidden())
        m_results->refresh();
    m_results->setVisible(results);
    const bool wasHidden = m_panels->isHidden();
    for (QWidget *block : std::initializer_list<QWidget *>{m_tiles, m_panels, m_sections, m_footer})
        block->setVisible(!results);
    if (results)
        m_resume->hide();
    if (!results && wasHidden) {
        // Back from the results: bring the board up to date at once.
        const unsigned waiting = m_pending | boardParts;
        m_pending = waiting & ~ModePart;
        applyPending();
    } else if (!results) {
        m_resume->setVisible(!m_resume->visibleCards().isEmpty());
    }
    if (refreshHeader)
        m_header->refresh();
}

void HomepageView::openPeek(const HomePeek &peek)
{
    if (peek.noteID)
        m_store.setSelectedNoteID(*peek.noteID);
    m_peek = peek;
    showPeekPanel();
}

void HomepageView::closePeek()
{
    const bool wasOpen = m_peek.has_value();
    m_peek.reset();
    showPeekPanel();
    if (wasOpen)
        schedulePeekPreparation();
}

HomePeekPanel *HomepageView::peekPanel() const
{
    return m_peek ? m_peekPanel.data() : nullptr;
}

HomePeekPanel *HomepageView::keptPeekPanel()
{
    if (!m_peekPanel) {
        m_peekPanel = new HomePeekPanel(
                m_context, m_services,
                [this](std::optional<HomePeek> peek) {
                    if (peek)
                        openPeek(*peek);
                    else
                        closePeek();
                },
                this, &m_peekRows);
        m_peekPanel->hide();
        connect(m_peekPanel, &HomePeekPanel::preparationWanted, this,
                &HomepageView::schedulePeekPreparation);
    }
    return m_peekPanel;
}

void HomepageView::schedulePeekPreparation()
{
    if (isVisible())
        startPeekPreparation(peekPrepareDelayMs);
}

void HomepageView::startPeekPreparation(int delayMs)
{
    m_peekStep = PeekStep::Backdrop;
    m_peekPreparation->start(delayMs);
}

void HomepageView::showPeekPanel()
{
    // The panel is kept when closed, its editor with it, so that the next
    // peek only switches that editor to its note.
    if (!m_peek) {
        if (m_peekPanel && !m_peekPanel->isHidden()) {
            m_peekPanel->hide();
            m_peekPanel->park();
        }
        return;
    }
    HomePeekPanel *panel = keptPeekPanel();
    if (panel->isHidden()) {
        placeLayers();
        panel->show();
        panel->setFocus();
    }
    // The panel may change the peek again while it settles (it selects the
    // first note of a new list), so the board's value is read afterwards.
    const HomePeek peek = *m_peek;
    panel->setPeek(peek);
}

void HomepageView::preparePeekPanel()
{
    const PeekStep step = std::exchange(m_peekStep, PeekStep::Backdrop);
    if (!isVisible() || m_peek)
        return;
    HomePeekPanel *panel = keptPeekPanel();
    // "Tutte le note" is the longest list it opens on, and its search the
    // one that looks through the most notes.
    const PeekSource all = PeekSource::list(SidebarItem::all());
    switch (step) {
    case PeekStep::Backdrop:
        panel->prepareBackdrop(width());
        m_peekStep = PeekStep::Rows;
        break;
    case PeekStep::Rows:
        m_peekRows.prepare(m_store, all);
        m_peekStep = PeekStep::Measures;
        break;
    case PeekStep::Measures:
        panel->prepareRows(all);
        m_peekStep = PeekStep::Search;
        break;
    case PeekStep::Search:
        m_store.prepareSearch();
        m_peekStep = m_peekEditorPrepared ? PeekStep::Opening : PeekStep::Links;
        break;
    case PeekStep::Links:
        // The editor's links panel reads the link index, whose start in a
        // large library is a step of its own.
        m_store.prepareLinks();
        m_peekStep = PeekStep::Editor;
        break;
    case PeekStep::Editor: // before the first opening is readied in it
        m_peekEditorPrepared = true;
        panel->prepareEditor();
        m_peekStep = PeekStep::Opening;
        break;
    case PeekStep::Opening:
        panel->setGeometry(peekArea());
        m_peekStep = panel->prepareOpening(all) ? PeekStep::Opening : PeekStep::Drawing;
        break;
    case PeekStep::Drawing:
        if (!panel->drawAheadPart())
            return;
        m_peekStep = PeekStep::Drawing;
        break;
    }
    m_peekPreparation->start(peekPrepareStepPauseMs);
}

QSet<QString> HomepageView::collapsed() const
{
    return BoardRules::parseCollapsed(m_settings.stringValue(BoardKeys::collapsed));
}

void HomepageView::toggleCollapsed(const QUuid &sectionID)
{
    m_settings.setString(
            BoardKeys::collapsed,
            BoardRules::toggledCollapsed(m_settings.stringValue(BoardKeys::collapsed), sectionID));
}

void HomepageView::setHomeFilter(const NoteFilter &filter)
{
    m_homeFilter = filter;
    schedule(HeaderPart | ResultsPart | ModePart);
}

void HomepageView::onSettingChanged(const QString &key)
{
    if (key == BoardKeys::detailed || key == BoardKeys::collapsed)
        schedule(SectionsPart);
    else if (key == BoardKeys::tourDone && !m_settings.boolValue(BoardKeys::tourDone)
             && isVisible())
        startTour();
}

void HomepageView::startTour()
{
    if (m_tourStep)
        return;
    closePeek();
    m_store.setSearchText(QString());
    m_homeFilter = NoteFilter();
    m_header->setShowFilters(m_header->showFilters());
    flush();
    updateMode();
    m_scroll->verticalScrollBar()->setValue(0);
    m_tourStep = TourStep::Welcome;
    showTourStep();
}

void HomepageView::moveTour(int offset)
{
    if (!m_tourStep)
        return;
    const std::optional<TourStep> next = Tour::moved(*m_tourStep, offset);
    if (!next) {
        endTour();
        return;
    }
    m_tourStep = next;
    scrollToStep(*next);
    showTourStep();
}

void HomepageView::endTour()
{
    m_tourStep.reset();
    m_tour->hide();
    m_settings.setBool(BoardKeys::tourDone, true);
}

void HomepageView::scrollToStep(TourStep step)
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    if (Tour::scrollsToTop(step)) {
        bar->setValue(0);
        return;
    }
    const std::optional<QRectF> target = tourTarget(step);
    if (!target)
        return;
    const QRectF inPage = target->translated(0, bar->value() - m_scroll->viewport()->y());
    const int viewport = m_scroll->viewport()->height();
    const int value = step == TourStep::Board ? qRound(inPage.top())
                                              : qRound(inPage.center().y() - viewport / 2.0);
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}

std::optional<QRectF> HomepageView::tourTarget(TourStep step) const
{
    QWidget *anchor = nullptr;
    switch (step) {
    case TourStep::Create:
        anchor = m_header->createRow();
        break;
    case TourStep::Search:
        anchor = m_header->controlRow();
        break;
    case TourStep::Tools:
        anchor = m_tiles;
        break;
    case TourStep::Resume:
        anchor = m_resume;
        break;
    case TourStep::Panels:
        anchor = m_panels;
        break;
    case TourStep::Board:
        anchor = m_sections->firstBlock();
        break;
    default:
        break;
    }
    if (!anchor || !anchor->isVisibleTo(this))
        return std::nullopt;
    return QRectF(QRect(anchor->mapTo(this, QPoint(0, 0)), anchor->size()));
}

void HomepageView::showTourStep()
{
    if (!m_tourStep) {
        m_tour->hide();
        return;
    }
    m_tour->setGeometry(m_scroll->geometry());
    std::optional<QRectF> target =
            Tour::scrollsToTop(*m_tourStep) ? std::nullopt : tourTarget(*m_tourStep);
    if (target)
        target = target->translated(-m_scroll->x(), -m_scroll->y());
    m_tour->showStep(*m_tourStep, target);
    if (m_peekPanel)
        m_peekPanel->raise();
}

void HomepageView::resetViewState()
{
    setDeleteKey(false);
    m_selection.end();
    m_tourStart->stop();
    m_tourStep.reset();
    m_tour->hide();
    m_peek.reset();
    showPeekPanel();
    m_homeFilter = NoteFilter();
    m_header->setShowFilters(false);
    if (m_panels->expanded()) {
        m_panels->collapse();
        schedule(PanelsPart); // drawn folded when the board is shown again
    }
    m_allFolders.clear();
    m_renaming.reset();
    if (m_dialog)
        m_dialog->close();
    m_bulkDelete = false;
}

void HomepageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The header's greeting and date follow the clock. What changed while
    // the board was away was marked as it happened, and the cards work out
    // their dates as they are drawn: nothing else is looked at again.
    schedule(HeaderPart);
    // The first showing fills the board at once, and lays it out, before
    // its first paint: filled after that paint, its blocks would be drawn
    // once half laid out and again in place.
    if (!std::exchange(m_shownBefore, true)) {
        flush();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // The tour starts by itself until it was finished or skipped once; the
    // wait dies with the board's time on screen.
    if (!m_settings.boolValue(BoardKeys::tourDone) && !m_tourStep)
        m_tourStart->start(tourDelayMs);
    // The quick look is readied while the board stands idle, before it is
    // wanted.
    if (!m_peekPanel || !m_peekPanel->preparedSource())
        startPeekPreparation(peekPrepareOnShowDelayMs);
}

void HomepageView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return; // the window was minimised, the board stays
    resetViewState();
}

void HomepageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The column takes the whole width up to its maximum, whatever it shows.
    const int room =
            width()
            - (m_scroll->verticalScrollBar()->isVisible() ? m_scroll->verticalScrollBar()->width()
                                                          : 0);
    m_page->setFixedWidth(std::clamp(room, 0, pageMaxWidth));
    placeLayers();
}

int HomepageView::barInset() const
{
    return m_bar->isHidden() ? 0 : m_bar->sizeHint().height() + selectionBarGap;
}

QRect HomepageView::peekArea() const
{
    return rect().adjusted(0, 0, 0, -barInset());
}

void HomepageView::placeLayers()
{
    // The selection bar has a band of its own at the bottom: the page and
    // the quick look end above it instead of running under it.
    const int inset = barInset();
    if (layout()->contentsMargins().bottom() != inset) {
        layout()->setContentsMargins(0, 0, 0, inset);
        layout()->activate();
    }
    if (inset > 0) {
        const int width =
                std::min(selectionBarMaxWidth, this->width()) - 2 * selectionBarSideMargin;
        const int height = inset - selectionBarGap;
        m_bar->setGeometry((this->width() - width) / 2, this->height() - height - selectionBarGap,
                           width, height);
        m_bar->raise();
    }
    if (m_tourStep)
        showTourStep();
    if (m_peekPanel) {
        m_peekPanel->setGeometry(peekArea());
        m_peekPanel->raise();
    }
}

void HomepageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PaletteEnvironment::of(this).background);
}
