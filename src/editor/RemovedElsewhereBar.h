#pragma once

// The line above a note's title that says another computer removed the note
// while it was open here, with the button that brings it back. It also
// tells the store which note the editor shows, so such a note stays open.

#include <QFrame>
#include <QUuid>

class QLabel;
class QPushButton;
class Store;

class RemovedElsewhereBar : public QFrame
{
    Q_OBJECT

public:
    RemovedElsewhereBar(Store &store, const QUuid &noteID, QWidget *parent = nullptr);
    ~RemovedElsewhereBar() override;

    void setNoteID(const QUuid &noteID);
    QPushButton *restoreButton() const { return m_restore; }

private:
    void refresh();

    Store &m_store;
    QUuid m_noteID;
    QLabel *m_label;
    QPushButton *m_restore;
};
