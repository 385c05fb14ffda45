#include "model/LinkTitleTally.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

void LinkTitleTally::appendTitles(const RichPara &para, QStringList &titles)
{
    static const QString notePrefix = u"nota:"_s;
    for (const RichRun &run : para.runs) {
        if (run.link() && run.link()->startsWith(notePrefix))
            titles.append(run.link()->sliced(notePrefix.size()));
    }
}

QStringList LinkTitleTally::titles(const QList<RichPara> &paras)
{
    const auto [head, tail] = SharedParagraphEnds::of(m_paras, paras);
    const qsizetype gone = m_paras.size() - head - tail;
    const qsizetype come = paras.size() - head - tail;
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
