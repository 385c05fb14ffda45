#pragma once

// The bar at the bottom of the board while selection mode is on: how many
// notes are selected, and buttons that pin, move and delete them.

#include "board/BoardContext.h"

#include <QWidget>

class BoardButton;
class QLabel;

class BoardSelectionBar : public QWidget
{
    Q_OBJECT

public:
    explicit BoardSelectionBar(const BoardContext &context, QWidget *parent = nullptr);

    void refresh();
    QString statusText() const;
    // The selected ids as the bar last showed them.
    QList<QUuid> ids() const { return m_ids; }
    bool pinnedState() const { return m_pinned; }
    BoardButton *pinButton() const { return m_pin; }
    BoardButton *moveButton() const { return m_move; }
    BoardButton *deleteButton() const { return m_delete; }
    BoardButton *doneButton() const { return m_done; }
    // Pins every unpinned selected note, or unpins all when all are pinned.
    void pin();

Q_SIGNALS:
    void moveRequested(const QList<QUuid> &ids);
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const BoardContext &m_context;
    QLabel *m_status;
    BoardButton *m_pin;
    BoardButton *m_move;
    BoardButton *m_delete;
    BoardButton *m_done;
    QList<QUuid> m_ids;
    bool m_pinned = false;
};
