#include "store/LinkPreparation.h"

#include <QThread>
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
    std::atomic<int> partsLeft = 0;
    std::atomic<bool> done = false;
    std::atomic<bool> cancelled = false;

    // Reads the links of texts [from, to), each part on a worker of its own;
    // the last part to finish puts the index together.
    void run(size_t from, size_t to)
    {
        for (size_t i = from; i < to; ++i) {
            if (cancelled)
                break;
            found[i] = NoteLinks::linksOf(texts[i].rich, texts[i].body);
        }
        if (--partsLeft > 0 || cancelled)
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
        m_work->texts.push_back({note.id, note.rich, note.body});
    m_work->found.resize(m_work->texts.size());
    // A few threads share the work, leaving cores to the interface.
    const int threads = std::clamp(QThread::idealThreadCount() - 2, 1, 4);
    m_pool->setMaxThreadCount(threads);
    const size_t count = m_work->texts.size();
    const size_t parts = std::clamp<size_t>(count / 512, 1, size_t(threads));
    m_work->partsLeft = int(parts);
    for (size_t part = 0; part < parts; ++part) {
        const size_t from = count * part / parts;
        const size_t to = count * (part + 1) / parts;
        m_pool->start([work = m_work, from, to] { work->run(from, to); });
    }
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
