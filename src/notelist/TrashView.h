#pragma once

#include "appearance/QuestionSheet.h"
#include "model/Models.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class Clock;
class QAbstractButton;
class QLabel;
class QStackedWidget;
class Settings;
class Store;
class TrashList;
class TrashListModel;

// "Eliminate di recente": the notes in the trash, the latest deleted first,
// each with the days before the purge takes it, a button that restores it
// and a menu that also deletes it for good; "Svuota" empties the trash
// after a confirmation. The close callback, when given, adds the header
// with the title and "Fatto". The notes are the rows of one list (TrashList)
// over a model of the trash, however many they are: the keys reach the
// list with Tab, move among its rows with Up and Down, restore the current
// row with Return or Space (its button), and open its menu with the menu
// key or Shift+F10.
class TrashView : public QWidget
{
    Q_OBJECT

public:
    TrashView(Store &store, Settings &settings, Clock &clock, std::function<void()> close = {},
              QWidget *parent = nullptr);

    // The trash ordered by deletion date, newest first; a note without a
    // date comes last; equal dates keep the trash's order.
    static QList<Note> sortedTrash(const QList<Note> &trash);

    QAbstractButton *emptyButton() const { return m_emptyTrash; }
    QAbstractButton *doneButton() const { return m_done; }
    QWidget *emptyState() const { return m_emptyState; }
    // The list of the trashed notes, and its rows.
    TrashList *list() const { return m_list; }
    TrashListModel *model() const { return m_model; }
    QuestionSheet *pendingConfirmation() const { return m_confirm; }

    void restore(const QUuid &id);
    // The row's button: restores at once and animates the row away.
    void restoreAnimated(const QUuid &id);
    void purge(const QUuid &id);
    void confirmEmpty();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Shows the list or the empty state, and "Svuota" with a list.
    void followRows();
    void recolour();
    void showRowMenu(const QUuid &id, const QPoint &globalPos);

    Store &m_store;
    Settings &m_settings;
    QLabel *m_title;
    QLabel *m_emptyText;
    QLabel *m_emptyIcon;
    QAbstractButton *m_emptyTrash;
    QAbstractButton *m_done = nullptr;
    QStackedWidget *m_pages;
    QWidget *m_emptyState;
    TrashListModel *m_model;
    TrashList *m_list;
    QPointer<QuestionSheet> m_confirm; // lets go by itself when the question goes
};
