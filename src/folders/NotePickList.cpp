/*
 * Shows notes as painted rows, each with a two-way choice between moving and the trash. The model
 * holds the ids and choices in order, a hash from id to row and a running count of the kept notes,
 * and these have to change together. Texts are fetched through read() when a row first needs them.
 * The free functions measure the switch for painting, row height and hit testing alike, so a click
 * lands on what is drawn as long as all are given the same font. Keys and clicks end in setKept(),
 * whose signals bring the repaint and tell listeners.
 */
#include "folders/NotePickList.h"

#include "appearance/Contrast.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "folders/SheetParts.h"
#include "store/Store.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A row: 12 points at the sides, 8 above and below, and the divider.
constexpr qreal pickSide = 12;
constexpr qreal topPadding = 8;
// Counted in the row's height and taken off again before anything is centred, so the texts and the
// switch keep clear of the line.
constexpr qreal dividerHeight = 1;
// The texts, then at least 16 points, then the switch.
constexpr qreal switchGap = 16;
// The switch: 2 points around and between its segments; each segment pads
// its icon and word 9 points at the sides and 5 above and below.
constexpr qreal switchPadding = 2;
constexpr qreal segmentSide = 9;
constexpr qreal segmentTop = 5;
constexpr qreal iconSize = 11;
constexpr qreal iconGap = 4;

// The size is fixed, whatever font the view has; previewFont() does the same at 11. The switch
// alone is measured in the view's font.
QFont titleFont()
{
    return Typography::system(13);
}

QFont previewFont()
{
    return Typography::system(11);
}

// The font comes by value, so the caller's stays as it was. Measuring and painting both go through
// here: words measured at a lighter weight could come out wider than their segment.
QFont segmentFont(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

// The words are looked up in NotePickModel's translation context, the one data() uses for the
// accessible text, so what is painted and what is read aloud share a translation.
QString segmentText(NotePickRow::Segment segment)
{
    return segment == NotePickRow::Segment::Move ? NotePickModel::tr("Sposta")
                                                 : NotePickModel::tr("Elimina");
}

QString segmentIcon(NotePickRow::Segment segment)
{
    return segment == NotePickRow::Segment::Move ? QStringLiteral("arrow.right")
                                                 : QStringLiteral("trash");
}

// The taller of word and icon decides. A font 14 high gives 14 + 10 = 24; one 9 high gives way to
// the icon, 11 + 10 = 21.
qreal segmentHeight(const QFont &font)
{
    return std::max(QFontMetricsF(segmentFont(font)).height(), iconSize) + 2 * segmentTop;
}

// The fixed parts come to 18 + 11 + 4 = 33, so a word 40 wide makes a segment of 73.
qreal segmentWidth(NotePickRow::Segment segment, const QFont &font)
{
    return 2 * segmentSide + iconSize + iconGap
           + QFontMetricsF(segmentFont(font)).horizontalAdvance(segmentText(segment));
}

// The switch's capsule in a row.
QRectF switchRect(const QRect &row, const QFont &font)
{
    // Three paddings: before the first segment, between the two and after the second. Segments of
    // 73 and 75 give 6 + 148 = 154.
    const qreal width = 3 * switchPadding + segmentWidth(NotePickRow::Segment::Move, font)
                        + segmentWidth(NotePickRow::Segment::Trash, font);
    const qreal height = segmentHeight(font) + 2 * switchPadding;
    const qreal rowContent = row.height() - dividerHeight;
    // QRect::right() is one less than the true edge, hence the + 1. In a row from 0, 400 wide, the
    // capsule ends at 400 - 12 = 388 and, 154 wide, starts at 234.
    return {row.right() + 1 - pickSide - width, row.top() + (rowContent - height) / 2, width,
            height};
}

} // namespace

// The store is held by reference and read long after this, so it has to outlive the model.
NotePickModel::NotePickModel(const Store &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
{ }

int NotePickModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is one of the rows, and rows have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

// Fills a row's texts on first use and hands back the row. The title stands for both texts, so the
// two must be set and reset together. A note the store no longer has gives empty strings rather
// than unset ones, which is why data() can dereference them. The reference holds only until
// m_items changes.
const NotePickModel::Item &NotePickModel::read(int row) const
{
    const Item &item = m_items.at(row);
    if (!item.title) {
        const Note *note = m_store.findNote(item.id);
        item.title = note ? note->shownTitle() : QString();
        item.preview = note ? note->preview() : QString();
    }
    return item;
}

QVariant NotePickModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const int row = index.row();
    switch (role) {
    case IdRole:
        // The id and the choice are answered without read(), so asking for them costs no look into
        // the store.
        return m_items.at(row).id;
    case KeptRole:
        return m_items.at(row).kept;
    case Qt::DisplayRole:
        return *read(row).title;
    case PreviewRole:
    case Qt::AccessibleDescriptionRole:
        return *read(row).preview;
    case Qt::AccessibleTextRole:
        // Both places are filled in one pass, so a title that itself contains "%2" is left as
        // written.
        return QStringLiteral("%1, %2").arg(*read(row).title,
                                            m_items.at(row).kept ? tr("Sposta") : tr("Elimina"));
    default:
        return {};
    }
}

void NotePickModel::setNotes(const QList<QUuid> &ids, bool keptIfNew)
{
    // Order counts as well as content: A, B followed by B, A is not the same list and takes the
    // reset below.
    bool same = ids.size() == m_items.size();
    for (qsizetype row = 0; same && row < ids.size(); ++row)
        same = ids.at(row) == m_items.at(row).id;
    // The choices and their count stand, so choicesChanged() is not sent; dropping the cached
    // texts makes read() fetch them again when the view repaints.
    if (same) {
        for (Item &item : m_items) {
            item.title.reset();
            item.preview.reset();
        }
        if (!m_items.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1));
        return;
    }
    QList<Item> items;
    items.reserve(ids.size());
    QHash<QUuid, int> rows;
    rows.reserve(ids.size());
    qsizetype keptCount = 0;
    for (const QUuid &id : ids) {
        // rowOf() still answers for the old list here, because m_rows is replaced only further
        // down. That is how a choice is carried over to a new position.
        const int before = rowOf(id);
        const bool kept = before >= 0 ? m_items.at(before).kept : keptIfNew;
        keptCount += kept ? 1 : 0;
        // Ids are expected once each: for a repeated one the hash would keep the last row alone.
        rows.insert(id, int(items.size()));
        items.append({id, kept, std::nullopt, std::nullopt});
    }
    // The new lists are complete before the reset begins. Views hear the announcement while the
    // old rows can still be looked up, which NotePickView uses to remember its current note.
    beginResetModel();
    m_items = std::move(items);
    m_rows = std::move(rows);
    m_keptCount = keptCount;
    endResetModel();
    // Sent after the reset has ended, so a listener that asks for the count or the ids gets the
    // new ones.
    Q_EMIT choicesChanged();
}

void NotePickModel::setKept(int row, bool kept)
{
    // Leaving early when nothing changes is what keeps the count right, since the step below adds
    // or takes one without looking at the former choice.
    if (row < 0 || row >= m_items.size() || m_items.at(row).kept == kept)
        return;
    m_items[row].kept = kept;
    m_keptCount += kept ? 1 : -1;
    Q_EMIT dataChanged(index(row), index(row), {KeptRole, Qt::AccessibleTextRole});
    Q_EMIT choicesChanged();
}

void NotePickModel::setAllKept(bool kept)
{
    for (Item &item : m_items)
        item.kept = kept;
    // The count is set outright, not stepped, as the loop does not look at which rows differed.
    m_keptCount = kept ? m_items.size() : 0;
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1),
                           {KeptRole, Qt::AccessibleTextRole});
    Q_EMIT choicesChanged();
}

QList<QUuid> NotePickModel::ids() const
{
    QList<QUuid> result;
    result.reserve(m_items.size());
    for (const Item &item : m_items)
        result.append(item.id);
    return result;
}

QSet<QUuid> NotePickModel::keptIDs() const
{
    QSet<QUuid> result;
    result.reserve(m_keptCount);
    for (const Item &item : m_items) {
        if (item.kept)
            result.insert(item.id);
    }
    return result;
}

NotePickRow::NotePickRow(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

// The taller of the text block and the switch, plus padding and divider, rounded up to whole
// points. Texts of 16 + 1 + 13 = 30 against a switch of 28 give 30 + 16 + 1 = 47.
int NotePickRow::rowHeight(const QFont &font)
{
    const qreal texts =
            QFontMetricsF(titleFont()).height() + 1 + QFontMetricsF(previewFont()).height();
    const qreal toggle = segmentHeight(font) + 2 * switchPadding;
    return int(std::ceil(std::max(texts, toggle) + 2 * topPadding + dividerHeight));
}

QSize NotePickRow::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight(option.font)};
}

// Serves both paint() and the view's hit testing. With the capsule from 234 to 388 and segments of
// 73 and 75, Move spans 236 to 309 and Trash 311 to 386, which leaves 2 points at the end.
QRectF NotePickRow::segmentRect(const QRect &row, Segment segment, const QFont &font)
{
    const QRectF capsule = switchRect(row, font);
    const qreal height = segmentHeight(font);
    const qreal moveWidth = segmentWidth(Segment::Move, font);
    if (segment == Segment::Move)
        return {capsule.left() + switchPadding, capsule.top() + switchPadding, moveWidth, height};
    return {capsule.left() + 2 * switchPadding + moveWidth, capsule.top() + switchPadding,
            segmentWidth(Segment::Trash, font), height};
}

void NotePickRow::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    const Palette palette = PaletteEnvironment::of(option.widget);
    const QRect row = option.rect;
    // Without the divider's strip: its bottom edge is where the divider is painted at the end.
    const QRectF content = QRectF(row).adjusted(0, 0, 0, -dividerHeight);
    const bool kept = index.data(NotePickModel::KeptRole).toBool();

    // The painter is shared by the rows, so its font, pen and hints are put back by restore() at
    // the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if ((option.state & QStyle::State_HasFocus) && KeyFocus::shows(option.widget))
        KeyFocus::paint(*painter, content.adjusted(3, 2, -3, -2), 9, palette);

    // The switch, the chosen segment filled.
    const QRectF capsule = switchRect(row, option.font);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Contrast::withAlpha(palette.secondary, 0.12));
    painter->drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    const QFont wordFont = segmentFont(option.font);
    painter->setFont(wordFont);
    for (const Segment segment : {Segment::Move, Segment::Trash}) {
        // True for exactly one segment: a kept note matches Move, any other matches Trash.
        const bool on = kept == (segment == Segment::Move);
        const QColor tint = segment == Segment::Move ? palette.accent : SheetParts::danger();
        const QColor ink = !on                        ? palette.secondary
                           : segment == Segment::Move ? Contrast::inkOn(palette.accent)
                                                      : QColor(Qt::white);
        const QRectF face = segmentRect(row, segment, option.font);
        if (on) {
            // The pass before left its ink in the pen, which would outline this filling.
            painter->setPen(Qt::NoPen);
            painter->setBrush(tint);
            painter->drawRoundedRect(face, face.height() / 2, face.height() / 2);
        }
        const QRectF inner = face.adjusted(segmentSide, 0, -segmentSide, 0);
        Icons::paint(*painter,
                     QRectF(inner.left(), inner.center().y() - iconSize / 2, iconSize, iconSize),
                     segmentIcon(segment), ink);
        painter->setPen(ink);
        painter->drawText(inner.adjusted(iconSize + iconGap, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, segmentText(segment));
    }

    // The title over the preview, each cut to the room left of the switch.
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF previewMetrics(previewFont());
    const qreal left = content.left() + pickSide;
    // With the switch at 234 the texts get 234 - 16 - 12 = 206. A row too narrow gives 0, not a
    // negative width.
    const qreal room = std::max<qreal>(0, capsule.left() - switchGap - left);
    // The same sum as in rowHeight(), one point between the lines included; the two have to change
    // together.
    const qreal block = titleMetrics.height() + 1 + previewMetrics.height();
    const qreal top = content.top() + (content.height() - block) / 2;
    painter->setFont(titleFont());
    painter->setPen(palette.text);
    painter->drawText(
            QRectF(left, top, room, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, room));
    painter->setFont(previewFont());
    painter->setPen(palette.secondary);
    painter->drawText(QRectF(left, top + titleMetrics.height() + 1, room, previewMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      previewMetrics.elidedText(index.data(NotePickModel::PreviewRole).toString(),
                                                Qt::ElideRight, room));

    // The divider under every row but the last, inset on the leading side.
    if (index.row() + 1 < index.model()->rowCount())
        painter->fillRect(QRectF(row.left() + pickSide, content.bottom(), row.width() - pickSide,
                                 dividerHeight),
                          palette.divider);
    painter->restore();
}

NotePickView::NotePickView(NotePickModel &model, QWidget *parent)
    : SheetRowList(model, new NotePickRow, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("pickList"));
    // The note the keys are on stays the one they are on when the notes
    // listed change.
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // The rows are still the old ones at this moment, so the current row can be turned into a
        // note id.
        const QModelIndex current = currentIndex();
        m_currentNote = current.isValid() ? std::optional(m_model.id(current.row())) : std::nullopt;
    });
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        // A reset leaves the view without a current row, so the note is looked up by id at its new
        // place. If it is no longer listed, nothing becomes current. The exchange makes the memory
        // good for one reset.
        const std::optional<QUuid> note = std::exchange(m_currentNote, std::nullopt);
        if (const int row = note ? m_model.rowOf(*note) : -1; row >= 0)
            setCurrentIndex(m_model.index(row));
    });
    setAccessibleName(tr("Note nella cartella"));
    setAccessibleDescription(
            tr("Sinistra sposta la nota, destra la elimina, spazio cambia la scelta."));
}

int NotePickView::fittingHeight() const
{
    // With rows 47 high, three take 141, five take 235, and six would take 282 but are held to
    // 240. An empty list takes 0.
    const int rows = m_model.rowCount();
    const int natural = rows * NotePickRow::rowHeight(font());
    return rows < 4 ? natural : std::clamp(natural, 60, 240);
}

QRect NotePickView::segmentRect(const QUuid &noteID, NotePickRow::Segment segment)
{
    const int row = m_model.rowOf(noteID);
    if (row < 0)
        return {};
    const QModelIndex index = m_model.index(row);
    // Rows laid out for the list's present size first.
    executeDelayedItemsLayout();
    // Scrolling moves the rows within the viewport, so it has to come before visualRect() is
    // asked.
    scrollTo(index);
    return NotePickRow::segmentRect(visualRect(index), segment, font()).toAlignedRect();
}

std::optional<QPair<int, NotePickRow::Segment>> NotePickView::segmentAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return std::nullopt;
    // The padding of the capsule and the rest of the row belong to no segment, so a point there
    // gives nothing.
    const QRect row = visualRect(index);
    for (const NotePickRow::Segment segment :
         {NotePickRow::Segment::Move, NotePickRow::Segment::Trash}) {
        if (NotePickRow::segmentRect(row, segment, font()).contains(point))
            return QPair<int, NotePickRow::Segment>(index.row(), segment);
    }
    return std::nullopt;
}

void NotePickView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Without a current row there is nothing to choose for, and keys with a modifier are left to
    // the list's own handling.
    if (!current.isValid() || event->modifiers() != Qt::NoModifier) {
        QListView::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        m_model.setKept(current.row(), true);
        break;
    case Qt::Key_Right:
        m_model.setKept(current.row(), false);
        break;
    case Qt::Key_Space:
        m_model.setKept(current.row(), !m_model.isKept(current.row()));
        break;
    default:
        QListView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void NotePickView::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button forgets a segment pressed before. The press still goes on to the
    // list.
    m_pressed = event->button() == Qt::LeftButton ? segmentAt(event->position().toPoint())
                                                  : std::nullopt;
    QListView::mousePressEvent(event);
}

void NotePickView::mouseReleaseEvent(QMouseEvent *event)
{
    // A segment chooses when the button is let go over the one pressed.
    const std::optional<QPair<int, NotePickRow::Segment>> pressed = std::exchange(m_pressed, {});
    QListView::mouseReleaseEvent(event);
    // Row and segment must both match: pressed on Move in row 2 and let go on Move in row 3,
    // nothing changes.
    if (pressed && event->button() == Qt::LeftButton
        && segmentAt(event->position().toPoint()) == pressed)
        m_model.setKept(pressed->first, pressed->second == NotePickRow::Segment::Move);
}

void NotePickView::mouseMoveEvent(QMouseEvent *event)
{
    // Told on every move, with false too, so leaving a segment takes the sign back.
    showClickable(segmentAt(event->position().toPoint()).has_value());
    QListView::mouseMoveEvent(event);
}
