#pragma once

#include "platform/FileAccess.h"

#include <QDateTime>

#include <optional>

// A library file that does not read, watched until it stops changing: another
// program may be writing it in place, and what it writes is only judged
// unreadable once the file has kept the same size and times for a moment, or
// has kept changing for longer than any write takes.
class UnsettledFile
{
public:
    static constexpr int stableMs = 2000;
    static constexpr int limitMs = 10000;
    // How often a file still settling is looked at again.
    static constexpr int recheckMs = 250;

    // Whether the version stamp, read at now and found unreadable, is to be
    // judged so. Otherwise the file is still settling: look again later.
    bool isSettled(const FileStamp &stamp, const QDateTime &now);
    // The file read well, or was dealt with: the watch ends.
    void reset() { m_watch.reset(); }
    bool isSettling() const { return m_watch.has_value(); }

private:
    struct Watch
    {
        FileStamp stamp;
        QDateTime sameSince;
        QDateTime firstSeen;
    };
    std::optional<Watch> m_watch;
};
