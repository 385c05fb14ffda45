#include "app/SearchHandOver.h"

#include "store/NoteSearch.h"
#include "store/Store.h"

#include <utility>

SearchHandOver::SearchHandOver(Store &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    m_nextTurn.setSingleShot(true);
    m_nextTurn.setInterval(1);
    connect(&m_nextTurn, &QTimer::timeout, this, &SearchHandOver::lookOn);
    // Set from elsewhere while a text waits: the store's text holds.
    connect(&store, &Store::searchTextChanged, this, [this] {
        m_waiting.reset();
        m_nextTurn.stop();
    });
}

void SearchHandOver::setText(const QString &text)
{
    m_waiting = text;
    m_nextTurn.stop();
    lookOn();
}

QString SearchHandOver::text() const
{
    return m_waiting.value_or(m_store.searchText());
}

void SearchHandOver::lookOn()
{
    if (!m_waiting)
        return;
    const QString query = NoteSearch::trimmedQuery(*m_waiting);
    if (!query.isEmpty() && !m_store.searchPositionsWithin(query, m_step)) {
        m_nextTurn.start();
        return;
    }
    const QString text = *std::exchange(m_waiting, std::nullopt);
    m_store.setSearchText(text);
}
