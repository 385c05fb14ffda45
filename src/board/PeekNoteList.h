#pragma once

// The rows of the board quick look's list column: the model that hands the
// notes to the view a page at a time, the row that paints a note, and the
// list view that drags and opens them.

#include "board/BoardContext.h"
#include "board/PeekModel.h"
#include "model/Models.h"
#include "store/NoteFilter.h"

#include <QAbstractListModel>
#include <QFontMetricsF>
#include <QHash>
#include <QListView>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVarLengthArray>
#include <QWidget>

#include <functional>
#include <utility>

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
    // The rows replaced last, for the next rows to be made in their memory.
    BoardPeek::PeekRows *replacedRows() { return &m_replaced; }
    // The memory the next rows are made in: the rows replaced last, or,
    // while none were, the rows shown, whose memory the program has already
    // written (memory written for the first time costs more than the rows
    // made in it). Rows made in the rows shown empty them: they are to be
    // handed to setRows() at once.
    BoardPeek::PeekRows *roomForRows() { return m_replaced.isEmpty() ? &m_rows : &m_replaced; }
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
    BoardPeek::PeekRows m_replaced;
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
        Note::HeldBody body; // the text the counts were made for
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
