#pragma once

#include "store/SyncStatus.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QTimer;
class Store;

// One line telling where the library stands with the cloud drive, with a
// button that saves and looks for outside changes at once. It is shown only
// while the library lives in the cloud; otherwise it is hidden and takes no
// room. The sidebar's bottom bar and the board's footer embed it.
class SyncStatusLine : public QWidget
{
    Q_OBJECT

public:
    explicit SyncStatusLine(Store &store, QWidget *parent = nullptr);
    ~SyncStatusLine() override;

    // The status as shown since the last refresh.
    SyncStatus status() const { return m_status; }
    // Flips on every press of the sync button; the arrow turns to match.
    bool spinning() const { return m_spinning; }
    QAbstractButton *syncButton() const;

    // Computes the status again as of now; runs every 15 seconds while
    // shown and whenever the store announces a change.
    void refresh(const QDateTime &now);

private:
    class ElidedText;
    class TurningButton;

    void refreshNow();
    void followStorage();
    void syncNow();

    Store &m_store;
    SyncStatus m_status;
    bool m_spinning = false;
    QLabel *m_icon = nullptr;
    ElidedText *m_text = nullptr;
    TurningButton *m_button = nullptr;
    QTimer *m_timer = nullptr;
};
