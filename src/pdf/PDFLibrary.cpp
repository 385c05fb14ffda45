#include "pdf/PDFLibrary.h"

#include "model/Counts.h"
#include "pdf/PDFDocuments.h"
#include "pdf/PDFImportJob.h"
#include "pdf/PDFIndex.h"
#include "pdf/PDFThumbnails.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"
#include "platform/FolderWatch.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

bool exists(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// The title of an imported file: its name without the last extension. A
// name that is all extension (".pdf") stays whole.
QString titleOf(const QString &source)
{
    const QString name = QFileInfo(source).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString cleanFolder(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

PDFLibrary::PDFLibrary(const QString &dataFolder, QObject *parent)
    : PDFLibrary(dataFolder, Clock::system(), parent)
{ }

PDFLibrary::PDFLibrary(const QString &dataFolder, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_folder(libraryFolderIn(dataFolder))
    , m_moveToTrash(FileAccess::moveToTrash)
{
    m_importPool.setMaxThreadCount(1); // imports come in the order they were asked for
    m_saveTimer = m_clock.createTimer(this);
    m_saveTimer->setSingleShot(true);
    connect(m_saveTimer, &ClockTimer::timeout, this, &PDFLibrary::saveIndexNow);
    m_folderWatch = new FolderWatch(m_clock, changeDelayMs, FolderWatch::Others::Go, this);
    connect(m_folderWatch, &FolderWatch::quiet, this, &PDFLibrary::takeInChanges);
    load();
}

PDFLibrary::~PDFLibrary()
{
    // Copies under way stop and remove themselves; what they would have
    // reported is dropped with the jobs.
    for (PDFImportJob *job : std::as_const(m_jobs))
        job->cancel();
    m_importPool.waitForDone();
    // The readers' annotations first: writing them reports counts.
    delete m_documents;
    m_documents = nullptr;
    flush();
}

namespace {

QPointer<PDFLibrary> &sharedPDFLibrary()
{
    static QPointer<PDFLibrary> instance;
    return instance;
}

} // namespace

PDFLibrary *PDFLibrary::sharedIfMade()
{
    return sharedPDFLibrary();
}

PDFLibrary &PDFLibrary::shared(const Store &store)
{
    QPointer<PDFLibrary> &instance = sharedPDFLibrary();
    static QPointer<const Store> followed;
    const QString dataFolder = QFileInfo(store.libraryFilePath()).absolutePath();
    if (instance) {
        instance->setFolder(dataFolder);
    } else {
        // Lives as long as the application object.
        instance = new PDFLibrary(dataFolder, QCoreApplication::instance());
    }
    if (followed != &store) {
        // Unsaved changes go to the folder the store is leaving before its
        // files are copied to the new place; then the library follows.
        if (followed)
            QObject::disconnect(followed, nullptr, instance, nullptr);
        followed = &store;
        PDFLibrary *library = instance;
        connect(&store, &Store::libraryFolderAboutToChange, library, &PDFLibrary::flush);
        // Documents and marks made on another computer while it was away.
        connect(&store, &Store::libraryFolderReturned, library, &PDFLibrary::takeInChanges);
        connect(&store, &Store::storageChanged, library, [library, &store] {
            library->setFolder(QFileInfo(store.libraryFilePath()).absolutePath());
        });
    }
    return *instance;
}

QString PDFLibrary::libraryFolderIn(const QString &dataFolder)
{
    return cleanFolder(QDir(dataFolder).filePath(QStringLiteral("PDF")));
}

QString PDFLibrary::url(const QUuid &id) const
{
    return QDir(m_folder).filePath(id.toString(QUuid::WithoutBraces).toUpper()
                                   + QStringLiteral(".pdf"));
}

QString PDFLibrary::indexPath() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(PDFIndex::fileName));
}

std::optional<PDFItem> PDFLibrary::item(const QUuid &id) const
{
    const int row = rowOf(id);
    if (row < 0)
        return std::nullopt;
    return m_items[row];
}

int PDFLibrary::rowOf(const QUuid &id) const
{
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items[row].id == id)
            return row;
    }
    return -1;
}

QList<PDFItem> PDFLibrary::sorted(PDFSort sort) const
{
    return PDFSorts::sorted(m_items, sort);
}

bool PDFLibrary::isAvailable(const QUuid &id) const
{
    return rowOf(id) >= 0 && !m_missing.contains(id);
}

void PDFLibrary::refreshAvailability()
{
    for (int row = 0; row < m_items.size(); ++row) {
        const QUuid &id = m_items[row].id;
        const bool there = exists(url(id));
        if (there == !m_missing.contains(id))
            continue;
        if (there)
            m_missing.remove(id);
        else
            m_missing.insert(id);
        Q_EMIT itemChanged(row);
    }
}

PDFThumbnails &PDFLibrary::thumbnails()
{
    if (!m_thumbnails) {
        m_thumbnails = new PDFThumbnails({}, this);
        connect(m_thumbnails, &PDFThumbnails::ready, this, &PDFLibrary::thumbnailReady);
    }
    return *m_thumbnails;
}

PDFDocuments &PDFLibrary::documents()
{
    if (!m_documents)
        m_documents = new PDFDocuments(*this, m_clock, this);
    return *m_documents;
}

std::optional<QImage> PDFLibrary::thumbnail(const QUuid &id)
{
    if (!isAvailable(id))
        return std::nullopt;
    return thumbnails().thumbnail(id, url(id));
}

// ----- Reading and writing the index -----

void PDFLibrary::load(const QList<PDFItem> &carried)
{
    FileAccess::makeSubfolder(m_folder);
    // Left by an annotated copy or an index write stopped half-way.
    FileAccess::removeStaleTemporaries(m_folder);
    const QString path = indexPath();
    PDFIndexFile file;
    if (exists(path)) {
        QString error;
        if (const std::optional<QByteArray> bytes = FileAccess::readAll(path, &error))
            file = PDFIndex::decode(*bytes);
        else
            file.readable = false;
        if (!file.readable)
            qWarning().noquote() << QStringLiteral("Plumora: l'indice dei PDF %1 non si legge%2; "
                                                   "sarà messo da parte")
                                            .arg(path, error.isEmpty() ? QString()
                                                                       : u" ("_s + error + u')');
        else if (!file.complete())
            qWarning().noquote() << QStringLiteral("Plumora: %1 voci dell'indice dei PDF %2 non si "
                                                   "leggono; l'indice sarà messo da parte")
                                            .arg(file.badEntries)
                                            .arg(path);
    }
    m_items = file.items;
    m_base = file.items;
    m_diskStamp = FileStamp::of(path);
    m_indexUnreadable = !file.complete();
    m_dirty = false;
    std::optional<QString> message;
    if (m_indexUnreadable) {
        // The entries lost are rebuilt from the files present, so that no
        // new index leaves them out; the readable ones stay as they were.
        const QList<PDFItem> recovered = unlistedFiles(m_items);
        m_items += recovered;
        if (!recovered.isEmpty()) {
            const QString count =
                    recovered.size() == 1
                            ? tr("un documento ricostruito")
                            : tr("%1 documenti ricostruiti").arg(Counts::number(recovered.size()));
            message = tr("L'indice dei PDF non si leggeva per intero: %1 dai file presenti, "
                         "con il nome del file come titolo.")
                              .arg(count);
            scheduleSave();
        }
    }
    QList<PDFItem> cameAlong;
    for (const PDFItem &item : carried) {
        if (rowOf(item.id) < 0 && exists(url(item.id)))
            cameAlong.append(item);
    }
    if (!cameAlong.isEmpty()) {
        m_items += cameAlong;
        scheduleSave();
    }
    if (message != m_recoveryMessage) {
        m_recoveryMessage = message;
        Q_EMIT recoveryMessageChanged();
    }
    m_missing.clear();
    for (const PDFItem &item : std::as_const(m_items)) {
        if (!exists(url(item.id)))
            m_missing.insert(item.id);
    }
    Q_EMIT itemsReset();
    takeInChanges();
}

bool PDFLibrary::isSavePending() const
{
    return m_saveTimer->isActive();
}

void PDFLibrary::scheduleSave()
{
    m_dirty = true;
    m_saveTimer->start(saveDelayMs);
}

void PDFLibrary::flush()
{
    if (m_dirty || isSavePending())
        saveIndexNow();
}

void PDFLibrary::mergeFromDisk()
{
    const QString path = indexPath();
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    // Unchanged since this library read or wrote it; or gone, which leaves
    // nothing to merge.
    if (!stamp || stamp == m_diskStamp)
        return;
    const std::optional<QByteArray> bytes = FileAccess::readAll(path);
    const PDFIndexFile theirs = bytes ? PDFIndex::decode(*bytes) : PDFIndexFile{{}, 0, false};
    if (!theirs.complete())
        m_indexUnreadable = true;
    if (theirs.readable)
        apply(PDFIndex::merge(m_base, m_items, theirs.items));
}

bool PDFLibrary::setAsideUnreadableIndex()
{
    const QString path = indexPath();
    if (!m_indexUnreadable || !exists(path))
        return true;
    const QString stem =
            QStringLiteral("pdfs-illeggibile-") + QString::number(m_clock.now().toSecsSinceEpoch());
    QString error;
    const std::optional<QString> aside =
            FileAccess::moveAside(path, stem, QStringLiteral(".json"), &error);
    if (!aside) {
        qWarning().noquote() << QStringLiteral(
                                        "Plumora: l'indice dei PDF non si legge e non si può "
                                        "mettere da parte (%1): non viene riscritto")
                                        .arg(error);
        return false;
    }
    qWarning().noquote() << QStringLiteral(
                                    "Plumora: indice dei PDF illeggibile, copia salvata in %1")
                                    .arg(*aside);
    return true;
}

QList<PDFItem> PDFLibrary::unlistedFiles(const QList<PDFItem> &listed) const
{
    QSet<QUuid> known;
    for (const PDFItem &item : listed)
        known.insert(item.id);
    QList<PDFItem> found;
    const QFileInfoList files =
            QDir(m_folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        const QUuid id(file.completeBaseName());
        if (id.isNull() || known.contains(id) || file.size() == 0)
            continue;
        PDFItem item;
        item.id = id;
        item.title = file.completeBaseName();
        item.addedAt = file.lastModified().toUTC();
        item.openedAt = item.addedAt;
        known.insert(id);
        found.append(item);
    }
    return found;
}

void PDFLibrary::saveIndexNow()
{
    m_saveTimer->stop();
    QDir().mkpath(m_folder);
    mergeFromDisk();
    if (!setAsideUnreadableIndex())
        return;
    const QString path = indexPath();
    QString error;
    if (!FileAccess::writeAtomically(path, PDFIndex::encode(m_items), &error)) {
        qWarning().noquote()
                << QStringLiteral("Plumora: impossibile salvare l'indice dei PDF: %1").arg(error);
        m_dirty = true;
        return;
    }
    m_base = m_items;
    m_diskStamp = FileStamp::of(path);
    m_indexUnreadable = false;
    m_dirty = false;
    Q_EMIT indexWritten();
}

void PDFLibrary::apply(const QList<PDFItem> &next)
{
    QHash<QUuid, qsizetype> inNext;
    inNext.reserve(next.size());
    for (qsizetype i = 0; i < next.size(); ++i)
        inNext.insert(next[i].id, i);

    for (int row = int(m_items.size()) - 1; row >= 0; --row) {
        if (inNext.contains(m_items[row].id))
            continue;
        m_missing.remove(m_items[row].id);
        m_items.removeAt(row);
        Q_EMIT itemRemoved(row);
    }
    QSet<QUuid> kept;
    for (int row = 0; row < m_items.size(); ++row) {
        const PDFItem &now = next[inNext.value(m_items[row].id)];
        kept.insert(now.id);
        if (now != m_items[row]) {
            m_items[row] = now;
            Q_EMIT itemChanged(row);
        }
    }
    for (const PDFItem &item : next) {
        if (kept.contains(item.id))
            continue;
        m_items.append(item);
        if (!exists(url(item.id)))
            m_missing.insert(item.id);
        Q_EMIT itemInserted(int(m_items.size()) - 1);
    }
}

// ----- Changes -----

void PDFLibrary::changed(int row)
{
    Q_EMIT itemChanged(row);
    scheduleSave();
}

void PDFLibrary::rename(const QUuid &id, const QString &title)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    const QString trimmed = title.trimmed();
    if (!trimmed.isEmpty() && trimmed != m_items[row].title) {
        m_items[row].title = trimmed;
        Q_EMIT itemChanged(row);
    }
    saveIndexNow();
}

std::optional<QString> PDFLibrary::deleteItem(const QUuid &id)
{
    const QString file = url(id);
    if (exists(file)) {
        QString error;
        if (!m_moveToTrash(file, &error)) {
            const std::optional<PDFItem> doomed = item(id);
            return tr("“%1” non è stato spostato nel Cestino: %2")
                    .arg(doomed ? doomed->title : QFileInfo(file).fileName(),
                         error.isEmpty() ? tr("errore sconosciuto") : error);
        }
    }
    for (int row = int(m_items.size()) - 1; row >= 0; --row) {
        if (m_items[row].id == id) {
            m_items.removeAt(row);
            Q_EMIT itemRemoved(row);
        }
    }
    m_missing.remove(id);
    saveIndexNow();
    return std::nullopt;
}

void PDFLibrary::remember(const QUuid &id, int page, QPointF point, double scale)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    PDFItem &item = m_items[row];
    item.page = page;
    item.pointX = point.x();
    item.pointY = point.y();
    item.scale = scale;
    changed(row);
}

void PDFLibrary::touch(const QUuid &id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    m_items[row].openedAt = m_clock.now();
    changed(row);
}

void PDFLibrary::setStats(const QUuid &id, int pages, int annotations)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    PDFItem &item = m_items[row];
    if (item.pageCount == pages && item.annotationCount == annotations)
        return;
    item.pageCount = pages;
    item.annotationCount = annotations;
    changed(row);
}

// ----- Folder -----

void PDFLibrary::setFolder(const QString &dataFolder)
{
    const QString next = libraryFolderIn(dataFolder);
    if (next == m_folder)
        return;
    stopImports();
    if (m_documents)
        m_documents->flushAll();
    flush();
    const QList<PDFItem> leaving = m_items;
    m_folder = next;
    load(leaving);
}

// ----- Imports -----

PDFImportJob *PDFLibrary::importFiles(const QStringList &files)
{
    const QString folder = m_folder;
    auto *job = new PDFImportJob(
            files, folder,
            [this, folder](const PDFImportJob::Copied &copied) {
                return adopt(folder, copied.id, copied.source, copied.pageCount);
            },
            this);
    m_jobs.append(job);
    connect(job, &PDFImportJob::finished, this, [this, job] {
        m_jobs.removeOne(job);
        job->deleteLater();
    });
    job->start(m_importPool);
    return job;
}

bool PDFLibrary::isImporting() const
{
    return !m_jobs.isEmpty();
}

bool PDFLibrary::adopt(const QString &folder, const QUuid &id, const QString &source, int pageCount)
{
    if (folder != m_folder)
        return false;
    PDFItem item;
    item.id = id;
    item.title = titleOf(source);
    item.addedAt = m_clock.now();
    item.openedAt = item.addedAt;
    item.pageCount = pageCount;
    m_items.append(item);
    m_missing.remove(id);
    Q_EMIT itemInserted(int(m_items.size()) - 1);
    saveIndexNow();
    return true;
}

void PDFLibrary::stopImports()
{
    const QList<PDFImportJob *> jobs = m_jobs;
    for (PDFImportJob *job : jobs)
        job->cancel();
    m_importPool.waitForDone();
    // The copies that finished meanwhile are handed back now, while the
    // folder is still the one they went to: cancelled, they are removed.
    for (const QPointer<PDFImportJob> &job :
         QList<QPointer<PDFImportJob>>(jobs.begin(), jobs.end())) {
        if (job)
            QCoreApplication::sendPostedEvents(job, QEvent::MetaCall);
    }
}
