#pragma once

// The board's tile of one top-level folder: coloured icon, name, pin mark,
// note count and a button for a new note; its sub-folders as chips; in the
// detailed layout its three latest notes and how many more there are. The
// header opens the folder, the card drags as the folder and takes notes and
// folders dropped on it. The chip stands for one sub-folder the same way.

#include "appearance/Theme.h"
#include "board/BoardContext.h"
#include "model/Identifiers.h"
#include "model/Models.h"

#include <QAbstractButton>
#include <QHash>
#include <QWidget>

class BoardButton;
class BoardNoteRow;
class QMenu;
class QVariantAnimation;

namespace BoardFolders {
// The folder's colour on the board: its pastel, or the accent without one.
QColor color(const Palette &palette, const Folder &folder);
// Drops on a folder card or chip: a folder dropped on itself is left out,
// the rest goes to the store's drop on the folder.
bool dropOn(Store &store, const QUuid &folderID, QStringList payloads);
} // namespace BoardFolders

class BoardSubChip : public QAbstractButton
{
    Q_OBJECT

public:
    BoardSubChip(const BoardContext &context, const BoardActions &actions,
                 QWidget *parent = nullptr);
    void setFolder(const Folder &folder, int noteCount);
    const Folder &folder() const { return m_folder; }
    int noteCount() const { return m_count; }
    // What a drag of the chip carries: "folder:" and the id.
    QString dragPayload() const;
    bool isTargeted() const { return m_targeted; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    const BoardContext &m_context;
    Folder m_folder;
    int m_count = 0;
    bool m_targeted = false;
    QPoint m_pressAt;
};

class BoardFolderCard : public QWidget
{
    Q_OBJECT

public:
    BoardFolderCard(const BoardContext &context, const BoardActions &actions,
                    QWidget *parent = nullptr);

    // notes: the folder's own notes, latest first (the first three are
    // enough); ownCount: how many it holds; counts: every folder's notes
    // with its sub-folders.
    void setContent(const FolderNode &node, const QList<Note> &notes, int ownCount,
                    const QHash<QUuid, int> &counts, bool detailed);
    // Refills only the note rows and the "+ altre" link; true when the card's
    // height changed.
    bool setNotes(const QList<Note> &notes, int ownCount);

    const Folder &folder() const { return m_node.folder; }
    const FolderNode &node() const { return m_node; }
    bool isDetailed() const { return m_detailed; }
    QString countText() const { return m_countText; }
    // What a drag of the card carries: "folder:" and the id.
    QString dragPayload() const;
    bool isTargeted() const { return m_targeted; }
    bool isHovered() const { return m_hover; }
    // How much the card has grown around its centre: 1 at rest, 1.02 once
    // the pointer has been over it for the 0.15 s of the ease-out.
    qreal hoverScale() const;
    // The rounded rectangle as painted now, grown while hovered.
    QRectF shownTileRect() const;
    bool showsEmptyText() const;
    QList<BoardNoteRow *> noteRows() const;
    QList<BoardSubChip *> chips() const;
    BoardButton *moreButton() const { return m_more; }
    QAbstractButton *newNoteButton() const { return m_plus; }
    // The card's context menu, as a right click opens it.
    void fillMenu(QMenu *menu);
    // Opens the folder, as a click on the header does.
    void open();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void deleteRequested(const QUuid &folderID);
    void newNoteRequested(const QUuid &folderID);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setHover(bool hover);
    void fillRows(const QList<Note> &notes, int ownCount);
    void place();
    int contentHeight() const;
    QRectF tileRect() const;
    // Grows the resting layout around the tile's centre by hoverScale().
    QTransform lift() const;

    const BoardContext &m_context;
    const BoardActions &m_actions;
    FolderNode m_node;
    int m_ownCount = 0;
    bool m_detailed = true;
    QString m_countText;
    bool m_hover = false;
    qreal m_lift = 0; // 0 at rest, 1 hovered
    QVariantAnimation *m_liftAnimation;
    bool m_targeted = false;
    bool m_pressed = false;
    QPoint m_pressAt;
    QAbstractButton *m_plus;
    QWidget *m_chipStrip;
    QList<BoardSubChip *> m_chips;
    QList<BoardNoteRow *> m_rows;
    BoardButton *m_more;
};

// The dashed tile of an empty section that asks for its first folder.
class BoardNewFolderTile : public QAbstractButton
{
    Q_OBJECT

public:
    explicit BoardNewFolderTile(QWidget *parent = nullptr);
    void setDetailed(bool detailed);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_detailed = true;
};
