/*
 * Shows the note list column: header, filter chips, banner, the cards or an empty page, and a bulk
 * bar floating over them. Clicks and keys are turned into calls on the store, whose notices come
 * back to refresh, for the whole column, or to refreshMarks, for the selection alone. The cards
 * ask marks for their state as they are drawn, so check boxes and dots move by changing a few
 * members and repainting. While the column is hidden the model and refresh only note that they are
 * behind, and showEvent catches up, the model first.
 */
#include "notelist/NoteListView.h"

#include "appearance/Animations.h"
#include "appearance/ButtonStyles.h"
#include "appearance/Icons.h"
#include "appearance/KeyRegions.h"
#include "appearance/MoveMenus.h"
#include "appearance/PictureFade.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "appearance/WindowSheet.h"
#include "model/Counts.h"
#include "model/DisplayChoices.h"
#include "notelist/BulkBar.h"
#include "notelist/FilterChips.h"
#include "notelist/NewNoteBanner.h"
#include "notelist/NoteCardList.h"
#include "notelist/NoteListHeader.h"
#include "notelist/NoteListModel.h"
#include "notelist/NoteListTexts.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Wraps a child in a box that carries its margins. The box is what gets shown or hidden, so that a
// hidden row takes its margins away with it and leaves no gap in the column.
QWidget *padded(QWidget *child, int left, int right, int bottom, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(left, 0, right, bottom);
    layout->addWidget(child);
    return box;
}

} // namespace

NoteListView::NoteListView(Store &store, Settings &settings, NoteListServices services,
                           QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_settings(settings)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("NoteListView"));
    setAccessibleName(tr("Elenco delle note"));
    // The column paints all of itself in the list's colour: what lies under
    // it is not drawn first at each frame of the cards' check boxes.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Made before the view connects to the store: slots run in the order they were connected, so
    // on a shared notice the model has its new rows before the view counts them.
    m_model = new NoteListModel(store, settings, this);
    // Until the list is first shown it only notes what it falls behind on.
    m_model->setActive(false);
    // The delegate holds no selection state of its own for the cards: it gets the marks of a note
    // through this callback, by id, so a row that moves keeps its marks.
    m_delegate = new NoteCardDelegate(
            store, settings, [this](const QUuid &id) { return marks(id); }, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new NoteListHeader(store, settings, this);
    column->addWidget(m_header);
    // The chips read and write the filter through the store alone. The view follows by way of
    // noteFilterChanged, as it does for a filter set elsewhere.
    m_chips = new FilterChips(
            store, [&store] { return store.noteFilter(); },
            [&store](const NoteFilter &filter) { store.setNoteFilter(filter); }, this);
    m_chipsRow = padded(m_chips, 12, 12, 8, this);
    column->addWidget(m_chipsRow);
    m_banner = new NewNoteBanner(store, this);
    m_bannerRow = padded(m_banner, 12, 12, 8, this);
    column->addWidget(m_bannerRow);

    m_body = new QStackedWidget(this);
    m_list = new NoteCardList(store, m_model, m_delegate, m_body);
    m_list->setKeyHandler([this](QKeyEvent *event) { return handleKey(event); });
    // F6 comes to the list in its cards.
    KeyRegions::mark(this, m_list);
    m_empty = buildEmptyState();
    m_body->addWidget(m_list);
    m_body->addWidget(m_empty);
    column->addWidget(m_body, 1);

    BulkBar::Actions actions;
    actions.tag = [this] {
        askTag();
    };
    actions.remove = [this](const QList<QUuid> &ids) {
        deleteNotes(ids);
    };
    actions.selectAll = [this] {
        selectAll();
    };
    actions.endSelection = [this] {
        endSelection();
    };
    actions.exportNotes = m_services.exportNotes;
    // A child of the column but in no layout: the bar floats over the cards, and placeBulkBar and
    // slideBulkBar set its geometry by hand.
    m_bulk = new BulkBar(store, settings, actions, this);
    m_bulk->hide();
    m_bulkMotion = new QVariantAnimation(this);
    connect(m_bulkMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // The clamp holds back a spring that overshoots: a value of 1.05 counts as 1, so the bar
        // neither rises above its place nor gets an opacity outside 0 to 1.
        m_bulkShown = std::clamp(value.toReal(), 0.0, 1.0);
        if (auto *fade = qobject_cast<PictureFade *>(m_bulk->graphicsEffect()))
            fade->setOpacity(m_bulkShown);
        slideBulkBar();
    });
    m_checkMotion = new QVariantAnimation(this);
    connect(m_checkMotion, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { slideCheckBoxes(value.toReal()); });
    m_dotMotion = new QVariantAnimation(this);
    connect(m_dotMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_dotShown = value.toReal();
        // Only the card whose dot is moving is drawn again at each step; the others take their dot
        // straight from the selection in marks.
        m_list->updateCard(m_dotNote);
    });
    connect(m_bulkMotion, &QAbstractAnimation::finished, this, [this] {
        // Settled: the bar is drawn plainly again, or is gone.
        m_bulk->setGraphicsEffect(nullptr);
        m_bulk->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        // The bar stays shown all the way down and is hidden only here. The test on m_bulkShown
        // tells the end of a way out from the end of a way in, since both finish here.
        if (m_bulkShown <= 0)
            m_bulk->hide();
    });

    connect(m_list, &NoteCardList::cardClicked, this,
            [this](int row, Qt::KeyboardModifiers modifiers, int clicks) {
                // The row number holds only for this moment, so it is turned into an id at once;
                // what cardTap does may reorder the rows.
                cardTap(m_model->row(row).id, modifiers, clicks);
            });
    // The menus are shown without waiting and keyed by id: an entry may
    // change the rows they were opened from.
    connect(m_list, &NoteCardList::cardMenuRequested, this, [this](int row, const QPoint &at) {
        auto *menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        fillContextMenu(menu, m_model->row(row).id);
        connect(menu, &QMenu::aboutToHide, m_list, &NoteCardList::followPointer);
        menu->popup(at);
    });
    connect(m_list, &NoteCardList::groupMenuRequested, this, [this](int row, const QPoint &at) {
        const QUuid folderID = m_model->row(row).id;
        auto *menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(tr("Apri la cartella"), this, [this, folderID] {
            m_store.setSidebarSelection(SidebarItem::folder(folderID));
        });
        menu->addAction(tr("Modifica cartella…"), this,
                        [this, folderID] { m_store.setFolderSettingsID(folderID); });
        connect(menu, &QMenu::aboutToHide, m_list, &NoteCardList::followPointer);
        menu->popup(at);
    });
    connect(m_header, &NoteListHeader::filterToggled, this, [this] {
        m_showFilters = !m_showFilters;
        refresh();
    });
    connect(m_header, &NoteListHeader::selectToggled, this, [this] {
        // The button starts the mode only when there is neither a mode nor a selection. With notes
        // already checked, for instance by Ctrl and click, it ends the selection instead.
        if (!m_selecting && m_store.multiSelection().isEmpty()) {
            m_selecting = true;
            refreshMarks();
        } else {
            endSelection();
        }
    });

    // The model sets its note ids and its sub-folder flag before it tells of rows added or
    // removed, so refresh already reads the new count. A moved row changes no count and needs no
    // refresh.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &NoteListView::refresh);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &NoteListView::refresh);
    connect(&store, &Store::sidebarSelectionChanged, this, [this] {
        // The selection belongs to the scope it was made in, so it ends before the header and the
        // list are shown for the new one.
        endSelection();
        refresh();
        m_list->scrollToTop();
    });
    // These notices change marks, not rows: the cards are only repainted, with no new layout and
    // no look at the chips or the empty page.
    for (const auto signal :
         {&Store::multiSelectionChanged, &Store::selectedNoteIDChanged, &Store::splitOpenChanged,
          &Store::splitItemChanged, &Store::primaryItemChanged, &Store::activePaneChanged})
        connect(&store, signal, this, &NoteListView::refreshMarks);
    for (const auto signal : {&Store::searchTextChanged, &Store::noteFilterChanged,
                              &Store::foldersChanged, &Store::sectionsChanged})
        connect(&store, signal, this, &NoteListView::refresh);
    // A typed key changes a note's texts alone: the header, the chips and the
    // empty state stand as they were unless the list grew or shrank. The
    // model, made first, has already taken the change in.
    connect(&store, &Store::notesUpdated, this, [this](const NotesChange &change) {
        if (!change.textsOnly || m_model->noteIDs().size() != m_shownCount
            || m_model->hasSubfolders() != m_shownSubfolders)
            refresh();
    });
    // The window's search field, once it has the focus, shows the chips.
    m_focusWatch =
            connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
                const bool searching =
                        now && now->objectName() == searchFieldName && now->window() == window();
                if (searching == m_searching)
                    return;
                m_searching = searching;
                refresh();
            });
    connect(&settings, &Settings::valueChanged, this, [this](const QString &key) {
        // These two settings have the cards laid out again and then painted. A new note order
        // needs no layout here, because the model listens to the same key and reorders its rows;
        // refresh then brings the header up to date.
        if (key == QLatin1String("compactList") || key == QLatin1String("showPreview")) {
            m_list->doItemsLayout();
            m_list->viewport()->update();
        } else if (key == DisplayChoices::noteOrderKey || key == DisplayChoices::fontStyleKey) {
            refresh();
        }
    });
    // The column is not visible yet, so this only sets m_refreshBehind; the first real refresh
    // runs from showEvent.
    refresh();
}

// The connection is cut by hand because the base class destructors would cut it too late:
// QWidget's can still move the focus, and the lambda would then run on a view whose own members
// are gone.
NoteListView::~NoteListView()
{
    disconnect(m_focusWatch);
}

// Needs m_body, which is the page's parent. The texts and the icon stay blank here, since refresh
// fills them for the scope at hand. The bottom margin of 40 between two equal stretches puts the
// content 20 above the middle.
QWidget *NoteListView::buildEmptyState()
{
    auto *page = new QWidget(m_body);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 40);
    layout->setSpacing(12);
    layout->addStretch(1);
    m_emptyIcon = new QLabel(page);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    m_emptyText = new QLabel(page);
    m_emptyText->setTextFormat(Qt::PlainText);
    m_emptyText->setAlignment(Qt::AlignCenter);
    auto *write = new CozyButton(tr("Scrivi una nota"), page);
    connect(write, &QAbstractButton::clicked, this, [this] { m_store.newNote(); });
    m_emptyButton = write;
    layout->addWidget(m_emptyIcon);
    layout->addWidget(m_emptyText);
    layout->addWidget(write, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

// Brings the whole column in line with the model and the store. It may be called at any time and
// as often as wanted, since it reads everything anew and keeps only the shown count and sub-folder
// flag, with which the notesUpdated handler decides whether a typed key needs a refresh at all.
void NoteListView::refresh()
{
    // A list off screen is brought up to date when it is shown again.
    if (!isVisible()) {
        m_refreshBehind = true;
        return;
    }
    m_refreshBehind = false;
    const Palette palette = PaletteEnvironment::of(this);
    const int count = int(m_model->noteIDs().size());
    m_shownCount = count;
    m_shownSubfolders = m_model->hasSubfolders();
    const std::optional<SidebarItem> scope = m_store.sidebarSelection();
    const bool isRecent = scope && scope->kind == SidebarItem::Kind::Recent;
    const bool isUnfiled = scope && scope->kind == SidebarItem::Kind::Unfiled;
    const bool searching = !m_store.searchText().isEmpty();
    const bool filterActive = m_store.noteFilter().isActive();

    m_header->refresh(count, m_selecting, m_showFilters);
    const bool chipsBefore = m_chipsRow->isVisibleTo(this);
    // Two kinds of searching count: text in the store's search, and m_searching, the focus resting
    // in the search field before anything is typed. An active filter keeps the chips in sight even
    // with the row toggled off, so that a shortened list shows why.
    m_chipsRow->setVisible(m_showFilters || filterActive || searching || m_searching);
    // The chips come down from the row's top edge and fade in over the column.
    if (!chipsBefore && m_chipsRow->isVisibleTo(this) && isVisible())
        Animation::slideInStill(m_chipsRow, palette.list, Animation::plumora(m_settings));
    if (m_chipsRow->isVisibleTo(this))
        m_chips->refresh();
    m_bannerRow->setVisible(!isRecent && !searching && !filterActive);

    // A folder with no notes of its own but with sub-folders still shows the list, because the
    // heading and the groups are rows there; the empty page would hide them.
    const bool listed = count > 0 || m_model->hasSubfolders();
    m_body->setCurrentWidget(listed ? static_cast<QWidget *>(m_list) : m_empty);
    if (!listed) {
        QColor tint = palette.accent;
        tint.setAlphaF(0.6);
        // A search wins over the scope: an Inbox with no hits says that nothing was found, not
        // that it is empty. The text below follows the same order.
        const QString symbol = searching   ? QStringLiteral("magnifyingglass")
                               : isUnfiled ? QStringLiteral("tray")
                                           : QStringLiteral("leaf");
        m_emptyIcon->setPixmap(Icons::pixmap(symbol, tint, 30, devicePixelRatioF()));
        m_emptyText->setText(searching   ? tr("Nessun risultato")
                             : isUnfiled ? tr("Inbox vuota")
                                         : tr("Qui è tutto tranquillo"));
        m_emptyText->setFont(
                Typography::cozy(15, QFont::Medium, DisplayChoices::fontStyle(m_settings)));
        QPalette colours = m_emptyText->palette();
        colours.setColor(QPalette::WindowText, palette.secondary);
        m_emptyText->setPalette(colours);
        m_emptyButton->setVisible(!searching && !isRecent);
    }
    updateSelectionChrome();
}

void NoteListView::refreshMarks()
{
    updateSelectionChrome();
    m_list->viewport()->update();
}

// Brings the header, the check boxes and the bulk bar in line with the selection. The order
// matters: the bar takes its new content first, is shown next, and is placed last, since
// placeBulkBar passes over a hidden bar and fits the width to what the bar then holds.
void NoteListView::updateSelectionChrome()
{
    const QSet<QUuid> &selected = m_store.multiSelection();
    m_header->refresh(int(m_model->noteIDs().size()), m_selecting, m_showFilters);
    moveCheckMarks(m_selecting || !selected.isEmpty(), selected);
    // The bar comes from two notes on; a single checked note shows check boxes but no bar.
    const bool bulk = selected.size() >= 2;
    if (bulk) {
        m_bulk->refresh();
        if (auto *fade = qobject_cast<PictureFade *>(m_bulk->graphicsEffect()))
            fade->retake();
    }
    showBulkBar(bulk);
    // More room below the last card while the bar is up, so that the end of the list can be
    // scrolled clear of it.
    m_list->setBottomRoom(bulk ? 70 : 16);
    placeBulkBar();
}

// Starts the boxes towards shown or hidden and the dot of a note just toggled. It runs on every
// refresh, so it must do nothing when the boxes already stand, or are already heading, where they
// should.
void NoteListView::moveCheckMarks(bool checkable, const QSet<QUuid> &checked)
{
    const bool watched = isVisible();
    const qreal boxes = checkable ? 1.0 : 0.0;
    const bool boxesMoving = m_checkMotion->state() == QAbstractAnimation::Running;
    // A running motion is judged by its goal, a resting one by its place. If the selection ends
    // with the boxes at 0.4 on their way to 1, the goal differs from 0, so the motion stops and
    // sets out again from 0.4 towards 0 without a jump.
    if (boxesMoving ? m_checkMotion->endValue().toReal() != boxes : m_checkShown != boxes) {
        m_checkMotion->stop();
        if (watched) {
            Animation::apply(*m_checkMotion, Animation::plumora(m_settings));
            m_checkMotion->setStartValue(m_checkShown);
            m_checkMotion->setEndValue(boxes);
            m_checkMotion->start();
        } else {
            slideCheckBoxes(boxes);
        }
    }
    // Only the one note the user has just checked or unchecked grows or
    // shrinks its dot: told, not found by comparing selections of thousands.
    const std::optional<QUuid> toggled = std::exchange(m_toggled, std::nullopt);
    if (!toggled || !watched)
        return;
    m_dotMotion->stop();
    m_dotNote = *toggled;
    Animation::apply(*m_dotMotion, Animation::plumoraQuick(m_settings));
    // The selection passed in is already the new one: a note found in it was just checked and
    // grows its dot from 0 to 1, any other was just unchecked and shrinks it.
    m_dotMotion->setStartValue(checked.contains(m_dotNote) ? 0.0 : 1.0);
    m_dotMotion->setEndValue(checked.contains(m_dotNote) ? 1.0 : 0.0);
    m_dotMotion->start();
}

void NoteListView::slideCheckBoxes(qreal shown)
{
    // Kept even when nothing is painted below: marks hands this value to the cards, and a reversed
    // motion starts from it.
    m_checkShown = shown;
    // The spring carries the boxes past their place and back, which the
    // cards do not show, and its last steps move them by less than a card
    // shows: those steps paint nothing.
    const NoteCardDelegate::CheckSlide slide =
            NoteCardDelegate::checkSlide(shown, m_list->viewport()->devicePixelRatioF());
    if (slide == m_checkSlide)
        return;
    m_checkSlide = slide;
    m_list->viewport()->update(); // the cards in sight, not the whole list
}

// Slides the bar in or out, or sets it at once when the column is hidden. It may be called again
// with the same answer: a motion already heading there goes on undisturbed, and a bar already in
// place is left alone.
void NoteListView::showBulkBar(bool shown)
{
    const qreal target = shown ? 1.0 : 0.0;
    const bool moving = m_bulkMotion->state() == QAbstractAnimation::Running;
    if (moving ? m_bulkMotion->endValue().toReal() == target
               : (shown ? m_bulk->isVisible() : m_bulk->isHidden()))
        return;
    m_bulkMotion->stop();
    if (!isVisible()) {
        // Nothing to watch: the bar is simply there or not.
        m_bulkShown = target;
        m_bulk->setGraphicsEffect(nullptr);
        m_bulk->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_bulk->setVisible(shown);
        return;
    }
    // The effect is there only while the bar moves. A turn halfway finds the one in place and
    // keeps it; the finished handler takes it off.
    if (!m_bulk->graphicsEffect())
        m_bulk->setGraphicsEffect(new PictureFade(m_bulk));
    // The fade starts from where the bar stands.
    if (auto *fade = qobject_cast<PictureFade *>(m_bulk->graphicsEffect()))
        fade->setOpacity(m_bulkShown);
    // A bar on its way out takes no clicks.
    m_bulk->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    // Shown for the way out as well, as the bar has to stay visible until it has sunk.
    m_bulk->show();
    Animation::apply(*m_bulkMotion, Animation::plumora(m_settings));
    m_bulkMotion->setStartValue(m_bulkShown);
    m_bulkMotion->setEndValue(target);
    m_bulkMotion->start();
}

// Works out how one card is marked, afresh at each call. With a multi-selection only checked notes
// look selected; without one, the notes open in the panes do.
NoteCardMarks NoteListView::marks(const QUuid &noteID) const
{
    NoteCardMarks result;
    const QSet<QUuid> &selected = m_store.multiSelection();
    result.checked = selected.contains(noteID);
    result.checkable = m_selecting || !selected.isEmpty();
    result.checkShown = m_checkShown;
    // Just the note whose dot is moving gets the value in between; once the motion ends, the
    // selection alone decides between 0 and 1.
    const bool dotMoving =
            noteID == m_dotNote && m_dotMotion->state() == QAbstractAnimation::Running;
    result.checkedShown = dotMoving ? m_dotShown : (result.checked ? 1.0 : 0.0);
    const bool splitOpen = m_store.splitOpen();
    const std::optional<PaneItem> splitItem = m_store.splitItem();
    const bool inSecond = splitOpen && splitItem == PaneItem::note(noteID);
    // The selected note counts as open in the first pane unless the split is open and that pane
    // holds a primary item instead.
    const bool inFirst = m_store.selectedNoteID() == noteID
                         && (!splitOpen || !m_store.primaryItem().has_value());
    result.selected = result.checked || (selected.isEmpty() && (inSecond || inFirst));
    if (splitOpen) {
        // A note open in both panes gets badge 1, as the first test wins. Badges count from 1 and
        // panes from 0, so badge 2 is the active one when activePane is 1.
        if (m_store.selectedNoteID() == noteID && !m_store.primaryItem())
            result.paneBadge = 1;
        else if (inSecond)
            result.paneBadge = 2;
        result.badgeActive = result.paneBadge > 0 && m_store.activePane() == result.paneBadge - 1;
    }
    return result;
}

// Decides what a click does, in this order: a double click while browsing opens a window, Shift
// selects a range, a plain or Alt click while browsing opens the note, and whatever remains
// toggles its check mark. Browsing means neither the selection mode nor any checked note.
void NoteListView::cardTap(const QUuid &noteID, Qt::KeyboardModifiers modifiers, int clickCount)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool browsing = !m_selecting && m_store.multiSelection().isEmpty();
    if (clickCount >= 2 && !shift && !command && browsing) {
        if (m_services.openWindow)
            m_services.openWindow(noteID);
        return;
    }
    m_list->setFocus(Qt::MouseFocusReason);
    const QList<QUuid> &notes = m_model->noteIDs();
    if (shift) {
        // The range runs from the last clicked note, or failing that from the open one, and
        // replaces the selection. The anchor stays: from row 2, Shift on row 5 takes rows 2 to 5,
        // and Shift on row 0 then takes 0 to 2. If either end is not listed, as with a note inside
        // a group, the click goes on as one without Shift.
        const std::optional<QUuid> start = m_anchor ? m_anchor : m_store.selectedNoteID();
        const qsizetype from = start ? notes.indexOf(*start) : -1;
        const qsizetype to = notes.indexOf(noteID);
        if (from >= 0 && to >= 0) {
            QSet<QUuid> range;
            for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i)
                range.insert(notes.at(i));
            m_store.setMultiSelection(range);
            return;
        }
    }
    if (!command && browsing) {
        m_anchor = noteID;
        if (alt) {
            m_store.setSplitItem(PaneItem::note(noteID));
            m_store.setSplitOpen(true);
            m_store.setActivePane(1);
        } else {
            m_store.openNoteInActivePane(noteID);
        }
        return;
    }
    QSet<QUuid> selection = m_store.multiSelection();
    // The first Ctrl and click takes the open note along: with A open, a click on B selects both.
    // Not so in the selection mode, where the user picks each note, nor when the open note is the
    // clicked one or no longer exists.
    const std::optional<QUuid> current = m_store.selectedNoteID();
    if (selection.isEmpty() && !m_selecting && current && *current != noteID
        && m_store.note(*current))
        selection.insert(*current);
    const qsizetype before = selection.size();
    if (!selection.remove(noteID))
        selection.insert(noteID);
    // Equal sizes mean that the open note was not added above, so exactly one note changes and its
    // dot can be animated. This has to be set before setMultiSelection, whose notice leads to
    // moveCheckMarks, where it is used up.
    if (before == m_store.multiSelection().size())
        m_toggled = noteID;
    m_anchor = noteID;
    m_store.setMultiSelection(selection);
}

// Moves the open note up or down the listed notes; those inside groups are passed over.
void NoteListView::step(int step)
{
    const QList<QUuid> &notes = m_model->noteIDs();
    if (notes.isEmpty())
        return;
    const std::optional<QUuid> current = m_store.selectedNoteID();
    const qsizetype at = current ? notes.indexOf(*current) : -1;
    // With no open note in the list, the first step enters from the near end: down gives 0, and up
    // in a list of 10 gives 9. The clamp then holds the target at either end, where a further step
    // changes nothing.
    qsizetype target = at >= 0 ? at + step : (step > 0 ? step - 1 : notes.size() + step);
    target = std::clamp<qsizetype>(target, 0, notes.size() - 1);
    if (target == at)
        return;
    m_store.setSelectedNoteID(notes.at(target));
    if (const std::optional<int> row = m_model->rowOfNote(notes.at(target)))
        m_list->scrollTo(m_model->index(*row), QAbstractItemView::EnsureVisible);
}

void NoteListView::selectAll()
{
    // The store's notice redraws the marks. The list is the store's own, as
    // it gave it: it takes it without looking up each note again.
    m_selecting = true;
    m_store.selectListed(m_model->noteIDs());
}

// The mode is switched off first, so that the store's notice about the emptied selection already
// finds it off and the boxes slide away. The last call covers a mode left with nothing checked,
// where the store is not touched.
void NoteListView::endSelection()
{
    m_selecting = false;
    if (!m_store.multiSelection().isEmpty())
        m_store.setMultiSelection({});
    refreshMarks();
}

// Returns true for a key it has dealt with. The arrows count as dealt with even at the ends of the
// list, while Escape does so only if there was a selection or a mode to end.
bool NoteListView::handleKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
        step(1);
        return true;
    case Qt::Key_Up:
        step(-1);
        return true;
    case Qt::Key_Escape:
        if (m_selecting || !m_store.multiSelection().isEmpty()) {
            endSelection();
            return true;
        }
        return false;
    case Qt::Key_A:
        if (event->modifiers().testFlag(Qt::ControlModifier)) {
            selectAll();
            return true;
        }
        return false;
    case Qt::Key_Delete:
    case Qt::Key_Backspace: {
        const QSet<QUuid> &selected = m_store.multiSelection();
        // The checked notes go before the open one. They are copied into a list of their own, in
        // no particular order, since the selection behind the reference is emptied after the
        // deletion.
        if (!selected.isEmpty())
            deleteNotes(QList<QUuid>(selected.cbegin(), selected.cend()));
        else if (const std::optional<QUuid> current = m_store.selectedNoteID())
            deleteNotes({*current});
        return true;
    }
    default:
        return false;
    }
}

// Drops the notes already gone before anything is asked, so that the title or the count in the
// question matches what will be removed. Without confirmation the notes go at once; otherwise they
// wait in m_confirmIDs for the answer.
void NoteListView::deleteNotes(const QList<QUuid> &chosen)
{
    const QList<QUuid> ids = NoteListTexts::liveNotes(m_store, chosen);
    if (ids.isEmpty())
        return;
    if (!m_settings.boolValue(confirmDeleteKey, true)) {
        removeNow(ids);
        return;
    }
    QuestionSheet *alert = deleteQuestion();
    // A question still open is closed before the ids are replaced, so that the sheet on screen and
    // m_confirmIDs speak of the same notes.
    if (alert->isVisible())
        alert->close();
    m_confirmIDs = ids;
    alert->setText(NoteListTexts::deleteQuestion(m_store, ids));
    alert->setInformativeText(NoteListTexts::deleteMessage(m_settings));
    m_confirmRemove->setText(ids.size() == 1
                                     ? tr("Elimina nota")
                                     : tr("Elimina %1 note").arg(Counts::number(ids.size())));
    alert->ask();
}

QuestionSheet *NoteListView::deleteQuestion()
{
    // Built once and asked again each time: a new question is a new set of
    // widgets to style and lay out in the very frame that shows it.
    if (m_confirm)
        return m_confirm;
    auto *alert = new QuestionSheet(this);
    // The sheet must outlive its closing, because m_confirm and the pointer to its button are used
    // again for the next question.
    alert->setAttribute(Qt::WA_DeleteOnClose, false);
    m_confirmCancel = alert->addButton(tr("Annulla"), QuestionSheet::Role::Cancel);
    m_confirmRemove = alert->addButton(tr("Elimina nota"), QuestionSheet::Role::Destructive);
    connect(m_confirmRemove, &QAbstractButton::clicked, this, [this] {
        // The notes of this answer, whatever a later question asks about.
        const QList<QUuid> ids = m_confirmIDs;
        removeNow(ids);
    });
    // The question held the pointer: the card it was over lets go of its hover.
    connect(alert, &QDialog::finished, m_list, &NoteCardList::followPointer);
    m_confirm = alert;
    WindowSheet::adopt(alert);
    return alert;
}

void NoteListView::removeNow(const QList<QUuid> &ids)
{
    m_store.deleteNotes(ids);
    endSelection();
}

// Asks without blocking. The ids are read from the bar when the text is accepted, not when the
// prompt opens, so the tag goes to the notes the bar holds at that moment.
void NoteListView::askTag()
{
    auto *prompt = new QInputDialog(this);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    prompt->setWindowTitle(tr("Aggiungi un tag alle note selezionate"));
    prompt->setLabelText(tr("Aggiungi un tag alle note selezionate"));
    prompt->setTextValue({});
    prompt->setOkButtonText(tr("Aggiungi"));
    prompt->setCancelButtonText(tr("Annulla"));
    connect(prompt, &QInputDialog::textValueSelected, this,
            [this](const QString &typed) { m_store.addTags(typed, m_bulk->ids()); });
    WindowSheet::adopt(prompt);
    prompt->open();
}

// The item is set before the split opens, so that the second pane has its note when the opening is
// told. Pane 1 is the second one, as they count from 0.
void NoteListView::openBeside(const QUuid &noteID, bool stacked)
{
    m_store.setSplitStacked(stacked);
    m_store.setSplitItem(PaneItem::note(noteID));
    m_store.setSplitOpen(true);
    m_store.setActivePane(1);
}

// Fills the menu for one note, or leaves it empty if the note is gone. The entries capture the id
// rather than the note, whose copy here serves only for the labels and its folder at the time of
// opening.
void NoteListView::fillContextMenu(QMenu *menu, const QUuid &noteID)
{
    const std::optional<Note> note = m_store.note(noteID);
    if (!note)
        return;
    menu->addAction(tr("Apri accanto (Alt+clic)"), this,
                    [this, noteID] { openBeside(noteID, false); });
    menu->addAction(tr("Apri sotto"), this, [this, noteID] { openBeside(noteID, true); });
    QAction *window = menu->addAction(tr("Apri in una nuova finestra"), this, [this, noteID] {
        if (m_services.openWindow)
            m_services.openWindow(noteID);
    });
    // A service that was not provided is an empty function: its entry stays in the menu but is
    // greyed out, as with the exports below.
    window->setEnabled(bool(m_services.openWindow));
    menu->addSeparator();
    menu->addAction(note->pinned ? tr("Togli dalle fissate") : tr("Fissa in alto"), this,
                    [this, noteID] { m_store.togglePin(noteID); });
    MoveToFolderMenu(m_store, noteID, note->folderID).addTo(menu);
    menu->addAction(tr("Seleziona"), this, [this, noteID] {
        m_selecting = true;
        QSet<QUuid> selection = m_store.multiSelection();
        // Only a note not yet checked grows its dot; without this test a note already checked
        // would play its dot from nothing again.
        if (!selection.contains(noteID))
            m_toggled = noteID;
        selection.insert(noteID);
        m_store.setMultiSelection(selection);
        refreshMarks();
    });
    QMenu *formats = menu->addMenu(tr("Esporta come"));
    const QList<std::pair<QString, QString>> kinds = {
            {QStringLiteral("pdf"), tr("PDF…")},
            {QStringLiteral("word"), tr("Word…")},
            {QStringLiteral("rtf"), tr("Testo formattato (RTF)…")},
            {QStringLiteral("markdown"), tr("Markdown…")}};
    for (const auto &[format, label] : kinds) {
        // The format is captured by value, since the list it comes from is gone by the time an
        // entry is chosen.
        QAction *action = formats->addAction(label, this, [this, noteID, format] {
            if (m_services.exportNote)
                m_services.exportNote(noteID, format);
        });
        action->setEnabled(bool(m_services.exportNote));
    }
    menu->addSeparator();
    menu->addAction(tr("Elimina…"), this, [this, noteID] { deleteNotes({noteID}); });
}

void NoteListView::placeBulkBar()
{
    // Placed even while the column is not shown yet, so that it stands
    // where it belongs when the column appears.
    if (m_bulk->isHidden())
        return;
    // The capsule keeps 12 from the column's edges; the bar's own margins
    // hold 6 of them, for its shadow.
    const int width = m_bulk->fitTo(this->width() - 24 + 12);
    const QSize size = m_bulk->sizeHint();
    m_bulk->setGeometry((this->width() - width) / 2, bulkBarTop(size.height()), width,
                        size.height());
    m_bulk->raise();
}

void NoteListView::slideBulkBar()
{
    // Only the height changes as the bar rises or sinks: its width was
    // fitted when it came, and is again when the column or the count
    // changes. Fitting it at each step would lay the whole window out anew.
    if (m_bulk->isHidden())
        return;
    m_bulk->move(m_bulk->x(), bulkBarTop(m_bulk->height()));
}

// Gives the bar's top for the present state of its slide. In a column 600 high, a bar of 52
// settles at 542; hidden it starts at 600, just below the edge, and halfway it stands at 571.
int NoteListView::bulkBarTop(int barHeight) const
{
    const int settled = height() - barHeight - 6;
    return int(std::lround(height() + (settled - height()) * m_bulkShown));
}

void NoteListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBulkBar();
}

void NoteListView::paintEvent(QPaintEvent *)
{
    // Must cover the whole rectangle: the constructor declared the painting opaque, so Qt clears
    // nothing beforehand and any part left out would show stale pixels.
    QPainter painter(this);
    painter.fillRect(rect(), PaletteEnvironment::of(this).list);
}

// The list follows the store only while it is on screen.
void NoteListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The model catches up first, so that refresh counts the current rows. Its row changes may
    // already have called refresh, which clears the flag and spares a second pass.
    m_model->setActive(true);
    if (m_refreshBehind)
        refresh();
}

void NoteListView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // From here on the model only notes that it is behind, and refresh does likewise, as the
    // column is no longer visible.
    m_model->setActive(false);
}

void NoteListView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The tint of the icon and the colour of the empty text are set by refresh and not drawn from
    // the palette at painting, so a new palette has to go through it.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}
