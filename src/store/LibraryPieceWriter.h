#pragma once

#include "model/Models.h"
#include "platform/FileAccess.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

// Puts the library file's pieces (Library::toJsonPieces) into a new file: the
// notes encoded afresh as they are, one at a time as each is written, and
// those the previous file holds unchanged copied from it, so a write costs
// what changed rather than the whole library's encoding, and holds no more
// than one note's bytes and a buffer besides the library. Unchanged notes that
// stand one after another in the previous file are copied as one stretch, by
// the kernel where it can (no pass through this program's memory; a reflink
// where the file system shares blocks), else through a buffer. A previous file
// whose stamp is the one it had when written (or read), before and after the
// copy, and whose notes looked at here and there still match their
// fingerprints, is trusted as the file written. Any other has what the copy
// put in the new file read back and checked note by note against the
// fingerprints of what was written there, so a previous file that is no longer
// the one written voids the write. It tells where each note now stands, and
// the fingerprint of the whole, as reading the file would make it, when it
// read the file back.
class LibraryPieceWriter
{
public:
    struct Written
    {
        QList<FileSpan> notes;
        QList<FileSpan> trash;
        // Unknown when the copies were trusted unread.
        std::optional<ContentFingerprint> content;
        // The file's size and the fingerprint of the text between its
        // notes, which with the notes' spans tells the file again (holds).
        ContentFingerprint between;
        // The previous file no longer held what it was expected to: the
        // write is void, and to be made again.
        bool sourceChanged = false;
    };

    // The fingerprint of a note's bytes, as its span keeps it.
    static size_t fingerprint(const char *data, qint64 size);
    // Whether bytes are the very file written: its size, every note's bytes
    // where its span says, and the text between them (Written::between).
    static bool holds(QByteArrayView bytes, const QList<FileSpan> &notes,
                      const QList<FileSpan> &trash, const ContentFingerprint &between);

    // previous: the file the kept spans are in, read while writing;
    // previousStamp: its stamp when the spans were taken, if its copies may
    // be trusted unread while it keeps it.
    LibraryPieceWriter(const LibraryPieces &pieces, QString previous, qsizetype notes,
                       qsizetype trash, std::optional<FileStamp> previousStamp = std::nullopt);
    ~LibraryPieceWriter();
    LibraryPieceWriter(const LibraryPieceWriter &) = delete;
    LibraryPieceWriter &operator=(const LibraryPieceWriter &) = delete;

    // How many bytes the previous file holds for a note by its list and
    // place, changed since or not, where known (else 0).
    using LengthBefore = std::function<qint64(bool trash, qsizetype index)>;
    // Has a note encoded afresh written into room of about the length it
    // had, handed over by the system at once.
    void setLengthsBefore(LengthBefore lengths) { m_lengthBefore = std::move(lengths); }

    // Writes into out, which must also be open for reading; false with the
    // system's error code in *code.
    bool write(int out, int *code);
    Written &written() { return m_written; }

    // Makes the kernel's copies of this process fail with the system error
    // code once they have copied afterBytes, while it lives: for trying a
    // copy the kernel refuses (between file systems, say) or one that fails
    // midway.
    class InjectedCopyFailure
    {
    public:
        explicit InjectedCopyFailure(int code, qint64 afterBytes = 0);
        ~InjectedCopyFailure();
        InjectedCopyFailure(const InjectedCopyFailure &) = delete;
        InjectedCopyFailure &operator=(const InjectedCopyFailure &) = delete;
    };

private:
    // What the new file must hold at a place, checked once it is written:
    // a copied note's fingerprint, or the text between two copied notes.
    struct Check
    {
        qint64 source = 0; // where the previous file holds it
        qint64 at = 0;
        qint64 length = 0;
        size_t fingerprint = 0;
        const char *text = nullptr; // the text expected, when not a note
    };

    // The checks of a finished write's copies, in the order of the new file:
    // each copied note, and the text between two notes copied in one go.
    // They follow from the pieces and where the write put each note, so a
    // write holds no list of them.
    class Checks
    {
    public:
        explicit Checks(const LibraryPieceWriter &writer);
        // The check at hand, or none once all are done.
        std::optional<Check> current() const;
        void next();

    private:
        void skipToCopied();
        std::optional<Check> textBefore() const;

        const LibraryPieceWriter &m_writer;
        qsizetype m_index = 0; // the piece whose note is checked next
        std::optional<LibraryPieces::Note> m_note; // that piece, kept
        std::optional<LibraryPieces::Note> m_before; // the one before it, when kept
        bool m_textDone = false; // the text before it is checked
    };

    const FileSpan &placeOf(const LibraryPieces::Note &note) const;
    // Encodes a note changed since the previous file into m_encoded.
    void encode(const LibraryPieces::Note &note);
    bool append(const char *data, qint64 size, int *code);
    // Copies a stretch of the previous file to the end of the new one.
    bool copy(int from, qint64 offset, qint64 length, int *code);
    // One call's worth of the kernel's copy: how many bytes it moved, or -1
    // with the cause in errno.
    ssize_t kernelCopy(int from, qint64 offset, qint64 length);
    ssize_t copyThroughPipe(int from, qint64 offset, qint64 length);
    void openPipe();
    void closePipe();
    bool copyThroughBuffer(int from, qint64 offset, qint64 length, int *code);
    bool flush(int *code);
    // Reads the new file back: checks what was copied, puts right the text
    // between copied notes where the previous file had other spaces there,
    // and takes the fingerprint of the whole.
    bool checkCopies(int *code);
    bool sourceChanged(int *code, int error);
    // Whether the previous file open at from still has the stamp it had,
    // and a few of the notes and texts to copy hold what they did.
    bool trusts(int from);

    const LibraryPieces &m_pieces;
    QString m_previous;
    std::optional<FileStamp> m_previousStamp;
    bool m_trusted = false;
    Written m_written;
    QByteArray m_buffer;
    QByteArray m_note; // one note's bytes that the read-back met in two parts
    QByteArray m_encoded; // the note being written, encoded
    LengthBefore m_lengthBefore;
    qint64 m_filled = 0;
    qint64 m_total = 0; // handed to the file so far
    int m_out = -1;
    size_t m_hash = 0;
    bool m_copied = false; // whether any byte came from the previous file
    bool m_kernelCopies = true; // false once the kernel refused a copy
    // Where the file system copies through the page cache anyway: a pipe of
    // this program's own, as large as the system lets it be, that the
    // copies pass through.
    int m_pipe[2] = {-1, -1};
    qint64 m_pipeBytes = 0;
};
