#pragma once

#include "model/Models.h"

#include <QCollator>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

class QThreadPool;

// The live notes in the order of their display titles, as the user's
// collation orders names (notes of equal titles in list order), kept as a
// rank per note: a list sorted by title compares two numbers instead of two
// titles. Made at the first question and then kept current by the store's
// changes of one note: a renamed note moves to its new place, a note
// removed leaves its own, and the notes added at the end since the last
// question are taken in at the next one, together. Replacing the whole list
// drops it.
//
// Making the order reads every note's title and makes its collation key:
// a large library's takes longer than a frame, so it is prepared on worker
// threads after the start, and the first list by title finds it ready.
class TitleOrder
{
public:
    explicit TitleOrder(const QList<Note> &notes);
    ~TitleOrder();
    TitleOrder(const TitleOrder &) = delete;
    TitleOrder &operator=(const TitleOrder &) = delete;

    // ----- Keeping up with the notes -----
    void reset();
    // The note at position may have a new display title.
    void changed(qsizetype position);
    // The note at position is gone.
    void removed(qsizetype position);
    // The notes at places (ascending) are gone, in one removal.
    void removedMany(const QList<qsizetype> &places);

    // ----- The order -----
    // Each live note's rank, by position: a lower rank sorts first. Made
    // here at the first question, or taken from the preparation (waiting for
    // it when it is still under way).
    const std::vector<qsizetype> &ranks() const;
    // Starts making the order on worker threads, for a library of
    // preparationMinimum notes or more; a smaller one is left to the first
    // question, which takes a few milliseconds. Nothing is started when the
    // order is made or under way.
    void prepare() const;
    static constexpr qsizetype preparationMinimum = 20000;
    bool isMade() const { return m_made.has_value(); }
    bool isPreparing() const { return bool(m_preparation); }
    // How many times the order was made whole on the calling thread (for
    // tests and benchmarks).
    qsizetype madeHere() const { return m_madeHere; }

private:
    struct Entry
    {
        QCollatorSortKey key;
        qsizetype position;
    };
    // The order of the notes from the first to the last one it has taken
    // in; the notes after them were added since.
    struct Made
    {
        std::vector<Entry> entries; // in title order
        std::vector<qsizetype> ranks; // by position: where in entries
    };
    struct Work;
    // What happened to the notes the preparation read while it was under
    // way: the places removed (each batch ascending, as the list stood
    // then), the notes of them edited (where they stand now), and how many
    // of them are left; the notes after those were added since.
    struct Meanwhile
    {
        std::vector<std::vector<qsizetype>> removals;
        std::vector<qsizetype> changed;
        qsizetype readLeft = 0;
    };

    static bool precedes(const Entry &a, const Entry &b);
    Made &made() const;
    void collect() const;
    QCollatorSortKey keyOf(qsizetype position) const;
    void rankFrom(std::size_t first) const;
    // Takes in the notes added at the end since the order was last read.
    void takeInAdded() const;
    void rekey(qsizetype position) const;
    void removeFromMade(const std::vector<qsizetype> &places) const;
    // Drops a preparation under way; its workers stop soon after.
    void abandon() const;

    const QList<Note> &m_notes;
    mutable std::optional<Made> m_made;
    mutable std::optional<QCollator> m_collator;
    mutable std::shared_ptr<Work> m_preparation;
    mutable Meanwhile m_meanwhile;
    mutable std::unique_ptr<QThreadPool> m_worker;
    mutable qsizetype m_madeHere = 0;
};
