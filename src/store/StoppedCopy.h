#pragma once

#include "store/ItemsCopy.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What a stopped switch had copied, for the next switch between the same two
// folders to go on from, in this session or after the program ended during
// the copy: kept in memory and in a file of the program's cache.
struct StoppedCopy
{
    QString from;
    QString to;
    ItemsCopy::State state;

    QByteArray toBytes() const;
    // None when the bytes are not a stopped copy this version wrote.
    static std::optional<StoppedCopy> fromBytes(const QByteArray &bytes);

    // The file in the program's cache; writing it replaces the one there.
    void save() const;
    // The one the file holds, if any; the file goes.
    static std::optional<StoppedCopy> takeSaved();
    static QString savedPath();
};
