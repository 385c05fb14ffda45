#pragma once

#include "store/SyncStatus.h"

#include <QWidget>

class Clock;
class ClockTimer;
class QAbstractButton;
class Store;

// One line telling where the library stands with the cloud drive, with a
// button that saves and looks for outside changes at once. It is shown only
// while the library lives in the cloud; otherwise it is hidden and takes no
// room. The sidebar's bottom bar and the board's footer embed it.
class SyncStatusLine : public QWidget
{
    Q_OBJECT

public:
    // The status is computed as of the clock's time, every 15 seconds by the
    // clock's timer.
    SyncStatusLine(Store &store, Clock &clock, QWidget *parent = nullptr);
    ~SyncStatusLine() override;

    // The status as shown since the last refresh.
    SyncStatus status() const { return m_status; }
    // Flips on every press of the sync button; the arrow turns to match.
    bool spinning() const { return m_spinning; }
    QAbstractButton *syncButton() const;
    // The status symbol and text as drawn; for tests and accessibility.
    QWidget *statusIcon() const;
    QWidget *statusText() const;

    // Computes the status again as of now; runs every 15 seconds while
    // shown and whenever the store announces a change.
    void refresh(const QDateTime &now);

private:
    class StatusIcon;
    class ElidedText;
    class TurningButton;

    void refreshNow();
    void followStorage();
    void syncNow();

    Store &m_store;
    Clock &m_clock;
    SyncStatus m_status;
    bool m_spinning = false;
    StatusIcon *m_icon = nullptr;
    ElidedText *m_text = nullptr;
    TurningButton *m_button = nullptr;
    ClockTimer *m_timer = nullptr;
};
