#pragma once

// The board's one-line note rows and note cards: a click opens the note, or
// toggles it while selection mode is on; both are drag sources of "note:".

#include "board/BoardContext.h"
#include "model/Models.h"

#include <QAbstractButton>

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

protected:
    bool hovered() const { return m_hover; }
    bool selecting() const;
    bool selected() const;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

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

    QString icon() const;
    QString dateText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_compact;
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
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_folder;
};

namespace BoardDrag {
// Starts the drag of a note from source: our own drag type with "note:".
void startNote(QWidget *source, const Note &note);
// A click on a note: toggles it in selection mode, else opens it.
void activate(const BoardContext &context, const BoardActions &actions, const QUuid &id);
} // namespace BoardDrag
