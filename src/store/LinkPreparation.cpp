#include "store/LinkPreparation.h"

#include "store/WorkerParts.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

struct LinkPreparation::Work
{
    struct Texts
    {
        QUuid id;
        std::optional<RichDoc> rich;
        QString body;
    };

    std::vector<Texts> texts;
    std::vector<QList<NoteLinks::NoteLink>> found; // one for each of texts
    Built built;
    std::function<void()> whenDone;
    std::atomic<bool> done = false;
    std::atomic<bool> cancelled = false;

    // Reads the links of texts [from, to).
    void read(size_t from, size_t to)
    {
        for (size_t i = from; i < to && !cancelled; ++i)
            found[i] = NoteLinks::linksOf(texts[i].rich, texts[i].body);
    }

    // Once every part is done: puts the index together.
    void finish()
    {
        if (cancelled)
            return;
        for (size_t i = 0; i < texts.size(); ++i) {
            if (found[i].isEmpty())
                continue;
            QStringList keys;
            keys.reserve(found[i].size());
            for (NoteLinks::NoteLink &link : found[i]) {
                built.index[link.key].append(
                        NoteLinks::LinkSource{texts[i].id, std::move(link.lines)});
                keys.append(link.key);
            }
            built.keysOf.insert(texts[i].id, keys);
        }
        // The texts go here, not on the interface thread.
        texts = {};
        found = {};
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
    m_work->texts.reserve(size_t(notes.size()));
    for (const Note &note : notes)
        m_work->texts.push_back({note.id, note.rich, note.rich ? QString() : note.body()});
    m_work->found.resize(m_work->texts.size());
    const size_t count = m_work->texts.size();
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
