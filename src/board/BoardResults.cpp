/*
 * Shows what a board search finds: a grid of folders and, below it, a grid of note cards with the
 * number of hits. A refresh settles the folders at once from cached order and counts, then asks
 * the store for the notes, which may take several turns; the turn object calls back into the note
 * part alone until a page arrives. Cards are reused from one search to the next, and the grid
 * places whichever of them are not hidden.
 */
#include "board/BoardResults.h"

#include "board/BoardLooks.h"
#include "board/BoardNoteRow.h"
#include "board/BoardRules.h"
#include "model/Counts.h"
#include "store/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

BoardGrid::BoardGrid(int minColumn, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_minColumn(minColumn)
    , m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int BoardGrid::columns(int width) const
{
    // One spacing is added to the width because n columns need only n - 1 gaps: with 220 and 10, a
    // width of 920 gives 930 / 230 = 4 columns. A narrower grid still gets 1, which keeps the
    // divisions in arrange valid.
    return std::max(1, (width + m_spacing) / (m_minColumn + m_spacing));
}

int BoardGrid::arrange(int width, bool apply) const
{
    const int perRow = columns(width);
    // In a grid 920 wide, four cells are (920 - 30) / 4 = 222.5 wide. Positions are rounded from
    // this exact value, so rounding errors do not add up along a row.
    const qreal cell = (width - (perRow - 1) * m_spacing) / qreal(perRow);
    int y = 0;
    int rowHeight = 0;
    int index = 0;
    for (QObject *object : children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // isHidden asks about the child itself and not its ancestors, so the height comes out
        // right even while the grid is off screen.
        if (!child || child->isHidden())
            continue;
        // A cell keeps its own hinted height; the tallest one only decides where the next row
        // begins.
        const int h = child->sizeHint().height();
        if (apply)
            child->setGeometry(qRound((index % perRow) * (cell + m_spacing)), y, qRound(cell), h);
        rowHeight = std::max(rowHeight, h);
        if (++index % perRow == 0) {
            y += rowHeight + m_spacing;
            rowHeight = 0;
        }
    }
    // A last row that is not full has not been added yet. Heights 40, 60 and 50 in two columns
    // with spacing 10 give y = 70, then 130, and 120 once the trailing gap is taken off; an empty
    // grid gives 0.
    if (rowHeight > 0)
        y += rowHeight + m_spacing;
    return std::max(0, y - m_spacing);
}

int BoardGrid::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize BoardGrid::sizeHint() const
{
    // Without a width the cells would be reckoned as one tall column, so 800 is assumed.
    return QSize(m_minColumn, heightForWidth(width() > 0 ? width() : 800));
}

void BoardGrid::relayout()
{
    // The children are placed by hand, so the enclosing layout learns of a new height only through
    // updateGeometry.
    arrange(width(), true);
    updateGeometry();
}

void BoardGrid::setMinColumn(int minColumn)
{
    if (minColumn == m_minColumn)
        return;
    m_minColumn = minColumn;
    relayout();
}

void BoardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

BoardResults::BoardResults(const BoardContext &context, std::function<NoteFilter()> filter,
                           QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_filter(std::move(filter))
{
    // Results hidden meanwhile are refreshed when shown again.
    m_searchTurns = new SearchTurns(
            [this] {
                if (!isHidden())
                    showNotes();
            },
            this);
    connect(&context.store, &Store::foldersChanged, this, [this] {
        // The order is only marked here and rebuilt by the next refresh. Emptying the counts
        // forces a recount too, even if the notes' stamp has not moved.
        m_orderStale = true;
        m_counts.clear();
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_foldersHeading = new BoardHeading(tr("Cartelle"), QStringLiteral("folder.fill"), this);
    column->addWidget(m_foldersHeading);
    m_folderGrid = new FolderHitGrid(this);
    connect(m_folderGrid, &FolderHitGrid::folderClicked, this, [this](const QUuid &folderID) {
        m_context.routed.openList(SidebarItem::folder(folderID));
    });
    column->addWidget(m_folderGrid);

    auto *notesHeader = new QHBoxLayout;
    notesHeader->setSpacing(8);
    notesHeader->addWidget(new BoardHeading(tr("Note"), QStringLiteral("doc.text"), this));
    m_count = new QLabel(this);
    m_count->setFont(BoardLooks::font(12));
    notesHeader->addWidget(m_count);
    notesHeader->addStretch(1);
    column->addLayout(notesHeader);
    m_noteGrid = new BoardGrid(220, 10, this);
    column->addWidget(m_noteGrid);
    m_empty = new QLabel(tr("Nessuna nota trovata."), this);
    m_empty->setFont(BoardLooks::font(13));
    column->addWidget(m_empty);
    column->addStretch(1);
}

QString BoardResults::countText() const
{
    return m_count->text();
}

QList<BoardFolderHit *> BoardResults::folderCards() const
{
    return m_folderGrid->isHidden() ? QList<BoardFolderHit *>() : m_folderGrid->shownCards();
}

QList<BoardNoteCard *> BoardResults::noteCards() const
{
    QList<BoardNoteCard *> shown;
    for (BoardNoteCard *card : m_noteCards)
        if (!card->isHidden())
            shown.append(card);
    return shown;
}

void BoardResults::refresh()
{
    const Store &store = m_context.store;
    const QString query = BoardRules::trimmedQuery(store.searchText());
    // The folders are sorted once per change of the folders, and each
    // folder's count once per change of the notes; a keystroke only filters.
    if (m_orderStale) {
        m_ordered = BoardRules::orderedFolders(store.folders());
        m_orderStale = false;
    }
    const QList<Folder> folders = BoardRules::folderHits(m_ordered, query);
    if (!folders.isEmpty() && (m_countsStamp != store.notesStamp() || m_counts.isEmpty())) {
        m_counts = BoardRules::deepNoteCounts(store);
        m_countsStamp = store.notesStamp();
        // Forgetting the hits shown makes the comparison below fail, so the grid receives the new
        // counts even when the same folders are found.
        m_shownFolders.clear();
    }
    // The grid is told only when the hits changed, so a keystroke that
    // finds the same folders touches none of its cards.
    if (folders != m_shownFolders) {
        QList<FolderHitGrid::Hit> hits;
        hits.reserve(folders.size());
        for (const Folder &folder : folders)
            hits.append({folder, m_counts.value(folder.id)});
        m_folderGrid->setHits(hits);
        m_shownFolders = folders;
    }
    // The heading and its grid show only with folder hits, from the first
    // search on.
    m_foldersHeading->setVisible(!folders.isEmpty());
    m_folderGrid->setVisible(!folders.isEmpty());

    showNotes();
}

void BoardResults::showNotes()
{
    const Store &store = m_context.store;
    const QString query = BoardRules::trimmedQuery(store.searchText());
    // A look through many notes takes a few turns: the cards shown stay
    // until it is done, and the window answers meanwhile.
    const std::optional<NoteSearch::SearchPage> page =
            store.searchFirstWithin(query, m_filter(), cardLimit, m_searchTurns->step());
    // Without a page the method ends here and is entered again from the callback given to
    // m_searchTurns. It reads the query and the filter afresh each time, so a change between two
    // turns is taken up.
    if (!m_searchTurns->answered(page.has_value())) {
        // Nothing is known to be missing yet.
        m_empty->hide();
        return;
    }
    const QList<Note> &notes = page->first;
    // The total may exceed the cards: 200 hits show 60 cards under a count of 200.
    m_noteHits = int(page->total);
    const int shown = int(notes.size());
    while (m_noteCards.size() < shown)
        m_noteCards.append(new BoardNoteCard(m_context, m_context.routed, m_noteGrid));
    // Cards keep their place while their number stays: a keystroke that
    // finds as many notes only refills (and repaints) the cards that changed.
    for (int i = 0; i < m_noteCards.size(); ++i) {
        if (i < shown)
            m_noteCards[i]->setNote(notes[i]);
        m_noteCards[i]->setVisible(i < shown);
    }
    m_noteGrid->setVisible(shown > 0);
    // m_shownNotes starts at -1, so the first answer lays the grid out whatever its number of
    // hits.
    if (shown != m_shownNotes)
        m_noteGrid->relayout();
    m_shownNotes = shown;
    m_empty->setVisible(shown == 0);
    m_count->setText(m_noteHits == 1 ? tr("1 trovata")
                                     : tr("%1 trovate").arg(Counts::number(m_noteHits)));
    const QColor secondary = PaletteEnvironment::of(this).secondary;
    for (QLabel *label : {m_count, m_empty}) {
        // Setting a palette sends a change event to the label, so it is skipped when the ink is
        // already right.
        if (label->palette().color(QPalette::WindowText) == secondary)
            continue;
        QPalette ink = label->palette();
        ink.setColor(QPalette::WindowText, secondary);
        label->setPalette(ink);
    }
}
