#include "store/LibraryPieceWriter.h"

#include "platform/FilePieces.h"

#include <QFile>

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
        (note.trash ? m_written.trash : m_written.notes)[note.index] = {at,
                                                                        m_total + m_filled - at};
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

bool LibraryPieceWriter::copy(int from, const FileSpan &span, int *code)
{
    qint64 offset = span.offset;
    qint64 left = span.length;
    bool first = true;
    while (left > 0) {
        const qint64 wanted = std::min(left, bufferBytes - m_filled);
        const ssize_t read = ::pread(from, m_buffer.data() + m_filled, size_t(wanted), offset);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0) { // the file is shorter than when written
            m_written.sourceChanged = true;
            *code = read < 0 ? errno : EIO;
            return false;
        }
        // A note's object, or the file is not the one written.
        if (first && m_buffer.at(m_filled) != '{') {
            m_written.sourceChanged = true;
            *code = EIO;
            return false;
        }
        first = false;
        m_filled += read;
        offset += read;
        left -= read;
        if (left == 0 && m_buffer.at(m_filled - 1) != '}') {
            m_written.sourceChanged = true;
            *code = EIO;
            return false;
        }
        if (m_filled == bufferBytes && !flush(false, code))
            return false;
    }
    return true;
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
