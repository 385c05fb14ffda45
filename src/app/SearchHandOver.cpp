/*
 * One optional waiting text drives everything here: setText replaces it, lookOn spends one step of
 * searching on it, and a search change in the store drops it.
 */
#include "app/SearchHandOver.h"

#include "store/NoteSearch.h"
#include "store/Store.h"

#include <utility>

SearchHandOver::SearchHandOver(Store &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_turns([this] { lookOn(); })
{
    // Set from elsewhere while a text waits: the store's text holds.
    connect(&store, &Store::searchTextChanged, this, [this] {
        m_waiting.reset();
        m_turns.stop();
    });
}

void SearchHandOver::setText(const QString &text)
{
    m_waiting = text;
    m_turns.stop();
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
    // An empty query counts as answered without asking the store.
    if (!m_turns.answered(query.isEmpty()
                          || m_store.searchPositionsWithin(query, m_turns.step()))) {
        return;
    }
    // The handler of searchTextChanged resets m_waiting, so the text is taken out before the store
    // is told.
    const QString text = *std::exchange(m_waiting, std::nullopt);
    m_store.setSearchText(text);
}
