#include "store/NoteIndexes.h"

#include "platform/FreshPages.h"
#include "store/LinkPreparation.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Later first; equal times in list order.
bool updatedBefore(const NoteIndexes::Updated &a, const NoteIndexes::Updated &b)
{
    if (a.msecs != b.msecs)
        return a.msecs > b.msecs;
    return a.position < b.position;
}

qint64 updatedMsecs(const Note &note)
{
    return note.updatedAt.isValid() ? note.updatedAt.toMSecsSinceEpoch()
                                    : std::numeric_limits<qint64>::min();
}

// From a quarter of the notes on, ids are found in a pass over the notes.
constexpr qsizetype passShare = 4;

// The ids a pass over the notes looks for, each found once. Their places in
// the list of ids lie in one flat table with room to spare: looking for
// every note of a large library takes one block of memory, its pages handed
// over at once, where a set of the ids grew its storage again and again.
class SoughtIds
{
public:
    explicit SoughtIds(const QList<QUuid> &ids)
        : m_ids(ids)
    {
        Q_ASSERT(ids.size() < std::numeric_limits<Slot>::max());
        qsizetype slots = 16;
        while (slots < 2 * ids.size())
            slots *= 2;
        m_mask = size_t(slots - 1);
        FreshPages::reserveForWriting(m_slots, slots);
        m_slots.resize(slots, empty);
        for (qsizetype at = 0; at < ids.size(); ++at) {
            Slot &slot = m_slots[slotOf(ids.at(at))];
            if (slot == empty) {
                slot = Slot(at);
                ++m_left;
            }
        }
    }

    // Whether id is sought and was not found before: found, it is sought no more.
    bool take(const QUuid &id)
    {
        Slot &slot = m_slots[slotOf(id)];
        if (slot < 0)
            return false;
        slot = foundMark(slot);
        --m_left;
        return true;
    }

    bool isEmpty() const { return m_left == 0; }

private:
    // A place in the list of ids: half the memory of a size, which a fresh
    // page costs more than the reading of it.
    using Slot = qint32;
    static constexpr Slot empty = -1;

    // A found id keeps its place in the table, marked below the empty one.
    static Slot foundMark(Slot place) { return -place - 2; }

    // The slot of id, or the empty one where it would go.
    qsizetype slotOf(const QUuid &id) const
    {
        for (size_t slot = qHash(id) & m_mask;; slot = (slot + 1) & m_mask) {
            const Slot held = m_slots.at(qsizetype(slot));
            if (held == empty || m_ids.at(held >= 0 ? held : foundMark(held)) == id)
                return qsizetype(slot);
        }
    }

    const QList<QUuid> &m_ids;
    QList<Slot> m_slots;
    size_t m_mask = 0;
    qsizetype m_left = 0;
};

} // namespace

NoteIndexes::NoteIndexes(const QList<Note> &notes)
    : m_notes(notes)
{ }

NoteIndexes::~NoteIndexes() = default;

void NoteIndexes::reset()
{
    resetPositions();
    m_counts.reset();
    m_blankCount.reset();
    m_byUpdate.reset();
    m_titles.reset();
    m_links.reset();
    m_linkPreparation.reset();
    m_linksMeanwhile = {};
    m_hits.reset();
    m_titleOrder.reset();
    // The text index keeps each note's entry while its strings stay the same.
    m_text.truncate(m_notes.size());
}

void NoteIndexes::changed(qsizetype position, const Note &before)
{
    const Note &after = m_notes.at(position);
    if (after.id != before.id) {
        reset();
        return;
    }
    m_hits.changed(position);
    if (m_blankCount)
        *m_blankCount += qsizetype(after.isBlank()) - qsizetype(before.isBlank());
    if (m_byUpdate && after.updatedAt != before.updatedAt)
        moveUpdated(before, after, position);
    if (m_counts && after.folderID != before.folderID) {
        if (before.folderID && --(*m_counts)[*before.folderID] == 0)
            m_counts->remove(*before.folderID);
        if (after.folderID)
            ++(*m_counts)[*after.folderID];
    }
    if (after.title != before.title || !after.sameBody(before)) {
        m_titleOrder.changed(position);
        if (m_titles) {
            removeTitle(after.id);
            addTitle(after);
        }
    }
    if ((m_links || m_linkPreparation) && !NoteLinks::linksUntouched(before, after)) {
        if (m_links) {
            removeLinks(after.id);
            addLinks(after, position, false);
        }
        if (m_linkPreparation)
            m_linksMeanwhile.changed.append(after.id);
    }
}

void NoteIndexes::placeChanged(qsizetype position, const std::optional<QUuid> &folderBefore)
{
    // Only the counts per folder read where a note lies.
    const std::optional<QUuid> &folderAfter = m_notes.at(position).folderID;
    if (!m_counts || folderAfter == folderBefore)
        return;
    if (folderBefore && --(*m_counts)[*folderBefore] == 0)
        m_counts->remove(*folderBefore);
    if (folderAfter)
        ++(*m_counts)[*folderAfter];
}

void NoteIndexes::appended()
{
    const qsizetype position = m_notes.size() - 1;
    const Note &note = m_notes.last();
    if (m_positions) {
        m_repeatedIDs = m_repeatedIDs || m_positions->contains(note.id);
        // Every removed place lies before the end.
        m_positions->insert(note.id, position + qsizetype(m_removedPlaces.size()));
    }
    m_hits.appended();
    if (m_blankCount && note.isBlank())
        ++*m_blankCount;
    if (m_byUpdate)
        addUpdated(note, position);
    if (m_counts && note.folderID)
        ++(*m_counts)[*note.folderID];
    if (m_titles)
        addTitle(note);
    if (m_links)
        addLinks(note, position, true);
}

void NoteIndexes::removed(qsizetype position, const Note &gone)
{
    if (m_positions) {
        // With an id repeated the removed note may not be the one the map
        // names; after many removals the map is read again, to keep the
        // lookups short.
        constexpr std::size_t mostRemovedPlaces = 256;
        const auto place = m_positions->constFind(gone.id);
        if (m_repeatedIDs || place == m_positions->cend()
            || m_removedPlaces.size() >= mostRemovedPlaces) {
            resetPositions();
        } else {
            m_removedPlaces.insert(
                    std::upper_bound(m_removedPlaces.begin(), m_removedPlaces.end(), *place),
                    *place);
            m_positions->erase(place);
        }
    }
    m_hits.removed(position);
    m_text.removed(position);
    m_titleOrder.removed(position);
    if (m_byUpdate)
        removeUpdated(gone, position);
    if (m_byUpdate) {
        // The notes after it moved up one place.
        for (Updated &entry : *m_byUpdate) {
            if (entry.position > position)
                --entry.position;
        }
    }
    forgetEntriesOf(gone);
    if (m_linkPreparation && position < m_linksMeanwhile.readLeft) {
        --m_linksMeanwhile.readLeft;
        m_linksMeanwhile.removed.append(gone.id);
    }
}

void NoteIndexes::removedMany(const QList<qsizetype> &places, const QList<Note> &gone)
{
    Q_ASSERT(places.size() == gone.size());
    if (places.isEmpty())
        return;
    removeManyPositions(gone);
    m_hits.reset();
    m_text.removedMany(places);
    m_titleOrder.removedMany(places);
    if (m_byUpdate)
        removeManyUpdated(places);
    for (const Note &note : gone)
        forgetEntriesOf(note);
    if (m_linkPreparation) {
        // From the last, so that each place is still where the note stood.
        for (qsizetype i = places.size() - 1; i >= 0; --i) {
            if (places.at(i) < m_linksMeanwhile.readLeft) {
                --m_linksMeanwhile.readLeft;
                m_linksMeanwhile.removed.append(gone.at(i).id);
            }
        }
    }
}

void NoteIndexes::forgetEntriesOf(const Note &gone) const
{
    if (m_blankCount && gone.isBlank())
        --*m_blankCount;
    if (m_counts && gone.folderID && --(*m_counts)[*gone.folderID] == 0)
        m_counts->remove(*gone.folderID);
    if (m_titles)
        removeTitle(gone.id);
    if (m_links)
        removeLinks(gone.id);
}

void NoteIndexes::removeManyPositions(const QList<Note> &gone)
{
    if (!m_positions)
        return;
    if (m_repeatedIDs) {
        resetPositions();
        return;
    }
    // The map keeps the places of the notes that stay; the places gone join
    // the ones subtracted at each lookup.
    std::vector<qsizetype> goneFromMap;
    goneFromMap.reserve(size_t(gone.size()));
    for (const Note &note : gone) {
        const auto place = m_positions->constFind(note.id);
        if (place == m_positions->cend()) {
            resetPositions();
            return;
        }
        goneFromMap.push_back(*place);
        m_positions->erase(place);
    }
    std::sort(goneFromMap.begin(), goneFromMap.end());
    std::vector<qsizetype> merged;
    merged.reserve(m_removedPlaces.size() + goneFromMap.size());
    std::merge(m_removedPlaces.cbegin(), m_removedPlaces.cend(), goneFromMap.cbegin(),
               goneFromMap.cend(), std::back_inserter(merged));
    m_removedPlaces = std::move(merged);
}

void NoteIndexes::removeManyUpdated(const QList<qsizetype> &places)
{
    // The entries of the notes gone leave; the others keep their order and
    // move up by the number of notes gone before them.
    std::vector<Updated> &entries = *m_byUpdate;
    const auto kept = std::remove_if(entries.begin(), entries.end(), [&places](Updated &entry) {
        const auto below = std::lower_bound(places.cbegin(), places.cend(), entry.position);
        if (below != places.cend() && *below == entry.position)
            return true;
        entry.position -= below - places.cbegin();
        return false;
    });
    entries.erase(kept, entries.end());
    if (qsizetype(entries.size()) != m_notes.size())
        m_byUpdate.reset(); // not as the notes are: read again from them
}

const QHash<QUuid, qsizetype> &NoteIndexes::positions() const
{
    if (!m_positions) {
        QHash<QUuid, qsizetype> map;
        map.reserve(m_notes.size());
        for (qsizetype at = 0; at < m_notes.size(); ++at)
            map.insert(m_notes.at(at).id, at); // a repeated id: the later one
        m_repeatedIDs = map.size() != m_notes.size();
        m_positions = std::move(map);
        m_removedPlaces.clear();
    }
    return *m_positions;
}

void NoteIndexes::resetPositions() const
{
    m_positions.reset();
    m_removedPlaces.clear();
}

std::optional<qsizetype> NoteIndexes::position(const QUuid &id) const
{
    // The map follows every change of the notes, so an id it lacks is no
    // live note's. A position that no longer holds the id would be a missed
    // change: the map is read again from the notes rather than trusted.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QHash<QUuid, qsizetype> &map = positions();
        const auto found = map.constFind(id);
        if (found == map.cend())
            return std::nullopt;
        const qsizetype removedBefore =
                std::lower_bound(m_removedPlaces.cbegin(), m_removedPlaces.cend(), *found)
                - m_removedPlaces.cbegin();
        const qsizetype at = *found - removedBefore;
        if (at < m_notes.size() && m_notes.at(at).id == id)
            return at;
        resetPositions();
    }
    return std::nullopt;
}

QList<qsizetype> NoteIndexes::placesOf(const QList<QUuid> &ids) const
{
    QList<qsizetype> places;
    FreshPages::reserveForWriting(places, ids.size());
    if (ids.size() * passShare >= m_notes.size()) {
        // The ids of a good share of the notes are found in one pass over
        // them, read in the order they lie, rather than each looked up at a
        // place of its own.
        SoughtIds left(ids);
        // From the end, where a repeated id names the later note.
        for (qsizetype at = m_notes.size() - 1; at >= 0 && !left.isEmpty(); --at) {
            if (left.take(m_notes.at(at).id))
                places.append(at);
        }
        std::reverse(places.begin(), places.end());
        return places;
    }
    for (const QUuid &id : ids) {
        if (const std::optional<qsizetype> at = position(id))
            places.append(*at);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

bool NoteIndexes::contains(const QUuid &id) const
{
    return positions().contains(id);
}

qsizetype NoteIndexes::blankCount() const
{
    if (!m_blankCount)
        m_blankCount = std::count_if(m_notes.cbegin(), m_notes.cend(),
                                     [](const Note &note) { return note.isBlank(); });
    return *m_blankCount;
}

bool NoteIndexes::repeatsIDs() const
{
    positions();
    return m_repeatedIDs;
}

const std::vector<NoteIndexes::Updated> &NoteIndexes::byUpdate() const
{
    if (!m_byUpdate) {
        std::vector<Updated> entries;
        entries.reserve(size_t(m_notes.size()));
        for (qsizetype position = 0; position < m_notes.size(); ++position)
            entries.push_back({updatedMsecs(m_notes.at(position)), position});
        std::sort(entries.begin(), entries.end(), updatedBefore);
        m_byUpdate = std::move(entries);
    }
    return *m_byUpdate;
}

void NoteIndexes::addUpdated(const Note &note, qsizetype position) const
{
    const Updated entry{updatedMsecs(note), position};
    m_byUpdate->insert(
            std::lower_bound(m_byUpdate->begin(), m_byUpdate->end(), entry, updatedBefore), entry);
}

void NoteIndexes::moveUpdated(const Note &before, const Note &after, qsizetype position) const
{
    std::vector<Updated> &entries = *m_byUpdate;
    const Updated was{updatedMsecs(before), position};
    const auto old = std::lower_bound(entries.begin(), entries.end(), was, updatedBefore);
    if (old == entries.end() || old->position != position || old->msecs != was.msecs) {
        m_byUpdate.reset(); // not where it should be: read again from the notes
        return;
    }
    // Only the entries between the old place and the new one move: a note
    // edited again and again stays first and moves nothing.
    const Updated now{updatedMsecs(after), position};
    const auto place = std::lower_bound(entries.begin(), entries.end(), now, updatedBefore);
    if (place <= old) {
        std::rotate(place, old, old + 1);
        *place = now;
    } else {
        std::rotate(old, old + 1, place);
        *(place - 1) = now;
    }
}

void NoteIndexes::removeUpdated(const Note &note, qsizetype position) const
{
    const Updated entry{updatedMsecs(note), position};
    const auto found =
            std::lower_bound(m_byUpdate->begin(), m_byUpdate->end(), entry, updatedBefore);
    if (found != m_byUpdate->end() && found->position == position && found->msecs == entry.msecs)
        m_byUpdate->erase(found);
    else
        m_byUpdate.reset(); // not where it should be: read again from the notes
}

int NoteIndexes::folderCount(const QUuid &folderID) const
{
    if (!m_counts) {
        QHash<QUuid, int> counts;
        for (const Note &note : m_notes) {
            if (note.folderID)
                ++counts[*note.folderID];
        }
        m_counts = std::move(counts);
    }
    return m_counts->value(folderID, 0);
}

// ----- Titles -----

const NoteIndexes::Titles &NoteIndexes::titles() const
{
    if (!m_titles) {
        m_titles.emplace();
        m_titles->keyOf.reserve(m_notes.size());
        for (const Note &note : m_notes)
            addTitle(note);
    }
    return *m_titles;
}

void NoteIndexes::addTitle(const Note &note) const
{
    const QString key = NoteLinks::titleKey(note.displayTitle());
    m_titles->notesByKey[key].append(note.id);
    m_titles->keyOf.insert(note.id, key);
}

void NoteIndexes::removeTitle(const QUuid &id) const
{
    const auto key = m_titles->keyOf.constFind(id);
    if (key == m_titles->keyOf.cend())
        return;
    const auto notes = m_titles->notesByKey.find(*key);
    if (notes != m_titles->notesByKey.end()) {
        notes->removeOne(id);
        if (notes->isEmpty())
            m_titles->notesByKey.erase(notes);
    }
    m_titles->keyOf.erase(key);
}

std::optional<QUuid> NoteIndexes::titled(const QString &title) const
{
    const auto found = titles().notesByKey.constFind(NoteLinks::titleKey(title));
    if (found == m_titles->notesByKey.cend())
        return std::nullopt;
    std::optional<QUuid> best;
    qsizetype bestPosition = -1;
    for (const QUuid &id : *found) {
        const std::optional<qsizetype> at = position(id);
        if (!at)
            continue;
        const QDateTime &updated = m_notes.at(*at).updatedAt;
        if (!best || updated > m_notes.at(bestPosition).updatedAt
            || (updated == m_notes.at(bestPosition).updatedAt && *at < bestPosition)) {
            best = id;
            bestPosition = *at;
        }
    }
    return best;
}

// ----- Links -----

NoteIndexes::Links &NoteIndexes::linksBuilt() const
{
    if (!m_links && m_linkPreparation) {
        m_linkPreparation->wait();
        collectLinks();
    }
    if (!m_links) {
        m_links.emplace();
        for (qsizetype at = 0; at < m_notes.size(); ++at)
            addLinks(m_notes.at(at), at, true);
    }
    return *m_links;
}

const NoteLinks::LinkIndex &NoteIndexes::links() const
{
    return linksBuilt().index;
}

bool NoteIndexes::linksReady() const
{
    collectLinks();
    return m_links.has_value();
}

std::optional<QStringList> NoteIndexes::linkKeysOf(const QUuid &id) const
{
    if (!linksReady())
        return std::nullopt;
    return m_links->keysOf.value(id);
}

bool NoteIndexes::prepareLinks(std::function<void()> done) const
{
    if (linksReady())
        return true;
    if (m_linkPreparation)
        return false;
    if (m_notes.size() < linkPreparationMinimum) {
        linksBuilt();
        return true;
    }
    m_linksMeanwhile = {{}, {}, m_notes.size()};
    m_linkPreparation = std::make_unique<LinkPreparation>(m_notes, std::move(done));
    return false;
}

void NoteIndexes::collectLinks() const
{
    if (!m_linkPreparation || !m_linkPreparation->isDone())
        return;
    LinkPreparation::Built built = m_linkPreparation->take();
    m_linkPreparation.reset();
    const LinksMeanwhile meanwhile = std::exchange(m_linksMeanwhile, {});
    m_links.emplace(Links{std::move(built.index), std::move(built.keysOf)});
    for (const QUuid &id : meanwhile.removed)
        removeLinks(id);
    // Notes edited since they were read are read again in their place...
    for (const QUuid &id : meanwhile.changed) {
        const std::optional<qsizetype> at = position(id);
        if (!at || *at >= meanwhile.readLeft)
            continue;
        removeLinks(id);
        addLinks(m_notes.at(*at), *at, false);
    }
    // ...and the notes added since come after all of them.
    for (qsizetype at = meanwhile.readLeft; at < m_notes.size(); ++at)
        addLinks(m_notes.at(at), at, true);
}

void NoteIndexes::addLinks(const Note &note, qsizetype position, bool last) const
{
    const QList<NoteLinks::NoteLink> found = NoteLinks::linksOf(note);
    if (found.isEmpty())
        return;
    QStringList keys;
    keys.reserve(found.size());
    for (const NoteLinks::NoteLink &link : found) {
        QList<NoteLinks::LinkSource> &sources = m_links->index[link.key];
        // The sources stay in the notes' order.
        auto at = sources.end();
        if (!last) {
            at = std::find_if(
                    sources.begin(), sources.end(), [&](const NoteLinks::LinkSource &source) {
                        const std::optional<qsizetype> other = this->position(source.noteID);
                        return other && *other > position;
                    });
        }
        sources.insert(at, NoteLinks::LinkSource{note.id, link.lines});
        keys.append(link.key);
    }
    m_links->keysOf.insert(note.id, keys);
}

void NoteIndexes::removeLinks(const QUuid &id) const
{
    const QStringList keys = m_links->keysOf.take(id);
    for (const QString &key : keys) {
        const auto sources = m_links->index.find(key);
        if (sources == m_links->index.end())
            continue;
        sources->removeIf(
                [&id](const NoteLinks::LinkSource &source) { return source.noteID == id; });
        if (sources->isEmpty())
            m_links->index.erase(sources);
    }
}
