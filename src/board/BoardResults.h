#pragma once

// The search results of the board: the folders whose names hold the search
// text, and the first 60 notes the store's search finds with the board's
// filter, with the number of all hits.

#include "appearance/SearchTurns.h"
#include "board/BoardContext.h"
#include "board/FolderHitGrid.h"
#include "model/Models.h"
#include "store/NoteFilter.h"

#include <QHash>
#include <QWidget>

#include <chrono>

class BoardNoteCard;
class QLabel;

// Lays its visible children out in columns at least minColumn wide, all
// cells of one row as tall as the tallest.
class BoardGrid : public QWidget
{
    Q_OBJECT

public:
    BoardGrid(int minColumn, int spacing, QWidget *parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    void relayout();
    // Changes the narrowest column; the cells are laid out again.
    void setMinColumn(int minColumn);
    int minColumn() const { return m_minColumn; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int columns(int width) const;
    // Walks the visible children in rows as tall as their tallest cell,
    // placing them when apply is set; returns the height used.
    int arrange(int width, bool apply) const;
    int m_minColumn;
    int m_spacing;
};

class BoardResults : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardLimit = 60;

    BoardResults(const BoardContext &context, std::function<NoteFilter()> filter,
                 QWidget *parent = nullptr);
    void refresh();

    QList<BoardFolderHit *> folderCards() const;
    QList<BoardNoteCard *> noteCards() const;
    int noteHits() const { return m_noteHits; }
    QString countText() const;
    QLabel *emptyLabel() const { return m_empty; }
    QWidget *foldersHeading() const { return m_foldersHeading; }

    // How long one turn of the search may hold the window (5 ms).
    void setSearchStep(std::chrono::nanoseconds step) { m_searchTurns->setStep(step); }

private:
    // Shows the first note hits and their count once the search has found
    // them all; until then looks on in the next turn.
    void showNotes();

    const BoardContext &m_context;
    std::function<NoteFilter()> m_filter;
    QWidget *m_foldersHeading;
    FolderHitGrid *m_folderGrid;
    QLabel *m_count;
    BoardGrid *m_noteGrid;
    QList<BoardNoteCard *> m_noteCards;
    QLabel *m_empty;
    SearchTurns *m_searchTurns;
    int m_noteHits = 0;
    int m_shownNotes = -1;
    QList<Folder> m_ordered;
    bool m_orderStale = true;
    QHash<QUuid, int> m_counts;
    int m_countsStamp = -1;
    QList<Folder> m_shownFolders;
};
