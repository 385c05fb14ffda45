#pragma once

#include "platform/FileAccess.h"
#include "store/CopyProgress.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <memory>

class Clock;
class ClockTimer;

// Copies the items beside a library file ("Allegati", "Canva", "PDF",
// "widget.json") from the folder of a library that moves to its new folder,
// on a worker thread. Whatever the new folder lacks is copied; nothing there
// is replaced, except a file this copy put there itself and whose source has
// changed since. Nothing at the source is ever moved, changed or removed.
//
// The copy goes in rounds, because the library stays in use meanwhile: a
// round runs on the worker; between rounds, on the thread that owns the
// copy, remaining() looks at what was added or changed at the source since,
// and finishHere() copies that last remainder where no edit can come in
// between. A file that cannot join is left out from then on and named in
// notJoined().
class ItemsCopy : public QObject
{
    Q_OBJECT

public:
    // copier none: the standard one. The clock times the looks at how far
    // the worker is, which progressed() tells.
    ItemsCopy(const QString &source, const QString &destination, FileCopier copier, Clock &clock,
              QObject *parent = nullptr);
    // Stops a round under way and waits for the worker.
    ~ItemsCopy() override;

    static FileCopier standardCopier();
    // Whether the folder holds any of the items.
    static bool hasItems(const QString &folder);

    // Starts a round on the worker; roundFinished() follows unless stopped.
    void startRound();
    int rounds() const { return m_rounds; }
    // Stops the round under way: the file being copied is left unwritten.
    // Returns once the worker has stopped; no roundFinished() follows.
    void stop();

    struct Remaining
    {
        int files = 0;
        qint64 bytes = 0;
    };
    // What is still to copy as the source is now; names and stamps only.
    // Between rounds.
    Remaining remaining() const;
    // Copies that on this thread. Between rounds.
    void finishHere();

    CopyProgress progress() const;
    // What the rounds so far have done, the one stopped included. Between
    // rounds.
    struct State;
    const State &state() const { return m_state; }
    // Goes on from what an earlier copy between the same two folders did
    // before it was stopped: a file it copied is renewed once its source has
    // changed, unless someone else has changed the copy since. What could
    // not join then is tried again. Before the first round.
    void continueFrom(State earlier);

    // The entries that could not join the new folder, as paths relative to
    // the source folder, in the order met.
    QStringList notJoined() const { return m_state.notJoined; }

    // How often progress() is looked at while a round runs.
    static constexpr int pollMs = 100;

Q_SIGNALS:
    // progress() moved on.
    void progressed();
    void roundFinished();

public:
    // What the rounds so far have done; each round works on its own copy.
    struct State
    {
        // The files copied, by relative path, with the source's stamp taken
        // before each copy: a source stamped otherwise now has changed.
        QHash<QString, FileStamp> copied;
        // The same files' stamps at the new folder once written: a copy
        // stamped otherwise now was changed there by someone else.
        QHash<QString, FileStamp> written;
        QSet<QString> failed;
        QStringList notJoined;
        // The items the new folder lacked at the start: they come whole,
        // hidden entries included; elsewhere hidden entries stay out.
        QSet<QString> newItems;
    };
    struct Control;

private:
    Control &control() const { return *m_control; }
    // Says progressed() when progress() moved on since it last did.
    void tell();

    QString m_source;
    QString m_destination;
    FileCopier m_copier;
    State m_state;
    std::shared_ptr<Control> m_control;
    QThreadPool m_worker; // one thread
    ClockTimer *m_poll;
    CopyProgress m_told;
    bool m_running = false;
    int m_rounds = 0;
};
