#include "sidebar/SidebarModel.h"

#include "model/Counts.h"
#include "platform/FirstScreen.h"
#include "platform/Settings.h"
#include "store/Folds.h"
#include "store/NotesApart.h"
#include "store/Store.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <utility>

SidebarModel::SidebarModel(Store &store, Settings &settings, Folds &folds, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_settings(settings)
    , m_folds(folds)
    , m_outline(SidebarOutline::of(store))
{
    // Real timers rather than posted calls, which would share the turn of
    // the window's painting: the first slice comes a frame after the change,
    // once the window has drawn it, and each next one in a turn of its own.
    connect(&m_putOffSlices, &QTimer::timeout, this, &SidebarModel::countPutOffSlice);
    readCountedFactsWhenPainted();
    m_counts = SidebarCounts::of(store);
    m_entries = sidebarEntries(m_outline, m_counts, m_folds.collapsed(),
                               m_settings.boolValue(tagsCollapsedKey));
    for (auto signal : {&Store::foldersChanged, &Store::sectionsChanged})
        connect(&m_store, signal, this, &SidebarModel::reloadOutline);
    connect(&m_store, &Store::notesUpdated, this, &SidebarModel::notesUpdated);
    for (auto signal : {&Store::trashChanged, &Store::recentViewedChanged})
        connect(&m_store, signal, this, &SidebarModel::refreshSmallCounts);
    connect(&m_folds, &Folds::collapsedChanged, this, &SidebarModel::apply);
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == tagsCollapsedKey)
            apply();
    });
}

int SidebarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const SidebarEntry &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return entry.title;
    case Qt::AccessibleTextRole:
        return entry.count > 0
                       ? QStringLiteral("%1, %2").arg(entry.title, Counts::number(entry.count))
                       : entry.title;
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        if (entry.kind == SidebarEntry::Kind::SectionsTitle)
            return tr("Nuova sezione");
        return {};
    case EntryRole:
        return QVariant::fromValue(entry);
    case KeyRole:
        return entry.key();
    case KindRole:
        return int(entry.kind);
    default:
        return {};
    }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

std::optional<int> SidebarModel::rowOf(const QString &key) const
{
    if (m_rowsByKey.isEmpty()) {
        m_rowsByKey.reserve(m_entries.size());
        for (qsizetype row = m_entries.size() - 1; row >= 0; --row)
            m_rowsByKey.insert(m_entries.at(row).key(), int(row));
    }
    const auto found = m_rowsByKey.constFind(key);
    if (found == m_rowsByKey.cend())
        return std::nullopt;
    return *found;
}

void SidebarModel::reloadOutline()
{
    m_outline = SidebarOutline::of(m_store);
    apply();
}

void SidebarModel::reloadCounts()
{
    settleCounts();
    // The tag totals are whole again first.
    countPutOff();
    settleCountedFacts();
    showCounts(SidebarCounts::of(m_store, &m_counts, &m_tagTotals));
}

void SidebarModel::readCountedFactsWhenPainted()
{
    // The list as it is now: the changes that come meanwhile are counted
    // against it.
    m_factsToRead = m_store.notes();
    FirstScreen::whenPainted(this, [this] { readCountedFacts(); });
}

void SidebarModel::readCountedFacts()
{
    if (!m_factsToRead)
        return;
    QList<Note> notes = *std::exchange(m_factsToRead, std::nullopt);
    m_factsReading = readNotesApart(std::move(notes), [](const QList<Note> &notes) {
        CountedFacts facts;
        facts.notes.reserve(notes.size());
        for (const Note &note : notes) {
            const CountedNote counted = CountedNote::of(note);
            for (const QString &tag : counted.tags)
                ++facts.tagTotals[tag];
            facts.notes.insert(note.id, counted);
        }
        return facts;
    });
}

void SidebarModel::settleCountedFacts()
{
    // Asked before the first screen was painted: read now.
    readCountedFacts();
    if (!m_factsReading.valid())
        return;
    CountedFacts facts = m_factsReading.get();
    m_counted = std::move(facts.notes);
    m_tagTotals = std::move(facts.tagTotals);
}

void SidebarModel::refreshSmallCounts()
{
    // A count put off reads these with the rest.
    if (m_countsPutOff)
        return;
    // The counts shown stay whole: the notes put off are counted first.
    countPutOff();
    SidebarCounts counts = m_counts;
    counts.all = int(m_store.notes().size());
    counts.recent = int(m_store.recentCount());
    counts.trash = int(m_store.trash().size());
    showCounts(std::move(counts));
}

void SidebarModel::notesUpdated(const NotesChange &change)
{
    if (change.kind == NotesChange::Kind::Reset) {
        forgetPutOff();
        readCountedFactsWhenPainted();
        if (FirstScreen::isHeldBack()) {
            putOffCounts();
            return;
        }
        m_countsPutOff = false;
        m_changedWhilePutOff = false;
        showCounts(SidebarCounts::of(m_store, &m_counts));
        return;
    }
    if (m_countsPutOff) {
        m_changedWhilePutOff = true;
        return;
    }
    // A change of hundreds of notes (the bulk bar's pin, move or delete, a
    // restore from the trash) is counted after the event loop turned, so
    // that the list shows it a frame sooner, and a slice at a time, so that
    // no turn is long. The slices read each note as it is then, live or
    // gone, whatever the kind of change that named it.
    constexpr qsizetype countedLaterFrom = 512;
    if (change.ids.size() >= countedLaterFrom) {
        // The store's list is shared, not copied, when nothing waits.
        if (m_putOff.isEmpty())
            m_putOff = change.ids;
        else
            m_putOff.append(change.ids);
        if (!m_putOffSlices.isActive())
            m_putOffSlices.start(16);
        return;
    }
    // The changes before this one count first.
    countPutOff();
    count(change);
}

void SidebarModel::putOffCounts()
{
    constexpr int afterPaintingMs = 300;
    m_countsPutOff = true;
    m_changedWhilePutOff = false;
    FirstScreen::whenPainted(this, [this] {
        QTimer::singleShot(afterPaintingMs, this, &SidebarModel::settleCounts);
    });
}

void SidebarModel::settleCounts()
{
    if (!std::exchange(m_countsPutOff, false))
        return;
    if (std::exchange(m_changedWhilePutOff, false)) {
        // The facts that later changes are counted against are read again,
        // of the notes as they are now, as the counts are.
        if (m_factsReading.valid())
            m_factsReading.wait();
        m_factsReading = {};
        readCountedFactsWhenPainted();
    }
    // They come whole, as a list's first counts do, rather than as changes
    // that roll on their lines.
    m_countsArriving = true;
    showCounts(SidebarCounts::of(m_store, &m_counts));
    m_countsArriving = false;
}

void SidebarModel::countPutOffSlice()
{
    // A note counts in well under a microsecond while its memory is at hand,
    // but in tens of them when the system has to bring that memory back, as
    // after a change of a large library's every note: a slice ends after a
    // few milliseconds as well as after its number of notes.
    constexpr qsizetype slice = 2000;
    constexpr qsizetype step = 100;
    constexpr qint64 sliceNs = 4'000'000;
    QElapsedTimer spent;
    spent.start();
    const qsizetype end = std::min(m_putOff.size(), m_putOffCounted + slice);
    while (m_putOffCounted < end && spent.nsecsElapsed() < sliceNs)
        tallyPutOff(std::min(end, m_putOffCounted + step));
    if (m_putOffCounted == m_putOff.size()) {
        countPutOff(); // shown once the last slice is counted
        return;
    }
    if (m_putOffSlices.interval() > 0)
        m_putOffSlices.start(0);
}

void SidebarModel::countPutOff()
{
    if (m_putOff.isEmpty())
        return;
    // The rest as one last slice.
    tallyPutOff(m_putOff.size());
    std::optional<SidebarCounts> counts = std::exchange(m_putOffCounts, std::nullopt);
    const bool namesMoved = m_putOffNamesMoved;
    forgetPutOff();
    publish(std::move(counts), namesMoved);
}

void SidebarModel::tallyPutOff(qsizetype end)
{
    m_putOffNamesMoved = tally(m_putOff.cbegin() + m_putOffCounted, m_putOff.cbegin() + end, false,
                               m_putOffCounts)
                         || m_putOffNamesMoved;
    m_putOffCounted = end;
}

void SidebarModel::forgetPutOff()
{
    m_putOffSlices.stop();
    m_putOff = {};
    m_putOffCounted = 0;
    m_putOffCounts.reset();
    m_putOffNamesMoved = false;
}

void SidebarModel::count(const NotesChange &change)
{
    std::optional<SidebarCounts> changed;
    const bool namesMoved = tally(change.ids.cbegin(), change.ids.cend(),
                                  change.kind == NotesChange::Kind::Removed, changed);
    publish(std::move(changed), namesMoved);
}

bool SidebarModel::tally(QList<QUuid>::const_iterator from, QList<QUuid>::const_iterator to,
                         bool removed, std::optional<SidebarCounts> &changed)
{
    // The counts are copied only once a note's counted facts changed: an
    // edit of a note's text, the usual notice, reads one note and no tag.
    settleCountedFacts();
    bool namesMoved = false;
    for (auto id = from; id != to; ++id) {
        std::optional<CountedNote> now;
        if (!removed) {
            if (const Note *note = m_store.findNote(*id))
                now = CountedNote::of(*note);
        }
        const auto known = m_counted.find(*id);
        const bool wasCounted = known != m_counted.end();
        // An edit of what the counts do not read leaves every line as it is.
        if (wasCounted && now && *known == *now)
            continue;
        if (!changed)
            changed = m_counts;
        SidebarCounts &counts = *changed;
        if (wasCounted && now) {
            namesMoved = counts.recount(*known, *now, m_tagTotals) || namesMoved;
            *known = *std::move(now);
        } else if (wasCounted) {
            namesMoved = counts.count(*known, -1, m_tagTotals) || namesMoved;
            m_counted.erase(known);
        } else if (now) {
            namesMoved = counts.count(*now, 1, m_tagTotals) || namesMoved;
            m_counted.insert(*id, *std::move(now));
        }
    }
    return namesMoved;
}

void SidebarModel::publish(std::optional<SidebarCounts> changed, bool namesMoved)
{
    settleCountedFacts();
    const int all = int(m_store.notes().size());
    const int recent = int(m_store.recentCount());
    if (!changed) {
        if (all == m_counts.all && recent == m_counts.recent)
            return;
        changed = m_counts;
    }
    SidebarCounts &counts = *changed;
    counts.all = all;
    counts.recent = recent;
    // The order of tag names is kept while no tag comes or goes: sorting them
    // by the language's rules is the costly part.
    if (namesMoved) {
        counts.tags = m_store.allTags();
    } else {
        for (TagInfo &tag : counts.tags)
            tag.count = m_tagTotals.value(tag.name);
    }
    showCounts(std::move(counts));
}

void SidebarModel::showCounts(SidebarCounts counts)
{
    if (counts == m_counts)
        return;
    m_counts = std::move(counts);
    apply();
}

void SidebarModel::apply()
{
    constexpr qsizetype singlyAnnouncedRows = 8;
    QList<SidebarEntry> next = sidebarEntries(m_outline, m_counts, m_folds.collapsed(),
                                              m_settings.boolValue(tagsCollapsedKey));
    const qsizetype oldSize = m_entries.size();
    const qsizetype newSize = next.size();
    // The rows before the first and after the last differing key stay; the
    // ones between are replaced.
    qsizetype head = 0;
    while (head < oldSize && head < newSize && m_entries.at(head).sameLine(next.at(head)))
        ++head;
    qsizetype tail = 0;
    while (tail < oldSize - head && tail < newSize - head
           && m_entries.at(oldSize - 1 - tail).sameLine(next.at(newSize - 1 - tail)))
        ++tail;

    // Rows [from, to), kept at the same place, take their new content.
    auto announceChanges = [&](qsizetype from, qsizetype to) {
        qsizetype start = -1;
        for (qsizetype row = from; row <= to; ++row) {
            const bool differs = row < to && !(m_entries.at(row) == next.at(row));
            if (differs && start < 0)
                start = row;
            if (!differs && start >= 0) {
                QList<std::pair<qsizetype, int>> recounted; // rows and their old counts
                for (qsizetype i = start; i < row; ++i) {
                    if (m_entries.at(i).count != next.at(i).count)
                        recounted.append({i, m_entries.at(i).count});
                    m_entries[i] = next.at(i);
                }
                // The lines keep their keys and rows: the rows by key stand.
                if (!m_countsArriving) {
                    for (const auto &[changedRow, before] : std::as_const(recounted))
                        Q_EMIT countChanged(m_entries.at(changedRow).key(), before,
                                            m_entries.at(changedRow).count);
                }
                // A view repaints a single changed row alone but all of itself
                // for a range: a few rows are announced one by one.
                if (row - start <= singlyAnnouncedRows) {
                    for (qsizetype i = start; i < row; ++i)
                        Q_EMIT dataChanged(index(int(i)), index(int(i)));
                } else {
                    Q_EMIT dataChanged(index(int(start)), index(int(row - 1)));
                }
                start = -1;
            }
        }
    };

    announceChanges(0, head);
    const qsizetype removed = oldSize - head - tail;
    const qsizetype inserted = newSize - head - tail;
    if (removed > 0) {
        beginRemoveRows({}, int(head), int(head + removed - 1));
        m_entries.remove(head, removed);
        m_rowsByKey.clear();
        endRemoveRows();
    }
    if (inserted > 0) {
        beginInsertRows({}, int(head), int(head + inserted - 1));
        m_entries = m_entries.first(head) + next.sliced(head, inserted) + m_entries.sliced(head);
        m_rowsByKey.clear();
        endInsertRows();
    }
    // The kept tail now sits at the same rows in both lists.
    announceChanges(newSize - tail, newSize);
}
