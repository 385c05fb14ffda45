#pragma once

#include "store/NotesChange.h"
#include "store/NotesStats.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>

#include <memory>

class Clock;
class ClockTimer;
class Store;

// One computation of the statistics with the instant, zone and locale it
// refers to, made away from the window.
struct StatsSnapshot
{
    static constexpr qsizetype shortListLength = 5;

    StatsContext context;
    NotesStats stats;
    // A hash of what the statistics read of each live note: an edit that
    // keeps it changes no figure.
    QHash<QUuid, size_t> fingerprints;

    static StatsSnapshot make(const Library &library, const StatsContext &context);
    static size_t fingerprint(const Note &note);
};

// Keeps the statistics of the store's library up to date for a page that
// shows them. An edit of a note that leaves everything the statistics read
// of it as it was (its paper, say) asks for nothing. A burst of library
// changes gives one computation, coalesceMs
// after its last change, or maxWaitMs after its first while the changes go
// on (typing elsewhere still updates the figures now and then). It runs on a
// worker thread over a snapshot of the library, so a large library never
// stalls the window, and the result comes back on the interface thread.
// While inactive (the page hidden) changes are only noted; activating
// computes afresh.
class StatsFeed : public QObject
{
    Q_OBJECT

public:
    static constexpr int coalesceMs = 150;
    static constexpr int maxWaitMs = 1000;

    StatsFeed(Store &store, Clock &clock, QTimeZone zone, QLocale locale,
              QObject *parent = nullptr);
    ~StatsFeed() override;

    void setActive(bool active);
    bool isActive() const { return m_active; }
    // Asks for a fresh computation, as a library change does.
    void refresh();

    // The last statistics computed, or null before the first.
    std::shared_ptr<const StatsSnapshot> latest() const { return m_latest; }
    bool isComputing() const { return m_computing; }
    // How many computations have finished.
    int computations() const { return m_computations; }
    // Waits until the worker is idle; a result it made still arrives
    // through the event loop.
    void waitForWorker() { m_worker.waitForDone(); }

Q_SIGNALS:
    void ready();

private:
    void changed();
    void notesUpdated(const NotesChange &change);
    // Whether the figures shown may differ for these edited notes.
    bool changesFigures(const QList<QUuid> &ids) const;
    void schedule();
    void start();
    void finish(std::shared_ptr<const StatsSnapshot> snapshot);

    Store &m_store;
    Clock &m_clock;
    QTimeZone m_zone;
    QLocale m_locale;
    ClockTimer *m_timer;
    QThreadPool m_worker; // one thread: computations never overlap
    std::shared_ptr<const StatsSnapshot> m_latest;
    QDateTime m_burstStart;
    bool m_active = false;
    bool m_dirty = true;
    bool m_computing = false;
    int m_computations = 0;
};
