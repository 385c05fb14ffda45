#include "store/LibraryPieceWriter.h"

#include "platform/FilePieces.h"
#include "platform/FreshPages.h"

#include <QFile>
#include <QHashFunctions>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Whole fingerprint pieces, so the fingerprint is made of the same pieces
// as a reading of the file makes it of; four of them, as a write holds this
// beside the library and a larger one saves only calls of the kernel.
constexpr qint64 bufferBytes = 4 * FilePieces::pieceBytes;
// The most one call of the kernel's copy is asked for.
constexpr qint64 mostPerCopy = qint64(1) << 30;

// The failure a test asks of the kernel's copies: its code, and how many
// bytes they copy first.
std::atomic<int> injectedCode{0};
std::atomic<qint64> injectedAfter{0};

// Whether the kernel refuses the copy as such (another file system, a file
// system or a kernel without it) rather than failing at it: the bytes then
// pass through the program.
bool refusesCopying(int code)
{
    return code == EXDEV || code == EINVAL || code == ENOSYS || code == EOPNOTSUPP
           || code == ENOTSUP || code == EBADF;
}

// Reads length bytes at offset; false with the code in *code, or with
// *code 0 when the file ends first.
bool readFully(int fd, char *into, qint64 offset, qint64 length, int *code)
{
    while (length > 0) {
        const ssize_t got = ::pread(fd, into, size_t(length), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            *code = got < 0 ? errno : 0;
            return false;
        }
        into += got;
        offset += got;
        length -= got;
    }
    return true;
}

// The most a pipe of this program's own holds, which a user may ask for
// without privileges ("/proc/sys/fs/pipe-max-size").
constexpr int pipeBytes = 1 << 20;

// Whether the file system holding fd copies a file's bytes through the page
// cache whatever the call: it shares no blocks between files and copies
// nothing on a server. There the kernel's own copy moves 64 kB at a time
// through a pipe of its own; one of the program's, sixteen times as large,
// takes fewer calls and fills the new file's cache in larger parts, which
// cost less to flush to disk and to free once the file is replaced.
bool copiesThroughPageCache(int fd)
{
    struct statfs info
    {
    };
    if (::fstatfs(fd, &info) != 0)
        return false;
    constexpr decltype(info.f_type) ext4 = 0xEF53; // ext2 and ext3 too
    constexpr decltype(info.f_type) tmpfs = 0x01021994;
    return info.f_type == ext4 || info.f_type == tmpfs;
}

// Whether the kept note follows the kept one before it in the previous file
// with as much between them as the new file has: the two are copied in one
// go, with the text between them.
bool copiedInOneGo(const LibraryPieces::Note &before, const LibraryPieces::Note &note)
{
    return note.kept->offset
           == before.kept->offset + before.kept->length + (note.textEnd - before.textEnd);
}

} // namespace

LibraryPieceWriter::InjectedCopyFailure::InjectedCopyFailure(int code, qint64 afterBytes)
{
    injectedAfter = afterBytes;
    injectedCode = code;
}

LibraryPieceWriter::InjectedCopyFailure::~InjectedCopyFailure()
{
    injectedCode = 0;
}

LibraryPieceWriter::~LibraryPieceWriter()
{
    closePipe();
}

LibraryPieceWriter::LibraryPieceWriter(const LibraryPieces &pieces, QString previous,
                                       qsizetype notes, qsizetype trash,
                                       std::optional<FileStamp> previousStamp)
    : m_pieces(pieces)
    , m_previous(std::move(previous))
    , m_previousStamp(std::move(previousStamp))
    , m_hash(FilePieces::fingerprintSeed)
{
    // Kept until the next write: reserved first, as resizing an empty list
    // would round it up.
    FreshPages::reserveForWriting(m_written.notes, notes);
    m_written.notes.resize(notes);
    FreshPages::reserveForWriting(m_written.trash, trash);
    m_written.trash.resize(trash);
}

bool LibraryPieceWriter::write(int out, int *code)
{
    m_out = out;
    m_buffer.resize(bufferBytes);
    int from = -1;
    bool stampHeld = false;
    const qsizetype pieces = m_pieces.size();
    bool keeps = false;
    for (qsizetype index = 0; !keeps && index < pieces; ++index)
        keeps = m_pieces.at(index).kept.has_value();
    if (keeps) {
        from = ::open(QFile::encodeName(m_previous).constData(), O_RDONLY | O_CLOEXEC);
        if (from < 0)
            return sourceChanged(code, errno);
        stampHeld = m_previousStamp && FileStamp::ofOpen(from) == m_previousStamp;
        if (copiesThroughPageCache(out))
            openPipe();
    }
    m_copied = keeps;
    m_trusted = false;
    const auto place = [this](const LibraryPieces::Note &note) -> FileSpan & {
        return (note.trash ? m_written.trash : m_written.notes)[note.index];
    };
    bool ok = true;
    const char *text = m_pieces.text.constData();
    size_t between = FilePieces::fingerprintSeed;
    const auto passed = [&between, text](qsizetype from, qsizetype to) {
        between = qHashBits(text + from, size_t(to - from), between);
    };
    qsizetype textAt = 0;
    for (qsizetype index = 0; ok && index < pieces;) {
        const LibraryPieces::Note note = m_pieces.at(index);
        passed(textAt, note.textEnd);
        ok = append(text + textAt, note.textEnd - textAt, code);
        textAt = note.textEnd;
        const qint64 at = m_total + m_filled;
        if (!ok)
            break;
        if (!note.kept) {
            encode(note);
            ok = append(m_encoded.constData(), m_encoded.size(), code);
            place(note) = {at, m_encoded.size(),
                           fingerprint(m_encoded.constData(), m_encoded.size())};
            ++index;
            continue;
        }
        // A kept note is copied in one go with the kept ones after it.
        const FileSpan &first = *note.kept;
        qint64 end = first.offset + first.length;
        place(note) = {at, first.length, first.fingerprint};
        LibraryPieces::Note before = note;
        for (++index; index < pieces; ++index) {
            const LibraryPieces::Note next = m_pieces.at(index);
            if (!next.kept || !copiedInOneGo(before, next))
                break;
            passed(textAt, next.textEnd);
            textAt = next.textEnd;
            const qint64 nextAt = at + next.kept->offset - first.offset;
            place(next) = {nextAt, next.kept->length, next.kept->fingerprint};
            end = next.kept->offset + next.kept->length;
            before = next;
        }
        ok = copy(from, first.offset, end - first.offset, code);
    }
    passed(textAt, m_pieces.text.size());
    ok = ok && append(text + textAt, m_pieces.text.size() - textAt, code) && flush(code);
    m_written.between = {m_total, between};
    // The stamp held from before the first copy to after the last look.
    m_trusted = ok && stampHeld && trusts(from) && FileStamp::ofOpen(from) == m_previousStamp;
    m_encoded = QByteArray();
    if (from >= 0)
        ::close(from);
    if (!ok)
        return false;
    if (m_trusted)
        return true;
    if (m_copied)
        return checkCopies(code);
    m_written.content = {m_total, m_hash};
    return true;
}

// A long note's encoding grows its buffer many times over, into memory the
// system hands over a page at a fault as it is first written, and copies
// what it holds at each step: room for about the bytes it had, and some,
// is taken at once instead, its pages handed over in one call.
void LibraryPieceWriter::encode(const LibraryPieces::Note &note)
{
    constexpr qint64 worthPreparing = qint64(256) << 10;
    const qint64 before = m_lengthBefore ? m_lengthBefore(note.trash, note.index) : 0;
    const qint64 room = before + before / 8 + (qint64(64) << 10);
    if (before >= worthPreparing && m_encoded.capacity() < room) {
        m_encoded.resize(0); // nothing of the note before is copied
        m_encoded.reserve(room);
        FreshPages::prepareForWriting(m_encoded.data(), m_encoded.capacity());
    }
    LibraryPieces::encode(*note.source, m_encoded);
}

bool LibraryPieceWriter::append(const char *data, qint64 size, int *code)
{
    while (size > 0) {
        const qint64 taken = std::min(size, bufferBytes - m_filled);
        std::memcpy(m_buffer.data() + m_filled, data, size_t(taken));
        m_filled += taken;
        data += taken;
        size -= taken;
        if (m_filled == bufferBytes && !flush(code))
            return false;
    }
    return true;
}

bool LibraryPieceWriter::copy(int from, qint64 offset, qint64 length, int *code)
{
    if (!flush(code))
        return false;
    while (length > 0) {
        if (!m_kernelCopies)
            return copyThroughBuffer(from, offset, length, code);
        qint64 asked = std::min(length, mostPerCopy);
        if (const int injected = injectedCode) {
            if (injectedAfter <= 0) {
                errno = injected;
                asked = 0;
            } else {
                asked = std::min(asked, qint64(injectedAfter));
                injectedAfter -= asked;
            }
        }
        const ssize_t copied = asked > 0 ? kernelCopy(from, offset, asked) : -1;
        if (copied < 0) {
            if (errno == EINTR)
                continue;
            if (refusesCopying(errno)) {
                m_kernelCopies = false;
                continue;
            }
            *code = errno;
            return false;
        }
        // Nothing copied: the previous file is shorter than when written, or
        // a file system copies nothing of it; reading tells which.
        if (copied == 0) {
            m_kernelCopies = false;
            continue;
        }
        offset += copied;
        length -= copied;
        m_total += copied;
    }
    return true;
}

ssize_t LibraryPieceWriter::kernelCopy(int from, qint64 offset, qint64 length)
{
    if (m_pipe[0] >= 0) {
        const ssize_t moved = copyThroughPipe(from, offset, length);
        // A pipe given up, having written nothing, leaves the copy to the
        // kernel's own.
        if (moved >= 0 || m_pipe[0] >= 0 || !refusesCopying(errno))
            return moved;
    }
    loff_t in = offset;
    return ::copy_file_range(from, &in, m_out, nullptr, size_t(length), 0);
}

// Takes what the pipe holds from the previous file and hands it all to the
// new one. A copy the kernel refuses before writing anything gives the pipe
// up; one that fails once some bytes are written fails the write.
ssize_t LibraryPieceWriter::copyThroughPipe(int from, qint64 offset, qint64 length)
{
    loff_t in = offset;
    ssize_t taken = 0;
    do {
        taken = ::splice(from, &in, m_pipe[1], nullptr, size_t(std::min(length, m_pipeBytes)),
                         SPLICE_F_MOVE);
    } while (taken < 0 && errno == EINTR);
    if (taken < 0 && refusesCopying(errno)) {
        const int refused = errno;
        closePipe();
        errno = refused;
    }
    if (taken <= 0)
        return taken;
    for (ssize_t written = 0; written < taken;) {
        const ssize_t put = ::splice(m_pipe[0], nullptr, m_out, nullptr, size_t(taken - written),
                                     SPLICE_F_MOVE);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // What is left in the pipe has nowhere to go: it goes with it.
            const int failed = put < 0 ? errno : EIO;
            closePipe();
            errno = written == 0 || !refusesCopying(failed) ? failed : EIO;
            return -1;
        }
        written += put;
    }
    return taken;
}

void LibraryPieceWriter::openPipe()
{
    if (::pipe2(m_pipe, O_CLOEXEC) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    int size = ::fcntl(m_pipe[1], F_SETPIPE_SZ, pipeBytes);
    if (size < 0)
        size = ::fcntl(m_pipe[1], F_GETPIPE_SZ);
    if (size <= 0) {
        closePipe();
        return;
    }
    m_pipeBytes = size;
}

void LibraryPieceWriter::closePipe()
{
    for (int &end : m_pipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

bool LibraryPieceWriter::copyThroughBuffer(int from, qint64 offset, qint64 length, int *code)
{
    while (length > 0) {
        const qint64 part = std::min(length, bufferBytes);
        if (!readFully(from, m_buffer.data(), offset, part, code))
            return *code == 0 ? sourceChanged(code, EIO) : false;
        if (!FileAccess::writeAll(m_out, m_buffer.constData(), part, code))
            return false;
        offset += part;
        length -= part;
        m_total += part;
    }
    return true;
}

size_t LibraryPieceWriter::fingerprint(const char *data, qint64 size)
{
    return FileSpan::fingerprintOf(QByteArrayView(data, size));
}

bool LibraryPieceWriter::holds(QByteArrayView bytes, const QList<FileSpan> &notes,
                               const QList<FileSpan> &trash, const ContentFingerprint &between)
{
    if (bytes.size() != between.size)
        return false;
    size_t hash = FilePieces::fingerprintSeed;
    qint64 at = 0;
    for (const QList<FileSpan> *list : {&notes, &trash}) {
        for (const FileSpan &span : *list) {
            if (!span.isKnown() || span.offset < at || span.offset + span.length > bytes.size())
                return false;
            hash = qHashBits(bytes.data() + at, size_t(span.offset - at), hash);
            if (fingerprint(bytes.data() + span.offset, span.length) != span.fingerprint)
                return false;
            at = span.offset + span.length;
        }
    }
    hash = qHashBits(bytes.data() + at, size_t(bytes.size() - at), hash);
    return hash == between.hash;
}

bool LibraryPieceWriter::flush(int *code)
{
    const char *data = m_buffer.constData();
    // Once bytes are copied, the fingerprint is taken from the file read back.
    if (!m_copied)
        m_hash = FilePieces::hashOn(m_hash, QByteArrayView(data, m_filled));
    if (!FileAccess::writeAll(m_out, data, m_filled, code))
        return false;
    m_total += m_filled;
    m_filled = 0;
    return true;
}

// Only the very bytes written there are kept: another file in the previous
// one's place, whatever its size and layout, or another note's bytes at that
// place, does not match the fingerprint, and the write is void.
bool LibraryPieceWriter::checkCopies(int *code)
{
    m_hash = FilePieces::fingerprintSeed;
    Checks checks(*this);
    char *data = m_buffer.data();
    for (qint64 at = 0; at < m_total; at += bufferBytes) {
        const qint64 length = std::min(bufferBytes, m_total - at);
        const qint64 end = at + length;
        if (!readFully(m_out, data, at, length, code))
            return *code == 0 ? sourceChanged(code, EIO) : false;
        for (std::optional<Check> current = checks.current(); current && current->at < end;
             current = checks.current()) {
            const Check &check = *current;
            const qint64 from = std::max(check.at, at);
            const qint64 to = std::min(check.at + check.length, end);
            char *here = data + (from - at);
            if (check.text) {
                // The previous file had other spaces between these notes:
                // the new one gets the text as it is written.
                const char *expected = check.text + (from - check.at);
                if (std::memcmp(here, expected, size_t(to - from)) != 0) {
                    std::memcpy(here, expected, size_t(to - from));
                    if (::pwrite(m_out, expected, size_t(to - from), off_t(from)) != to - from) {
                        *code = errno != 0 ? errno : EIO;
                        return false;
                    }
                }
            } else if (from == check.at && to == check.at + check.length) {
                if (fingerprint(here, check.length) != check.fingerprint)
                    return sourceChanged(code, EIO);
            } else { // a note read in two parts or more
                if (from == check.at)
                    m_note.clear();
                m_note.append(here, to - from);
                if (to == check.at + check.length
                    && fingerprint(m_note.constData(), m_note.size()) != check.fingerprint)
                    return sourceChanged(code, EIO);
            }
            if (to < check.at + check.length)
                break; // goes on in the next part
            checks.next();
        }
        m_hash = FilePieces::hashOn(m_hash, QByteArrayView(data, length));
    }
    m_note = QByteArray();
    m_written.content = {m_total, m_hash};
    return true;
}

bool LibraryPieceWriter::trusts(int from)
{
    // Read through the buffer, written out by now, however long the note.
    const auto holds = [this, from](const Check &check) {
        char *data = m_buffer.data();
        size_t hash = FilePieces::fingerprintSeed;
        for (qint64 at = 0; at < check.length; at += bufferBytes) {
            const qint64 part = std::min(bufferBytes, check.length - at);
            int code = 0;
            if (!readFully(from, data, check.source + at, part, &code))
                return false;
            if (!check.text)
                hash = FilePieces::hashOn(hash, QByteArrayView(data, part));
            else if (std::memcmp(data, check.text + at, size_t(part)) != 0)
                return false;
        }
        return check.text || hash == check.fingerprint;
    };
    // Spread over the file, each with the text after it, and the last: a
    // file laid out otherwise fails at once, and one changed in a few
    // places may.
    constexpr qsizetype looks = 32;
    qsizetype count = 0;
    for (Checks checks(*this); checks.current(); checks.next())
        ++count;
    const qsizetype step = std::max<qsizetype>(1, count / looks);
    std::optional<Check> last;
    qsizetype index = 0;
    for (Checks checks(*this); const std::optional<Check> check = checks.current();
         checks.next(), ++index) {
        const bool looked = index % step == 0 || (index % step == 1 && check->text);
        if (looked && !holds(*check))
            return false;
        last = check;
    }
    return !last || holds(*last);
}

const FileSpan &LibraryPieceWriter::placeOf(const LibraryPieces::Note &note) const
{
    return (note.trash ? m_written.trash : m_written.notes).at(note.index);
}

LibraryPieceWriter::Checks::Checks(const LibraryPieceWriter &writer)
    : m_writer(writer)
{
    skipToCopied();
}

std::optional<LibraryPieceWriter::Check> LibraryPieceWriter::Checks::current() const
{
    if (!m_note)
        return std::nullopt;
    if (!m_textDone) {
        if (const std::optional<Check> text = textBefore())
            return text;
    }
    return Check{m_note->kept->offset, m_writer.placeOf(*m_note).offset, m_note->kept->length,
                 m_note->kept->fingerprint, nullptr};
}

void LibraryPieceWriter::Checks::next()
{
    if (!m_note)
        return;
    if (!m_textDone && textBefore()) {
        m_textDone = true;
        return;
    }
    m_before = std::exchange(m_note, std::nullopt);
    ++m_index;
    skipToCopied();
}

void LibraryPieceWriter::Checks::skipToCopied()
{
    const LibraryPieces &pieces = m_writer.m_pieces;
    m_textDone = false;
    for (; m_index < pieces.size(); ++m_index) {
        LibraryPieces::Note piece = pieces.at(m_index);
        if (piece.kept) {
            m_note = std::move(piece);
            return;
        }
        m_before.reset();
    }
}

// The text between the note at hand and the one before it, when the two
// were copied in one go: it came from the previous file too.
std::optional<LibraryPieceWriter::Check> LibraryPieceWriter::Checks::textBefore() const
{
    if (!m_before || !m_note)
        return std::nullopt;
    const qint64 between = m_note->textEnd - m_before->textEnd;
    if (between == 0 || !copiedInOneGo(*m_before, *m_note))
        return std::nullopt;
    const FileSpan &written = m_writer.placeOf(*m_before);
    return Check{m_before->kept->offset + m_before->kept->length, written.offset + written.length,
                 between, 0, m_writer.m_pieces.text.constData() + m_before->textEnd};
}

bool LibraryPieceWriter::sourceChanged(int *code, int error)
{
    m_written.sourceChanged = true;
    *code = error;
    return false;
}
