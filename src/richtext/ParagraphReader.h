#pragma once

#include "model/RichDoc.h"

#include <QList>

#include <optional>

class QTextDocument;

// The paragraphs of a text document as the note model holds them, kept
// between readings. The document's changes are reported as they happen;
// reading again then converts only the blocks changed since, so a keystroke
// in a long note costs what its paragraph costs. (A document reports its
// changes only once it has its layout, as a document shown in a text view
// has.) No plain text is kept beside them: the note makes its body of the
// paragraphs' runs when asked, and a long note's text held twice more would
// cost more than the paragraphs themselves.
//
// Each reading hands out the paragraphs as a shared value, which the note
// keeps. The version handed out before is kept too: once its holders have
// let it go, the next reading is written into it, bringing it up to date by
// the part that changed since rather than copying the whole list, and the
// edit's ends are known to SharedParagraphEnds without reading the
// paragraphs.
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
    // Counts the readings that found the document changed (and every
    // reading afresh): two readings of one version give the same document.
    quint64 version() const { return m_version; }

    // The next change copies every paragraph when the version handed out
    // before is still held elsewhere. For a long document a copy can be
    // made ahead, on another thread: this names the paragraphs to copy, or
    // nothing when no copy is wanted or one is kept already.
    std::optional<QList<RichPara>> spareWanted() const;
    // A copy of source made ahead, its list its own, kept for the next
    // change to write into if it would copy the paragraphs otherwise and
    // they are still those of source. Returns whether it was kept.
    bool takeSpare(const QList<RichPara> &source, QList<RichPara> &spare);
    // A copy kept before that no longer fits the paragraphs, to be let go
    // of, or an empty list.
    QList<RichPara> takeStaleSpare();
    // Documents shorter than this copy their paragraphs quicker than a
    // copy made ahead could be handed over.
    static constexpr qsizetype spareFrom = 1000;

private:
    void catchUp();
    void readAll();
    void readChanged();
    // Before the paragraphs handed out change: they are written, from here
    // on, into the version handed out before.
    void makeParagraphsOwn();
    void forgetVersions();
    // Whether the version handed out before is this reader's alone, to be
    // written into at the next change.
    bool previousWritable() const;

    const QTextDocument &m_document;
    bool m_valid = false;
    QList<RichPara> m_paras;
    // The paragraphs taken so far of a document being taken.
    std::optional<qsizetype> m_taken;
    // The paragraphs changed since the last reading, by number; none when
    // the first is past the last.
    qsizetype m_firstChanged = 0;
    qsizetype m_lastChanged = -1;
    quint64 m_version = 0;
    bool m_countChanged = false; // paragraphs came or went since the last reading

    // The version handed out before the current one, and how many
    // paragraphs at either end the current one shares with it.
    QList<RichPara> m_previous;
    SharedParagraphEnds m_ends;
    bool m_parasOwn = false; // m_paras changed since handed out
    // A copy made ahead of m_spareOf, which it fits while m_paras is that.
    QList<RichPara> m_spare;
    QList<RichPara> m_spareOf;
    bool spareFits() const;
};
