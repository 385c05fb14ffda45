#include "store/FreshColor.h"

#include "model/Pastels.h"

#include <limits>

int FreshColor::choose(const QList<int> &used, const QList<int> &candidates)
{
    int best = candidates.isEmpty() ? 0 : candidates.first();
    qsizetype fewest = std::numeric_limits<qsizetype>::max();
    for (const int candidate : candidates) {
        const qsizetype uses = used.count(candidate);
        if (uses < fewest) {
            fewest = uses;
            best = candidate;
        }
    }
    return best;
}

QList<int> FreshColor::candidates(bool flagFirst)
{
    if (flagFirst)
        return Pastels::sectionOrder();
    QList<int> indices;
    for (int index = 0; index < Pastels::count; ++index)
        indices.append(index);
    return indices;
}
