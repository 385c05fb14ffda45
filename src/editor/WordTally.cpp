#include "editor/WordTally.h"

#include "model/Models.h"

namespace {

// The same runs, shared: while the tally holds them, shared data cannot
// have changed.
bool sameRuns(const RichPara &a, const RichPara &b)
{
    return a.runs.size() == b.runs.size() && a.runs.constData() == b.runs.constData();
}

int wordsOfParagraph(const RichPara &para)
{
    // Paragraphs are stored one a line: no word reaches over a line break.
    return para.runs.size() == 1 ? Note::wordsIn(para.runs.first().text)
                                 : Note::wordsIn(para.text());
}

} // namespace

int WordTally::count(const RichDoc &doc)
{
    const QList<RichPara> &paras = doc.paras;
    const qsizetype before = m_paras.size();
    const qsizetype now = paras.size();
    const qsizetype shorter = std::min(before, now);
    qsizetype head = 0;
    while (head < shorter && sameRuns(paras.at(head), m_paras.at(head)))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head
           && sameRuns(paras.at(now - 1 - tail), m_paras.at(before - 1 - tail)))
        ++tail;

    const qsizetype gone = before - head - tail;
    for (qsizetype i = head; i < head + gone; ++i)
        m_total -= m_words.at(i);
    m_words.remove(head, gone);
    const qsizetype come = now - head - tail;
    QList<int> counted;
    counted.reserve(come);
    for (qsizetype i = head; i < head + come; ++i) {
        counted.append(wordsOfParagraph(paras.at(i)));
        m_total += counted.last();
    }
    m_words.insert(head, come, 0);
    std::copy(counted.cbegin(), counted.cend(), m_words.begin() + head);
    m_paras = paras;
    return m_total;
}
