#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>

class ListButton;
class QLabel;
class QMenu;
class QSpacerItem;
class Settings;
class Store;

// The floating capsule of actions on the notes selected together: the
// count, "Sposta", pin, tag, export, delete, "Tutte" and "Fine". It works
// on the ids of the store's multi-selection as they are at each click and
// asks its owner for what the list decides (tagging, deleting, the whole
// selection).
class BulkBar : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> tag; // asks for a tag for the selected notes
        std::function<void(const QList<QUuid> &)> remove;
        std::function<void()> selectAll;
        std::function<void()> endSelection;
        // Exports the notes; empty leaves the button disabled.
        std::function<void(const QList<QUuid> &)> exportNotes;
    };

    BulkBar(Store &store, const Settings &settings, Actions actions, QWidget *parent = nullptr);

    // Shows the number of selected notes.
    void refresh();
    // The width the bar takes within available: its natural width, or, in
    // a narrow column, less room between its items (never less for them or
    // between "Tutte" and "Fine"), then less at its ends, and then the move
    // menu without its text.
    int fitTo(int available);
    QList<QUuid> ids() const;

    QLabel *countBadge() const { return m_count; }
    ListButton *moveButton() const { return m_move; }
    QMenu *moveMenu() const { return m_moveMenu; }
    ListButton *pinButton() const { return m_pin; }
    ListButton *tagButton() const { return m_tag; }
    ListButton *exportButton() const { return m_export; }
    ListButton *deleteButton() const { return m_delete; }
    ListButton *allButton() const { return m_all; }
    ListButton *doneButton() const { return m_done; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ListButton *bulkButton(const QString &symbol, const QString &tooltip);
    void showMoveText(bool shown);
    void setSpacing(int spacing);

    Store &m_store;
    const Settings &m_settings;
    Actions m_actions;
    QLabel *m_count;
    ListButton *m_move;
    QMenu *m_moveMenu;
    ListButton *m_pin;
    ListButton *m_tag;
    ListButton *m_export;
    ListButton *m_delete;
    ListButton *m_all;
    ListButton *m_done;
    QSpacerItem *m_endGap;
};
