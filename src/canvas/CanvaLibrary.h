#pragma once

// The owner of every drawing of the library: it reads the drawing files from
// the folder "Canva" beside the library file, keeps the drawings in memory,
// writes each change back to its file half a second after the last one, and
// creates, duplicates, renames, deletes and sorts drawings. It alone reads
// and writes that folder; views call it.
//
// The folder may be shared with other computers by a sync tool. The library
// watches it and takes in what arrives: a drawing file newer than the one it
// read is merged with the drawing in memory (CanvaMerge), so that the shapes
// added on either side stay; a new file joins the list and a file removed
// elsewhere leaves it. A write never replaces a file newer than the one read:
// that file is merged in first.

#include "canvas/CanvaFileHistory.h"
#include "canvas/CanvaModel.h"

#include <QFileInfoList>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUuid>

#include <functional>
#include <optional>

class Clock;
class ClockTimer;
class FolderWatch;
class Store;

class CanvaLibrary : public QObject
{
    Q_OBJECT

public:
    // Moves a file to the system Trash; false (with the reason in *error)
    // when it could not.
    using Trasher = std::function<bool(const QString &path, QString *error)>;

    static constexpr int writeDelayMs = 500;
    // How long the folder has to be quiet after a change before the library
    // reads it: a sync tool's replace comes as several events.
    static constexpr int changeDelayMs = 300;
    // Drawing files larger than this are read and decoded off the interface
    // thread, one at a time, so that a huge drawing neither freezes the
    // window nor is decoded beside another.
    static constexpr qint64 backgroundReadBytes = qint64(4) << 20;
    // Far beyond any drawing made by hand; a larger file is left alone.
    static constexpr qint64 maxFileBytes = 256LL * 1024 * 1024;

    // Reads the drawings of dataFolder/Canva at once.
    explicit CanvaLibrary(const QString &dataFolder, Clock &clock, QObject *parent = nullptr);
    // Writes what is still waiting.
    ~CanvaLibrary() override;

    // The library of the process, for the folder that holds the store's
    // library file: made on first use, re-pointed at that folder afterwards.
    // It lives as long as the application object.
    static CanvaLibrary &shared(const Store &store);
    // The library of the process if it was made already.
    static CanvaLibrary *sharedIfMade();
    // The folder that holds the store's library file.
    static QString dataFolder(const Store &store);

    // Every drawing in memory: the files in the order of the last reading,
    // then the drawings added since.
    const QList<CanvaDoc> &docs() const { return m_docs; }
    // The first drawing with the id, or null. The pointer is valid until
    // the library next changes.
    const CanvaDoc *doc(const QUuid &id) const;
    // The drawing open on the canvas page.
    std::optional<QUuid> openID() const { return m_openID; }
    void setOpenID(std::optional<QUuid> id);
    // The drawing folder: the data folder plus "Canva".
    QString folder() const { return m_folder; }

    // Points the library at another data folder: writes what is waiting
    // into the old folder, then reads the new one. Files are not moved.
    void setFolder(const QString &dataFolder);
    // Writes what is waiting, then reads the drawing folder again. A file
    // that is not JSON is moved aside into the folder "Illeggibili"; one that
    // is JSON but holds what this version does not know stays in place. No
    // file that cannot be read is ever written over. Large files join docs()
    // when read. Sync tools' conflict copies are taken in (takeInChanges).
    void reload();
    // Reads what changed in the drawing folder since the library last read
    // or wrote it: newer drawing files are merged into their drawings, new
    // files join the list, drawings whose file was removed elsewhere leave it
    // (unless they hold changes not written yet, which are written again).
    // A sync tool's conflict copy of a drawing file is merged into that
    // drawing and removed, never listed nor written: at every reading, and
    // whenever one appears. Runs by itself shortly after the folder changes.
    void takeInChanges();
    // How many large drawing files are still being read.
    int readingCount() const { return int(m_reading.size()); }
    // Waits for the large files being read and takes them in: for tests.
    void waitUntilRead();
    // Puts the drawing in memory at once (touch stamps its change time) and
    // writes its file half a second after the last update of that drawing.
    void update(const CanvaDoc &doc, bool touch);
    // Writes every drawing that waits for its write, and retries the ones
    // whose write failed.
    void flush();
    // A new drawing, written at once and opened; its id.
    QUuid create();
    // A copy of the drawing, written at once; its id, or none.
    std::optional<QUuid> duplicate(const QUuid &id);
    // Keeps a version of a drawing whose changes lost to those made on
    // another computer: a drawing of its own beside it, titled "Titolo
    // (conflitto, <data>)", told to the user. Keeping the same version again
    // (on this computer or another) makes no second copy.
    void keepConflictCopy(const CanvaDoc &version);
    void rename(const QUuid &id, const QString &title);
    // Moves the drawing's files to the Trash and drops the drawing. When a
    // file cannot be trashed the drawing stays, with a message; false then.
    bool remove(const QUuid &id);

    // The drawings in the chosen order; equal ones keep their order.
    QList<CanvaDoc> sorted(CanvaSort order) const;
    // The most recently changed first.
    QList<CanvaDoc> sorted() const { return sorted(CanvaSort::Modified); }
    // Positions in docs() in the chosen order.
    QList<qsizetype> sortedIndexes(CanvaSort order) const;

    // Whether the drawing has a write waiting (scheduled or failed).
    bool isWritePending(const QUuid &id) const;
    // The file a drawing is written to.
    QString fileOf(const QUuid &id) const;
    // The drawings whose last write failed, with the reason of each.
    QHash<QUuid, QString> failedWrites() const { return m_failed; }
    // Writes a copy of the drawing into folder under its title, never in
    // place of a file there; the copy's path, or nothing (*error says why).
    std::optional<QString> saveCopy(const QUuid &id, const QString &folder,
                                    QString *error = nullptr) const;

    // The last failure to tell the user, if any.
    std::optional<QString> message() const { return m_message; }
    void clearMessage();

    void setTrasher(Trasher trasher) { m_trasher = std::move(trasher); }

Q_SIGNALS:
    // docs() was read anew.
    void docsReset();
    void docInserted(qsizetype index);
    // The first drawing with this id changed in place.
    void docChanged(const QUuid &id);
    // Every drawing with this id left docs().
    void docRemoved(const QUuid &id);
    // After each of the four above.
    void docsChanged();
    void openIDChanged();
    void messageChanged();
    // readingCount() changed.
    void readingChanged();

private:
    // Takes the store's requests: open a drawing, write before the library
    // folder is copied, follow the library to its new folder.
    void follow(const Store &store);
    qsizetype indexOf(const QUuid &id) const;
    QString defaultFile(const QUuid &id) const;
    void append(const CanvaDoc &doc);
    void schedule(const QUuid &id);
    void cancel(const QUuid &id);
    // Writes the first drawing with the id, after taking in a newer file in
    // its place; false when it failed.
    bool write(const QUuid &id);
    enum class WriteOutcome { Written, Failed, FileChanged };
    WriteOutcome writeOnce(qsizetype index, QString *error);
    // How a drawing file read: not at all, as bytes that are no JSON, as
    // JSON that is no drawing this version knows, or as a drawing holding
    // more than one drawing may.
    enum class ReadOutcome { Unreadable, NotJson, UnknownJson, TooLarge };
    struct ReadResult
    {
        std::optional<CanvaDoc> doc;
        ReadOutcome outcome = ReadOutcome::Unreadable; // when there is no doc
        QString error;
        std::optional<FileStamp> stamp; // of the file before it was read
    };
    // Reads and decodes one file; safe on any thread.
    static ReadResult readDrawing(const QString &path);
    // A file that is no JSON at all goes into "Illeggibili"; one that is
    // JSON but not a drawing this version knows stays where it is. Each
    // keeps what to tell the user about the file.
    void setAside(const QString &path, const QString &why);
    QString keepUnknown(const QString &path, const QString &why);
    // Reads and decodes a large file on the reading thread.
    void readInBackground(const QString &path);
    void takeRead(quint64 generation, const QString &path, const ReadResult &read);
    // A drawing read from path: merged into the drawing of that file, or a
    // drawing of its own.
    void takeIn(const QString &path, const CanvaDoc &doc, const std::optional<FileStamp> &stamp);
    // The drawing at index joined with theirs, the version its file holds now.
    void mergeIn(qsizetype index, const CanvaDoc &theirs, const std::optional<FileStamp> &stamp);
    // Reads the file of the drawing at index, which changed since it was
    // read or written, into it; false when the file cannot be read.
    bool takeInFile(qsizetype index);
    // The drawing at index lost its file elsewhere.
    void fileGone(qsizetype index);
    // Sync tools' conflict copies among files, by their originals' names.
    QHash<QString, QString> conflictCopies(const QFileInfoList &files) const;
    void takeInConflictCopies(const QHash<QString, QString> &copies);
    // Merges a conflict copy into the drawing it copies, or makes it that
    // drawing when it is gone, then removes it; false when it stays.
    bool takeInConflictCopy(const QString &path, const QString &originalName);
    qsizetype indexOfFile(const QString &path) const;
    // Shows what came in from elsewhere, once, after a reading.
    void tellNotices();
    // Tells every file of the last reading that did not open, after those
    // set aside by earlier readings while their message still shows.
    void tellReadProblems();
    void giveCopiesIdsOfTheirOwn(QList<CanvaDoc> &docs, const QList<QString> &files) const;
    // Shows a message of its own in place of the reading's.
    void report(const QString &message);
    void show(const QString &message);

    Clock &m_clock;
    QString m_folder;
    QList<CanvaDoc> m_docs;
    QList<QString> m_files; // the file of each drawing of m_docs
    std::optional<QUuid> m_openID;
    QHash<QUuid, ClockTimer *> m_pending;
    // Writes that failed and wait for the next flush, with their reasons.
    QHash<QUuid, QString> m_failed;
    // Each file as last read or written, and the versions of it seen.
    CanvaFileHistory m_history;
    FolderWatch *m_folderWatch = nullptr;
    // What came in from elsewhere, to tell after the reading.
    QStringList m_notices;
    // Files that could not be read nor set aside: never written over.
    QSet<QString> m_unreadable;
    std::optional<QString> m_message;
    Trasher m_trasher;
    QPointer<const Store> m_store;
    QList<QMetaObject::Connection> m_storeConnections;
    QStringList m_readProblems; // of the last reading
    // Files set aside by a reading: gone from the folder, so no later
    // reading finds them, they are told until the message is closed.
    QStringList m_setAsideTold;
    QSet<QString> m_reading; // large files being read
    quint64 m_readGeneration = 0; // a reading's results only count in its own
    QThreadPool m_readers;
};
