#include "app/ContentView.h"

#include "app/KeysOnHold.h"
#include "app/Navigation.h"
#include "app/PlaceholderPage.h"
#include "app/QuietWatch.h"
#include "app/SelectionSummary.h"
#include "app/WelcomeView.h"
#include "appearance/Animations.h"
#include "appearance/Brand.h"
#include "appearance/ColumnGrip.h"
#include "appearance/ColumnRule.h"
#include "appearance/KeyRegions.h"
#include "appearance/LetGo.h"
#include "appearance/ReadingOrder.h"
#include "appearance/ShowingAhead.h"
#include "appearance/Theme.h"
#include "platform/Clock.h"
#include "settings/SyncStatusLine.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVariantAnimation>

#include <utility>

namespace {

QWidget *hosted(const std::function<QWidget *(QWidget *)> &builder, const QString &name,
                const QString &description, QWidget *parent)
{
    if (builder)
        return builder(parent);
    return new PlaceholderPage(name, description, parent);
}

// Until the sidebar is built, its place keeps the sidebar's bottom bar with
// the storage status line.
QWidget *sidebarPlaceholder(Store &store, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PlaceholderPage(QStringLiteral("SidebarView"),
                                          QCoreApplication::translate(
                                                  "ContentView",
                                                  "La barra laterale con sezioni, cartelle e tag."),
                                          column),
                      1);
    auto *bottomBar = new QHBoxLayout;
    bottomBar->setContentsMargins(12, 6, 12, 8);
    bottomBar->addWidget(new SyncStatusLine(store, Clock::system(), column));
    layout->addLayout(bottomBar);
    return column;
}

} // namespace

SingleNoteDetail::SingleNoteDetail(Store &store, const ShellServices &services, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_services(services)
    , m_stack(new QStackedWidget(this))
    , m_welcome(new EmptyDetailView(store, services, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    m_stack->addWidget(m_welcome);
    connect(&m_store, &Store::selectedNoteIDChanged, this, &SingleNoteDetail::refresh);
    // A note changed in place stays where it is; the editor shows its edits.
    connect(&m_store, &Store::notesUpdated, this, [this](const NotesChange &change) {
        if (change.kind != NotesChange::Kind::Updated)
            refresh();
    });
    refresh();
}

bool SingleNoteDetail::showsWelcome() const
{
    return m_stack->currentWidget() == m_welcome;
}

void SingleNoteDetail::refresh()
{
    const std::optional<QUuid> selected = m_store.selectedNoteID();
    const bool live = selected && m_store.note(*selected);
    if (!live) {
        m_stack->setCurrentWidget(m_welcome);
        return;
    }
    if (m_editorNote != selected) {
        // The editor shows the next note in its own widgets where it can.
        const bool switched = m_editor && m_services.views.switchEditorNote
                              && m_services.views.switchEditorNote(m_editor, *selected);
        if (!switched) {
            // The editor that goes may be the one whose own action (its
            // delete button, a followed link) changed the selection.
            if (m_editor)
                m_stack->removeWidget(m_editor);
            letGo(m_editor);
            m_editor = m_services.views.editor
                               ? m_services.views.editor(*selected, {}, true, m_stack)
                               : new PlaceholderPage(
                                       QStringLiteral("EditorView"),
                                       tr("L'editor della nota selezionata si apre qui."), m_stack);
            m_stack->addWidget(m_editor);
        }
        m_editorNote = selected;
    }
    m_stack->setCurrentWidget(m_editor);
}

ContentView::ContentView(Navigation &navigation, QWidget *parent)
    : QWidget(parent)
    , m_navigation(navigation)
    , m_store(navigation.store())
    , m_services(navigation.services())
    , m_split(new QSplitter(Qt::Horizontal, this))
    , m_pages(new QStackedWidget(this))
    , m_heldKeys(new KeysOnHold(this))
{
    setMinimumSize(900, 560);
    // The background fills the whole view: nothing beneath it is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_split);

    m_sidebar = m_services.views.sidebar ? m_services.views.sidebar(m_split)
                                         : sidebarPlaceholder(m_store, m_split);
    m_sidebar->setMinimumWidth(sidebarMinWidth);
    KeyRegions::mark(m_sidebar);
    KeyRegions::mark(m_pages);
    m_sidebar->setMaximumWidth(sidebarMaxWidth);
    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_pages);
    m_split->setCollapsible(0, true);
    m_split->setCollapsible(1, false);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({sidebarIdealWidth, 1000});
    m_split->setHandleWidth(1);
    // Dragging the column shut hides the sidebar the way the toolbar does.
    connect(m_split, &QSplitter::splitterMoved, this, [this] {
        if (m_split->sizes().value(0) == 0 && m_navigation.sidebarColumnShown())
            m_navigation.requestSidebar(false);
    });

    // Only the page shown first is built now; the others when first shown,
    // or one per turn of the event loop once asked to (buildSparePages).
    m_pageBuilder = new QTimer(this);
    m_pageBuilder->setSingleShot(true);
    connect(m_pageBuilder, &QTimer::timeout, this, &ContentView::buildNextPage);

    connect(&m_navigation, &Navigation::layoutChanged, this, &ContentView::refresh);
    refresh();
}

void ContentView::buildSparePages()
{
    m_sparesAsked = true;
    // Not in the turn that tells the first screen stands: other work
    // waiting for that moment goes first.
    if (!m_pageBuilder->isActive())
        m_pageBuilder->start(0);
}

void ContentView::buildNextPage()
{
    // The page the user waits for comes first, a step per turn, and shows
    // in a turn of its own; then, once asked for, the pages not shown yet,
    // a step every sparePageGapMs.
    if (m_comingMode) {
        if (builtPage(*m_comingMode)) {
            m_comingMode.reset();
            refresh();
        } else {
            buildStep(*m_comingMode);
        }
        if (m_comingMode || m_sparesAsked)
            m_pageBuilder->start(m_comingMode ? 0 : sparePageGapMs);
        return;
    }
    if (!m_sparesAsked)
        return;
    for (HomeMode mode : homeModes.all()) {
        if (!builtPage(mode)) {
            buildStep(mode);
            m_pageBuilder->start(sparePageGapMs);
            return;
        }
    }
    QuietWatch::whenQuiet(picturesDelayMs, this, [this] { preparePictures(); });
}

bool ContentView::buildStep(HomeMode mode)
{
    if (builtPage(mode))
        return true;
    // The note list reads the store's list as it is built: over a large
    // library that list is a pass over every note, made in a turn of its
    // own. A list the store does not keep (one that moves with time) is not
    // asked twice. The note list itself is built in a turn of its own too,
    // before the rest of its page.
    if (mode == HomeMode::Notes && !m_noteListAsked && !m_store.noteListKept()) {
        m_store.filteredNoteIDs();
        m_noteListAsked = true;
        return false;
    }
    if (mode == HomeMode::Notes && !m_spareNoteList) {
        m_spareNoteList = buildNoteList(m_pages);
        m_spareNoteList->hide();
        return false;
    }
    page(mode);
    return true;
}

QWidget *ContentView::groundPage()
{
    // Draws nothing: the view's background shows through, as the page's
    // fade shows it at its first step.
    if (!m_ground) {
        m_ground = new QWidget(m_pages);
        m_pages->addWidget(m_ground);
    }
    return m_ground;
}

void ContentView::preparePictures()
{
    const bool dark = PaletteEnvironment::of(this).isDark;
    const qreal pixelRatio = devicePixelRatioF();
    BrandArt::prepare(this);
    QTimer::singleShot(0, this, [pixelRatio, dark] { HomeWelcome::prepare(pixelRatio, dark); });
    QTimer::singleShot(0, this, [this] { prepareNotesPage(); });
}

void ContentView::prepareNotesPage()
{
    QWidget *notes = builtPage(HomeMode::Notes);
    if (!notes || notes->isVisible())
        return;
    // The notes page shows with the sidebar column beside it unless the
    // user keeps it hidden; shown for the first time, the column takes its
    // ideal width.
    const bool sidebarComes =
            !m_sidebar->isVisible() && !m_store.focusMode() && !m_navigation.sidebarHidden();
    QSize size = m_pages->size();
    if (sidebarComes)
        size.setWidth(m_split->width() - sidebarIdealWidth - m_split->handleWidth());
    QList<ShowingAhead::Showing> showings{{notes, size}};
    if (sidebarComes)
        showings.append({m_sidebar, QSize(sidebarIdealWidth, m_pages->height())});
    ShowingAhead::prepare(window(), showings);
}

QWidget *ContentView::builtPage(HomeMode mode) const
{
    for (int i = 0; i < m_pages->count(); ++i) {
        if (m_pages->widget(i)->property("homeMode").toString() == homeModes.raw(mode))
            return m_pages->widget(i);
    }
    return nullptr;
}

QWidget *ContentView::buildPage(HomeMode mode)
{
    QWidget *page = nullptr;
    switch (mode) {
    case HomeMode::Home: {
        HomepageActions actions{
                [this](const QUuid &id) { m_navigation.openNote(id); },
                [this](const SidebarItem &item) { m_navigation.openList(item); },
                [this] { m_navigation.openCanva(); },
                [this] { m_navigation.openPDF(); },
                [this] { m_navigation.openTodos(); },
                [this](const QUuid &id) { m_navigation.openCanvaDoc(id); },
                [this](const QUuid &id) { m_navigation.openPDFDoc(id); },
        };
        page = m_services.views.homepage
                       ? m_services.views.homepage(actions, m_pages)
                       : new PlaceholderPage(QStringLiteral("HomepageView"),
                                             tr("La bacheca con sezioni, cartelle e note recenti."),
                                             m_pages);
        break;
    }
    case HomeMode::Dashboard:
        page = m_services.views.dashboard
                       ? m_services.views.dashboard(
                               [this](const QUuid &id) { m_navigation.openNote(id); }, m_pages)
                       : new PlaceholderPage(QStringLiteral("DashboardView"),
                                             tr("I numeri delle tue note."), m_pages);
        break;
    case HomeMode::Canva:
        page = m_services.views.canvaHome ? m_services.views.canvaHome(
                       [this](const QUuid &id) { m_navigation.openBeside(PaneItem::canva(id)); },
                       m_pages)
                                          : new PlaceholderPage(
                                                  QStringLiteral("CanvaHome"),
                                                  tr("La lavagna con i tuoi disegni."), m_pages);
        break;
    case HomeMode::Pdf:
        page = m_services.views.pdfHome ? m_services.views.pdfHome(
                       [this](const QUuid &id) { m_navigation.openBeside(PaneItem::pdf(id)); },
                       m_pages)
                                        : new PlaceholderPage(
                                                QStringLiteral("PDFHome"),
                                                tr("La libreria dei PDF e il lettore."), m_pages);
        break;
    case HomeMode::Notes:
        page = buildNotesPage();
        break;
    }
    page->setProperty("homeMode", homeModes.raw(mode));
    return page;
}

QWidget *ContentView::buildNoteList(QWidget *parent)
{
    return hosted(m_services.views.noteList, QStringLiteral("NoteListView"),
                  tr("L'elenco delle note della selezione."), parent);
}

QWidget *ContentView::buildNotesPage()
{
    auto *page = new QWidget(m_pages);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_noteList = m_spareNoteList ? std::exchange(m_spareNoteList, nullptr) : buildNoteList(page);
    m_chosenListWidth = std::max(noteListWidth,
                                 m_navigation.settings().intValue(noteListWidthKey, noteListWidth));
    m_noteList->setFixedWidth(listWidth());
    m_rule = new ColumnRule(page);
    m_notesDetail = new QStackedWidget(page);
    KeyRegions::mark(m_noteList);
    KeyRegions::mark(m_notesDetail);
    m_summary = new SelectionSummary(m_store, m_navigation.settings(), m_notesDetail);
    m_detailArea = m_services.views.noteDetailArea
                           ? m_services.views.noteDetailArea(m_notesDetail)
                           : new SingleNoteDetail(m_store, m_services, m_notesDetail);
    m_notesDetail->addWidget(m_detailArea);
    m_notesDetail->addWidget(m_summary);
    row->addWidget(m_noteList);
    row->addWidget(m_rule);
    row->addWidget(m_notesDetail, 1);
    // A narrower window narrows a widened list, down to its least width.
    page->installEventFilter(this);
    auto *grip = new ColumnGrip(m_rule, m_noteList);
    connect(grip, &ColumnGrip::widthRequested, this,
            [this](int width) { setListWidth(width, false); });
    connect(grip, &ColumnGrip::widthChosen, this, [this](int width) { setListWidth(width, true); });

    // The list slides in from the leading edge and out again.
    m_listSlide = new QVariantAnimation(this);
    connect(m_listSlide, &QVariantAnimation::valueChanged, this,
            // The spring overshoots below zero on its way out.
            [this](const QVariant &value) { m_noteList->setFixedWidth(qMax(0, value.toInt())); });
    connect(m_listSlide, &QVariantAnimation::finished, this, [this] {
        m_noteList->setVisible(m_listShown);
        m_noteList->setFixedWidth(listWidth());
    });
    m_listShown = m_navigation.noteListShown();
    m_noteList->setVisible(m_listShown);
    m_rule->setVisible(m_listShown);
    showNotesDetail();
    return page;
}

QWidget *ContentView::page(HomeMode mode)
{
    if (QWidget *built = builtPage(mode))
        return built;
    // A page's builders may change what the window shows (the split panes
    // let go of items that are gone): the layout follows once the page is
    // whole and in place, never while it is half built.
    QWidget *built = nullptr;
    {
        const QScopedValueRollback building(m_building, true);
        built = buildPage(mode);
        m_pages->addWidget(built);
    }
    if (std::exchange(m_refreshWanted, false))
        QMetaObject::invokeMethod(this, &ContentView::refresh, Qt::QueuedConnection);
    return built;
}

QWidget *ContentView::currentPage() const
{
    return m_pages->currentWidget();
}

QWidget *ContentView::notesDetail() const
{
    return m_notesDetail ? m_notesDetail->currentWidget() : nullptr;
}

void ContentView::refresh()
{
    if (m_building) {
        m_refreshWanted = true;
        return;
    }
    const HomeMode mode = m_navigation.homeMode();
    const bool sidebarShown = m_navigation.sidebarColumnShown();
    QWidget *target = builtPage(mode);
    if (!target && mode == HomeMode::Notes && m_shownMode && isVisible()
        && (m_navigation.pageAsked() || m_comingMode == mode)) {
        // The notes page asked for by its key before it was built ahead is
        // built a step per turn of the event loop, so that the window
        // answers between them: the page area shows its ground meanwhile,
        // as the page's fade does at its first step, and the keys typed
        // wait for the page.
        target = groundPage();
        m_heldKeys->hold();
        if (m_comingMode != mode) {
            m_comingMode = mode;
            // The first step waits for the turn that paints the ground: a
            // timer started now would be due in that turn already.
            m_pageBuilder->stop();
            QMetaObject::invokeMethod(
                    this, [this] { m_pageBuilder->start(0); }, Qt::QueuedConnection);
        }
    } else if (!target) {
        target = page(mode);
    }
    const bool switching = m_shownMode.has_value() && m_pages->currentWidget() != target;
    // The page that goes keeps its size while the sidebar column comes or
    // goes beside it, and the page that comes shows at its final size: each
    // is laid out once, if at all.
    QLayout *stack = m_pages->layout();
    if (switching)
        stack->setEnabled(false);
    if (m_sidebar->isVisibleTo(this) != sidebarShown || m_split->sizes().value(0) == 0) {
        m_sidebar->setVisible(sidebarShown);
        if (switching)
            m_split->refresh();
        if (sidebarShown && m_split->sizes().value(0) == 0)
            m_split->setSizes({sidebarIdealWidth, qMax(1, width() - sidebarIdealWidth)});
    }

    if (m_shownMode != mode || switching) {
        m_shownMode = mode;
        if (switching)
            target->setGeometry(m_pages->contentsRect());
        m_pages->setCurrentWidget(target);
        if (switching) {
            stack->setEnabled(true);
            stack->invalidate();
        }
        if (switching && target != m_ground) {
            fadeIn(target);
            // The keys that followed into the page land on its first
            // control rather than on the area it scrolls in.
            ReadingOrder::settleFocus(target);
        }
    }
    if (target != m_ground)
        m_heldKeys->releaseLater();

    if (!m_noteList)
        return; // the notes page is laid out as it is built
    showNoteList(m_navigation.noteListShown());
    showNotesDetail();
}

// The selection's summary while several notes are chosen, else the note.
void ContentView::showNotesDetail()
{
    m_notesDetail->setCurrentWidget(m_navigation.showsSelectionSummary()
                                            ? static_cast<QWidget *>(m_summary)
                                            : m_detailArea);
}

void ContentView::showNoteList(bool shown)
{
    if (shown == m_listShown && m_noteList->isVisibleTo(this) == shown)
        return;
    m_listShown = shown;
    m_rule->setVisible(shown);
    m_listSlide->stop();
    if (!isVisible() || m_pages->currentWidget() != m_noteList->parentWidget()) {
        m_noteList->setVisible(shown);
        m_noteList->setFixedWidth(listWidth());
        return;
    }
    const int from = m_noteList->isVisible() ? m_noteList->width() : 0;
    m_noteList->setVisible(true);
    Animation::apply(*m_listSlide, Animation::plumora(m_navigation.settings()));
    m_listSlide->setStartValue(from);
    m_listSlide->setEndValue(shown ? listWidth() : 0);
    m_listSlide->start();
}

int ContentView::listWidth() const
{
    const QWidget *page = m_noteList ? m_noteList->parentWidget() : nullptr;
    const int room =
            page && page->width() > 0 ? page->width() - noteDetailLeastWidth : noteListWidth;
    return std::max(noteListWidth, std::min(m_chosenListWidth, room));
}

void ContentView::setListWidth(int width, bool keep)
{
    m_chosenListWidth = std::max(noteListWidth, width);
    m_chosenListWidth = listWidth();
    if (m_noteList && m_listSlide->state() != QAbstractAnimation::Running && m_listShown)
        m_noteList->setFixedWidth(m_chosenListWidth);
    if (keep)
        m_navigation.settings().setInt(noteListWidthKey, m_chosenListWidth);
}

bool ContentView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_noteList && watched == m_noteList->parentWidget() && event->type() == QEvent::Resize
        && m_listShown && m_listSlide->state() != QAbstractAnimation::Running
        && m_noteList->width() != listWidth())
        m_noteList->setFixedWidth(listWidth());
    return QWidget::eventFilter(watched, event);
}

void ContentView::fadeIn(QWidget *page)
{
    Animation::fadeInStill(page, PaletteEnvironment::of(this).background,
                           Animation::plumora(m_navigation.settings()));
}

void ContentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PaletteEnvironment::of(this).background);
}
