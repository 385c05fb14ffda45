#pragma once

#include "model/Models.h"

#include <QList>

#include <optional>

// The library a write takes, in note lists of its own, so the store's next
// change edits its own list in place while the write goes on. The lists are
// built from the library written last, which the write borrows: a note the
// same as there is moved over, which costs nothing, and only the others are
// copied from the store's lists. Where every note stands where it stood
// there (notes changed, none added, removed or moved), that list itself
// becomes the write's, its changed notes replaced and the replaced ones set
// aside, so a write holds no second list of the library's notes. It also
// tells where the file written last holds each unchanged note, for the
// write to copy its bytes from there.
class WriteSnapshot
{
public:
    // Where each note of one list stands in the file written last.
    using Spans = QList<FileSpan>;

    // library shares its lists with the store; previous is the library
    // written last, with the spans of its notes when that file is still in
    // place. Afterwards library holds lists of its own.
    WriteSnapshot(Library &library, std::optional<Library> previous,
                  const std::optional<Spans> &notes, const std::optional<Spans> &trash);

    // Where the file written last holds the note at index, unchanged.
    std::optional<FileSpan> kept(bool trash, qsizetype index) const;
    // How many bytes the file written last holds for the note at index,
    // changed since or not, where known (else 0): about what its encoding
    // takes once more.
    qint64 lengthBefore(bool trash, qsizetype index) const;
    // The library written last, as it was lent, once the write did not take
    // place: the notes moved out of it go back.
    std::optional<Library> giveBack(Library &written);

private:
    struct List
    {
        // Where the file written last holds each note, unknown where not
        // kept; in place, the previous list's spans, shared, which the
        // replaced notes no longer match.
        QList<FileSpan> kept;
        // The previous list became the write's: the notes it held where
        // they were replaced, by place.
        bool inPlace = false;
        QList<std::pair<qsizetype, Note>> replaced;
        // Otherwise, where each note came from in the previous list, or -1.
        QList<qsizetype> from;

        bool isReplaced(qsizetype index) const;
    };
    static bool sameOrder(const QList<Note> &list, const QList<Note> &previous);
    static List take(QList<Note> &list, QList<Note> *previous, const Spans *spans);

    std::optional<Library> m_previous;
    List m_notes;
    List m_trash;
};

// A list of its own holding the same notes, whose texts stay shared, copied
// in parts on several threads for a long list.
void ownNoteLists(Library &library);
