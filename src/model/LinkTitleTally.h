#pragma once

#include "model/RichDoc.h"

#include <QList>
#include <QStringList>

// The note titles a rich document links to, kept paragraph by paragraph.
// Each keystroke stores a document that shares all but a paragraph or two
// with the one before: only the paragraphs that differ are read again.
class LinkTitleTally
{
public:
    // The titles of the "nota:" links of the paragraphs' runs, in order.
    QStringList titles(const QList<RichPara> &paras);

    // Appends the titles the runs of one paragraph link to.
    static void appendTitles(const RichPara &para, QStringList &titles);

private:
    QList<RichPara> m_paras; // the paragraphs last read, kept shared
    QList<QStringList> m_titles; // of each paragraph
    QStringList m_all;
};
