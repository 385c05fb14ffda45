#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// What the file system says about one file, fine enough to tell any write
// apart from another: an atomic replace changes the inode, an in-place write
// changes the change time, and both usually change size or modification time.
//
// The system keeps file times in ticks of a few milliseconds, so a second
// write in the same tick as the first may leave the very same stamp: a stamp
// taken within a tick of its file's modification is fresh, and tells nothing
// alone of a write that may follow it.
struct FileStamp
{
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // since 1970
    qint64 changedNs = 0; // status change time, which no one can set back
    // When the stamp was taken, on the system's real-time clock; not part
    // of what tells two stamps apart.
    qint64 takenNs = 0;

    // How long after a modification a stamp is fresh: a few ticks of the
    // system's clock, coarser ones and file systems' own times included.
    static constexpr qint64 freshNs = 50'000'000;
    // How far ahead of the moment a modification time still counts as fresh:
    // a file system's clock a little ahead of this computer's still ticks.
    static constexpr qint64 aheadNs = 2'000'000'000;

    QDateTime modified() const;
    // Whether a write in the same tick of the clock as the file's last one
    // may still come and leave this stamp as it is: the file was modified
    // less than freshNs before the stamp was taken (or a little after).
    bool isFresh() const;
    // Whether the two stamps show the same content of the same file: the
    // same inode, size and modification time, whatever its status change
    // time (which a rename moves).
    bool sameContentAs(const FileStamp &other) const;

    // Absent when nothing can be read about the path (for example, no such file).
    static std::optional<FileStamp> of(const QString &path);
    // The same of a file open at fd.
    static std::optional<FileStamp> ofOpen(int fd);

    bool operator==(const FileStamp &other) const
    {
        return sameContentAs(other) && changedNs == other.changedNs;
    }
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

// A message that carries the system's English words for an error (as
// QFile::errorString() and many libraries give them) with those words in
// Italian and the code's name: "open x: No such file or directory" becomes
// "open x: file o cartella inesistente (ENOENT)".
QString inItalian(const QString &systemText);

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

// What a write does with a link found at the name it writes.
enum class Links {
    // The link is replaced by the new file; what it leads to stays untouched.
    // For every file the program makes: a link planted in a shared folder
    // must never lead a write out of it.
    Replace,
    // The file the link leads to is replaced and the link stays; a link that
    // leads nowhere is refused. For the library file a person linked on purpose.
    Follow,
};

// Writes through a temporary file in the same folder, made under a name no
// one can guess and never through a link, that is flushed to disk and then
// replaces the target, so a reader sees either the old or the new content,
// never a part. The target keeps its permissions. A failure names the
// system's cause (systemErrorText). *writtenInode receives the inode of the
// file written, so the caller can tell its own file from one that replaced
// it right after.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                     quint64 *writtenInode = nullptr, Links links = Links::Replace);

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
    // Whether the new file, once on disk, waits until its stamp is no
    // longer fresh before it replaces the target: a write another program
    // makes in its place after that always leaves another modification
    // time, so the new file's stamp tells the two apart.
    bool settled = false;
    // Receives the new file's stamp as it stands just before it takes the
    // target's place.
    FileStamp *written = nullptr;
};

// Runs action, with the target's path, at a moment of every atomic write of
// this process while it lives: just before the new file takes the target's
// place (a guard's check passed), or just after. For trying what another
// program does at that very moment.
class InjectedReplaceMoment
{
public:
    enum class When { BeforeReplace, AfterReplace };
    InjectedReplaceMoment(When when, std::function<void(const QString &target)> action);
    ~InjectedReplaceMoment();
    InjectedReplaceMoment(const InjectedReplaceMoment &) = delete;
    InjectedReplaceMoment &operator=(const InjectedReplaceMoment &) = delete;
};

// writeAtomically under a guard.
bool writeAtomically(const QString &path, const QByteArray &bytes, const ReplaceGuard &guard,
                     QString *error = nullptr, quint64 *writtenInode = nullptr,
                     Links links = Links::Replace);
// The same, the content written by fill into the new file's descriptor,
// which is open for reading too: it returns false, with the system's error
// code in *code, when it could not.
using FillFile = std::function<bool(int fd, int *code)>;
bool writeAtomically(const QString &path, const FillFile &fill, const ReplaceGuard &guard,
                     QString *error = nullptr, quint64 *writtenInode = nullptr,
                     Links links = Links::Replace);
// Writes all of bytes at the descriptor's place, as fill functions do.
bool writeAll(int fd, const char *data, qint64 size, int *code);

// The start of the names of the temporary files of writeAtomically and
// copyAtomically: ".plumora-".
QString temporaryPrefix();

// Removes the temporary files this program left in folder when it was
// stopped in the middle of a write: those older than a minute, so the write
// of another copy running now is left alone. Returns how many went.
int removeStaleTemporaries(const QString &folder);
// The plain files of this user in folder whose names match pattern (a
// wildcard) and that were last written over a minute ago: what a copy of
// the program stopped at the wrong moment left, not what one running now
// is about to deal with.
QStringList leftBehind(const QString &folder, const QString &pattern);

// Copies the regular file at source to path the same way (a link at path is
// replaced): through a temporary file beside the target, flushed and then
// renamed over it. The
// bytes pass in chunks, never the whole file at once, and the holes of a
// sparse file stay holes. A failure names the cause in Italian and leaves
// nothing behind.
bool copyAtomically(const QString &source, const QString &path, QString *error = nullptr);
// The same, telling progress the bytes copied so far after each chunk; when
// progress returns false the copy stops there and fails ("operazione
// annullata"), leaving nothing behind.
bool copyAtomically(const QString &source, const QString &path, QString *error,
                    const std::function<bool(qint64 copied)> &progress);

// Moves a file aside within its folder under stem + suffix, adding "-2", "-3"
// … before the suffix when the name is taken (by anything, a link that leads
// nowhere included), so nothing is ever replaced or written through.
// Returns the new path, or nothing when the move failed (*error says why).
// intoFolder, when given, takes the place of the file's own folder; a link
// in its place is not followed and the move fails.
std::optional<QString> moveAside(const QString &path, const QString &stem, const QString &suffix,
                                 QString *error = nullptr, const QString &intoFolder = {});

// Whether a folder itself, not a link to one, is at path.
bool isPlainFolder(const QString &path);

// Makes a new file at path holding bytes, for a batch of files that did not
// exist before: a name that is taken (by anything, a link included) is
// refused, nothing is replaced, and the bytes are left to the system to put
// on disk (syncFileSystem once after the batch). A failure names the system's
// cause and leaves no file behind.
bool writeNew(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Puts on disk everything written so far to the file system that holds
// folder; false, with the system's cause in *error, when it could not.
bool syncFileSystem(const QString &folder, QString *error = nullptr);

// Makes the folder and any missing folder above it; true when it is there.
// False, with the system's reason in Italian in *error, when it could not
// (a folder above that may not be written, a file in the way …).
bool makeFolder(const QString &path, QString *error = nullptr);

// Makes the folder at path when the folder that holds it is there, never a
// folder above it: a part of the library (its drawings, its PDFs) does not
// make again the synced folder of a disk that is not mounted. True when the
// folder is there.
bool makeSubfolder(const QString &path);

// Moves a file to the desktop's Trash; false, with the reason in *error,
// when it could not.
bool moveToTrash(const QString &path, QString *error = nullptr);

} // namespace FileAccess
