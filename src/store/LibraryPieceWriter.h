#pragma once

#include "model/Models.h"
#include "platform/FileAccess.h"

#include <QList>
#include <QString>

// Puts the library file's pieces (Library::toJsonPieces) into a new file: the
// notes encoded afresh as they are, and those the previous file holds
// unchanged copied from it, so a write costs what changed rather than the
// whole library's encoding. It tells where each note now stands, and the
// fingerprint of the whole, as reading the file would make it.
class LibraryPieceWriter
{
public:
    struct Written
    {
        QList<FileSpan> notes;
        QList<FileSpan> trash;
        ContentFingerprint content;
        // The previous file no longer held what it was expected to: the
        // write is void, and to be made again.
        bool sourceChanged = false;
    };

    // The fingerprint of a note's bytes, as its span keeps it.
    static size_t fingerprint(const char *data, qint64 size);

    // previous: the file the kept spans are in, read while writing.
    LibraryPieceWriter(const LibraryPieces &pieces, QString previous, qsizetype notes,
                       qsizetype trash);

    // Writes into out; false with the system's error code in *code.
    bool write(int out, int *code);
    Written &written() { return m_written; }

private:
    bool append(const char *data, qint64 size, int *code);
    bool copy(int from, const FileSpan &span, int *code);
    bool flush(bool last, int *code);

    const LibraryPieces &m_pieces;
    QString m_previous;
    Written m_written;
    QByteArray m_buffer;
    QByteArray m_note; // one note's bytes as read from the previous file
    qint64 m_filled = 0;
    qint64 m_total = 0; // handed to the file so far
    int m_out = -1;
    size_t m_hash = 0;
};
