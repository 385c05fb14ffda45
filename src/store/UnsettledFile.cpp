#include "store/UnsettledFile.h"

bool UnsettledFile::isSettled(const FileStamp &stamp, const QDateTime &now)
{
    if (!m_watch)
        m_watch = Watch{stamp, now, now};
    else if (!(m_watch->stamp == stamp))
        m_watch = Watch{stamp, now, m_watch->firstSeen};
    const bool settled = m_watch->sameSince.msecsTo(now) >= stableMs
                         || m_watch->firstSeen.msecsTo(now) >= limitMs;
    if (settled)
        m_watch.reset();
    return settled;
}
