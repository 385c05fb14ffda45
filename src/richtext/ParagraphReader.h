#pragma once

#include "model/RichDoc.h"

#include <QList>
#include <QString>

class QTextDocument;

// The paragraphs of a text document as the note model holds them, and their
// plain text, kept between readings. The document's changes are reported as
// they happen; reading again then converts only the blocks changed since and
// replaces only their part of the plain text, so a keystroke in a long note
// costs what its paragraph costs. (A document reports its changes only once
// it has its layout, as a document shown in a text view has.)
class ParagraphReader
{
public:
    explicit ParagraphReader(const QTextDocument &document);

    // Forgets everything read: the next reading visits every block.
    void reset();
    // The document changed as its contentsChange signal says: the text from
    // position, added characters long, replaced what was there.
    void changed(int position, int added);
    // The document now, reading the blocks changed since the last reading.
    RichDoc doc();
    // The plain text of the document now, each paragraph ended by a line
    // feed but the last: the same as doc().plain().
    QString plain();

private:
    void catchUp();
    void readAll();
    void readChanged();
    void replacePlain(qsizetype offset, qsizetype span, const QString &text);
    // Where paragraph i starts in the plain text.
    qsizetype plainOffset(qsizetype index) const;
    qsizetype plainSpan(qsizetype first, qsizetype last) const;

    const QTextDocument &m_document;
    bool m_valid = false;
    QList<RichPara> m_paras;
    QList<qsizetype> m_lengths; // each paragraph's text length in m_plain
    QString m_plain;
    // The paragraphs changed since the last reading, by number; none when
    // the first is past the last.
    qsizetype m_firstChanged = 0;
    qsizetype m_lastChanged = -1;
};
