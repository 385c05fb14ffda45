/*
 * Sorts sections for display, renumbers them after a move and finds a free name. Sorting compares
 * the order number first, then the creation time, then the name. placedBefore() runs that same
 * sort to get the shown sequence and turns it into numbers from 0 up. The functions work on copies
 * and keep no state.
 */
#include "store/SectionOrder.h"

#include <algorithm>
#include <limits>

namespace {

qint64 sectionOrderKey(const Notebook &section)
{
    // Wider than int, so that a section without an order sorts after one that holds even the
    // largest int.
    return section.order ? qint64(*section.order) : std::numeric_limits<qint64>::max();
}

bool plainNameLess(const QString &a, const QString &b)
{
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

bool displayedBefore(const Notebook &a, const Notebook &b)
{
    const qint64 orderA = sectionOrderKey(a);
    const qint64 orderB = sectionOrderKey(b);
    if (orderA != orderB)
        return orderA < orderB;
    if (a.createdAt != b.createdAt)
        return a.createdAt < b.createdAt;
    return plainNameLess(a.name, b.name);
}

} // namespace

QList<Notebook> SectionOrder::sorted(QList<Notebook> sections)
{
    std::stable_sort(sections.begin(), sections.end(), displayedBefore);
    return sections;
}

QList<Notebook> SectionOrder::placedBefore(QList<Notebook> sections, const QUuid &moved,
                                           const QUuid &target)
{
    QList<QUuid> ids;
    for (const Notebook &section : sorted(sections))
        ids.append(section.id);
    // Taken out before the target is looked up, so the index counts without it: with A, B, C,
    // moving A before C leaves B, C, finds C at 1 and gives B 0, A 1, C 2.
    ids.removeAll(moved);
    const qsizetype at = ids.indexOf(target);
    ids.insert(at < 0 ? ids.size() : at, moved);
    // The list keeps its stored sequence; the order fields alone change.
    for (Notebook &section : sections) {
        const qsizetype position = ids.indexOf(section.id);
        if (position >= 0)
            section.order = int(position);
    }
    return sections;
}

QString SectionOrder::uniqueName(const QString &base, const QStringList &taken)
{
    if (!taken.contains(base))
        return base;
    for (int suffix = 2;; ++suffix) {
        const QString candidate = base + QLatin1Char(' ') + QString::number(suffix);
        if (!taken.contains(candidate))
            return candidate;
    }
}
