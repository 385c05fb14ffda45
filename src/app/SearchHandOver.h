#pragma once

#include "appearance/SearchTurns.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class Store;

// Hands the text typed into the notes' search field over to the store once
// the store has looked through the notes for it. In a large library that
// look takes longer than a frame: it goes on a few milliseconds a turn of
// the event loop, the list showing what it showed until the look is done,
// so that keys are taken and the window paints meanwhile; the list then
// takes the answer the look has kept. A text typed on while a look goes on
// is handed over in its place, the look for the shorter one finished
// first. An empty text, or one looked for within the turn of its key, is
// handed over at once, and a search the store is given from elsewhere
// meanwhile (cleared, say) holds.
class SearchHandOver : public QObject
{
public:
    explicit SearchHandOver(Store &store, QObject *parent = nullptr);

    void setText(const QString &text);
    // The text the store has, or is to have once its look is done.
    QString text() const;

    // How long one turn of the look may hold the window (5 ms).
    void setStep(std::chrono::nanoseconds step) { m_turns.setStep(step); }

private:
    void lookOn();

    Store &m_store;
    std::optional<QString> m_waiting;
    SearchTurns m_turns;
};
