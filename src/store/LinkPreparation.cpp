#include "store/LinkPreparation.h"

#include "store/WorkerParts.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

// The notes are read as they stood when asked: the store's list shared,
// not copied, and its notes not read on the interface thread. An edit
// meanwhile copies the store's own list.
struct LinkPreparation::Work
{
    QList<Note> notes;
    // The links each part found, one list for each of its notes, by the
    // first of them: each part takes its own memory on its worker.
    std::map<size_t, std::vector<QList<NoteLinks::NoteLink>>> parts;
    std::mutex partsLock;
    Built built;
    std::function<void()> whenDone;
    std::atomic<bool> done = false;
    std::atomic<bool> cancelled = false;

    // Reads the links of notes [from, to).
    void read(size_t from, size_t to)
    {
        std::vector<QList<NoteLinks::NoteLink>> found(to - from);
        for (size_t i = from; i < to && !cancelled; ++i) {
            const Note &note = notes.at(qsizetype(i));
            found[i - from] = NoteLinks::linksOf(note.rich, note.rich ? QString() : note.body());
        }
        const std::lock_guard<std::mutex> hold(partsLock);
        parts.emplace(from, std::move(found));
    }

    // Once every part is done: puts the index together.
    void finish()
    {
        if (cancelled) {
            notes = {};
            return;
        }
        for (auto &[from, found] : parts) {
            for (size_t at = 0; at < found.size(); ++at) {
                if (found[at].isEmpty())
                    continue;
                const QUuid &id = notes.at(qsizetype(from + at)).id;
                QStringList keys;
                keys.reserve(found[at].size());
                for (NoteLinks::NoteLink &link : found[at]) {
                    built.index[link.key].append(NoteLinks::LinkSource{id, std::move(link.lines)});
                    keys.append(link.key);
                }
                built.keysOf.insert(id, keys);
            }
        }
        // The notes go here, not on the interface thread, whose own list
        // may have left them.
        notes = {};
        parts.clear();
        done.store(true, std::memory_order_release);
        if (whenDone)
            whenDone();
    }
};

LinkPreparation::LinkPreparation(const QList<Note> &notes, std::function<void()> done)
    : m_work(std::make_shared<Work>())
    , m_pool(std::make_unique<QThreadPool>())
    , m_count(notes.size())
{
    m_work->whenDone = std::move(done);
    m_work->notes = notes;
    const size_t count = size_t(notes.size());
    m_pool->setMaxThreadCount(WorkerParts::threads());
    WorkerParts::start(
            *m_pool, count, std::min<size_t>(count / 512, size_t(WorkerParts::threads())),
            [work = m_work](size_t from, size_t to) { work->read(from, to); },
            [work = m_work] { work->finish(); });
}

LinkPreparation::~LinkPreparation()
{
    m_work->cancelled = true;
    m_pool->waitForDone();
}

bool LinkPreparation::isDone() const
{
    return m_work->done.load(std::memory_order_acquire);
}

void LinkPreparation::wait()
{
    m_pool->waitForDone();
}

LinkPreparation::Built LinkPreparation::take()
{
    wait();
    return std::move(m_work->built);
}
