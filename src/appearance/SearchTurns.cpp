#include "appearance/SearchTurns.h"

#include <utility>

SearchTurns::SearchTurns(std::function<void()> askAgain, QObject *parent)
    : QObject(parent)
{
    m_next.setSingleShot(true);
    m_next.setInterval(1);
    connect(&m_next, &QTimer::timeout, this, std::move(askAgain));
}

bool SearchTurns::answered(bool found)
{
    if (found)
        m_next.stop();
    else
        m_next.start();
    return found;
}
