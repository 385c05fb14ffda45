#pragma once

// The words of a note's rich document, kept paragraph by paragraph. Each
// keystroke stores a document that shares all but a paragraph or two with
// the one before: only the paragraphs that differ are counted again.

#include "model/RichDoc.h"

#include <QList>

class WordTally
{
public:
    // The words of the document, as RichDoc::words() and Note::wordCount()
    // count them. Paragraphs are stored one a line: no word reaches over a
    // line break.
    int count(const RichDoc &doc);

private:
    // The paragraphs last counted, kept so that a paragraph sharing their
    // runs is known to be the same without reading it.
    QList<RichPara> m_paras;
    QList<int> m_words; // of each paragraph
    int m_total = 0;
};
