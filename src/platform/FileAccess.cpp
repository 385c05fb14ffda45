#include "platform/FileAccess.h"

#include "platform/FilePieces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QMutex>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QDateTime FileStamp::modified() const
{
    return QDateTime::fromMSecsSinceEpoch(modifiedNs / 1000000, Qt::UTC);
}

bool FileStamp::isFresh() const
{
    return takenNs - modifiedNs < freshNs && modifiedNs - takenNs < aheadNs;
}

bool FileStamp::sameContentAs(const FileStamp &other) const
{
    return inode == other.inode && size == other.size && modifiedNs == other.modifiedNs;
}

namespace {

qint64 realTimeNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

FileStamp stampOf(const struct stat &info)
{
    FileStamp stamp;
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    stamp.takenNs = realTimeNs();
    return stamp;
}

} // namespace

std::optional<FileStamp> FileStamp::of(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

std::optional<FileStamp> FileStamp::ofOpen(int fd)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

// Piece by piece, so that a reader of pieces gets the same fingerprint as a
// reader of the whole.
ContentFingerprint ContentFingerprint::of(const QByteArray &bytes)
{
    return {bytes.size(), FilePieces::hashOn(FilePieces::fingerprintSeed, bytes)};
}

namespace {

struct InjectedFailure
{
    int code = 0;
    QString folder;
};
std::atomic<bool> failureInjected{false};
QMutex injectedMutex;
InjectedFailure injected;

struct InjectedMoment
{
    FileAccess::InjectedReplaceMoment::When when =
            FileAccess::InjectedReplaceMoment::When::BeforeReplace;
    std::function<void(const QString &)> action;
};
std::atomic<bool> momentInjected{false};
InjectedMoment injectedMoment;

void runInjectedMoment(FileAccess::InjectedReplaceMoment::When when, const QString &target)
{
    if (!momentInjected)
        return;
    std::function<void(const QString &)> action;
    {
        const QMutexLocker locker(&injectedMutex);
        if (injectedMoment.when == when)
            action = injectedMoment.action;
    }
    if (action)
        action(target);
}

// Waits, on the file open at fd just written, until its stamp is no longer
// fresh: each wait lasts what is left of it, as the file's own time says.
void waitUntilSettled(int fd)
{
    for (;;) {
        const std::optional<FileStamp> stamp = FileStamp::ofOpen(fd);
        if (!stamp || !stamp->isFresh())
            return;
        const qint64 left = stamp->modifiedNs + FileStamp::freshNs - stamp->takenNs;
        std::this_thread::sleep_for(std::chrono::nanoseconds(left));
    }
}

int injectedErrorFor(const QString &path)
{
    if (!failureInjected)
        return 0;
    const QMutexLocker locker(&injectedMutex);
    const bool inFolder = injected.folder.isEmpty()
                          || QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath()
                                     == QFileInfo(injected.folder).canonicalFilePath();
    return inFolder ? injected.code : 0;
}

// The error of the last system call, as text, into *error when asked.
bool failWith(QString *error, int code)
{
    if (error)
        *error = FileAccess::systemErrorText(code);
    return false;
}

// Opens a regular file for reading without blocking (opening a pipe for
// reading would wait for a writer) and gives its size; anything but a
// regular file is refused. Returns -1 and says why in *error on failure.
int openRegularFile(const QString &path, qint64 *size, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failWith(error, errno);
        return -1;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        failWith(error, errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        if (error)
            *error = QStringLiteral("non è un file normale");
        ::close(fd);
        return -1;
    }
    *size = qint64(info.st_size);
    return fd;
}

// Writes all of bytes to fd, going on after interruptions and short writes.
bool writeFully(int fd, const QByteArray &bytes, int *code)
{
    return FileAccess::writeAll(fd, bytes.constData(), bytes.size(), code);
}

// Copies the first size bytes of in to out by chunks, the data parts only:
// the holes of a sparse file are skipped and the file is sized at the end.
// After each chunk progress, when given, hears how far the copy has come and
// may stop it (ECANCELED).
bool copyFully(int in, int out, qint64 size, int *code,
               const std::function<bool(qint64)> &progress = {})
{
    std::vector<char> buffer(std::size_t(1) << 20);
    const auto copyRange = [&](qint64 from, qint64 to) {
        while (from < to) {
            const ssize_t got = ::pread(in, buffer.data(),
                                        size_t(std::min<qint64>(to - from, qint64(buffer.size()))),
                                        off_t(from));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                *code = errno;
                return false;
            }
            if (got == 0)
                return true; // the file shrank meanwhile
            for (ssize_t done = 0; done < got;) {
                const ssize_t put =
                        ::pwrite(out, buffer.data() + done, size_t(got - done), off_t(from + done));
                if (put < 0) {
                    if (errno == EINTR)
                        continue;
                    *code = errno;
                    return false;
                }
                done += put;
            }
            from += got;
            if (progress && !progress(from)) {
                *code = ECANCELED;
                return false;
            }
        }
        return true;
    };
    for (qint64 at = 0; at < size;) {
        const off_t data = ::lseek(in, off_t(at), SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break; // only a hole is left
            // A file system that cannot tell holes: every byte is copied.
            if (!copyRange(at, size))
                return false;
            break;
        }
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0)
            hole = off_t(size);
        if (!copyRange(qint64(data), std::min(qint64(hole), size)))
            return false;
        at = qint64(hole);
    }
    if (::ftruncate(out, off_t(size)) != 0) {
        *code = errno;
        return false;
    }
    return true;
}

// Puts the temporary file in the target's place. With keep given, what was
// there is kept under that name: the two swap in one step, so a file another
// program renamed there a moment before is kept too, never dropped unseen.
// Returns 0 or the system error code.
int putInPlace(const QByteArray &temporary, const QByteArray &target, const QByteArray &keep)
{
    if (keep.isEmpty())
        return ::rename(temporary.constData(), target.constData()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE)
        == 0) {
        // The replaced file now has the temporary name; a failed move leaves it there.
        (void)::rename(temporary.constData(), keep.constData());
        return 0;
    }
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS)
        return errno;
    // No target yet, or no swap on this file system: a link keeps what was there.
    (void)::link(target.constData(), keep.constData());
    return ::rename(temporary.constData(), target.constData()) == 0 ? 0 : errno;
}

// Fills a temporary file beside the target, flushes it to disk and renames it
// over the target; a target that is not a regular file (nor a link) is
// refused. A link at the target's name is followed only when asked: else the
// link itself is replaced and whatever it leads to stays untouched. Under a
// guard, the write may stop at the last moment and what it replaced may be
// kept. On failure the temporary file is removed.
bool replaceAtomically(const QString &givenPath, FileAccess::Links links,
                       const std::function<bool(int fd, int *code)> &fill, QString *error,
                       quint64 *writtenInode = nullptr, const FileAccess::ReplaceGuard &guard = {})
{
    QString path = givenPath;
    if (links == FileAccess::Links::Follow) {
        // The file the link leads to is replaced, the link stays.
        if (const QFileInfo link(givenPath); link.isSymLink()) {
            // A link that leads nowhere (a disk not mounted) is not a place
            // to make a new file in.
            path = link.canonicalFilePath();
            if (path.isEmpty())
                return failWith(error, ENOENT);
        }
    }
    struct stat present
    {
    };
    const QByteArray encodedPath = QFile::encodeName(path);
    const int found = links == FileAccess::Links::Follow
                              ? ::stat(encodedPath.constData(), &present)
                              : ::lstat(encodedPath.constData(), &present);
    // Never a device, a pipe or a folder in the place of a file.
    if (found == 0 && !S_ISREG(present.st_mode) && !S_ISLNK(present.st_mode)) {
        if (error)
            *error = QStringLiteral("non è un file normale");
        return false;
    }
    if (found != 0 || S_ISLNK(present.st_mode))
        present.st_mode = 0;
    const QFileInfo target(path);
    // Hidden, beside the target, named apart from any other writer's, and
    // short, whatever the length of the target's own name.
    const QByteArray temporary = QFile::encodeName(
            target.dir().filePath(FileAccess::temporaryPrefix()
                                  + QString::number(QRandomGenerator::global()->generate64(), 36)
                                  + QStringLiteral(".tmp")));
    // Open for reading too: a fill may read back what it wrote.
    const int fd =
            ::open(temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return failWith(error, errno);
    int code = injectedErrorFor(path);
    // The file keeps the permissions it had.
    if (present.st_mode != 0)
        (void)::fchmod(fd, present.st_mode & 07777);
    bool ok = code == 0 && fill(fd, &code);
    if (ok && ::fsync(fd) != 0) {
        code = errno;
        ok = false;
    }
    if (ok && guard.settled)
        waitUntilSettled(fd);
    struct stat info
    {
    };
    if (ok && writtenInode)
        *writtenInode = ::fstat(fd, &info) == 0 ? quint64(info.st_ino) : 0;
    if (ok && guard.written)
        *guard.written = FileStamp::ofOpen(fd).value_or(FileStamp());
    if (::close(fd) != 0 && ok) {
        code = errno;
        ok = false;
    }
    if (ok && guard.mayReplace && !guard.mayReplace()) {
        ::unlink(temporary.constData());
        return false;
    }
    if (ok) {
        runInjectedMoment(FileAccess::InjectedReplaceMoment::When::BeforeReplace, path);
        code = putInPlace(temporary, encodedPath, QFile::encodeName(guard.keepReplaced));
        ok = code == 0;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        return failWith(error, code);
    }
    runInjectedMoment(FileAccess::InjectedReplaceMoment::When::AfterReplace, path);
    return true;
}

// Renames from to to unless to names anything already, a link that leads
// nowhere included. A file system that cannot rename that way gets a hard
// link and an unlink, which refuse a taken name all the same.
// to is taken relative to the folder toFolder (AT_FDCWD: the current one).
bool renameNoReplace(const QByteArray &from, int toFolder, const QByteArray &to, int *code)
{
    if (::renameat2(AT_FDCWD, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    *code = errno;
    if (*code != EINVAL && *code != ENOSYS)
        return false;
    if (::linkat(AT_FDCWD, from.constData(), toFolder, to.constData(), 0) != 0) {
        *code = errno;
        return false;
    }
    ::unlink(from.constData());
    return true;
}

struct SystemErrorMeaning
{
    int code;
    const char *text;
};
// The errors a program that reads and writes files and runs helpers can
// meet; any other keeps the system's name for it.
constexpr SystemErrorMeaning systemErrorMeanings[] = {
        {ENOSPC, "spazio esaurito sul disco"},
        {EDQUOT, "spazio concesso sul disco esaurito"},
        {EACCES, "permesso negato"},
        {EPERM, "permesso negato"},
        {EROFS, "il disco è in sola lettura"},
        {EIO, "errore di lettura o scrittura sul disco"},
        {ENOENT, "file o cartella inesistente"},
        {EFBIG, "file troppo grande"},
        {EISDIR, "al suo posto c'è una cartella"},
        {ENOTDIR, "una parte del percorso non è una cartella"},
        {ENXIO, "il dispositivo o l'indirizzo non esiste"},
        {ENODEV, "il dispositivo non esiste"},
        {ELOOP, "al suo posto c'è un collegamento simbolico, che non viene seguito"},
        {EEXIST, "il file esiste già"},
        {ENOTEMPTY, "la cartella non è vuota"},
        {EBUSY, "il file o il dispositivo è occupato"},
        {ETXTBSY, "il file è in uso"},
        {ENAMETOOLONG, "il nome del file è troppo lungo"},
        {EXDEV, "non si può spostare tra dischi diversi"},
        {EMFILE, "troppi file aperti dal programma"},
        {ENFILE, "troppi file aperti nel sistema"},
        {ENOMEM, "memoria esaurita"},
        {EINVAL, "richiesta non valida"},
        {EAGAIN, "risorsa momentaneamente non disponibile"},
        {EINTR, "operazione interrotta"},
        {EBADF, "file non valido"},
        {ESTALE, "il file sul disco di rete non è più valido"},
        {ETIMEDOUT, "tempo scaduto"},
        {ENOTCONN, "il disco di rete non è collegato"},
        {EHOSTDOWN, "il computer remoto non risponde"},
        {EPIPE, "il collegamento con l'altro programma si è interrotto"},
        {ECONNREFUSED, "connessione rifiutata"},
        {EOPNOTSUPP, "operazione non supportata da questo disco"},
        {ENOSYS, "operazione non supportata dal sistema"},
        {ENOEXEC, "il file non è un programma eseguibile"},
        {E2BIG, "argomenti troppo lunghi"},
        {ECANCELED, "operazione annullata"},
        {ENOLCK, "nessun blocco disponibile"},
};

} // namespace

namespace FileAccess {

QString systemErrorText(int code)
{
    QString meaning = QStringLiteral("errore di sistema");
    for (const SystemErrorMeaning &known : systemErrorMeanings) {
        if (known.code == code) {
            meaning = QString::fromUtf8(known.text);
            break;
        }
    }
    const char *name = ::strerrorname_np(code);
    return name ? meaning + QStringLiteral(" (") + QLatin1StringView(name) + QLatin1Char(')')
                : meaning + QStringLiteral(" (%1)").arg(code);
}

QString inItalian(const QString &systemText)
{
    QString text = systemText;
    for (const SystemErrorMeaning &known : systemErrorMeanings) {
        const char *english = ::strerrordesc_np(known.code);
        if (english && text.contains(QLatin1StringView(english)))
            text.replace(QLatin1StringView(english), systemErrorText(known.code));
    }
    return text;
}

QString temporaryPrefix()
{
    return QStringLiteral(".plumora-");
}

QStringList leftBehind(const QString &folder, const QString &pattern)
{
    constexpr qint64 staleAfterSeconds = 60;
    const QDir dir(folder);
    const QStringList names = dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System
                                                               | QDir::NoDotAndDotDot);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QStringList found;
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        struct stat info
        {
        };
        // Only plain files of this user, left long enough ago that no write
        // can still be filling them.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)
            || info.st_uid != ::getuid() || now - qint64(info.st_mtim.tv_sec) < staleAfterSeconds)
            continue;
        found.append(path);
    }
    return found;
}

int removeStaleTemporaries(const QString &folder)
{
    int removed = 0;
    for (const QString &path : leftBehind(folder, temporaryPrefix() + QStringLiteral("*.tmp"))) {
        if (::unlink(QFile::encodeName(path).constData()) == 0)
            ++removed;
    }
    return removed;
}

InjectedWriteFailure::InjectedWriteFailure(int code, const QString &folder)
{
    const QMutexLocker locker(&injectedMutex);
    injected = {code, folder};
    failureInjected = true;
}

InjectedWriteFailure::~InjectedWriteFailure()
{
    const QMutexLocker locker(&injectedMutex);
    injected = {};
    failureInjected = false;
}

InjectedReplaceMoment::InjectedReplaceMoment(When when,
                                             std::function<void(const QString &target)> action)
{
    const QMutexLocker locker(&injectedMutex);
    injectedMoment = {when, std::move(action)};
    momentInjected = true;
}

InjectedReplaceMoment::~InjectedReplaceMoment()
{
    const QMutexLocker locker(&injectedMutex);
    injectedMoment = {};
    momentInjected = false;
}

std::optional<QByteArray> readAll(const QString &path, QString *error, qint64 maxBytes)
{
    auto fail = [error](const QString &reason) -> std::optional<QByteArray> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    qint64 size = 0;
    const int fd = openRegularFile(path, &size, error);
    if (fd < 0)
        return std::nullopt;
    const auto closeLater = qScopeGuard([fd] { ::close(fd); });
    if (size > maxBytes)
        return fail(QStringLiteral("il file è troppo grande (%1 MB, al massimo %2 MB)")
                            .arg(size >> 20)
                            .arg(maxBytes >> 20));
    // Read straight into the result, one byte beyond the size the file had,
    // so a file that grew meanwhile is noticed and still read whole.
    QByteArray bytes(qsizetype(size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                return fail(QStringLiteral("il file è troppo grande (oltre %1 MB)")
                                    .arg(maxBytes >> 20));
            bytes.resize(qMin<qint64>(maxBytes + 1, qint64(filled) * 2 + 65536));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(systemErrorText(errno));
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes)
        return fail(QStringLiteral("il file è troppo grande (oltre %1 MB)").arg(maxBytes >> 20));
    bytes.truncate(filled);
    return bytes;
}

} // namespace FileAccess

// Each piece hashed with the hash of those before as its seed.
size_t FilePieces::hashOn(size_t hash, QByteArrayView bytes)
{
    for (qsizetype at = 0; at < bytes.size(); at += pieceBytes) {
        const qsizetype length = std::min(pieceBytes, bytes.size() - at);
        hash = qHashBits(bytes.data() + at, size_t(length), hash);
    }
    return hash;
}

FilePieces::FilePieces(const QString &path, qint64 maxBytes)
    : m_maxBytes(maxBytes)
{
    m_fd = openRegularFile(path, &m_size, &m_error);
    if (m_fd >= 0 && m_size > maxBytes) {
        m_error = QStringLiteral("il file è troppo grande (%1 MB, al massimo %2 MB)")
                          .arg(m_size >> 20)
                          .arg(maxBytes >> 20);
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_fd >= 0)
        m_buffer.resize(pieceBytes);
}

FilePieces::~FilePieces()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<QByteArrayView> FilePieces::fail(const QString &why)
{
    m_error = why;
    ::close(m_fd);
    m_fd = -1;
    return std::nullopt;
}

std::optional<QByteArrayView> FilePieces::next()
{
    if (m_fd < 0)
        return std::nullopt;
    // A piece is filled whole unless the file ends, whatever the reads return.
    qsizetype filled = 0;
    while (filled < pieceBytes) {
        const ssize_t got = ::read(m_fd, m_buffer.data() + filled, size_t(pieceBytes - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(FileAccess::systemErrorText(errno));
        }
        if (got == 0)
            break;
        filled += got;
    }
    m_read += filled;
    if (m_read > m_maxBytes)
        return fail(QStringLiteral("il file è troppo grande (oltre %1 MB)").arg(m_maxBytes >> 20));
    const QByteArrayView piece(m_buffer.constData(), filled);
    m_hash = hashOn(m_hash, piece);
    return piece;
}

namespace FileAccess {

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error,
                     quint64 *writtenInode, Links links)
{
    return replaceAtomically(
            path, links, [&bytes](int fd, int *code) { return writeFully(fd, bytes, code); }, error,
            writtenInode);
}

bool writeAtomically(const QString &path, const QByteArray &bytes, const ReplaceGuard &guard,
                     QString *error, quint64 *writtenInode, Links links)
{
    return replaceAtomically(
            path, links, [&bytes](int fd, int *code) { return writeFully(fd, bytes, code); }, error,
            writtenInode, guard);
}

bool writeAtomically(const QString &path, const FillFile &fill, const ReplaceGuard &guard,
                     QString *error, quint64 *writtenInode, Links links)
{
    return replaceAtomically(path, links, fill, error, writtenInode, guard);
}

bool writeAll(int fd, const char *data, qint64 size, int *code)
{
    qint64 left = size;
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(std::min<qint64>(left, 1 << 20)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            *code = errno;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

bool copyAtomically(const QString &source, const QString &path, QString *error)
{
    return copyAtomically(source, path, error, {});
}

bool copyAtomically(const QString &source, const QString &path, QString *error,
                    const std::function<bool(qint64)> &progress)
{
    qint64 size = 0;
    const int in = openRegularFile(source, &size, error);
    if (in < 0)
        return false;
    const auto closeLater = qScopeGuard([in] { ::close(in); });
    return replaceAtomically(
            path, Links::Replace,
            [in, size, &progress](int out, int *code) {
                return copyFully(in, out, size, code, progress);
            },
            error);
}

std::optional<QString> moveAside(const QString &path, const QString &stem, const QString &suffix,
                                 QString *error, const QString &intoFolder)
{
    const QDir folder = intoFolder.isEmpty() ? QFileInfo(path).dir() : QDir(intoFolder);
    const QByteArray from = QFile::encodeName(path);
    // A folder given is opened without following a link in its place, and
    // the file moved into the folder so opened.
    int into = AT_FDCWD;
    if (!intoFolder.isEmpty()) {
        into = ::open(QFile::encodeName(intoFolder).constData(),
                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (into < 0) {
            failWith(error, errno == ELOOP ? ENOTDIR : errno);
            return std::nullopt;
        }
    }
    const auto closeFolder = qScopeGuard([into] {
        if (into != AT_FDCWD)
            ::close(into);
    });
    int code = 0;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        QString name = stem;
        if (attempt > 1)
            name += QLatin1Char('-') + QString::number(attempt);
        name += suffix;
        const QByteArray to = QFile::encodeName(into == AT_FDCWD ? folder.filePath(name) : name);
        // Whatever holds the name, a link that leads nowhere included, is
        // kept: the rename refuses a taken name rather than write through it.
        if (renameNoReplace(from, into, to, &code))
            return folder.filePath(name);
        if (code != EEXIST)
            break;
    }
    if (error)
        *error = code == EEXIST ? QStringLiteral("nessun nome libero") : systemErrorText(code);
    return std::nullopt;
}

bool isPlainFolder(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool writeNew(const QString &path, const QByteArray &bytes, QString *error)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int fd =
            ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return failWith(error, errno);
    int code = injectedErrorFor(path);
    bool ok = code == 0 && writeFully(fd, bytes, &code);
    if (::close(fd) != 0 && ok) {
        code = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(encoded.constData());
        return failWith(error, code);
    }
    return true;
}

bool syncFileSystem(const QString &folder, QString *error)
{
    const int fd =
            ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failWith(error, errno);
    const bool ok = ::syncfs(fd) == 0;
    const int code = errno;
    ::close(fd);
    return ok || failWith(error, code);
}

bool makeSubfolder(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    return QFileInfo(QFileInfo(clean).path()).isDir() && QDir().mkdir(clean);
}

bool makeFolder(const QString &path, QString *error)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QByteArray encoded = QFile::encodeName(clean);
    struct stat info
    {
    };
    if (::stat(encoded.constData(), &info) == 0)
        return S_ISDIR(info.st_mode) || failWith(error, ENOTDIR);
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !makeFolder(parent, error))
        return false;
    if (::mkdir(encoded.constData(), 0777) != 0 && errno != EEXIST)
        return failWith(error, errno);
    return true;
}

bool moveToTrash(const QString &path, QString *error)
{
    QFile file(path);
    if (file.moveToTrash())
        return true;
    if (error)
        *error = inItalian(file.errorString());
    return false;
}

} // namespace FileAccess
