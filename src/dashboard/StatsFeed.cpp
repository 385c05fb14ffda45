#include "dashboard/StatsFeed.h"

#include "platform/Clock.h"
#include "store/Store.h"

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
    for (auto notice : {&Store::notesChanged, &Store::foldersChanged, &Store::sectionsChanged,
                        &Store::trashChanged})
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

void StatsFeed::schedule()
{
    if (m_active && m_dirty && !m_computing && !m_timer->isActive())
        m_timer->start(coalesceMs);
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
        auto snapshot = std::make_shared<const StatsSnapshot>(
                StatsSnapshot{context, NotesStats::compute(library, local)});
        QMetaObject::invokeMethod(
                this, [this, snapshot] { finish(snapshot); }, Qt::QueuedConnection);
    });
}

void StatsFeed::finish(std::shared_ptr<const StatsSnapshot> snapshot)
{
    m_computing = false;
    m_latest = std::move(snapshot);
    ++m_computations;
    Q_EMIT ready();
    schedule();
}
