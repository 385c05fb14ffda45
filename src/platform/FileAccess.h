#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class QLockFile;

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

// Reads a whole file. On failure returns nothing and says why in *error.
std::optional<QByteArray> readAll(const QString &path, QString *error = nullptr);

// Writes through a temporary file in the same folder that then replaces the
// target, so a reader sees either the old or the new content, never a part.
// *writtenInode receives the inode of the file written, so the caller can
// tell its own file from one that replaced it right after.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                     quint64 *writtenInode = nullptr);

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
// checks the file on disk, merges and replaces it.
class FolderWriteLock
{
public:
    explicit FolderWriteLock(const QString &folder);
    ~FolderWriteLock();

    FolderWriteLock(const FolderWriteLock &) = delete;
    FolderWriteLock &operator=(const FolderWriteLock &) = delete;

    // Waits at most timeoutMs for a lock held by another copy. A lock left by
    // a copy that died is taken over.
    bool tryLock(int timeoutMs);
    void unlock();
    QString errorText() const;

    static QString lockFileName() { return QStringLiteral(".library.json.lock"); }

private:
    std::unique_ptr<QLockFile> m_lock;
};
