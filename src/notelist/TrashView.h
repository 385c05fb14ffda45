#pragma once

#include "model/Models.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

class Clock;
class QAbstractButton;
class QLabel;
class QPixmap;
class QStackedWidget;
class QVBoxLayout;
class Settings;
class Store;

// "Eliminate di recente": the notes in the trash, the latest deleted first,
// each with the days before the purge takes it, a button that restores it
// and a menu that also deletes it for good; "Svuota" empties the trash
// after a confirmation. The close callback, when given, adds the header
// with the title and "Fatto".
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
    // The rows shown, in order, each with its title and days-left labels.
    QList<QWidget *> rows() const { return m_rows; }
    QMessageBox *pendingConfirmation() const { return m_confirm; }

    void restore(const QUuid &id);
    // The row's button: restores at once and animates the row away.
    void restoreAnimated(const QUuid &id);
    void purge(const QUuid &id);
    void confirmEmpty();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void reload();
    QWidget *row(const Note &note);
    void showRowMenu(const QUuid &id, const QPoint &globalPos);
    void animateAway(const QPixmap &picture, const QRect &place, int index);

    Store &m_store;
    Settings &m_settings;
    Clock &m_clock;
    QLabel *m_title;
    QLabel *m_emptyText;
    QLabel *m_emptyIcon;
    QAbstractButton *m_emptyTrash;
    QAbstractButton *m_done = nullptr;
    QStackedWidget *m_pages;
    QWidget *m_emptyState;
    QWidget *m_listContent;
    QVBoxLayout *m_listLayout;
    QList<QWidget *> m_rows;
    QList<QUuid> m_rowIDs;
    QPointer<QMessageBox> m_confirm; // lets go by itself when the question goes
};
