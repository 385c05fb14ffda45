#pragma once

#include "model/RichDoc.h"

#include <QList>
#include <QString>

#include <optional>

class QTextDocument;

// The paragraphs of a text document as the note model holds them, and their
// plain text, kept between readings. The document's changes are reported as
// they happen; reading again then converts only the blocks changed since and
// replaces only their part of the plain text, so a keystroke in a long note
// costs what its paragraph costs. (A document reports its changes only once
// it has its layout, as a document shown in a text view has.)
//
// Each reading hands out the paragraphs and the plain text as shared values,
// which the note keeps. The version handed out before is kept too: once its
// holders have let it go, the next reading is written into it, bringing it
// up to date by the part that changed since rather than copying the whole
// text, and the edit's ends are known to SharedParagraphEnds without reading
// the paragraphs.
class ParagraphReader
{
public:
    explicit ParagraphReader(const QTextDocument &document);
    ~ParagraphReader();
    ParagraphReader(const ParagraphReader &) = delete;
    ParagraphReader &operator=(const ParagraphReader &) = delete;

    // Forgets everything read: the next reading visits every block.
    void reset();
    // The document was just written from doc, whose paragraphs it holds one
    // per block: they are taken as read, each in the form the text gives it
    // back.
    void take(const RichDoc &doc);
    // The same for a document written a part at a time, its paragraphs in
    // order: startTaking before the first part, takeWritten after each.
    // Until the last is taken nothing is read.
    void startTaking(const RichDoc &doc);
    // The document holds the first count paragraphs now.
    void takeWritten(qsizetype count);
    // Whether a document written a part at a time is being taken.
    bool taking() const { return m_taken.has_value(); }
    // The document changed as its contentsChange signal says: the text from
    // position, added characters long, replaced what was there.
    void changed(int position, int added);
    // The document now, reading the blocks changed since the last reading.
    RichDoc doc();
    // The plain text of the document now, each paragraph ended by a line
    // feed but the last: the same as doc().plain().
    QString plain();
    // Counts the readings that found the document changed (and every
    // reading afresh): two readings of one version give the same document.
    quint64 version() const { return m_version; }

private:
    void catchUp();
    void readAll();
    void readChanged();
    // Before the paragraphs or the plain text handed out change: they are
    // written, from here on, into the version handed out before.
    void makeParagraphsOwn();
    void makePlainOwn();
    void replacePlain(qsizetype offset, qsizetype span, const QString &text);
    // Where paragraph i starts in the plain text.
    qsizetype plainOffset(qsizetype index) const;
    qsizetype plainSpan(qsizetype first, qsizetype last) const;
    void forgetVersions();

    const QTextDocument &m_document;
    bool m_valid = false;
    QList<RichPara> m_paras;
    // The paragraphs taken so far of a document being taken.
    std::optional<qsizetype> m_taken;
    QList<qsizetype> m_lengths; // each paragraph's text length in m_plain
    QString m_plain;
    // The paragraphs changed since the last reading, by number; none when
    // the first is past the last.
    qsizetype m_firstChanged = 0;
    qsizetype m_lastChanged = -1;
    quint64 m_version = 0;
    bool m_countChanged = false; // paragraphs came or went since the last reading

    // The version handed out before the current one, and how many
    // paragraphs (characters of the plain text) at either end the current
    // one shares with it.
    QList<RichPara> m_previous;
    QString m_previousPlain;
    SharedParagraphEnds m_ends;
    qsizetype m_plainHead = 0;
    qsizetype m_plainTail = 0;
    bool m_parasOwn = false; // m_paras changed since handed out
    bool m_plainOwn = false;
};
