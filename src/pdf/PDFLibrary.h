#pragma once

#include "pdf/PDFItem.h"
#include "platform/FileAccess.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class FolderWatch;
class ClockTimer;
class PDFDocuments;
class PDFImportJob;
class PDFThumbnails;
class Store;

// The PDFs the user imported: the folder "PDF" beside the library file, with
// one file per document named by its id and the index "pdfs.json" that lists
// them. The one object that reads and writes that folder; views and the
// reader call it and follow its change signals.
//
// Reading positions, openings and counts are written 0.6 s after the last
// change; imports, renames and deletes at once. Before each write an index
// another machine changed meanwhile is read and merged in, and an index that
// could not be read whole is moved aside, never written over.
//
// The folder may be shared with other computers by a sync tool. The library
// watches it and takes in what arrives: an index changed elsewhere is merged
// in, open documents whose files were replaced show what came, and a sync
// tool's conflict copy of a PDF or of the index is merged into the file it
// copies and removed, never listed.
class PDFLibrary : public QObject
{
    Q_OBJECT

public:
    // Moves a file to the system trash; on failure says why.
    using MoveToTrash = std::function<bool(const QString &path, QString *error)>;

    static constexpr int saveDelayMs = 600;
    // How long the folder has to be quiet after a change before the library
    // reads it: a sync tool's replace comes as several events.
    static constexpr int changeDelayMs = 300;

    // Reads the index of the folder "PDF" inside dataFolder.
    explicit PDFLibrary(const QString &dataFolder, QObject *parent = nullptr);
    PDFLibrary(const QString &dataFolder, Clock &clock, QObject *parent = nullptr);
    ~PDFLibrary() override;

    // The one library of the process, made on first use, pointed at the
    // folder of the store's library file at every call.
    static PDFLibrary &shared(const Store &store);
    // The library of the process if it was made already.
    static PDFLibrary *sharedIfMade();

    // ----- Reading -----
    const QList<PDFItem> &items() const { return m_items; }
    std::optional<PDFItem> item(const QUuid &id) const;
    // The folder "PDF" and the file a document has in it, whether or not the
    // file is there.
    const QString &folder() const { return m_folder; }
    QString url(const QUuid &id) const;
    QString indexPath() const;
    QList<PDFItem> sorted(PDFSort sort) const;

    // Whether a listed document's file is in the folder. One whose file is
    // missing, perhaps not yet brought by the sync, stays listed.
    bool isAvailable(const QUuid &id) const;
    // Looks again for the files of documents shown as unavailable.
    void refreshAvailability();

    // The picture of a document's first page when ready; otherwise it is
    // rendered off the main thread and thumbnailReady() follows.
    std::optional<QImage> thumbnail(const QUuid &id);
    PDFThumbnails &thumbnails();

    // The documents the readers have open, whose annotations they write
    // into the files.
    PDFDocuments &documents();

    // ----- Changing -----
    // Copies the files in on a worker thread; each readable PDF is listed as
    // its copy completes. The job belongs to the library.
    PDFImportJob *importFiles(const QStringList &files);
    bool isImporting() const;
    // Sets the title trimmed of white space; a blank title keeps the old one.
    void rename(const QUuid &id, const QString &title);
    // Moves the document's file to the system trash and removes it from the
    // list. When the file is there but cannot be trashed, the document stays
    // listed and the reason is returned.
    std::optional<QString> deleteItem(const QUuid &id);
    void remember(const QUuid &id, int page, QPointF point, double scale);
    void touch(const QUuid &id);
    // Stores both counts when either differs.
    void setStats(const QUuid &id, int pages, int annotations);

    // ----- Folder and writing -----
    // Points the library at another data folder: unsaved changes, the
    // readers' annotations included, go to the old folder first and imports
    // under way there are stopped. No file moves; a document whose file came
    // along to the new folder (the library moved with its PDFs into a folder
    // that has an index of its own) stays listed there, as it was.
    void setFolder(const QString &dataFolder);
    // Writes the index at once.
    void saveIndexNow();
    // Writes the index at once if it holds changes not yet written.
    void flush();
    // Reads what changed in the folder since the library last read or wrote
    // it: an index changed elsewhere is merged in, files that arrived are
    // shown, open documents take in their files' new versions, and a sync
    // tool's conflict copies of the index and of PDFs are merged into the
    // files they copy and removed, the user told. Runs by itself shortly
    // after the folder changes, and after every reading of the index.
    void takeInChanges();
    bool isSavePending() const;
    bool hasUnsavedChanges() const { return m_dirty; }

    void setMoveToTrash(MoveToTrash trash) { m_moveToTrash = std::move(trash); }

    // What to tell of the last readings: what a reading of an unreadable
    // index recovered, what came in from other computers.
    const std::optional<QString> &recoveryMessage() const { return m_recoveryMessage; }

Q_SIGNALS:
    void itemsReset();
    void itemInserted(int row);
    void itemRemoved(int row);
    void itemChanged(int row);
    void thumbnailReady(const QUuid &id);
    // The index file was written.
    void indexWritten();
    void recoveryMessageChanged();

private:
    static QString libraryFolderIn(const QString &dataFolder);
    // Reads the folder's index; the documents of carried whose files are in
    // the folder and which the index lacks are added to it.
    void load(const QList<PDFItem> &carried = {});
    void scheduleSave();
    int rowOf(const QUuid &id) const;
    // Marks a row changed: tells the views and schedules the debounced save.
    void changed(int row);
    // Takes over an index merged with another machine's, row by row.
    void apply(const QList<PDFItem> &next);
    void mergeFromDisk();
    bool setAsideUnreadableIndex();
    // The documents whose files are in the folder but which listed lacks:
    // what an index that could not be read whole lost.
    QList<PDFItem> unlistedFiles(const QList<PDFItem> &listed) const;
    bool adopt(const QString &folder, const QUuid &id, const QString &source, int pageCount);
    void takeInIndexChange();
    // Merges a conflict copy of the index or of a PDF into the file it
    // copies and removes it; false when it stays (unreadable, perhaps still
    // arriving).
    bool takeInIndexCopy(const QString &path);
    bool takeInPDFCopy(const QString &path, const QUuid &id);
    void tell(const QStringList &notices);
    void stopImports();

    Clock &m_clock;
    QString m_folder;
    QList<PDFItem> m_items;
    QSet<QUuid> m_missing; // listed documents whose file is not in the folder
    QList<PDFItem> m_base; // the index as last read from or written to disk
    std::optional<FileStamp> m_diskStamp; // of the index file at that time
    bool m_indexUnreadable = false; // the file on disk could not be read whole
    bool m_dirty = false;
    std::optional<QString> m_recoveryMessage;
    ClockTimer *m_saveTimer = nullptr;
    FolderWatch *m_folderWatch = nullptr;
    MoveToTrash m_moveToTrash;
    PDFThumbnails *m_thumbnails = nullptr;
    PDFDocuments *m_documents = nullptr;
    QList<PDFImportJob *> m_jobs;
    QThreadPool m_importPool;
};
