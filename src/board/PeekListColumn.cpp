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
    return parent.isValid() ? 0 : int(m_notes.size());
}

QVariant PeekNotesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_notes.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_notes.at(index.row()).displayTitle();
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
    m_rows.orderFirst(to);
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
    const qsizetype kept = std::min(rows.size(), std::max<qsizetype>(pageSize, m_notes.size()));
    rows.orderFirst(kept);
    bool sameRows = kept == m_notes.size();
    for (qsizetype i = 0; sameRows && i < kept; ++i)
        sameRows = rows.at(i).id == m_notes.at(i).id;
    m_rows = std::move(rows);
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
    m_notes = notesOf(0, std::min<qsizetype>(kept, pageSize));
    endResetModel();
}

PeekPreviewLines::Count &PeekPreviewLines::countOf(const Note &note, int width,
                                                   const std::function<int()> &measure)
{
    Kept &kept = m_kept[note.id];
    if (kept.body != note.body) {
        kept.body = note.body;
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
    if (!count.shown)
        count.shown = wrap(count.lines);
    return *count.shown;
}

const QString &PeekPreviewLines::elidedTitle(const QUuid &id, const QString &title, qreal room,
                                             const std::function<QString()> &cut)
{
    Title &kept = m_kept[id].title;
    if (kept.room != room || kept.title != title) {
        kept.title = title;
        kept.room = room;
        kept.shown = cut();
    }
    return kept.shown;
}

PeekNoteRow::PeekNoteRow(const BoardContext &context, QObject *parent, PeekPreviewLines *lines)
    : QStyledItemDelegate(parent)
    , m_context(context)
    , m_previewMetrics(previewFont())
    , m_previewLineSpacing(m_previewMetrics.lineSpacing())
    , m_placeHeight(QFontMetricsF(placeFont()).height())
    , m_lines(lines ? lines : &m_ownLines)
{ }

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
    previewLines(note, columnWidth);
    previewLines(note, columnWidth - scrollBarWidth);
}

int PeekNoteRow::countPreviewLines(const QString &preview, qreal room) const
{
    // The text fits on one line, or it is wrapped at its words: when its
    // first word fits, the wrap starts a second line, the most shown. Only
    // a first word wider than the room needs the full layout.
    if (preview.isEmpty() || m_previewMetrics.horizontalAdvance(preview) <= room)
        return 1;
    const qsizetype space = preview.indexOf(u' ');
    if (space > 0 && m_previewMetrics.horizontalAdvance(preview.left(space)) <= room)
        return 2;
    return BoardLooks::lineCount(preview, previewFont(), room, 2);
}

QSize PeekNoteRow::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const PeekNotesModel *>(index.model());
    const Note &note = model->note(index.row());
    const int width = option.rect.width() > 0 ? option.rect.width() : columnWidth;
    // A long list asks every row's height: the font measures are kept.
    const qreal preview = m_previewLineSpacing * previewLines(note, width);
    qreal height = 9 + 18 + 3 + preview + 9;
    if (m_showFolder)
        height += 3 + m_placeHeight;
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
    const qreal titleRoom = inner.right() - dateWidth - 4 - x;
    const QString title = note.displayTitle();
    painter->setFont(titleFont());
    painter->setPen(palette.text);
    StillText::paint(
            *painter, QRectF(x, inner.top(), titleRoom, 18), Qt::AlignLeft | Qt::AlignVCenter,
            m_lines->elidedTitle(note.id, title, titleRoom, [&] {
                return QFontMetricsF(titleFont()).elidedText(title, Qt::ElideRight, titleRoom);
            }));
    const int lines = previewLines(note, int(option.rect.width()));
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
        const std::optional<Folder> folder =
                note.folderID ? m_context.store.folder(*note.folderID) : std::nullopt;
        Icons::paint(*painter, QRectF(inner.left(), top + (height - 10) / 2, 10, 10),
                     folder ? QStringLiteral("folder.fill") : QStringLiteral("tray"),
                     folder ? BoardFolders::color(palette, *folder) : ink);
        painter->setFont(placeFont());
        painter->setPen(ink);
        const qreal room = inner.width() - 14;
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
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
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
    m_pressed = indexAt(m_pressAt);
    QListView::mousePressEvent(event);
}

void PeekNoteList::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed.isValid() && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressAt).manhattanLength()
                   >= QApplication::startDragDistance()) {
        const Note note = static_cast<const PeekNotesModel *>(model())->note(m_pressed.row());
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
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    BoardNoteMenu::fill(menu, m_context.store,
                        static_cast<const PeekNotesModel *>(model())->note(index.row()), m_actions);
    menu->popup(event->globalPos());
}

PeekListColumn::PeekListColumn(const BoardContext &context, const PeekSource &source,
                               const BoardActions &actions,
                               std::function<void(const QUuid &)> onSelect, QWidget *parent,
                               BoardPeek::UnfilteredRows *unfiltered,
                               PeekPreviewLines *previewLines)
    : QWidget(parent)
    , m_context(context)
    , m_source(source)
    , m_actions(actions)
    , m_onSelect(std::move(onSelect))
    , m_unfiltered(unfiltered)
{
    setFixedWidth(columnWidth);
    setAccessibleName(tr("Elenco"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QVBoxLayout;
    header->setContentsMargins(16, 14, 16, 10);
    header->setSpacing(10);
    column->addLayout(header);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    // A long name ends in an ellipsis before the "Nota" button.
    // A long name takes a smaller size, then a second line, before it is cut.
    m_title = new FittedLabel(this);
    m_title->setFont(Typography::cozy(23, QFont::DemiBold, FontStyle::Serif));
    m_title->setLeastPointSize(
            Typography::cozy(17, QFont::DemiBold, FontStyle::Serif).pointSizeF());
    m_title->setMostLines(2);
    titles->addWidget(m_title);
    m_count = new QLabel(this);
    m_count->setFont(BoardLooks::font(12));
    titles->addWidget(m_count);
    titleRow->addLayout(titles, 1);
    m_newNote = new BoardButton(
            QStringLiteral("square.and.pencil"), tr("Nota"),
            [](const Palette &palette) {
                BoardButton::Look look;
                look.fill = palette.accent;
                look.ink = Contrast::inkOn(palette.accent);
                look.radius = 14;
                return look;
            },
            this);
    m_newNote->setMetrics(28, 11, 12, 12.5);
    m_newNote->setToolTip(tr("Nuova nota qui"));
    connect(m_newNote, &QAbstractButton::clicked, this, [this] {
        const QUuid id = BoardPeek::newNote(m_context.store, m_source);
        if (m_onSelect)
            m_onSelect(id);
    });
    titleRow->addWidget(m_newNote, 0, Qt::AlignTop);
    header->addLayout(titleRow);

    m_chipBox = new QWidget(this);
    m_chipFlow = new FlowLayout(5, m_chipBox);
    m_chipFlow->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_chipBox);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(6);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(tr("Cerca in queste note"));
    m_search->setFont(BoardLooks::font(12.5));
    m_search->setFixedHeight(30);
    m_search->setAccessibleName(tr("Cerca in queste note"));
    QAction *clear = m_search->addAction(QIcon(), QLineEdit::TrailingPosition);
    clear->setToolTip(tr("Azzera la ricerca"));
    clear->setText(clear->toolTip());
    connect(clear, &QAction::triggered, this, [this] {
        m_search->clear();
        m_context.store.setSearchText(QString());
    });
    QAction *glass = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    glass->setEnabled(false);
    glass->setText(tr("Cerca"));
    AccessibleRoles::nameFieldButtons(m_search);
    connect(m_search, &QLineEdit::textChanged, this, [this, clear] {
        clear->setVisible(!m_search->text().isEmpty());
        refresh();
        // Other notes are found: they are shown from the first.
        m_list->scrollToTop();
    });
    clear->setVisible(false);
    // Typing follows a click in the field: the search gets ready meanwhile.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == m_search)
            m_context.store.prepareSearch();
    });
    searchRow->addWidget(m_search, 1);
    m_filterButton = new BoardButton(
            QStringLiteral("line.3.horizontal.decrease.circle"), {},
            [this](const Palette &palette) {
                const bool active = m_showFilters || m_filter.isActive();
                BoardButton::Look look;
                look.ink = active ? palette.accent : palette.secondary;
                look.fill = palette.isDark ? palette.card : palette.paper;
                if (palette.isDark)
                    look.fill.setAlphaF(0.6);
                look.border = active ? palette.accent : palette.divider;
                look.border.setAlphaF(0.6);
                look.borderWidth = active ? 1 : 0.5;
                look.radius = 9;
                return look;
            },
            this);
    m_filterButton->setMetrics(30, 0, 14, 12);
    m_filterButton->setFixedSize(30, 30);
    m_filterButton->setToolTip(tr("Filtra: allegati, cose da fare, tabelle, tag, periodo…"));
    m_filterButton->setAccessibleName(tr("Filtra"));
    connect(m_filterButton, &QAbstractButton::clicked, this, [this] {
        // Open criteria keep the chips on screen.
        showFilters(!m_showFilters || m_filter.isActive());
    });
    searchRow->addWidget(m_filterButton);
    header->addLayout(searchRow);
    m_filterChips = new FilterChips(
            m_context.store, [this] { return m_filter; },
            [this](const NoteFilter &filter) { setFilter(filter); }, this);
    m_filterChips->hide();
    header->addWidget(m_filterChips);

    m_model = new PeekNotesModel(m_context.store, this);
    m_delegate = new PeekNoteRow(m_context, this, previewLines);
    m_delegate->setShowFolder(!(source.kind == PeekSource::Kind::List
                                && source.item.kind == SidebarItem::Kind::Folder));
    m_list = new PeekNoteList(m_context, m_actions, this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && m_onSelect)
            m_onSelect(m_model->note(index.row()).id);
    });
    column->addWidget(m_list, 1);

    m_empty = new QWidget(this);
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(16, 40, 16, 16);
    empty->setSpacing(8);
    m_emptyIcon = new QLabel(m_empty);
    m_emptyIcon->setAlignment(Qt::AlignHCenter);
    empty->addWidget(m_emptyIcon);
    m_emptyText = new QLabel(m_empty);
    m_emptyText->setFont(BoardLooks::font(12.5));
    m_emptyText->setAlignment(Qt::AlignHCenter);
    empty->addWidget(m_emptyText);
    empty->addStretch(1);
    column->addWidget(m_empty, 1);

    if (const std::optional<SidebarItem> target = BoardPeek::dropTarget(source))
        new MoveDropTarget(
                this,
                [this](bool on) {
                    m_targeted = on;
                    update();
                },
                [this](const QStringList &payloads) { return drop(payloads); });

    m_coalesce = new QTimer(this);
    m_coalesce->setSingleShot(true);
    m_coalesce->setInterval(0);
    connect(m_coalesce, &QTimer::timeout, this, &PeekListColumn::refresh);
    Store &store = m_context.store;
    connect(&store, &Store::notesUpdated, this, &PeekListColumn::notesUpdated);
    // A section lists the notes of its folders: its count follows them.
    for (const auto changed : {&Store::foldersChanged, &Store::sectionsChanged})
        connect(&store, changed, this, [this] {
            m_total = {};
            scheduleRefresh();
        });
    // Only a blank note is listed just while selected: choosing between
    // notes with content leaves the rows as they are.
    connect(&store, &Store::selectedNoteIDChanged, this, [this] {
        const std::optional<QUuid> now = m_context.store.selectedNoteID();
        if (isBlankNote(m_rowsSelected) || isBlankNote(now))
            scheduleRefresh();
        m_rowsSelected = now;
    });
    // The board's search text carries over into the column when it changes.
    connect(&store, &Store::searchTextChanged, this, [this] {
        if (m_search->text() != m_context.store.searchText())
            m_search->setText(m_context.store.searchText());
    });
    refresh();
}

bool PeekListColumn::isBlankNote(const std::optional<QUuid> &id) const
{
    const Note *note = id ? m_context.store.findNote(*id) : nullptr;
    return note && note->isBlank();
}

void PeekListColumn::scheduleRefresh()
{
    if (!m_coalesce->isActive())
        m_coalesce->start();
}

void PeekListColumn::setSelected(std::optional<QUuid> id)
{
    if (id == m_selected)
        return;
    m_selected = id;
    m_delegate->setSelected(id);
    m_list->viewport()->update();
}

void PeekListColumn::setFilter(const NoteFilter &filter)
{
    m_filter = filter;
    if (filter.isActive())
        showFilters(true);
    m_filterChips->refresh();
    refresh();
    m_list->scrollToTop();
}

void PeekListColumn::showFilters(bool show)
{
    m_showFilters = show;
    m_filterButton->setSymbol(m_filter.isActive()
                                      ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                                      : QStringLiteral("line.3.horizontal.decrease.circle"));
    if (show)
        m_filterChips->refresh();
    m_filterChips->setVisible(show || m_filter.isActive());
    m_filterButton->update();
}

bool PeekListColumn::isFiltering() const
{
    return !NoteSearch::trimmedQuery(m_search->text()).isEmpty() || m_filter.isActive();
}

std::optional<QUuid> PeekListColumn::firstListed() const
{
    if (m_model->rowCount() == 0)
        return std::nullopt;
    return m_model->note(0).id;
}

QList<Note> PeekListColumn::shownNotes() const
{
    return m_model->notes();
}

QString PeekListColumn::titleText() const
{
    return m_title->text();
}

QString PeekListColumn::countText() const
{
    return m_count->text();
}

QString PeekListColumn::emptyText() const
{
    return m_empty->isHidden() ? QString() : m_emptyText->text();
}

bool PeekListColumn::drop(const QStringList &payloads)
{
    const std::optional<SidebarItem> target = BoardPeek::dropTarget(m_source);
    return target && m_context.store.handleDrop(payloads, *target);
}

void PeekListColumn::refreshChips()
{
    QList<Folder> children;
    if (m_source.kind == PeekSource::Kind::List && m_source.item.kind == SidebarItem::Kind::Folder)
        children = m_context.store.subfolders(m_source.item.id);
    while (m_chips.size() < children.size()) {
        auto *chip = new BoardSubChip(m_context, m_actions, m_chipBox);
        m_chipFlow->addWidget(chip);
        m_chips.append(chip);
    }
    // A chip may go while a drop or a menu of its own is still running.
    while (m_chips.size() > children.size()) {
        BoardSubChip *chip = m_chips.takeLast();
        m_chipFlow->removeWidget(chip);
        letGo(chip);
    }
    for (int i = 0; i < children.size(); ++i)
        m_chips[i]->setFolder(children[i], m_context.store.noteCountDeep(children[i].id));
    m_chipBox->setVisible(!children.isEmpty());
}

int PeekListColumn::unfilteredCount()
{
    // Counted once per change of the notes, not at every typed key.
    const Store &store = m_context.store;
    if (m_total.notesStamp != store.notesStamp() || m_total.selected != store.selectedNoteID()) {
        m_total.count = m_unfiltered ? m_unfiltered->count(store, m_source)
                                     : BoardPeek::count(store, m_source);
        m_total.notesStamp = store.notesStamp();
        m_total.selected = store.selectedNoteID();
    }
    return m_total.count;
}

void PeekListColumn::refresh()
{
    m_coalesce->stop();
    const Store &store = m_context.store;
    const bool filtering = isFiltering();
    m_rowsSelected = store.selectedNoteID();
    ++m_rowPasses;
    m_model->setRows(!filtering && m_unfiltered ? m_unfiltered->of(store, m_source)
                                                : BoardPeek::rows(store, m_source, m_search->text(),
                                                                  m_filter, m_context.clock.now()));
    refreshChips();
    showRows();
}

void PeekListColumn::drawRowsAhead()
{
    if (m_list->isHidden())
        return;
    m_list->doItemsLayout();
    const QRect shown = m_list->viewport()->rect();
    if (shown.isEmpty())
        return;
    const qreal ratio = m_list->devicePixelRatioF();
    QImage scratch(shown.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(ratio);
    scratch.fill(Qt::transparent);
    QPainter painter(&scratch);
    QStyleOptionViewItem option;
    option.widget = m_list;
    option.state = QStyle::State_Enabled;
    option.font = m_list->font();
    option.palette = m_list->palette();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        option.rect = m_list->visualRect(index);
        if (option.rect.top() > shown.bottom())
            break;
        if (option.rect.intersects(shown))
            m_delegate->paint(&painter, option, index);
    }
}

void PeekListColumn::notesUpdated(const NotesChange &change)
{
    // A few notes changed in place or added: only their rows are redone.
    // Anything else, or a change while a full refresh waits, is made anew.
    const bool few =
            (change.kind == NotesChange::Kind::Updated || change.kind == NotesChange::Kind::Added)
            && change.ids.size() <= 64;
    if (!few || m_coalesce->isActive() || !m_chips.isEmpty()
        || !m_model->updateRows(m_source, change.ids, m_search->text(), m_filter,
                                m_context.clock.now())) {
        scheduleRefresh();
        return;
    }
    showRows();
}

void PeekListColumn::showRows()
{
    const Store &store = m_context.store;
    const bool filtering = isFiltering();
    const int shownCount = int(m_model->total());
    const int total = filtering ? unfilteredCount() : shownCount;
    m_title->setText(BoardPeek::title(store, m_source));
    m_title->setToolTip(m_title->text());
    m_count->setText(
            filtering ? tr("%1 di %2 note").arg(Counts::number(shownCount), Counts::number(total))
                      : Counts::notes(total));

    const Palette palette = PaletteEnvironment::of(this);
    for (QLabel *label : {m_count, m_emptyText}) {
        QPalette ink = label->palette();
        ink.setColor(QPalette::WindowText, palette.secondary);
        label->setPalette(ink);
    }
    QPalette ink = m_title->palette();
    ink.setColor(QPalette::WindowText, palette.text);
    m_title->setPalette(ink);
    QColor faded = palette.secondary;
    faded.setAlphaF(0.7);
    m_emptyIcon->setPixmap(
            Icons::icon(filtering ? QStringLiteral("magnifyingglass") : QStringLiteral("doc.text"),
                        faded, 22)
                    .pixmap(22, 22, QIcon::Normal));
    m_emptyText->setText(filtering ? tr("Nessuna nota trovata.") : tr("Ancora nessuna nota qui."));
    m_empty->setVisible(shownCount == 0);
    m_list->setVisible(shownCount > 0);
    const QList<QAction *> actions = m_search->actions();
    for (QAction *action : actions) {
        const bool leading = action->isEnabled() == false;
        action->setIcon(Icons::icon(leading ? QStringLiteral("magnifyingglass")
                                            : QStringLiteral("xmark.circle.fill"),
                                    palette.secondary));
    }
    QColor line = palette.divider;
    line.setAlphaF(0.6);
    QColor field = palette.isDark ? palette.card : palette.paper;
    if (palette.isDark)
        field.setAlphaF(0.6);
    const QString look =
            QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 9px; background: %2;"
                           " color: %3; padding: 0 4px; }")
                    .arg(line.name(QColor::HexArgb), field.name(QColor::HexArgb),
                         palette.text.name(QColor::HexArgb));
    // Setting a style sheet polishes the field again: only when it changed.
    if (m_search->styleSheet() != look)
        m_search->setStyleSheet(look);
}

void PeekListColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Palette palette = PaletteEnvironment::of(this);
    QColor base = palette.list;
    base.setAlphaF(palette.isDark ? 0.7 : 0.85);
    BandedFill::fillRect(painter, QRectF(rect()), base);
    if (m_targeted) {
        QColor tint = palette.accent;
        tint.setAlphaF(0.08);
        BandedFill::fillRect(painter, QRectF(rect()), tint);
    }
}
