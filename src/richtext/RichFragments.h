#pragma once

#include "model/RichDoc.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class NoteTextCoordinator;

// Rich text moved in and out of the live text in whole documents: the
// fragment that copy and drag write under our own clipboard type, and the
// insertion of fragments, plain text and tables at the selection. Every
// insertion is one edit, so one undo step.
class RichFragments
{
public:
    // Our own clipboard type; its data is the JSON form of a RichDoc.
    static inline const QString mimeType = QStringLiteral("application/x-plumora-rich");

    explicit RichFragments(NoteTextCoordinator &coordinator);

    // The document of a range of the text; a range that does not end with a
    // line break leaves no empty paragraph at its end.
    RichDoc fragment(int location, int length) const;
    // The clipboard data of a range.
    QByteArray fragmentData(int location, int length) const;
    // Inserts the document at the selection. Inline, its first paragraph
    // flows into the current one; as blocks, it stands on paragraphs of its
    // own, and plain paragraphs take the kind of the current one.
    void insertFragment(const RichDoc &doc, bool asBlocks);
    // Inserts text as typed characters: every line a paragraph of the
    // current paragraph's kind, no Markdown read.
    void pastePlain(const QString &text);
    // Rewrites the table at the index with new rows; no rows deletes it.
    void replaceTable(int index, const QList<QStringList> &rows);

private:
    NoteTextCoordinator &m_coordinator;
};
