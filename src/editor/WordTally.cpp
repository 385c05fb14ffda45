/*
 * Counts a document's words from a count for each paragraph and a running total. count() compares
 * the document with the last one and recounts just the middle that differs. When that middle is
 * long, a pool thread counts the whole document and take() stores the result back on the interface
 * thread.
 */
#include "editor/WordTally.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <numeric>

WordTally::WordTally(std::function<void()> counted)
    : m_counted(std::move(counted))
{ }

QList<int> WordTally::wordsOf(const QList<RichPara> &paras)
{
    QList<int> words;
    words.reserve(paras.size());
    for (const RichPara &para : paras)
        words.append(para.words());
    return words;
}

void WordTally::take(const QList<RichPara> &paras, const QList<int> &words)
{
    m_paras = paras;
    m_words = words;
    m_total = std::accumulate(words.cbegin(), words.cend(), 0);
}

std::optional<int> WordTally::count(const RichDoc &doc)
{
    // During a count apart each call answers nothing, whatever its document, so the callback's
    // receiver has to ask again.
    if (m_countingApart)
        return std::nullopt;
    const QList<RichPara> &paras = doc.paras;
    const auto [head, tail] = SharedParagraphEnds::of(m_paras, paras);
    const qsizetype gone = m_paras.size() - head - tail;
    const qsizetype come = paras.size() - head - tail;
    if (come >= countedApartFrom && m_counted) {
        // The paragraphs are values the other thread reads while this one
        // goes on; their words come back to the interface thread, where the
        // tally is asked whether it is still there.
        m_countingApart = true;
        const std::weak_ptr<bool> alive = m_alive;
        QThreadPool::globalInstance()->start([this, paras, alive] {
            // wordsOf() is static, so the worker reads its own copy of the paragraphs and nothing
            // of the tally.
            const QList<int> words = wordsOf(paras);
            QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [this, paras, words, alive] {
                        if (!alive.lock())
                            return;
                        m_countingApart = false;
                        take(paras, words);
                        const std::function<void()> counted = m_counted;
                        counted();
                    },
                    Qt::QueuedConnection);
        });
        return std::nullopt;
    }
    // With 10 paragraphs before, 11 now, head 4 and tail 5, gone is 1 and come is 2.
    for (qsizetype i = head; i < head + gone; ++i)
        m_total -= m_words.at(i);
    m_words.remove(head, gone);
    QList<int> counted;
    counted.reserve(come);
    for (qsizetype i = head; i < head + come; ++i) {
        counted.append(paras.at(i).words());
        m_total += counted.last();
    }
    m_words.insert(head, come, 0);
    std::copy(counted.cbegin(), counted.cend(), m_words.begin() + head);
    m_paras = paras;
    return m_total;
}
