#pragma once

// The list column of the board's quick look: the list's title and count
// with a button for a new note, the sub-folders of a folder list as chips,
// its own search field and filter, and the rows of its notes. The whole
// column takes drops for the list's drop target. It keeps only its search
// text, its filter and whether the filter chips are open.

#include "appearance/FittedLabel.h"
#include "appearance/SearchTurns.h"
#include "board/BoardContext.h"
#include "board/PeekModel.h"
#include "board/PeekNoteList.h"
#include "model/Models.h"
#include "store/NoteFilter.h"
#include "store/NotesChange.h"

#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>

class BoardButton;
class BoardSubChip;
class ClearButton;
class SymbolAction;
class FilterChips;
class FlowLayout;

class QLabel;
class QLineEdit;
class QTimer;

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
    // Whether a change of the board's search text replaces the column's
    // (true from the start): a column standing ready for a quick look not
    // open yet starts with its own field empty, as one built at opening.
    void setFollowsBoardSearch(bool follows) { m_followsBoardSearch = follows; }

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
    // How long one turn of the search may hold the window (5 ms).
    void setSearchStep(std::chrono::nanoseconds step) { m_searchTurns->setStep(step); }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleRefresh();
    void notesUpdated(const NotesChange &change);
    // Shows the rows' count, or the empty state, in the current colours.
    void showRows();
    // Sets the colours of the texts, symbols and search field to the
    // palette's.
    void showColors();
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
    bool m_followsBoardSearch = true;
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
    ClearButton *m_clear;
    SymbolAction *m_glass;
    BoardButton *m_filterButton;
    FilterChips *m_filterChips;
    PeekNotesModel *m_model;
    PeekNoteRow *m_delegate;
    PeekNoteList *m_list;
    QWidget *m_empty;
    QLabel *m_emptyIcon;
    QLabel *m_emptyText;
    QTimer *m_coalesce;
    // Asks again for rows a search through many notes has not found yet.
    SearchTurns *m_searchTurns;
};
