#pragma once

#include "platform/FileAccess.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Reads a regular file piece by piece through one buffer, with the checks and
// the limit of FileAccess::readAll, and keeps the fingerprint of what it read:
// for a reader that takes a large file in as it goes instead of holding all
// of its bytes at once.
class FilePieces
{
public:
    // Every piece but the last holds this many bytes; fingerprints are made
    // of pieces of this size (ContentFingerprint::of).
    static constexpr qsizetype pieceBytes = qsizetype(1) << 16;
    // The seed of the first piece's hash.
    static constexpr size_t fingerprintSeed = 0x51ed270b;
    // The hash of bytes that follow those hashed into hash (fingerprintSeed
    // before the first), taken a piece at a time: bytes hashed in parts,
    // each but the last a whole number of pieces long, hash as the whole.
    static size_t hashOn(size_t hash, QByteArrayView bytes);

    explicit FilePieces(const QString &path, qint64 maxBytes = FileAccess::maxReadBytes);
    ~FilePieces();
    FilePieces(const FilePieces &) = delete;
    FilePieces &operator=(const FilePieces &) = delete;

    // The next piece, valid until the next call; empty at the end of the
    // file. Nothing when the file could not be opened or read: error() says why.
    std::optional<QByteArrayView> next();
    QString error() const { return m_error; }
    // The file's length when it was opened.
    qint64 size() const { return m_size; }
    // Of the bytes read so far: once the end was reached, the fingerprint of
    // the whole content.
    ContentFingerprint fingerprint() const { return {m_read, m_hash}; }

private:
    std::optional<QByteArrayView> fail(const QString &why);

    int m_fd = -1;
    qint64 m_maxBytes = 0;
    qint64 m_size = 0;
    qint64 m_read = 0;
    size_t m_hash = fingerprintSeed;
    QByteArray m_buffer;
    QString m_error;
};
