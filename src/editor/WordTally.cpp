#include "editor/WordTally.h"

int WordTally::count(const RichDoc &doc)
{
    const QList<RichPara> &paras = doc.paras;
    const auto [head, tail] = SharedParagraphEnds::of(m_paras, paras);
    const qsizetype gone = m_paras.size() - head - tail;
    for (qsizetype i = head; i < head + gone; ++i)
        m_total -= m_words.at(i);
    m_words.remove(head, gone);
    const qsizetype come = paras.size() - head - tail;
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
