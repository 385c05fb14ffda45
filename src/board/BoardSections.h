#pragma once

// The sections area of the board: its heading, one block per section with
// its folders, and the block of folders outside any section. A block folds
// and unfolds; notes and folders dropped on it go to its section.

#include "board/BoardContext.h"
#include "model/Models.h"
#include "store/FolderTree.h"

#include <QSet>
#include <QWidget>

class BoardButton;
class BoardFolderCard;
class BoardGrid;
class QLabel;
class QVBoxLayout;

class BoardSectionBlock : public QWidget
{
    Q_OBJECT

public:
    // A block of a section, or of the folders outside every section when
    // section is empty.
    BoardSectionBlock(const BoardContext &context, std::optional<Notebook> section,
                      QWidget *parent = nullptr);

    void refresh(const QList<FolderNode> &tree, const QHash<QUuid, int> &deepCounts, bool collapsed,
                 bool detailed, bool showAll);
    std::optional<QUuid> sectionID() const;
    bool isCollapsed() const { return m_collapsed; }
    QList<BoardFolderCard *> folderCards() const;
    BoardButton *collapseButton() const { return m_collapse; }
    BoardButton *moreButton() const { return m_more; }
    BoardButton *renameButton() const { return m_rename; }
    bool drop(const QStringList &payloads);

Q_SIGNALS:
    void collapseToggled(const QUuid &sectionID);
    void showAllToggled(const QUuid &blockID);
    void renameRequested(const QUuid &sectionID);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QUuid blockID() const;

    const BoardContext &m_context;
    std::optional<Notebook> m_section;
    QLabel *m_title;
    QLabel *m_counts;
    BoardButton *m_collapse;
    BoardButton *m_rename;
    BoardGrid *m_grid;
    QList<BoardFolderCard *> m_cards;
    BoardButton *m_more;
    bool m_collapsed = false;
    bool m_dropTarget = false;
};

class BoardSections : public QWidget
{
    Q_OBJECT

public:
    explicit BoardSections(const BoardContext &context, QWidget *parent = nullptr);

    // Rebuilds the blocks when the sections changed, else refreshes them.
    void refresh(const QSet<QString> &collapsed, bool detailed, const QSet<QUuid> &allFolders);
    QList<BoardSectionBlock *> blocks() const { return m_blocks; }
    BoardSectionBlock *firstBlock() const;

Q_SIGNALS:
    void collapseToggled(const QUuid &sectionID);
    void showAllToggled(const QUuid &blockID);
    void renameRequested(const QUuid &sectionID);

private:
    const BoardContext &m_context;
    QVBoxLayout *m_column;
    QList<BoardSectionBlock *> m_blocks;
    QList<Notebook> m_shownSections;
    bool m_shownLoose = false;
};
