#pragma once

#include <QList>

#include <functional>
#include <optional>
#include <utility>

// The three-way merge of two sequences that both started from a third, the
// base: paragraphs of a note, or the words of a few paragraphs. Units are
// compared by id; equal ids are equal units.
//
// Each side's changes are its hunks: the stretches of the base it replaced
// (an empty stretch for an insertion) and what it put there. Hunks of the two
// sides that share a unit of the base overlap; so do two insertions at the
// same place. Everything that does not overlap is taken as its side left it,
// so two changes side by side both stay. Overlapping changes that came out
// the same are taken once. Two insertions at one place are both kept, ours
// first, unless one continues the other (one side went on typing what both
// had): then the longer is taken. Anything else overlapping is a conflict,
// which the caller settles.
namespace Diff3 {

enum class Source { Base, Ours, Theirs };

struct Range
{
    qsizetype from = 0;
    qsizetype to = 0;

    qsizetype size() const { return to - from; }
    bool operator==(const Range &) const = default;
};

struct Piece
{
    // A settled piece holds the units range of source; a conflict the range
    // of each of the three.
    bool conflict = false;
    Source source = Source::Base;
    Range range;
    Range base, ours, theirs;

    bool operator==(const Piece &) const = default;
};

// Whether unit `shorter`, the last of an insertion, is the start of unit
// `longer`: the word as one side saved it while the other typed on.
using StartsWithin = std::function<bool(int shorter, int longer)>;

// The merged sequence as pieces in order; nothing when the sides differ from
// the base in too many places to work out at a reasonable cost.
std::optional<QList<Piece>> merge(const QList<int> &base, const QList<int> &ours,
                                  const QList<int> &theirs, const StartsWithin &startsWithin = {});

// The pairs (index in a, index in b) of a longest common subsequence, in
// ascending order; nothing when more than maxEdits insertions and deletions
// lie between the two.
using Matches = QList<std::pair<qsizetype, qsizetype>>;
std::optional<Matches> commonUnits(const QList<int> &a, const QList<int> &b, int maxEdits = 2000);

// Whether every unit of part appears in whole in the same order.
bool isSubsequence(const QList<int> &part, const QList<int> &whole);

} // namespace Diff3
