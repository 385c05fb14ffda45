#pragma once

// The list column of the board's quick look: the list's title and count
// with a button for a new note, the sub-folders of a folder list as chips,
// its own search field and filter, and the rows of its notes. The whole
// column takes drops for the list's drop target. It keeps only its search
// text, its filter and whether the filter chips are open.

#include "appearance/FittedLabel.h"
#include "board/BoardContext.h"
#include "board/PeekModel.h"
#include "model/Models.h"
#include "store/NoteFilter.h"
#include "store/NotesChange.h"

#include <QAbstractListModel>
#include <QFontMetricsF>
#include <QHash>
#include <QListView>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVarLengthArray>
#include <QWidget>

#include <functional>

class BoardButton;
class BoardSubChip;
class FilterChips;
class FlowLayout;

class QLabel;
class QLineEdit;
class QTimer;
class Store;

// The notes of the column, one row each. Rows are handed to the view a
// page at a time as it scrolls on, so a list of a whole library lays out
// and copies only the notes scrolled to.
class PeekNotesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int pageSize = int(BoardPeek::pageRows);

    explicit PeekNotesModel(const Store &store, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Replaces the rows. When the rows handed out so far stay the same notes
    // in the same order, as many are kept and only the changed ones are
    // told; else the model starts anew with the first page.
    void setRows(BoardPeek::PeekRows rows);
    // Brings the rows up to date with the notes of ids, looking at those
    // notes only; false when the rows must be made anew.
    bool updateRows(const PeekSource &source, const QList<QUuid> &ids, const QString &query,
                    const NoteFilter &filter, const QDateTime &now);
    // How many notes the rows hold, handed out or not.
    qsizetype total() const { return m_rows.size(); }
    // The notes handed out so far.
    const QList<Note> &notes() const { return m_notes; }
    const Note &note(int row) const { return m_notes.at(row); }

private:
    // Copies of the notes of rows [from, to).
    QList<Note> notesOf(qsizetype from, qsizetype to) const;

    const Store &m_store;
    BoardPeek::PeekRows m_rows;
    QList<Note> m_notes;
};

// How many lines the preview of each note takes in a row of a width, kept
// while the note's text stays the same. Laying out a preview costs far more
// than a row's other parts, and a list asks every row's height at once: the
// panel keeps one for all the lists it opens, so that a list opened again
// measures only the notes changed since.
class PeekPreviewLines
{
public:
    // The count kept for the note at the width, or the one measure() gives.
    int of(const Note &note, int width, const std::function<int()> &measure);
    // The preview's lines as shown at the width, kept with its count: wrap()
    // makes them from the count when none are kept.
    const QStringList &shown(const Note &note, int width, const std::function<int()> &measure,
                             const std::function<QStringList(int lines)> &wrap);
    // A note's title cut to room, kept while the title and the room stay
    // the same: cut() makes it.
    const QString &elidedTitle(const QUuid &id, const QString &title, qreal room,
                               const std::function<QString()> &cut);
    // How many counts were measured (for tests).
    int measured() const { return m_measured; }

private:
    static constexpr qsizetype keptWidths = 2;
    struct Count
    {
        int width = 0;
        int lines = 1;
        std::optional<QStringList> shown;
    };
    struct Title
    {
        QString title;
        qreal room = -1;
        QString shown;
    };
    struct Kept
    {
        QString body; // the text the counts were made for
        QVarLengthArray<Count, keptWidths> counts;
        Title title;
    };
    Count &countOf(const Note &note, int width, const std::function<int()> &measure);

    QHash<QUuid, Kept> m_kept;
    int m_measured = 0;
};

// One note row of the column: title with pin mark and date, two lines of
// preview and, when asked, the note's place; the selected note highlighted.
class PeekNoteRow : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // lines, when given, keeps the preview line counts beyond this row.
    PeekNoteRow(const BoardContext &context, QObject *parent = nullptr,
                PeekPreviewLines *lines = nullptr);
    void setSelected(std::optional<QUuid> id) { m_selected = id; }
    void setShowFolder(bool show) { m_showFolder = show; }
    bool showsFolder() const { return m_showFolder; }
    // The place line: the folder's path, or "Inbox".
    QString placeText(const Note &note) const;
    int previewLines(const Note &note, int width) const;
    // The preview's lines as a row of the width shows them.
    const QStringList &previewText(const Note &note, int width) const;
    const PeekPreviewLines &previewLineCounts() const { return *m_lines; }
    // Measures the note's preview ahead of its row's first showing, at the
    // widths a row takes with the scroll bar and without.
    void prepare(const Note &note) const;
    // The widths of a row's preview and its room for the title's line.
    static qreal previewRoom(int rowWidth) { return rowWidth - 16 - 22; }
    // The note's last change from now, worded as the board's rows and cards
    // word it ("ora", "ieri").
    QString dateText(const Note &note) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // The lines, one or two, a preview takes in room.
    int countPreviewLines(const QString &preview, qreal room) const;

    const BoardContext &m_context;
    std::optional<QUuid> m_selected;
    bool m_showFolder = true;
    QFontMetricsF m_previewMetrics;
    qreal m_previewLineSpacing;
    qreal m_placeHeight;
    mutable PeekPreviewLines m_ownLines;
    PeekPreviewLines *m_lines;
};

// The rows: a click selects, a drag carries the note, a right click opens
// the board's note menu.
class PeekNoteList : public QListView
{
    Q_OBJECT

public:
    PeekNoteList(const BoardContext &context, const BoardActions &actions,
                 QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    const BoardContext &m_context;
    const BoardActions &m_actions;
    QPersistentModelIndex m_pressed;
    QPoint m_pressAt;
};

class PeekListColumn : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listWidth = 310;

    // unfiltered, when given, keeps the rows of the source between columns,
    // and previewLines the rows' preview line counts.
    PeekListColumn(const BoardContext &context, const PeekSource &source,
                   const BoardActions &actions, std::function<void(const QUuid &)> onSelect,
                   QWidget *parent = nullptr, BoardPeek::UnfilteredRows *unfiltered = nullptr,
                   PeekPreviewLines *previewLines = nullptr);

    const PeekSource &source() const { return m_source; }
    void setSelected(std::optional<QUuid> id);

    QString titleText() const;
    QLabel *titleLabel() const { return m_title; }
    QString countText() const;
    // The notes shown now, after the query and the filter: the first page
    // and the pages scrolled to.
    QList<Note> shownNotes() const;
    bool isFiltering() const;
    // The first note the list shows now.
    std::optional<QUuid> firstListed() const;
    QString emptyText() const; // empty while rows are shown
    bool isTargeted() const { return m_targeted; }
    QList<BoardSubChip *> chips() const { return m_chips; }
    QLineEdit *searchField() const { return m_search; }
    BoardButton *newNoteButton() const { return m_newNote; }
    BoardButton *filterButton() const { return m_filterButton; }
    FilterChips *filterChips() const { return m_filterChips; }
    PeekNoteList *list() const { return m_list; }
    PeekNoteRow *rowDelegate() const { return m_delegate; }
    NoteFilter filter() const { return m_filter; }
    void setFilter(const NoteFilter &filter);
    bool drop(const QStringList &payloads);

    // Brings the column up to date with the store now.
    void refresh();
    // Lays out the rows and draws those of the first screen once, off
    // screen, ahead of the column's first showing: their texts are then
    // laid out and their glyphs loaded.
    void drawRowsAhead();
    // How many times the rows were made from all the notes (for tests).
    int rowPasses() const { return m_rowPasses; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleRefresh();
    void notesUpdated(const NotesChange &change);
    // Shows the rows' count, or the empty state, in the current colours.
    void showRows();
    void refreshChips();
    void showFilters(bool show);
    int unfilteredCount();
    bool isBlankNote(const std::optional<QUuid> &id) const;

    const BoardContext &m_context;
    PeekSource m_source;
    const BoardActions &m_actions;
    std::function<void(const QUuid &)> m_onSelect;
    NoteFilter m_filter;
    bool m_showFilters = false;
    bool m_targeted = false;
    std::optional<QUuid> m_selected;
    std::optional<QUuid> m_rowsSelected; // the store's selection the rows were made for
    // How many notes the source lists with no query and no filter, and the
    // state of the notes it was counted for.
    struct Total
    {
        int notesStamp = -1;
        std::optional<QUuid> selected;
        int count = 0;
    };
    Total m_total;
    BoardPeek::UnfilteredRows *m_unfiltered;
    int m_rowPasses = 0;

    FittedLabel *m_title;
    QLabel *m_count;
    BoardButton *m_newNote;
    QWidget *m_chipBox;
    FlowLayout *m_chipFlow;
    QList<BoardSubChip *> m_chips;
    QLineEdit *m_search;
    BoardButton *m_filterButton;
    FilterChips *m_filterChips;
    PeekNotesModel *m_model;
    PeekNoteRow *m_delegate;
    PeekNoteList *m_list;
    QWidget *m_empty;
    QLabel *m_emptyIcon;
    QLabel *m_emptyText;
    QTimer *m_coalesce;
};
