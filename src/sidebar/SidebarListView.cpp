/*
 * Shows the sidebar's lines and turns mouse, keyboard and drag events into row numbers, and those
 * into changes of the store, the settings or calls to the commands given. Clicks and keys meet in
 * activateRow and toggleFold. Hover, drop target and rolling counts are kept as state here, and
 * the delegate fetches it through rowState when it paints. A row number is only a position in the
 * model of the moment, so an entry is copied before a call that may change the rows.
 */
#include "sidebar/SidebarListView.h"

#include "appearance/Animations.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/PaintedRowsAccessible.h"
#include "appearance/SectionLabel.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/DragMime.h"
#include "platform/Settings.h"
#include "sidebar/SidebarAccessible.h"
#include "sidebar/SidebarCountRolls.h"
#include "sidebar/SidebarDrops.h"
#include "sidebar/SidebarFoldPicture.h"
#include "sidebar/SidebarHover.h"
#include "sidebar/SidebarModel.h"
#include "store/Folds.h"
#include "store/Store.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

using Kind = SidebarEntry::Kind;

// The picture under the pointer while a folder is dragged: its name beside
// a folder on a small card of paper.
QPixmap folderPreview(const QString &name, const Palette &palette, qreal ratio)
{
    const QFont font = Typography::system(13);
    // Left margin, icon, gap, name, right margin: a name 60 wide gives a card of 98 by 34.
    const qreal width = 8 + 16 + 6 + QFontMetricsF(font).horizontalAdvance(name) + 8;
    const qreal height = 8 + 18 + 8;
    // The pixmap is sized in device pixels, so a card of 98 by 34 at ratio 2 takes 196 by 68.
    // Setting the ratio before the painter opens lets all the drawing below stay in logical units.
    QPixmap picture(QSize(qCeil(width * ratio), qCeil(height * ratio)));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.paper);
    painter.drawRoundedRect(QRectF(0, 0, width, height), 8, 8);
    Icons::paint(painter, QRectF(8, 9, 16, 16), QStringLiteral("folder"), palette.text);
    painter.setFont(font);
    painter.setPen(palette.text);
    painter.drawText(QRectF(8 + 16 + 6, 0, width, height), Qt::AlignVCenter | Qt::AlignLeft, name);
    return picture;
}

} // namespace

SidebarListView::SidebarListView(Store &store, Settings &settings, Folds &folds,
                                 SidebarCommands commands, QWidget *parent)
    : QListView(parent)
    , m_store(store)
    , m_settings(settings)
    , m_folds(folds)
    , m_commands(std::move(commands))
    , m_model(new SidebarModel(store, settings, folds, this))
    , m_delegate(new SidebarDelegate([this] { return rowState(); }, this))
    , m_dropFade(new FolderZoneFade(this))
    , m_countRolls(new SidebarCountRolls(settings, this))
{
    SidebarAccessible::install();
    setObjectName(QStringLiteral("sidebarList"));
    setAccessibleName(tr("Barra laterale"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    // What is selected comes from the store through rowState. The view's own current index serves
    // only as the line the keys are on.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    // The line the keys are on wears the ring.
    KeyFocus::marksItself(this);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    // Without tracking, moves would arrive only while a button is held, and the hover would not
    // follow the pointer.
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The last line keeps some room below it.
    setViewportMargins(0, 0, 0, 16);

    // The selection is read anew while painting, so a repaint is enough to show a change of it.
    connect(&m_store, &Store::sidebarSelectionChanged, viewport(), qOverload<>(&QWidget::update));
    connect(&m_store, &Store::sidebarSelectionChanged, this,
            [this] { PaintedRowsAccessibleBase::tellStates(this); });
    connect(&SidebarHover::shared(), &SidebarHover::keyChanged, viewport(),
            qOverload<>(&QWidget::update));
    // The line before a folder is drawn above its row, over the one before.
    connect(m_dropFade, &FolderZoneFade::changed, viewport(), qOverload<>(&QWidget::update));
    // A changed count rolls on its own line while the line is on screen: one
    // scrolled out of sight, or under a hidden list, takes its number at once,
    // so a move of notes between a thousand folders rolls the few shown.
    connect(m_model, &SidebarModel::countChanged, this,
            [this](const QString &key, int from, int to) {
                if (!isVisible())
                    return;
                const std::optional<int> row = m_model->rowOf(key);
                if (row && visualRect(m_model->index(*row)).intersects(viewport()->rect()))
                    m_countRolls->start(key, from, to);
            });
    connect(m_countRolls, &SidebarCountRolls::stepped, this, [this](const QString &key) {
        // The whole line once the roll ends, so nothing of the old count stays.
        if (const std::optional<int> row = m_model->rowOf(key))
            m_countRolls->step(key) ? updateCount(*row) : updateRow(*row);
    });
}

// A snapshot built each time the delegate asks for it, so a change of state needs just a repaint
// to show. The exposed region in it is empty outside paintEvent.
SidebarRowState SidebarListView::rowState() const
{
    SidebarRowState state;
    state.selection = m_store.sidebarSelection();
    state.selectionShown = m_selectionShown;
    state.hoverKey = SidebarHover::shared().key();
    state.pointerRow = m_pointerRow;
    state.dropRow = m_dropRow;
    state.dropZone = m_dropZone;
    state.lineShown = m_dropFade->before();
    state.insideShown = m_dropFade->inside();
    state.countSteps = m_countRolls->steps();
    state.exposed = m_exposed;
    return state;
}

void SidebarListView::setSelectionShown(bool shown)
{
    if (shown == m_selectionShown)
        return;
    m_selectionShown = shown;
    viewport()->update();
}

// An empty list means that the row cannot be dragged, and mouseMoveEvent then starts nothing. The
// prefix tells a folder's id from a section's.
QStringList SidebarListView::dragPayloads(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return {};
    const SidebarEntry &entry = m_model->entry(row);
    if (entry.kind == Kind::Folder)
        return {QStringLiteral("folder:") + LibraryJson::uuidText(entry.id)};
    if (entry.kind == Kind::SectionHeader)
        return {QStringLiteral("section:") + LibraryJson::uuidText(entry.id)};
    return {};
}

void SidebarListView::clickAt(const QPoint &pos)
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    const SidebarEntry entry = m_model->entry(index.row());
    const QRect rect = visualRect(index);
    // The chevron lies within the folder's own row, so it is tested first; otherwise a click on it
    // would select the folder instead of folding it.
    if (entry.kind == Kind::Folder && SidebarDelegate::chevronArea(entry, rect).contains(pos)) {
        toggleFold(index.row());
        return;
    }
    // The plus button is the only live part of the sections' title.
    if (entry.kind == Kind::SectionsTitle && !SidebarDelegate::plusArea(rect).contains(pos))
        return;
    activateRow(index.row());
}

// A folder without kids has nothing to fold, while headers and the tags' title can fold even when
// no line stands below them. False for a row out of range, such as the -1 of an invalid index.
bool SidebarListView::foldable(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    const SidebarEntry &entry = m_model->entry(row);
    switch (entry.kind) {
    case Kind::Folder:
        return entry.hasKids;
    case Kind::SectionHeader:
    case Kind::NoSectionHeader:
    case Kind::TagsTitle:
        return true;
    default:
        return false;
    }
}

// The fold itself happens at once, in foldNow. What moves afterwards is a picture laid over the
// finished list, and only when exactly one run of rows came or went while the list was visible.
void SidebarListView::toggleFold(int row)
{
    if (!foldable(row))
        return;
    if (!isVisible()) {
        foldNow(row);
        return;
    }
    // The block moves as two pictures of the list, taken before and after
    // the change, so the list is drawn twice, not on every step.
    delete viewport()->findChild<SidebarFoldPicture *>(QString(), Qt::FindDirectChildrenOnly);
    // Taken once the previous fold's picture is gone, or a fold still running would be caught in
    // this one.
    const QPixmap before = listPicture();
    std::optional<SidebarFoldPicture::Span> span;
    int changes = 0;
    // The view forgets the places of lines about to go before this hears
    // of it: the closing block is measured from the lines' heights, below
    // the folding line's place now.
    const int foldingBottom = visualRect(m_model->index(row)).bottom() + 1;
    // Adds up the heights by kind, without asking the view. An empty range, with last below first,
    // gives 0.
    const auto linesHeight = [this](int first, int last) {
        int height = 0;
        for (int line = first; line <= last; ++line)
            height += SidebarDelegate::heightOf(m_model->entry(line).kind);
        return height;
    };
    // This signal comes while the model still holds the lines, so their kinds can still be read.
    const QMetaObject::Connection closing =
            connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                    [&](const QModelIndex &, int first, int last) {
                        ++changes;
                        // When row 4 folds and rows 5 to 7 go, linesHeight(5, 4) is 0 and the
                        // block starts right at the folding line's bottom. Lines removed above the
                        // folding line leave span unset, and nothing is animated.
                        if (first > row)
                            span = {foldingBottom + linesHeight(row + 1, first - 1),
                                    linesHeight(first, last), false};
                    });
    std::optional<std::pair<int, int>> inserted;
    const QMetaObject::Connection opening =
            connect(m_model, &QAbstractItemModel::rowsInserted, this,
                    [&](const QModelIndex &, int first, int last) {
                        // Only the row numbers are noted here: the new lines get their places from
                        // the layout run after the change.
                        ++changes;
                        inserted = {first, last};
                    });
    foldNow(row);
    // Both lambdas refer to locals of this call, so they must be cut off before it returns. It
    // also keeps later changes of the model from being counted as part of this fold.
    disconnect(closing);
    disconnect(opening);
    // The view would otherwise lay out the changed rows later, and both visualRect below and the
    // second picture need their places now.
    executeDelayedItemsLayout();
    if (inserted) {
        const int top = visualRect(m_model->index(inserted->first)).top();
        span = {top, visualRect(m_model->index(inserted->second)).bottom() + 1 - top, true};
    }
    // Several runs of changed rows cannot be drawn as one moving block, so the list then just
    // stands in its new state. The same holds when no row changed during foldNow.
    if (changes != 1 || !span)
        return;
    // Only the part of the block on screen is in the pictures, and moves.
    span->height = std::min(span->height, viewport()->height() - span->top);
    // In a viewport 400 high, a block at 350 that is 200 high has been cut to 50. One that starts
    // at or below the lower edge ends up with 0 or less and is not animated, nor is one that
    // starts above the upper edge.
    if (span->top < 0 || span->height <= 0)
        return;
    // The viewport owns the picture, which deletes itself at the end of the fold. No pointer is
    // kept: the next fold looks it up among the viewport's children.
    new SidebarFoldPicture(viewport(), before, listPicture(), *span,
                           Animation::sidebarFold(m_settings));
}

// Flips the stored fold state and leaves the rows to the model. It makes no check of the range, so
// the caller must pass a valid row, as toggleFold does after foldable.
void SidebarListView::foldNow(int row)
{
    const SidebarEntry entry = m_model->entry(row);
    switch (entry.kind) {
    case Kind::Folder:
    case Kind::SectionHeader:
        m_store.toggleCollapsed(entry.id);
        return;
    case Kind::NoSectionHeader:
        // This block is no section and has no id of its own, so its fold is stored under a fixed
        // key.
        m_store.toggleCollapsed(noSectionFoldKey());
        return;
    case Kind::TagsTitle:
        // The fold of the tags is a setting, unlike the others, which are kept in the store.
        m_settings.setBool(SidebarModel::tagsCollapsedKey,
                           !m_settings.boolValue(SidebarModel::tagsCollapsedKey));
        return;
    default:
        return;
    }
}

QPixmap SidebarListView::listPicture() const
{
    // Taken from the window, so the column's background shows in it.
    QWidget *host = window();
    // Both pictures of a fold take the viewport's own rectangle, so they lie exactly over the list
    // when drawn on it.
    return host->grab(QRect(viewport()->mapTo(host, QPoint()), viewport()->size()));
}

// What a click on the line or Return, Enter or Space does. A folder is selected here, not folded:
// its fold goes through the chevron or the arrow keys, while headers fold on activation.
void SidebarListView::activateRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const SidebarEntry entry = m_model->entry(row);
    switch (entry.kind) {
    case Kind::Folder:
    case Kind::Row: {
        {
            // The inner braces end the transaction right after the selection changes, so
            // tapSidebar runs outside it.
            Animation::Transaction quick(Animation::plumoraQuick(m_settings));
            m_store.setSidebarSelection(entry.item);
        }
        m_store.tapSidebar();
        return;
    }
    case Kind::Trash:
        if (m_commands.openTrash)
            m_commands.openTrash();
        return;
    case Kind::SectionsTitle: {
        // The id returned ties the steps together: the section must exist before it can be
        // selected and marked as being renamed.
        const QUuid id = m_store.newSection();
        m_store.setSidebarSelection(SidebarItem::section(id));
        m_store.setRenamingSectionID(id);
        return;
    }
    case Kind::TagsTitle:
    case Kind::SectionHeader:
    case Kind::NoSectionHeader:
        toggleFold(row);
        return;
    case Kind::NewFolder:
        if (entry.id.isNull())
            SidebarMenus::newFolderWithoutSection(m_store, m_folds);
        else
            SidebarMenus::newFolderInSection(m_store, m_folds, entry.id);
        return;
    }
}

// Gives a filled menu that belongs to parent, or null when the line has none. The caller shows it
// and sees to its deletion.
QMenu *SidebarListView::menuFor(int row, QWidget *parent)
{
    if (row < 0 || row >= m_model->rowCount())
        return nullptr;
    const SidebarEntry entry = m_model->entry(row);
    auto *menu = new QMenu(parent);
    switch (entry.kind) {
    case Kind::Folder:
        // The folder is asked of the store again, since the entry holds only what the line shows.
        // If the store no longer has it, the code falls through to the deletion at the end.
        if (const std::optional<Folder> folder = m_store.folder(entry.id)) {
            SidebarMenus::fillFolderMenu(menu, m_store, m_folds, *folder, m_commands);
            return menu;
        }
        break;
    case Kind::SectionHeader:
        if (const std::optional<Notebook> section = m_store.section(entry.id)) {
            SidebarMenus::fillSectionMenu(menu, m_store, m_folds, *section, m_commands);
            return menu;
        }
        break;
    case Kind::NoSectionHeader:
        SidebarMenus::fillNoSectionMenu(menu, m_store, m_folds);
        return menu;
    case Kind::Row:
        if (entry.item && entry.item->kind == SidebarItem::Kind::Tag) {
            SidebarMenus::fillTagMenu(menu, entry.item->tag, m_commands);
            return menu;
        }
        break;
    default:
        break;
    }
    // Reached by lines without a menu and by folders or sections the store did not find. The empty
    // menu must go, or it would stay with its parent.
    delete menu;
    return nullptr;
}

void SidebarListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The base class is not called, so a press does not move the line the keys are on. The place
    // and row are kept until the release, or until the pointer has gone far enough for a drag.
    m_pressPos = event->position().toPoint();
    m_pressRow = indexAt(*m_pressPos).row();
    event->accept();
}

void SidebarListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double click counts as a click of its own.
    mousePressEvent(event);
}

void SidebarListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // The hover follows each move, with or without a button held, so this comes before the tests
    // for a drag.
    pointerAt(pos);
    if (!m_pressPos || !(event->buttons() & Qt::LeftButton))
        return;
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 across and 3
    // down is still a click, while 6 and 4 go on to the drag.
    if ((pos - *m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    const int row = m_pressRow;
    // Forgotten before the drag starts, so that a release still to come finds no press and makes
    // no click. This also holds for a row that cannot be dragged: moving far enough cancels its
    // click.
    m_pressPos.reset();
    m_pressRow = -1;
    if (!dragPayloads(row).isEmpty())
        startDrag(row);
}

void SidebarListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressPos) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    // A press and a release both outside the lines compare -1 with -1; clickAt then finds no line
    // and does nothing.
    const bool sameRow = indexAt(pos).row() == m_pressRow;
    m_pressPos.reset();
    m_pressRow = -1;
    if (sameRow)
        clickAt(pos);
    event->accept();
}

void SidebarListView::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
    SidebarHover::shared().clear();
    if (m_pointerRow >= 0) {
        const int old = m_pointerRow;
        m_pointerRow = -1;
        updateRow(old);
    }
}

// Two things are tracked: m_pointerRow takes any line, while the shared hover key is set only for
// section headers and lines with an item. Moving onto a title therefore takes away the old key and
// sets none.
void SidebarListView::pointerAt(const QPoint &pos)
{
    const int row = indexAt(pos).row();
    if (row != m_pointerRow) {
        const int old = m_pointerRow;
        // The model may have lost rows since the last move, so the old number can lie past its
        // end.
        if (old >= 0 && old < m_model->rowCount()) {
            const SidebarEntry &entry = m_model->entry(old);
            if (entry.kind == Kind::SectionHeader)
                SidebarHover::shared().set(SidebarHover::sectionKey(entry.id), false);
            else if (entry.item)
                SidebarHover::shared().set(SidebarHover::rowKey(*entry.item), false);
        }
        m_pointerRow = row;
        updateRow(old);
        updateRow(row);
    }
    if (row < 0)
        return;
    // Done even when the row number is unchanged, because after a fold or a scroll it may stand
    // for another line. A repeated key costs nothing, as set returns early.
    const SidebarEntry &entry = m_model->entry(row);
    if (entry.kind == Kind::SectionHeader)
        SidebarHover::shared().set(SidebarHover::sectionKey(entry.id), true);
    else if (entry.item)
        SidebarHover::shared().set(SidebarHover::rowKey(*entry.item), true);
}

void SidebarListView::updateRow(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        viewport()->update(visualRect(m_model->index(row)));
}

void SidebarListView::updateCount(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const SidebarEntry &entry = m_model->entry(row);
    // While a count rolls, its old text is handed to countArea too: from 100 to 99 the number on
    // its way out is the wider one. Without a roll the text passed is empty.
    const std::optional<RollingText::Step> step = m_countRolls->step(entry.key());
    const QRect line = visualRect(m_model->index(row));
    // Rounded outwards to whole pixels, so that no fraction of a digit at the edge is left
    // unpainted.
    viewport()->update(
            SidebarDelegate::countArea(entry, line, step ? step->from : QString()).toAlignedRect());
}

void SidebarListView::paintEvent(QPaintEvent *event)
{
    // Kept in a field so that rowState can pass it to the delegate for the length of this paint.
    m_exposed = event->region();
    // The list draws every line within the bounding rectangle of what needs
    // repainting, which for counts rolling far apart is most of the list:
    // each rectangle is drawn on its own.
    if (m_exposed.rectCount() <= 1) {
        QListView::paintEvent(event);
    } else {
        // Two counts 20 high, at 0 and at 600, would share a bounding rectangle 620 high; drawn
        // apart, they cost the lines they touch.
        for (const QRect &part : m_exposed) {
            QPaintEvent partEvent(part);
            QListView::paintEvent(&partEvent);
        }
    }
    // Emptied again, so that a state asked for outside painting carries no old region.
    m_exposed = {};
}

void SidebarListView::showEvent(QShowEvent *event)
{
    // The counts put off while the list was hidden come before it shows.
    m_model->settleCounts();
    QListView::showEvent(event);
}

void SidebarListView::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard, the menu of the line the keys are on, below it.
    const bool fromKeys = event->reason() == QContextMenuEvent::Keyboard;
    // With no current line, or a pointer outside the lines, the row is -1; menuFor gives null for
    // it and the event is left to others.
    const int row = fromKeys ? currentIndex().row() : indexAt(event->pos()).row();
    QMenu *menu = menuFor(row, this);
    if (!menu) {
        event->ignore();
        return;
    }
    // popup returns at once, so the menu cannot be deleted here and has to do it itself on
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The pointer has moved on meanwhile, usually off the line.
    connect(menu, &QMenu::aboutToHide, this, &SidebarListView::followPointer);
    if (fromKeys) {
        const QRect line = visualRect(currentIndex());
        menu->popup(viewport()->mapToGlobal(QPoint(line.left() + 24, line.bottom())));
    } else {
        menu->popup(event->globalPos());
    }
    event->accept();
}

// The line that Left moves to from a line with nothing open: a tag goes to the tags' title, a
// folder to its parent or its block's header, a new-folder line to its block's header. Other lines
// have no owner and give -1.
int SidebarListView::ownerRow(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return -1;
    const SidebarEntry &entry = m_model->entry(row);
    const bool isTag =
            entry.kind == Kind::Row && entry.item && entry.item->kind == SidebarItem::Kind::Tag;
    if (entry.kind != Kind::Folder && entry.kind != Kind::NewFolder && !isTag)
        return -1;
    for (int above = row - 1; above >= 0; --above) {
        const SidebarEntry &line = m_model->entry(above);
        // A tag looks for its title alone and passes over whatever lies between.
        if (isTag) {
            if (line.kind == Kind::TagsTitle)
                return above;
            continue;
        }
        if (line.kind == Kind::SectionHeader || line.kind == Kind::NoSectionHeader)
            return above;
        // With folders A at depth 1, then B and C at depth 2, the search from C passes B, since 2
        // is not less than 2, and stops at A. From A no folder is shallower, so it ends at the
        // header.
        if (entry.kind == Kind::Folder && line.kind == Kind::Folder && line.depth < entry.depth)
            return above;
    }
    return -1;
}

void SidebarListView::keyPressEvent(QKeyEvent *event)
{
    // Enter and the arrows on the number pad carry a modifier of their own, which must not make
    // them count as a shortcut.
    const Qt::KeyboardModifiers held =
            event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const int row = currentIndex().row();
    if (held != Qt::NoModifier || row < 0) {
        QListView::keyPressEvent(event);
        return;
    }
    // False both for a folded line and for one that cannot fold, which is why Right asks foldable
    // again before it unfolds.
    const bool open = foldable(row) && !m_model->entry(row).collapsed;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activateRow(row);
        break;
    case Qt::Key_Left:
        // The first press closes an open line, and the next one goes up to its owner, so repeated
        // presses climb the tree.
        if (open)
            toggleFold(row);
        else if (const int owner = ownerRow(row); owner >= 0)
            setCurrentIndex(m_model->index(owner));
        break;
    case Qt::Key_Right:
        // A folded line opens first; pressed again, the key steps to the line below. On a folder
        // without kids it does nothing.
        if (foldable(row) && !open)
            toggleFold(row);
        else if (open && row + 1 < m_model->rowCount())
            setCurrentIndex(m_model->index(row + 1));
        break;
    default:
        // Up, Down and the remaining keys keep the list's usual behaviour.
        QListView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SidebarListView::focusInEvent(QFocusEvent *event)
{
    // The keys start on the line of the list shown, or on the first.
    if (!currentIndex().isValid() && m_model->rowCount() > 0) {
        int start = 0;
        const std::optional<SidebarItem> selection = m_store.sidebarSelection();
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (SidebarDelegate::isSelected(m_model->entry(row), selection)) {
                start = row;
                break;
            }
        }
        // Set before the base class runs, because it may pick a current line of its own when there
        // is none.
        setCurrentIndex(m_model->index(start));
    }
    QListView::focusInEvent(event);
}

// Works from the cursor's place on screen instead of an event: over the viewport it does what a
// mouse move would, elsewhere what leaveEvent does.
void SidebarListView::followPointer()
{
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(at)) {
        pointerAt(at);
        return;
    }
    SidebarHover::shared().clear();
    if (m_pointerRow >= 0) {
        const int old = m_pointerRow;
        m_pointerRow = -1;
        updateRow(old);
    }
}

void SidebarListView::setDropTarget(int row, FolderDrop::Zone zone)
{
    // Drag moves arrive in quick succession, mostly with the same target, and these need neither a
    // new fade nor a repaint. Row -1 with no zone takes the marks away.
    if (row == m_dropRow && zone == m_dropZone)
        return;
    // The marks fade within one row; another row starts from nothing.
    if (row != m_dropRow)
        m_dropFade->clear();
    m_dropRow = row;
    m_dropZone = zone;
    m_dropFade->setZone(zone);
    viewport()->update();
}

void SidebarListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!DragMime::isOurs(event->mimeData())) {
        event->ignore();
        return;
    }
    // Entering accepts the drag for the list as a whole; whether a given line takes it is decided
    // on each move.
    event->acceptProposedAction();
}

void SidebarListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!DragMime::isOurs(event->mimeData())) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    // Near the edges the list scrolls along.
    if (pos.y() < 24)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 12);
    else if (pos.y() > viewport()->height() - 24)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 12);
    // Looked up after the scrolling, so it names the line that is under the pointer now. In a
    // viewport 500 high, a pointer at 480 is past 476 and has just moved the list by 12.
    const QModelIndex index = indexAt(pos);
    const FolderDrop::Zone zone =
            index.isValid()
                    ? SidebarDrops::zoneAt(m_model->entry(index.row()), visualRect(index), pos.y())
                    : FolderDrop::Zone::None;
    if (zone == FolderDrop::Zone::None) {
        setDropTarget(-1, FolderDrop::Zone::None);
        event->ignore();
        return;
    }
    setDropTarget(index.row(), zone);
    event->acceptProposedAction();
}

void SidebarListView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropTarget(-1, FolderDrop::Zone::None);
    event->accept();
}

void SidebarListView::dropEvent(QDropEvent *event)
{
    const QStringList payloads = DragMime::payloads(event->mimeData());
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // The marks go first, whatever becomes of the drop, since every way out below leaves the drag
    // finished.
    setDropTarget(-1, FolderDrop::Zone::None);
    if (payloads.isEmpty() || !index.isValid()) {
        event->ignore();
        return;
    }
    // A copy, because the drop changes the store and the model may replace its rows while the
    // entry is still in use.
    const SidebarEntry entry = m_model->entry(index.row());
    // Worked out again from the place of the drop: the zone kept from the last move has just been
    // cleared.
    const FolderDrop::Zone zone = SidebarDrops::zoneAt(entry, visualRect(index), pos.y());
    bool done = false;
    {
        Animation::Transaction quick(Animation::plumoraQuick(m_settings));
        // Where the line has no zone for this place, the drop is not tried and done stays false.
        done = zone != FolderDrop::Zone::None && SidebarDrops::drop(m_store, entry, zone, payloads);
    }
    if (done)
        event->acceptProposedAction();
    else
        event->ignore();
}

// Needs a row that dragPayloads accepts, which mouseMoveEvent has checked. The entry is copied
// because the drop may land on this same list and change its rows before exec returns.
void SidebarListView::startDrag(int row)
{
    const SidebarEntry entry = m_model->entry(row);
    auto *drag = new QDrag(this);
    drag->setMimeData(DragMime::make(dragPayloads(row)));
    const Palette palette = PaletteEnvironment::of(this);
    if (entry.kind == Kind::Folder) {
        drag->setPixmap(folderPreview(entry.title, palette, devicePixelRatioF()));
    } else if (const std::optional<Notebook> section = m_store.section(entry.id)) {
        // The label is never shown and has no layout to size it, so it takes its size hint before
        // it is grabbed. A section the store does not find is dragged without a picture.
        SectionLabel label(section->name, section->color, 12);
        label.resize(label.sizeHint());
        drag->setPixmap(label.grab());
    }
    // Below and right of the pointer, so that the line it points at shows.
    drag->setHotSpot(QPoint(-16, -20));
    // Blocks until the drag ends, with move as the default action. Qt disposes of the drag object
    // afterwards, so nothing here deletes it.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}
