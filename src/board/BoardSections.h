#pragma once

// The sections area of the board: its heading row, one block per section
// with its folder cards, and the block of folders outside any section. A
// section block folds from its header, offers a new folder and a menu, and
// takes folders dropped on it; the block without section takes folders only.
// A grid shows 6 cards (12 in the compact layout) until it is expanded.

#include "board/BoardContext.h"
#include "board/BoardTally.h"
#include "model/Models.h"
#include "store/FolderTree.h"
#include "store/NotesChange.h"

#include <QAbstractButton>
#include <QHash>
#include <QSet>
#include <QWidget>

class BoardButton;
class BoardFolderCard;
class BoardGrid;
class BoardNewFolderTile;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace BoardSectionRules {
// How many notes a folder card lists.
inline constexpr int cardNotes = 3;
// How many cards a grid shows before it is expanded.
int limit(bool detailed);
// The narrowest column of a folder grid.
int minColumn(bool detailed);
// The key of a block's expansion: its section, or the zero id without one.
QUuid blockKey(const std::optional<QUuid> &sectionID);
} // namespace BoardSectionRules

class BoardSectionBlock : public QWidget
{
    Q_OBJECT

public:
    // A block of a section, or of the folders outside every section when
    // section is empty.
    BoardSectionBlock(const BoardContext &context, std::optional<Notebook> section,
                      QWidget *parent = nullptr);

    // deepCounts: every folder's notes with its sub-folders.
    void refresh(const QList<FolderNode> &nodes, const QHash<QUuid, int> &deepCounts,
                 bool collapsed, bool detailed, bool showAll);
    // Brings the shown cards up to date with changed notes: the cards of the
    // touched folders get their latest notes again, and when counts moved
    // (before: the counts the cards show) the cards whose counts differ are
    // filled anew and the header counts again. The other cards stay.
    void refreshNotes(const BoardTally::Touched &touched, const QHash<QUuid, int> &before,
                      const QHash<QUuid, int> &deepCounts);
    std::optional<QUuid> sectionID() const;
    bool isCollapsed() const { return m_collapsed; }
    bool isTargeted() const { return m_targeted; }
    QString countsText() const { return m_countsText; }
    QList<BoardFolderCard *> folderCards() const;
    QAbstractButton *header() const { return m_header; }
    BoardButton *newFolderButton() const { return m_newFolder; }
    BoardButton *menuButton() const { return m_menuButton; }
    BoardButton *toggleButton() const { return m_toggle; }
    BoardNewFolderTile *newFolderTile() const { return m_tile; }
    void fillMenu(QMenu *menu);
    bool drop(const QStringList &payloads);

Q_SIGNALS:
    void collapseToggled(const QUuid &sectionID);
    void showAllToggled(const QUuid &blockKey);
    void renameRequested(const QUuid &sectionID);
    void folderDeleteRequested(const QUuid &folderID);
    void newNoteRequested(const QUuid &folderID);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void askNewFolder();
    QColor tint() const;
    void showCounts();

    const BoardContext &m_context;
    std::optional<Notebook> m_section;
    QAbstractButton *m_header;
    BoardButton *m_newFolder = nullptr;
    BoardButton *m_menuButton = nullptr;
    BoardGrid *m_grid;
    QList<BoardFolderCard *> m_cards;
    BoardNewFolderTile *m_tile = nullptr;
    BoardButton *m_toggle;
    QString m_countsText;
    int m_folderCount = 0; // the top folders of the block
    bool m_collapsed = false;
    bool m_targeted = false;
};

class BoardSections : public QWidget
{
    Q_OBJECT

public:
    explicit BoardSections(const BoardContext &context, QWidget *parent = nullptr);

    // Rebuilds the blocks when the sections changed, else refreshes them.
    void refresh(const QSet<QString> &collapsed, bool detailed, const QSet<QUuid> &allFolders);
    // Brings the blocks up to date with changed notes: only the cards of
    // their folders, and the counts when notes came, went or moved. False
    // when the tally read the whole library again, which only refresh() shows.
    bool refreshNotes(const BoardTally::Touched &touched);
    QList<BoardSectionBlock *> blocks() const { return m_blocks; }
    BoardSectionBlock *firstBlock() const;

Q_SIGNALS:
    void collapseToggled(const QUuid &sectionID);
    void showAllToggled(const QUuid &blockKey);
    void renameRequested(const QUuid &sectionID);
    void folderDeleteRequested(const QUuid &folderID);
    void newNoteRequested(const QUuid &folderID);

private:
    const BoardContext &m_context;
    QVBoxLayout *m_column;
    QLabel *m_hint;
    QList<BoardSectionBlock *> m_blocks;
    QList<Notebook> m_shownSections;
    bool m_shownLoose = false;
    std::optional<QHash<QUuid, int>> m_deepCounts; // as the blocks show them
};
