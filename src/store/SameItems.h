#pragma once

#include <QHash>
#include <QList>
#include <QUuid>

#include <algorithm>

// Whether two lists hold the same items by id, each equal to its twin,
// whatever their order.
template<typename T>
bool sameItemsInAnyOrder(const QList<T> &a, const QList<T> &b)
{
    if (a.size() != b.size())
        return false;
    QHash<QUuid, const T *> byId;
    byId.reserve(b.size());
    for (const T &item : b)
        byId.insert(item.id, &item);
    return std::all_of(a.cbegin(), a.cend(), [&byId](const T &item) {
        const T *other = byId.value(item.id);
        return other && *other == item;
    });
}
