#pragma once

#include <QListView>
#include <QUuid>

#include <functional>

class NoteCardDelegate;
class NoteListModel;
class QVariantAnimation;
class Store;

// The scrolling column of cards and sub-folder groups. It reports clicks
// with their modifiers and click count, hands keys to its owner, drags the
// pressed card as a "note:" payload and takes drops of notes and folders on
// the groups' headers.
class NoteCardList : public QListView
{
    Q_OBJECT

public:
    NoteCardList(Store &store, NoteListModel *model, NoteCardDelegate *delegate,
                 QWidget *parent = nullptr);

    NoteListModel *listModel() const { return m_model; }
    const Store &store() const { return m_store; }
    // What a key press does; returns whether it was handled.
    void setKeyHandler(std::function<bool(QKeyEvent *)> handler) { m_keys = std::move(handler); }
    // Room under the last row (for the bulk bar).
    void setBottomRoom(int room);
    // Hovers the card under the pointer now, or none when the pointer is
    // elsewhere: after a menu closed, the pointer is seldom where it was.
    void followPointer();
    // How far the hover fill of the note's card has come in, from 0 to 1:
    // it eases in on the card under the pointer and out on the one it left.
    qreal hoverAmount(const QUuid &noteID) const;
    // Repaints the note's card alone, if it is listed.
    void updateCard(const QUuid &noteID);

Q_SIGNALS:
    // A click on a card: row, the modifiers held, 1 or 2 clicks.
    void cardClicked(int row, Qt::KeyboardModifiers modifiers, int clickCount);
    void cardMenuRequested(int row, const QPoint &globalPos);
    void groupMenuRequested(int row, const QPoint &globalPos);

protected:
    // A row's height follows only its kind and the list's look, never the
    // note's content: a changed note repaints its card and the list is not
    // laid out again.
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = {}) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // A list of cards alone has rows of one height, which the view then
    // measures once instead of once per row; sub-folder groups mix heights.
    void followRowKinds();
    // The group header at the position, if one is there.
    int groupHeaderAt(const QPoint &position) const;
    void groupClicked(int row, const QPoint &position);
    void hoverCard(const QUuid &noteID);
    // The open note's card is the list's current line.
    void followSelectedNote();
    // Shows where the keys are: the open note's card, or with no card of it
    // listed the whole list.
    void updateKeyRing();
    bool listsOpenNote() const;

    Store &m_store;
    NoteListModel *m_model;
    NoteCardDelegate *m_delegate;
    std::function<bool(QKeyEvent *)> m_keys;
    int m_pressedRow = -1;
    QPoint m_pressedAt;
    bool m_doubleClicked = false;
    QVariantAnimation *m_hoverFade;
    QUuid m_hoverIn;
    QUuid m_hoverOut;
    qreal m_inAmount = 0;
    qreal m_outFrom = 0;
    qreal m_outAmount = 0;
};
