#pragma once

// The words of a note's rich document, kept paragraph by paragraph. Each
// keystroke stores a document that shares all but a paragraph or two with
// the one before: only the paragraphs that differ are counted again. A long
// document met for the first time is counted on another thread, so that
// opening it does not wait for its words.

#include "model/RichDoc.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

class WordTally
{
public:
    // From this many paragraphs to count, they are counted apart.
    static constexpr qsizetype countedApartFrom = 4000;

    // counted is called on the interface thread once the words of a
    // document that count() left to count apart are known; without it every
    // document is counted at once.
    explicit WordTally(std::function<void()> counted = {});

    // The words of the document, as RichDoc::words() and Note::wordCount()
    // count them; none while they are being counted apart. Paragraphs are
    // stored one a line: no word reaches over a line break.
    std::optional<int> count(const RichDoc &doc);

private:
    static QList<int> wordsOf(const QList<RichPara> &paras);
    void take(const QList<RichPara> &paras, const QList<int> &words);

    std::function<void()> m_counted;
    // Lives as long as the tally: a count apart that ends later finds it gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_countingApart = false;
    // The paragraphs last counted, kept so that a paragraph sharing their
    // runs is known to be the same without reading it.
    QList<RichPara> m_paras;
    QList<int> m_words; // of each paragraph
    int m_total = 0;
};
