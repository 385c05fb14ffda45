#pragma once

// The board's one-line note rows and note cards: a click opens the note, or
// toggles it while selection mode is on; both are drag sources of "note:".

#include "board/BoardContext.h"
#include "model/Models.h"

#include <QAbstractButton>

class QMenu;

// What rows and cards share: the note shown, the hover, the click that
// opens or selects it and the drag that carries it.
class BoardNoteButton : public QAbstractButton
{
    Q_OBJECT

public:
    BoardNoteButton(const BoardContext &context, const BoardActions &actions,
                    QWidget *parent = nullptr);

    virtual void setNote(const Note &note);
    const Note &note() const { return m_note; }
    // What a drag of the note carries: "note:" and the id.
    QString dragPayload() const;
    // The note's last change from now, worded as everywhere on the board.
    QString dateText() const;

protected:
    bool hovered() const { return m_hover; }
    bool selecting() const;
    bool selected() const;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    const BoardContext &m_context;
    const BoardActions &m_actions;
    Note m_note;

private:
    bool m_hover = false;
    QPoint m_pressAt;
};

// One row: icon (or selection circle), title and relative date.
class BoardNoteRow : public BoardNoteButton
{
    Q_OBJECT

public:
    BoardNoteRow(const BoardContext &context, const BoardActions &actions, bool compact,
                 QWidget *parent = nullptr);

    void setNote(const Note &note) override;
    QString icon() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_compact;
    bool m_openTodos = false; // worked out once per note, not on each paint
};

// One note card of the resume strip and the search results: title, preview,
// the note's folder and its date.
class BoardNoteCard : public BoardNoteButton
{
    Q_OBJECT

public:
    BoardNoteCard(const BoardContext &context, const BoardActions &actions,
                  QWidget *parent = nullptr);

    void setNote(const Note &note) override;
    // The note's place: its folder's path, or "Inbox" without a folder.
    QString placeText() const;
    // Where a place too long for the card is cut: at its head for a path
    // of parent and folder, at its end for a single name.
    Qt::TextElideMode placeElision() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Folder> m_folder;
    QString m_place;
    bool m_placeNested = false;
    int m_height = 0; // three lines of preview always reserved
};

namespace BoardDrag {
// Starts a drag from source carrying one payload in our own drag type, shown
// under the pointer as the symbol and title on the paper colour. It marks no
// item in flight: targets read the payload alone.
void start(QWidget *source, const QString &payload, const QString &title, const QString &icon);
// The drag of a note: "note:" and its id, titled with its display title.
QString notePayload(const QUuid &id);
void startNote(QWidget *source, const Note &note);
// A click on a note: toggles it in selection mode, else opens it.
void activate(const BoardContext &context, const BoardActions &actions, const QUuid &id);
} // namespace BoardDrag

// The one context menu of a single note on the board: open, pin or unpin,
// move to the Inbox or a folder, duplicate and delete (at once, without a
// question). Pins and moves leave the note's update time alone.
namespace BoardNoteMenu {
void fill(QMenu *menu, Store &store, const Note &note, const BoardActions &actions);
} // namespace BoardNoteMenu
