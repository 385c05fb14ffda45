#pragma once

#include "model/Models.h"
#include "store/NoteLinks.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>

class QThreadPool;

// The link index of a large library, read on worker threads: the notes are
// shared with the calling thread as they stand (no copy), the links are read
// from them by a few workers, and the last of them puts the index together
// in the notes' order. The interface thread only takes the result.
class LinkPreparation
{
public:
    // The index and, for each note that links, the keys it adds to.
    struct Built
    {
        NoteLinks::LinkIndex index;
        QHash<QUuid, QStringList> keysOf;
    };

    // Starts reading the links of notes; done is called on a worker thread
    // once the index is ready (not when the preparation was dropped).
    LinkPreparation(const QList<Note> &notes, std::function<void()> done);
    // Stops the workers early and waits for them.
    ~LinkPreparation();
    LinkPreparation(const LinkPreparation &) = delete;
    LinkPreparation &operator=(const LinkPreparation &) = delete;

    // How many notes were read: the positions from 0 to count.
    qsizetype count() const { return m_count; }
    bool isDone() const;
    // Waits until the index is ready.
    void wait();
    // The index, once ready (it is moved out).
    Built take();

private:
    struct Work;

    std::shared_ptr<Work> m_work;
    std::unique_ptr<QThreadPool> m_pool;
    qsizetype m_count = 0;
};
