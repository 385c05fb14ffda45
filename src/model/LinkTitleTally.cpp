#include "model/LinkTitleTally.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

void LinkTitleTally::appendTitles(const RichPara &para, QStringList &titles)
{
    static const QString notePrefix = u"nota:"_s;
    for (const RichRun &run : para.runs) {
        if (run.link && run.link->startsWith(notePrefix))
            titles.append(run.link->sliced(notePrefix.size()));
    }
}

QStringList LinkTitleTally::titles(const QList<RichPara> &paras)
{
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
    const qsizetype come = now - head - tail;
    bool moved = std::any_of(m_titles.cbegin() + head, m_titles.cbegin() + head + gone,
                             [](const QStringList &titles) { return !titles.isEmpty(); });
    QList<QStringList> read(come);
    for (qsizetype i = 0; i < come; ++i) {
        appendTitles(paras.at(head + i), read[i]);
        moved = moved || !read.at(i).isEmpty();
    }
    m_titles.remove(head, gone);
    m_titles.insert(head, come, QStringList());
    std::move(read.begin(), read.end(), m_titles.begin() + head);
    m_paras = paras;
    if (moved) {
        m_all.clear();
        for (const QStringList &titles : std::as_const(m_titles))
            m_all.append(titles);
    }
    return m_all;
}
