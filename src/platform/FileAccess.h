#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// What the file system says about one file, fine enough to tell any write
// apart from another: an atomic replace changes the inode, an in-place write
// changes the change time, and both usually change size or modification time.
struct FileStamp
{
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // since 1970
    qint64 changedNs = 0; // status change time, which no one can set back

    QDateTime modified() const;

    // Absent when nothing can be read about the path (for example, no such file).
    static std::optional<FileStamp> of(const QString &path);

    bool operator==(const FileStamp &) const = default;
};

// A fingerprint of file content, to tell a touched file from a changed one.
struct ContentFingerprint
{
    qint64 size = -1;
    size_t hash = 0;

    static ContentFingerprint of(const QByteArray &bytes);
    bool operator==(const ContentFingerprint &) const = default;
};

namespace FileAccess {

// The most a whole-file read takes in: beyond it a file is refused unread.
constexpr qint64 maxReadBytes = qint64(1) << 30;

// Reads a whole regular file of at most maxBytes. Never blocks on a pipe or a
// device and never reads one: anything but a regular file is refused. On
// failure returns nothing and says why in *error.
std::optional<QByteArray> readAll(const QString &path, QString *error = nullptr,
                                  qint64 maxBytes = maxReadBytes);

// What a system error code means, in Italian, with the code's name, as
// "spazio esaurito sul disco (ENOSPC)".
QString systemErrorText(int code);

// Makes the atomic writes of this process into folder (any folder when
// empty) fail with the system error code while it lives, as a full disk
// would: for trying the failure paths.
class InjectedWriteFailure
{
public:
    explicit InjectedWriteFailure(int code, const QString &folder = {});
    ~InjectedWriteFailure();
    InjectedWriteFailure(const InjectedWriteFailure &) = delete;
    InjectedWriteFailure &operator=(const InjectedWriteFailure &) = delete;
};

// Writes through a temporary file in the same folder that is flushed to disk
// and then replaces the target, so a reader sees either the old or the new
// content, never a part. A failure names the system's cause (systemErrorText).
// *writtenInode receives the inode of the file written, so the caller can
// tell its own file from one that replaced it right after.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                     quint64 *writtenInode = nullptr);

// What a replacing write checks and keeps at the last moment, for a file
// other programs may write at the same time.
struct ReplaceGuard
{
    // Asked once the new content is on disk, just before it takes the
    // target's place; false ends the write with the target untouched (and
    // false returned, *error left as it was).
    std::function<bool()> mayReplace;
    // Where the file that was replaced is kept (beside the target), rather
    // than dropped; empty drops it.
    QString keepReplaced;
};

// writeAtomically under a guard.
bool writeAtomically(const QString &path, const QByteArray &bytes, const ReplaceGuard &guard,
                     QString *error = nullptr, quint64 *writtenInode = nullptr);

// Copies the regular file at source to path the same way: through a
// temporary file beside the target, flushed and then renamed over it. The
// bytes pass in chunks, never the whole file at once, and the holes of a
// sparse file stay holes. A failure names the cause in Italian and leaves
// nothing behind.
bool copyAtomically(const QString &source, const QString &path, QString *error = nullptr);

// Moves a file aside within its folder under stem + suffix, adding "-2", "-3"
// … before the suffix when the name is taken, so nothing is ever replaced.
// Returns the new path, or nothing when the move failed (*error says why).
// intoFolder, when given, takes the place of the file's own folder.
std::optional<QString> moveAside(const QString &path, const QString &stem, const QString &suffix,
                                 QString *error = nullptr, const QString &intoFolder = {});

// Moves a file to the desktop's Trash; false, with the reason in *error,
// when it could not.
bool moveToTrash(const QString &path, QString *error = nullptr);

} // namespace FileAccess

// Keeps two running copies of the program from writing one library folder at
// the same time: the writer holds a lock file beside the library while it
// checks the file on disk, merges and replaces it. Whether the lock is held is
// decided by the advisory lock on that file, which the system lets go when its
// holder ends however it ends: a lock file left behind by a crash, empty or
// not, never holds anyone up. The file names its holder ("pid", program,
// // host, one a line) for whoever looks, and is removed when let go.
class FolderWriteLock
{
public:
    explicit FolderWriteLock(const QString &folder);
    ~FolderWriteLock();

    FolderWriteLock(const FolderWriteLock &) = delete;
    FolderWriteLock &operator=(const FolderWriteLock &) = delete;

    // Waits at most timeoutMs for a lock held by another copy. A lock file
    // that no one holds is taken over at once.
    bool tryLock(int timeoutMs);
    void unlock();
    QString errorText() const;

    static QString lockFileName() { return QStringLiteral(".library.json.lock"); }

private:
    enum class Failure { None, Held, System };
    bool tryOnce();

    QString m_path;
    int m_fd = -1;
    Failure m_failure = Failure::None;
    int m_errorCode = 0;
};
