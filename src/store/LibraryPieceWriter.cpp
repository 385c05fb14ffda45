#include "store/LibraryPieceWriter.h"

#include "platform/FilePieces.h"

#include <QFile>
#include <QHashFunctions>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Whole fingerprint pieces, so the fingerprint is made of the same pieces
// as a reading of the file makes it of.
constexpr qint64 bufferBytes = 16 * FilePieces::pieceBytes;

} // namespace

LibraryPieceWriter::LibraryPieceWriter(const LibraryPieces &pieces, QString previous,
                                       qsizetype notes, qsizetype trash)
    : m_pieces(pieces)
    , m_previous(std::move(previous))
    , m_hash(FilePieces::fingerprintSeed)
{
    m_written.notes.resize(notes);
    m_written.trash.resize(trash);
}

bool LibraryPieceWriter::write(int out, int *code)
{
    m_out = out;
    m_buffer.resize(bufferBytes);
    int from = -1;
    const bool keeps = std::any_of(m_pieces.notes.cbegin(), m_pieces.notes.cend(),
                                   [](const LibraryPieces::Note &note) { return note.kept; });
    if (keeps) {
        from = ::open(QFile::encodeName(m_previous).constData(), O_RDONLY | O_CLOEXEC);
        if (from < 0) {
            m_written.sourceChanged = true;
            *code = errno;
            return false;
        }
    }
    bool ok = true;
    const char *text = m_pieces.text.constData();
    qsizetype textAt = 0;
    for (const LibraryPieces::Note &note : m_pieces.notes) {
        ok = append(text + textAt, note.textEnd - textAt, code);
        textAt = note.textEnd;
        if (!ok)
            break;
        const qint64 at = m_total + m_filled;
        ok = note.kept ? copy(from, *note.kept, code)
                       : append(note.encoded.constData(), note.encoded.size(), code);
        const size_t print = note.kept ? note.kept->fingerprint
                                       : fingerprint(note.encoded.constData(), note.encoded.size());
        (note.trash ? m_written.trash : m_written.notes)[note.index] = {at, m_total + m_filled - at,
                                                                        print};
        if (!ok)
            break;
    }
    ok = ok && append(text + textAt, m_pieces.text.size() - textAt, code);
    if (from >= 0)
        ::close(from);
    return ok && flush(true, code);
}

bool LibraryPieceWriter::append(const char *data, qint64 size, int *code)
{
    while (size > 0) {
        const qint64 taken = std::min(size, bufferBytes - m_filled);
        std::memcpy(m_buffer.data() + m_filled, data, size_t(taken));
        m_filled += taken;
        data += taken;
        size -= taken;
        if (m_filled == bufferBytes && !flush(false, code))
            return false;
    }
    return true;
}

// Only the very bytes written there are copied: another file in its place,
// whatever its size and layout, or another note's bytes at that place, does
// not match the fingerprint, and the write is void.
bool LibraryPieceWriter::copy(int from, const FileSpan &span, int *code)
{
    const auto changed = [this, code](int error) {
        m_written.sourceChanged = true;
        *code = error;
        return false;
    };
    m_note.resize(qsizetype(span.length));
    qint64 got = 0;
    while (got < span.length) {
        const ssize_t read =
                ::pread(from, m_note.data() + got, size_t(span.length - got), span.offset + got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0) // the file is shorter than when written
            return changed(read < 0 ? errno : EIO);
        got += read;
    }
    if (fingerprint(m_note.constData(), span.length) != span.fingerprint)
        return changed(EIO);
    return append(m_note.constData(), span.length, code);
}

size_t LibraryPieceWriter::fingerprint(const char *data, qint64 size)
{
    return FileSpan::fingerprintOf(QByteArrayView(data, size));
}

bool LibraryPieceWriter::flush(bool last, int *code)
{
    const char *data = m_buffer.constData();
    for (qint64 at = 0; at < m_filled; at += FilePieces::pieceBytes) {
        const qint64 length = std::min<qint64>(FilePieces::pieceBytes, m_filled - at);
        m_hash = qHashBits(data + at, size_t(length), m_hash);
    }
    if (!FileAccess::writeAll(m_out, data, m_filled, code))
        return false;
    m_total += m_filled;
    m_filled = 0;
    if (last)
        m_written.content = {m_total, m_hash};
    return true;
}
