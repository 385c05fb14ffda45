#include "dashboard/StatsFeed.h"

#include "platform/Clock.h"
#include "store/Store.h"

#include <algorithm>

StatsSnapshot StatsSnapshot::make(const Library &library, const StatsContext &context)
{
    StatsSnapshot snapshot{context, NotesStats::compute(library, context), {}};
    snapshot.fingerprints.reserve(library.notes.size());
    for (const Note &note : library.notes)
        snapshot.fingerprints.insert(note.id, fingerprint(note));
    return snapshot;
}

size_t StatsSnapshot::fingerprint(const Note &note)
{
    size_t body = 0;
    note.allBodyPieces([&](QStringView piece) {
        body = qHash(piece, body);
        return true;
    });
    return qHashMulti(0, note.title, body, note.folderID.value_or(QUuid()),
                      note.folderID.has_value(), note.sectionID.value_or(QUuid()),
                      note.sectionID.has_value(), note.tags, note.pinned, note.createdAt,
                      note.updatedAt, note.attachments().size(),
                      note.journalDay().value_or(QString()), note.journalDay().has_value());
}

StatsFeed::StatsFeed(Store &store, Clock &clock, QTimeZone zone, QLocale locale, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(clock)
    , m_zone(std::move(zone))
    , m_locale(std::move(locale))
    , m_timer(clock.createTimer(this))
{
    m_worker.setMaxThreadCount(1);
    m_timer->setSingleShot(true);
    connect(m_timer, &ClockTimer::timeout, this, &StatsFeed::start);
    connect(&m_store, &Store::notesUpdated, this, &StatsFeed::notesUpdated);
    for (auto notice : {&Store::foldersChanged, &Store::sectionsChanged, &Store::trashChanged})
        connect(&m_store, notice, this, &StatsFeed::changed);
}

StatsFeed::~StatsFeed()
{
    m_worker.waitForDone();
}

void StatsFeed::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active)
        refresh();
}

void StatsFeed::refresh()
{
    changed();
}

void StatsFeed::changed()
{
    m_dirty = true;
    schedule();
}

void StatsFeed::notesUpdated(const NotesChange &change)
{
    // Only when the last figures match the library is an edit weighed:
    // otherwise a computation is due or under way anyway.
    if (change.kind == NotesChange::Kind::Updated && !m_dirty && !m_computing && m_latest
        && !changesFigures(change.ids))
        return;
    changed();
}

bool StatsFeed::changesFigures(const QList<QUuid> &ids) const
{
    for (const QUuid &id : ids) {
        const std::optional<Note> note = m_store.note(id);
        const auto known = m_latest->fingerprints.constFind(id);
        if (!note || known == m_latest->fingerprints.constEnd()
            || *known != StatsSnapshot::fingerprint(*note))
            return true;
    }
    return false;
}

void StatsFeed::schedule()
{
    if (!m_active || !m_dirty || m_computing)
        return;
    const QDateTime now = m_clock.now();
    if (!m_timer->isActive()) {
        m_burstStart = now;
        m_timer->start(coalesceMs);
        return;
    }
    // A change within a burst puts the computation off, but never past
    // maxWaitMs from the burst's first change.
    const qint64 left = maxWaitMs - m_burstStart.msecsTo(now);
    if (left > 0)
        m_timer->start(int(std::min<qint64>(coalesceMs, left)));
}

void StatsFeed::start()
{
    if (!m_active || m_computing)
        return;
    m_dirty = false;
    m_computing = true;
    // The lists are shared, not copied: the worker reads the library as it
    // is now while the store goes on changing its own copy.
    const Library library = m_store.library();
    StatsContext context{m_clock.now(), m_zone, m_locale};
    // The destructor waits for the worker, and a result posted to a feed
    // that is gone is dropped with it.
    m_worker.start([this, library, context] {
        // A zone of its own: the worker shares no zone data with the window.
        StatsContext local{context.now, QTimeZone(context.zone.id()), context.locale};
        if (!local.zone.isValid())
            local.zone = context.zone;
        auto snapshot = std::make_shared<const StatsSnapshot>(StatsSnapshot::make(library, local));
        QMetaObject::invokeMethod(
                this, [this, snapshot] { finish(snapshot); }, Qt::QueuedConnection);
    });
}

void StatsFeed::finish(std::shared_ptr<const StatsSnapshot> snapshot)
{
    m_computing = false;
    // The figures they replace hold copies of many notes (every stale and
    // every isolated one): they are let go on the worker, not here.
    if (m_latest && m_latest.use_count() == 1)
        m_worker.start([previous = std::move(m_latest)] {});
    m_latest = std::move(snapshot);
    ++m_computations;
    Q_EMIT ready();
    schedule();
}
