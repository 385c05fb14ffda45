/*
 * Shows the notes of a source as a scrolling list of painted rows. The model takes BoardPeek rows,
 * puts them in order only as far as they are shown and copies their notes a page at a time; the
 * delegate measures and paints those copies, and the view turns presses into drags and context
 * menus. Delegate and view cast the model to PeekNotesModel without a check, so the list works
 * with that model alone. Line counts, wrapped previews and cut titles are kept by note id in a
 * PeekPreviewLines, which can be handed in from outside. Sizing and painting share its counts and
 * the same fixed paddings, and have to be changed together.
 */
#include "board/PeekNoteList.h"

#include "board/PeekListColumn.h"

#include "appearance/AccessibleRoles.h"
#include "appearance/BandedFill.h"
#include "appearance/Contrast.h"
#include "appearance/FittedLabel.h"
#include "appearance/FlowLayout.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/LetGo.h"
#include "appearance/StillText.h"
#include "appearance/Typography.h"
#include "board/BoardFolderCard.h"
#include "board/BoardLooks.h"
#include "board/BoardNoteRow.h"
#include "board/BoardRules.h"
#include "board/PeekModel.h"
#include "folders/FolderDrop.h"
#include "model/Counts.h"
#include "model/RelativeDate.h"
#include "notelist/FilterChips.h"
#include "notelist/ListButtons.h"
#include "platform/Clock.h"
#include "store/NoteSearch.h"
#include "store/Store.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr int columnWidth = PeekListColumn::listWidth;
const QColor pinColor(217, 154, 62);

QFont titleFont()
{
    return BoardLooks::font(13.5, QFont::DemiBold);
}

QFont previewFont()
{
    return BoardLooks::font(12);
}

QFont placeFont()
{
    return BoardLooks::font(10.5);
}

} // namespace

PeekNotesModel::PeekNotesModel(const Store &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
{ }

int PeekNotesModel::rowCount(const QModelIndex &parent) const
{
    // Counts the notes copied so far, not the rows known; the view learns of the rest through
    // canFetchMore.
    return parent.isValid() ? 0 : int(m_notes.size());
}

QVariant PeekNotesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_notes.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_notes.at(index.row()).shownTitle();
    return {};
}

bool PeekNotesModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_notes.size() < m_rows.size();
}

void PeekNotesModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const qsizetype from = m_notes.size();
    const qsizetype to = std::min(m_rows.size(), from + pageSize);
    // The order has to reach the new end before notesOf reads there: a row may be read only below
    // ordered().
    m_rows.orderFirst(to);
    // The last row is inclusive, hence the - 1. The check above guarantees at least one new row,
    // so the range is never empty.
    beginInsertRows({}, int(from), int(to) - 1);
    m_notes.append(notesOf(from, to));
    endInsertRows();
}

QList<Note> PeekNotesModel::notesOf(qsizetype from, qsizetype to) const
{
    QList<Note> notes;
    notes.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        const QUuid &id = m_rows.at(i).id;
        // A note gone since the rows were made stands as an empty one until
        // the rows are made again, which the store's notice has scheduled.
        const Note *note = m_store.findNote(id);
        if (note) {
            notes.append(*note);
        } else {
            Note gone;
            gone.id = id;
            notes.append(gone);
        }
    }
    return notes;
}

bool PeekNotesModel::updateRows(const PeekSource &source, const QList<QUuid> &ids,
                                const QString &query, const NoteFilter &filter,
                                const QDateTime &now)
{
    // The rows are moved out to be changed without a copy, which leaves m_rows empty until one of
    // the branches below fills it again. On false the notes shown are left as they were, and the
    // caller has to make the rows anew.
    BoardPeek::PeekRows rows = std::exchange(m_rows, {});
    const bool updated = BoardPeek::updateRows(rows, m_store, source, ids, query, filter, now);
    if (updated)
        setRows(std::move(rows));
    else
        m_rows = std::move(rows);
    return updated;
}

void PeekNotesModel::setRows(BoardPeek::PeekRows rows)
{
    // Keeps as many rows as are already shown, so a list scrolled far down does not shrink, but at
    // least a page and at most what there is. With 300 notes shown and 250 new rows, kept is 250,
    // the counts differ and the model is reset.
    const qsizetype kept = std::min(rows.size(), std::max<qsizetype>(pageSize, m_notes.size()));
    rows.orderFirst(kept);
    bool sameRows = kept == m_notes.size();
    for (qsizetype i = 0; sameRows && i < kept; ++i)
        sameRows = rows.at(i).id == m_notes.at(i).id;
    // The replaced rows are set aside in m_replaced. Coming from updateRows, m_rows is empty here,
    // and the check stops that empty value from overwriting rows set aside before.
    if (BoardPeek::PeekRows replaced = std::exchange(m_rows, std::move(rows)); !replaced.isEmpty())
        m_replaced = std::move(replaced);
    // With the same ids in the same places only changed notes are announced, so the view keeps its
    // scroll position and current row. A change in the rows beyond those shown needs no signal, as
    // rowCount does not count them.
    if (sameRows) {
        QList<Note> fresh = notesOf(0, kept);
        for (qsizetype i = 0; i < kept; ++i) {
            if (fresh.at(i) == m_notes.at(i))
                continue;
            m_notes[i] = std::move(fresh[i]);
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
        return;
    }
    beginResetModel();
    // A reset goes back to the first page even when more rows are in order; fetchMore brings the
    // others. m_notes, which gives the row count the view sees, changes only between the begin and
    // end calls.
    m_notes = notesOf(0, std::min<qsizetype>(kept, pageSize));
    endResetModel();
}

// Finds the count for this note and width, calling measure only when none is kept. The reference
// points into the kept entry, and a later call may drop or shift what it refers to, so it is for
// use at once.
PeekPreviewLines::Count &PeekPreviewLines::countOf(const Note &note, int width,
                                                   const std::function<int()> &measure)
{
    Kept &kept = m_kept[note.id];
    // A changed body drops the counts of every width together with their wrapped lines.
    if (Note::HeldBody body = note.heldBody(); body != kept.body) {
        kept.body = std::move(body);
        kept.counts.clear();
    }
    for (Count &count : kept.counts) {
        if (count.width == width)
            return count;
    }
    const int lines = measure();
    ++m_measured;
    // A row is sized at the column's width and painted at its own, which
    // the scroll bar may narrow: both counts are kept, no more.
    if (kept.counts.size() == keptWidths)
        kept.counts.remove(0);
    // The wrapped lines start unset: sizing needs only the number, and shown() fills them in at
    // the first painting.
    kept.counts.append({width, lines, std::nullopt});
    return kept.counts.last();
}

int PeekPreviewLines::of(const Note &note, int width, const std::function<int()> &measure)
{
    return countOf(note, width, measure).lines;
}

const QStringList &PeekPreviewLines::shown(const Note &note, int width,
                                           const std::function<int()> &measure,
                                           const std::function<QStringList(int lines)> &wrap)
{
    Count &count = countOf(note, width, measure);
    // Wrapped once per body and width. The lines live beside their count, so whatever drops the
    // count drops them too.
    if (!count.shown)
        count.shown = wrap(count.lines);
    return *count.shown;
}

const QString &PeekPreviewLines::elidedTitle(const QUuid &id, const QString &title, qreal room,
                                             const std::function<QString()> &cut)
{
    Title &kept = m_kept[id].title;
    // One cut title is kept for each note, and either a new title or a new room replaces it. The
    // room also depends on the date's width, so a longer date text cuts the title again.
    if (kept.room != room || kept.title != title) {
        kept.title = title;
        kept.room = room;
        kept.shown = cut();
    }
    return kept.shown;
}

// Without lines the delegate uses its own store; one handed in is not owned and has to outlive the
// delegate. The line spacing is read from m_previewMetrics, which must therefore stay declared
// before it.
PeekNoteRow::PeekNoteRow(const BoardContext &context, QObject *parent, PeekPreviewLines *lines)
    : QStyledItemDelegate(parent)
    , m_context(context)
    , m_previewMetrics(previewFont())
    , m_previewLineSpacing(m_previewMetrics.lineSpacing())
    , m_placeHeight(QFontMetricsF(placeFont()).height())
    , m_lines(lines ? lines : &m_ownLines)
{ }

// Names the folder with its direct parent only, as "parent › folder"; higher ancestors are left
// out. A parent the store does not find leaves the folder's name alone, and a folder it does not
// find reads as the Inbox.
QString PeekNoteRow::placeText(const Note &note) const
{
    if (note.folderID)
        if (const std::optional<Folder> folder = m_context.store.folder(*note.folderID)) {
            if (folder->parentID)
                if (const std::optional<Folder> parent = m_context.store.folder(*folder->parentID))
                    return parent->name + QStringLiteral(" \u203A ") + folder->name;
            return folder->name;
        }
    return tr("Inbox");
}

// Worked out at each call against the context's clock, since the text changes with time while the
// note does not.
QString PeekNoteRow::dateText(const Note &note) const
{
    return RelativeDate::text(note.updatedAt, m_context.clock.now());
}

int PeekNoteRow::previewLines(const Note &note, int width) const
{
    return m_lines->of(note, width,
                       [&] { return countPreviewLines(note.preview(), previewRoom(width)); });
}

const QStringList &PeekNoteRow::previewText(const Note &note, int width) const
{
    // Counts the same way as previewLines, so the wrap is limited to the number of lines the row
    // is sized for at this width.
    return m_lines->shown(
            note, width, [&] { return countPreviewLines(note.preview(), previewRoom(width)); },
            [&](int lines) {
                return BoardLooks::wrappedText(note.preview(), previewFont(), previewRoom(width),
                                               lines);
            });
}

void PeekNoteRow::prepare(const Note &note) const
{
    // A list longer than its view lays out its rows beside the scroll bar.
    const int scrollBarWidth = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Measures ahead at both widths, so that later sizing and painting at either finds its count
    // kept.
    previewLines(note, columnWidth);
    previewLines(note, columnWidth - scrollBarWidth);
}

// An empty preview counts as one line, so its row still has room for one. With a room of 200, a
// text 350 wide whose first word takes 40 gives 2 after two width measures and no layout.
int PeekNoteRow::countPreviewLines(const QString &preview, qreal room) const
{
    // The text fits on one line, or it is wrapped at its words: when its
    // first word fits, the wrap starts a second line, the most shown. Only
    // a first word wider than the room needs the full layout.
    if (preview.isEmpty() || m_previewMetrics.horizontalAdvance(preview) <= room)
        return 1;
    const qsizetype space = preview.indexOf(u' ');
    // A text with no space, or with one at its very start, has no first word to measure here and
    // goes on to the full layout.
    if (space > 0 && m_previewMetrics.horizontalAdvance(preview.left(space)) <= room)
        return 2;
    return BoardLooks::lineCount(preview, previewFont(), room, 2);
}

QSize PeekNoteRow::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const PeekNotesModel *>(index.model());
    const Note &note = model->note(index.row());
    // An option without a rectangle yet is measured at the column's width.
    const int width = option.rect.width() > 0 ? option.rect.width() : columnWidth;
    // A long list asks every row's height: the font measures are kept.
    const qreal preview = m_previewLineSpacing * previewLines(note, width);
    qreal height = 9 + 18 + 3 + preview + 9;
    if (m_showFolder)
        height += 3 + m_placeHeight;
    // The last 3 pixels are the gap between rows, which paint() leaves out of its box.
    return QSize(width, qCeil(height) + 3);
}

void PeekNoteRow::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    const auto *model = static_cast<const PeekNotesModel *>(index.model());
    const Note &note = model->note(index.row());
    const Palette palette = PaletteEnvironment::of(option.widget);
    const bool selected = m_selected == note.id;
    const bool hover = option.state & QStyle::State_MouseOver;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(option.rect).adjusted(8, 0, -8, -3);
    QColor fill = Qt::transparent;
    // Selection wins over hover, so a selected row does not change its fill under the pointer.
    if (selected) {
        fill = palette.accent;
        fill.setAlphaF(palette.isDark ? 0.22 : 0.13);
    } else if (hover) {
        fill = palette.card;
        fill.setAlphaF(palette.isDark ? 0.8 : 0.6);
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(box, 11, 11);
    if ((option.state & QStyle::State_HasFocus) && KeyFocus::shows(option.widget))
        KeyFocus::paint(*painter, box, 11, palette);
    if (selected) {
        QColor ring = palette.accent;
        ring.setAlphaF(0.45);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(ring, 1));
        // Moved in by half a pixel, so the one pixel stroke lies wholly inside the box; the radius
        // shrinks by the same half.
        painter->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10.5, 10.5);
    }
    const QRectF inner = box.adjusted(11, 9, -11, -9);
    qreal x = inner.left();
    if (note.pinned) {
        Icons::paint(*painter, QRectF(x, inner.top() + 3.5, 11, 11), QStringLiteral("pin.fill"),
                     pinColor);
        x += 11 + 5;
    }
    // The texts are laid out once and kept: a repaint draws what it has.
    const QFont dateFont = BoardLooks::font(10.5);
    const QString date = dateText(note);
    const qreal dateWidth = StillText::width(dateFont, date);
    QColor dateInk = palette.secondary;
    dateInk.setAlphaF(0.85);
    painter->setFont(dateFont);
    painter->setPen(dateInk);
    StillText::paint(*painter, QRectF(inner.right() - dateWidth, inner.top(), dateWidth + 1, 18),
                     Qt::AlignRight | Qt::AlignVCenter, date);
    // What is left between the pin and the date, less a gap of 4. In a row 300 wide starting at 0
    // the inner box runs from 19 to 281; a pinned title starts at 35, and a date 40 wide leaves it
    // 202.
    const qreal titleRoom = inner.right() - dateWidth - 4 - x;
    const QString title = note.shownTitle();
    painter->setFont(titleFont());
    painter->setPen(palette.text);
    StillText::paint(
            *painter, QRectF(x, inner.top(), titleRoom, 18), Qt::AlignLeft | Qt::AlignVCenter,
            m_lines->elidedTitle(note.id, title, titleRoom, [&] {
                return QFontMetricsF(titleFont()).elidedText(title, Qt::ElideRight, titleRoom);
            }));
    // Places the folder line below by the count the height is made from, not by how many strings
    // the wrap returned.
    const int lines = previewLines(note, int(option.rect.width()));
    // This reference points into the kept lines, so nothing may ask m_lines for more until the
    // loop below is done.
    const QStringList &preview = previewText(note, int(option.rect.width()));
    const qreal previewTop = inner.top() + 18 + 3;
    painter->setPen(palette.secondary);
    painter->setFont(previewFont());
    for (int line = 0; line < preview.size(); ++line)
        StillText::paint(*painter,
                         QRectF(inner.left(), previewTop + line * m_previewLineSpacing,
                                inner.width(), m_previewMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, preview.at(line));
    if (m_showFolder) {
        const qreal top = previewTop + QFontMetricsF(previewFont()).lineSpacing() * lines + 3;
        const qreal height = QFontMetricsF(placeFont()).height();
        QColor ink = palette.secondary;
        ink.setAlphaF(0.9);
        // A folder that is not found gets the tray symbol, matching the Inbox that placeText names
        // in that case.
        const std::optional<Folder> folder =
                note.folderID ? m_context.store.folder(*note.folderID) : std::nullopt;
        Icons::paint(*painter, QRectF(inner.left(), top + (height - 10) / 2, 10, 10),
                     folder ? QStringLiteral("folder.fill") : QStringLiteral("tray"),
                     folder ? BoardFolders::color(palette, *folder) : ink);
        painter->setFont(placeFont());
        painter->setPen(ink);
        const qreal room = inner.width() - 14;
        // Cut at the left, so in a narrow row the folder's own name outlasts its parent's.
        painter->drawText(
                QRectF(inner.left() + 14, top, room, height), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(placeFont()).elidedText(placeText(note), Qt::ElideLeft, room));
    }
    painter->restore();
}

PeekNoteList::PeekNoteList(const BoardContext &context, const BoardActions &actions,
                           QWidget *parent)
    : QListView(parent)
    , m_context(context)
    , m_actions(actions)
{
    setFrameShape(QFrame::NoFrame);
    // The line the keys are on wears the ring.
    KeyFocus::marksItself(this);
    // The view holds no selection of its own: the delegate paints as selected the row whose note
    // id is its m_selected.
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Moves then arrive with no button down too, which is why mouseMoveEvent checks the buttons
    // before it starts a drag.
    setMouseTracking(true);
    setResizeMode(QListView::Adjust);
    // In batches: a list of a whole library stays responsive while its rows
    // are measured.
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(tr("Note"));
}

void PeekNoteList::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position().toPoint();
    // Remembers the row under the press for a later drag. It is invalid over empty space, and
    // becomes so when a model reset comes before the drag starts.
    m_pressed = indexAt(m_pressAt);
    QListView::mousePressEvent(event);
}

void PeekNoteList::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed.isValid() && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressAt).manhattanLength()
                   >= QApplication::startDragDistance()) {
        // Copied, so the drag has its own note whatever happens to the model's list meanwhile.
        const Note note = static_cast<const PeekNotesModel *>(model())->note(m_pressed.row());
        // Cleared before the drag starts, so one press starts at most one drag. The base class is
        // not given this move.
        m_pressed = QPersistentModelIndex();
        BoardDrag::startNote(this, note);
        return;
    }
    QListView::mouseMoveEvent(event);
}

void PeekNoteList::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    // Made on the heap because popup() returns while the menu is still open; it deletes itself on
    // closing. Its note is the one under the pointer, which need not be the selected one.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    BoardNoteMenu::fill(menu, m_context.store,
                        static_cast<const PeekNotesModel *>(model())->note(index.row()), m_actions);
    menu->popup(event->globalPos());
}
