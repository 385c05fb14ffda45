/*
 * Merges two edited versions of a sequence of integers against their common base. commonUnits
 * pairs equal units of the base and a side, hunksOf turns the gaps between pairs into replaced
 * stretches, and merge groups the stretches of both sides that collide. What one side alone
 * changed, or both changed alike, is settled; different insertions at one place are combined, and
 * other collisions become conflict pieces. Ranges are half-open, and the pieces come out in base
 * order. When a comparison needs too many edits, there is no merge at all.
 */
#include "model/Diff3.h"

#include <algorithm>
#include <vector>

namespace Diff3 {

namespace {

// Myers' greedy search for the shortest edit script, on a[from..] and
// b[from..] up to their ends, remembering each round's furthest reaches so
// the path can be followed back.
std::optional<Matches> middleMatches(const QList<int> &a, const QList<int> &b, qsizetype aFrom,
                                     qsizetype aTo, qsizetype bFrom, qsizetype bTo, int maxEdits)
{
    const int n = int(aTo - aFrom);
    const int m = int(bTo - bFrom);
    // Deleting all of a and inserting all of b takes n + m edits, so the search can fail only when
    // maxEdits is smaller than that.
    const int most = std::min(n + m, maxEdits);
    // Diagonals k = x - y run from -most to most; one spare slot at either end lets k - 1 and k +
    // 1 be read without a bounds check. The zeros make round 0 start at x = 0.
    const int offset = most + 1;
    std::vector<int> reach(size_t(2 * offset + 1), 0);
    std::vector<std::vector<int>> rounds;
    const auto sameAt = [&](int x, int y) {
        return a.at(aFrom + x) == b.at(bFrom + y);
    };
    for (int d = 0; d <= most; ++d) {
        // After d edits only diagonals of the same parity as d can be reached, hence the step of
        // 2. The neighbours read below therefore still hold the reaches of round d - 1.
        for (int k = -d; k <= d; k += 2) {
            int x;
            if (k == -d
                || (k != d && reach[size_t(offset + k - 1)] < reach[size_t(offset + k + 1)]))
                x = reach[size_t(offset + k + 1)]; // down: an insertion from b
            else
                x = reach[size_t(offset + k - 1)] + 1; // right: a deletion from a
            int y = x - k;
            while (x < n && y < m && sameAt(x, y)) {
                ++x;
                ++y;
            }
            reach[size_t(offset + k)] = x;
            if (x >= n && y >= m) {
                // Keeps diagonals -d to d, so diagonal k sits at index k + d. Memory grows with
                // the square of the edits, which maxEdits bounds.
                rounds.emplace_back(reach.begin() + (offset - d), reach.begin() + (offset + d + 1));
                // Back from the end, collecting the diagonal steps.
                Matches found;
                int px = n, py = m;
                for (int round = d; round > 0; --round) {
                    const std::vector<int> &before = rounds[size_t(round - 1)];
                    const int kk = px - py;
                    const auto at = [&](int key) {
                        return before[size_t(key + (round - 1))];
                    };
                    // Must be the same choice as in the forward search, ties included, or the way
                    // back would leave the path that was found.
                    const bool down = kk == -round || (kk != round && at(kk - 1) < at(kk + 1));
                    const int prevK = down ? kk + 1 : kk - 1;
                    const int prevX = at(prevK);
                    const int prevY = prevX - prevK;
                    const int startX = down ? prevX : prevX + 1;
                    int sx = px, sy = py;
                    // Undoes the run of equal units that followed this round's edit. For a = 1 2 3
                    // and b = 2 3 4, the way back finds (2,1) and (1,0) in round 1, after deleting
                    // the 1; reversed they are (1,0), (2,1).
                    while (sx > startX && sy > startX - kk) {
                        --sx;
                        --sy;
                        found.append({aFrom + sx, bFrom + sy});
                    }
                    px = prevX;
                    py = prevY;
                }
                // What remains is round 0, the equal units before the first edit, all on diagonal
                // 0.
                while (px > 0 && py > 0) {
                    --px;
                    --py;
                    found.append({aFrom + px, bFrom + py});
                }
                std::reverse(found.begin(), found.end());
                return found;
            }
        }
        rounds.emplace_back(reach.begin() + (offset - d), reach.begin() + (offset + d + 1));
    }
    return std::nullopt;
}

// A stretch of the base that one side replaced.
struct Hunk
{
    // An insertion has an empty base range, a deletion an empty replacement; the replacement
    // counts in the side's own units.
    Source side;
    Range base;
    Range replacement;
};

// Needs matches that rise on both sides. With a base of 3, a side of 4 and the matches (0,0) and
// (2,3), the one hunk replaces base [1,2) with side [1,3).
QList<Hunk> hunksOf(const Matches &matches, qsizetype baseSize, qsizetype sideSize, Source side)
{
    QList<Hunk> hunks;
    qsizetype baseAt = 0, sideAt = 0;
    const auto gap = [&](qsizetype baseTo, qsizetype sideTo) {
        if (baseTo > baseAt || sideTo > sideAt)
            hunks.append({side, {baseAt, baseTo}, {sideAt, sideTo}});
    };
    for (const auto &[baseIndex, sideIndex] : matches) {
        gap(baseIndex, sideIndex);
        baseAt = baseIndex + 1;
        sideAt = sideIndex + 1;
    }
    // The ends act as a last match, which catches a change after the final pair.
    gap(baseSize, sideSize);
    return hunks;
}

// Ranges that merely touch stay apart: [2,4) and [4,6) do not overlap, nor does an insertion at 2
// with [2,4), while one at 3 does.
bool overlaps(const Range &group, const Range &hunk)
{
    if (hunk.from < group.to && group.from < hunk.to)
        return true;
    // Two insertions at one place.
    return group.size() == 0 && hunk.size() == 0 && group.from == hunk.from;
}

// A side's version of base[range] with its hunks of the group applied.
QList<int> versionOf(const QList<int> &base, const QList<int> &side, const Range &range,
                     const QList<const Hunk *> &hunks)
{
    // Copies the base up to each hunk, then the replacement, so the hunks must be in base order
    // and must not overlap.
    QList<int> units;
    qsizetype at = range.from;
    for (const Hunk *hunk : hunks) {
        units.append(base.mid(at, hunk->base.from - at));
        units.append(side.mid(hunk->replacement.from, hunk->replacement.size()));
        at = hunk->base.to;
    }
    units.append(base.mid(at, range.to - at));
    return units;
}

// Whether insertion `shorter` is where insertion `longer` begins.
bool begins(const QList<int> &shorter, const QList<int> &longer, const StartsWithin &startsWithin)
{
    // An empty insertion begins any other; a longer one never begins a shorter.
    if (shorter.size() > longer.size() || shorter.isEmpty())
        return shorter.size() <= longer.size();
    const qsizetype last = shorter.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        if (shorter.at(i) != longer.at(i))
            return false;
    }
    // Only the last unit may match in part, since text that goes on can have grown inside it: 5 7
    // begins 5 9 4 if startsWithin accepts 7 and 9. Without that function, equality decides.
    return shorter.at(last) == longer.at(last)
           || (startsWithin && startsWithin(shorter.at(last), longer.at(last)));
}

} // namespace

std::optional<Matches> commonUnits(const QList<int> &a, const QList<int> &b, int maxEdits)
{
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a.at(head) == b.at(head))
        ++head;
    qsizetype tail = 0;
    // The tail may not reach into the head, or a unit would be paired twice: for 1 1 against 1 the
    // head takes the single unit and the tail stays 0.
    while (tail < a.size() - head && tail < b.size() - head
           && a.at(a.size() - 1 - tail) == b.at(b.size() - 1 - tail))
        ++tail;
    Matches matches;
    matches.reserve(head + tail);
    for (qsizetype i = 0; i < head; ++i)
        matches.append({i, i});
    if (a.size() - head - tail > 0 && b.size() - head - tail > 0) {
        const std::optional<Matches> middle =
                middleMatches(a, b, head, a.size() - tail, head, b.size() - tail, maxEdits);
        if (!middle)
            return std::nullopt;
        // The search already gives positions in the full lists, so its pairs fit between head and
        // tail in rising order.
        matches.append(*middle);
    } else if (a.size() + b.size() - 2 * (head + tail) > maxEdits) {
        return std::nullopt;
    }
    for (qsizetype i = tail; i > 0; --i)
        matches.append({a.size() - i, b.size() - i});
    return matches;
}

std::optional<QList<Piece>> merge(const QList<int> &base, const QList<int> &ours,
                                  const QList<int> &theirs, const StartsWithin &startsWithin)
{
    const std::optional<Matches> toOurs = commonUnits(base, ours);
    const std::optional<Matches> toTheirs = commonUnits(base, theirs);
    if (!toOurs || !toTheirs)
        return std::nullopt;
    QList<Hunk> hunks = hunksOf(*toOurs, base.size(), ours.size(), Source::Ours);
    hunks.append(hunksOf(*toTheirs, base.size(), theirs.size(), Source::Theirs));
    // By place in the base; an insertion before a change that starts there.
    std::stable_sort(hunks.begin(), hunks.end(), [](const Hunk &a, const Hunk &b) {
        if (a.base.from != b.base.from)
            return a.base.from < b.base.from;
        return a.base.size() == 0 && b.base.size() > 0;
    });

    QList<Piece> pieces;
    const auto settled = [&pieces](Source source, Range range) {
        // Empty stretches leave no piece, which is how a deletion made by one side disappears from
        // the result.
        if (range.size() > 0)
            pieces.append({false, source, range, {}, {}, {}});
    };
    qsizetype at = 0;
    for (qsizetype index = 0; index < hunks.size();) {
        Range group = hunks.at(index).base;
        QList<const Hunk *> ourHunks, theirHunks;
        qsizetype next = index;
        // The first hunk is always taken, so the loop advances. The group grows with every hunk,
        // so a chain such as [2,5), [4,8), [7,9) becomes one group [2,9), though its ends do not
        // meet.
        while (next < hunks.size() && (next == index || overlaps(group, hunks.at(next).base))) {
            const Hunk &hunk = hunks.at(next);
            group = {std::min(group.from, hunk.base.from), std::max(group.to, hunk.base.to)};
            (hunk.side == Source::Ours ? ourHunks : theirHunks).append(&hunk);
            ++next;
        }
        index = next;
        settled(Source::Base, {at, group.from});
        at = group.to;
        if (theirHunks.isEmpty() || ourHunks.isEmpty()) {
            // Two hunks of one side have a matched unit between them and cannot overlap, so a
            // group with a single side holds exactly one hunk.
            const Hunk &only = *(theirHunks.isEmpty() ? ourHunks : theirHunks).first();
            settled(only.side, only.replacement);
            continue;
        }
        const QList<int> ourVersion = versionOf(base, ours, group, ourHunks);
        const QList<int> theirVersion = versionOf(base, theirs, group, theirHunks);
        // Widens the side's range to the group's edges; outside its hunks the side matches the
        // base unit for unit. With group [2,9) and base [3,5) replaced by [4,7), it runs from 4 -
        // 1 = 3 to 7 + 4 = 11.
        const Range ourRange{
                ourHunks.first()->replacement.from - (ourHunks.first()->base.from - group.from),
                ourHunks.last()->replacement.to + (group.to - ourHunks.last()->base.to)};
        const Range theirRange{
                theirHunks.first()->replacement.from - (theirHunks.first()->base.from - group.from),
                theirHunks.last()->replacement.to + (group.to - theirHunks.last()->base.to)};
        if (ourVersion == theirVersion) {
            settled(Source::Ours, ourRange);
        } else if (group.size() == 0) {
            // Two insertions at one place: both kept, or the one that goes on.
            if (begins(ourVersion, theirVersion, startsWithin)) {
                // The longer insertion already contains the shorter, so keeping both would repeat
                // the shared part.
                settled(Source::Theirs, theirRange);
            } else if (begins(theirVersion, ourVersion, startsWithin)) {
                settled(Source::Ours, ourRange);
            } else {
                settled(Source::Ours, ourRange);
                settled(Source::Theirs, theirRange);
            }
        } else {
            // Carries the ranges in the base and both sides and picks none of them. A side that
            // deleted the whole group has an empty range here.
            pieces.append({true, Source::Base, {}, group, ourRange, theirRange});
        }
    }
    settled(Source::Base, {at, base.size()});
    return pieces;
}

// Taking the earliest match for each unit is enough, as it leaves the most room for the rest. 1 3
// is found in 1 2 3, but 3 1 is not; an empty part is found in any list.
bool isSubsequence(const QList<int> &part, const QList<int> &whole)
{
    qsizetype found = 0;
    for (qsizetype i = 0; i < whole.size() && found < part.size(); ++i) {
        if (whole.at(i) == part.at(found))
            ++found;
    }
    return found == part.size();
}

} // namespace Diff3
