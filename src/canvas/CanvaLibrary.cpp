/*
 * Keeps the drawings of one folder in memory as two parallel lists, the drawings and their file
 * paths, and carries them to and from disk. A reading lists the folder, decodes small files on the
 * spot and hands large ones to a single reader thread, whose results come back as queued calls and
 * count only if no newer reading has begun. Changes go the other way: an update alters memory at
 * once and restarts a timer for that drawing, and a flush writes what still waits or failed
 * before. Leaving the folder, reading it again and ending the object all flush first, since a
 * reading replaces both lists.
 */
#include "canvas/CanvaLibrary.h"

#include "canvas/CanvaFile.h"
#include "model/Models.h"
#include "model/ReadErrorText.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"
#include "platform/FilePieces.h"
#include "platform/FolderWatch.h"
#include "platform/FreedMemory.h"
#include "store/Collation.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace {

// The context is the one that the counted message in tellReadProblems names too, so these texts
// are all looked up under the same heading.
QString libraryText(const char *text)
{
    return QCoreApplication::translate("CanvaLibrary", text);
}

// Absolute and cleaned, so that setFolder can tell an unchanged folder by comparing strings:
// "/a/b/../c" gives "/a/c/Canva".
QString canvaFolder(const QString &dataFolder)
{
    return QDir::cleanPath(QDir(dataFolder).absoluteFilePath(QStringLiteral("Canva")));
}

// Whether a drawing file of this size can be decoded in the memory the
// system has free: decoding takes up to about ten times the file's size.
bool fitsInMemory(qint64 fileBytes)
{
    // A file of 20 MB thus needs more than 200 MB free. The product cannot overflow, because
    // reload turns away files above maxFileBytes before it asks.
    constexpr qint64 decodingFactor = 10;
    const std::optional<qint64> available = FreedMemory::availableBytes();
    // When the free memory is unknown the file is let through.
    return !available || fileBytes * decodingFactor < *available;
}

// The pointer turns null by itself when the application object deletes the library, so
// sharedIfMade then returns null and not a dangling address.
QPointer<CanvaLibrary> &sharedInstance()
{
    static QPointer<CanvaLibrary> instance;
    return instance;
}

} // namespace

// The clock is held by reference and must outlive the library.
CanvaLibrary::CanvaLibrary(const QString &dataFolder, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_folder(canvaFolder(dataFolder))
    , m_trasher(FileAccess::moveToTrash)
{
    m_readers.setMaxThreadCount(1);
    m_folderWatch = new FolderWatch(m_clock, changeDelayMs, FolderWatch::Others::Stay, this);
    connect(m_folderWatch, &FolderWatch::quiet, this, &CanvaLibrary::takeInChanges);
    // Comes last because it uses the folder watch made above. The signals it emits here reach no
    // outside listener yet, so whoever makes the library has to look at docs() and message()
    // afterwards.
    reload();
}

CanvaLibrary::~CanvaLibrary()
{
    // A reading under way ends; what it posts back goes with this object.
    m_readers.clear();
    // The running task uses this object to post its result, so the members may not go before it
    // ends; readings not yet started were dropped by the clear.
    m_readers.waitForDone();
    flush();
}

// ----- Shared access -----

QString CanvaLibrary::dataFolder(const Store &store)
{
    return QFileInfo(store.libraryFilePath()).absolutePath();
}

// Needs the application object to exist, as it becomes the library's parent. Later calls cost
// little: setFolder and follow both return at once when nothing changed.
CanvaLibrary &CanvaLibrary::shared(const Store &store)
{
    QPointer<CanvaLibrary> &instance = sharedInstance();
    if (!instance) {
        instance =
                new CanvaLibrary(dataFolder(store), Clock::system(), QCoreApplication::instance());
        // Nothing waiting is lost when the program ends.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, instance,
                &CanvaLibrary::flush);
    } else {
        instance->setFolder(dataFolder(store));
    }
    instance->follow(store);
    return *instance;
}

void CanvaLibrary::follow(const Store &store)
{
    // m_store turns null when its store is destroyed, so a new store that happens to lie at the
    // same address still gets its connections.
    if (m_store == &store)
        return;
    // The former store must no longer steer this library, or a change of its folder would move the
    // library away from the new store's.
    for (const QMetaObject::Connection &connection : std::as_const(m_storeConnections))
        disconnect(connection);
    m_store = &store;
    // The store opens a drawing full size by naming it.
    m_storeConnections = {
            connect(&store, &Store::canvasOpenRequested, this,
                    [this](const QUuid &id) { setOpenID(id); }),
            // Written before the folder is copied or left, so they go along.
            connect(&store, &Store::libraryFolderAboutToChange, this, &CanvaLibrary::flush),
            // Drawings written on another computer while it was away.
            connect(&store, &Store::libraryFolderReturned, this, &CanvaLibrary::takeInChanges),
            connect(&store, &Store::storageChanged, this,
                    [this] {
                        if (m_store)
                            setFolder(dataFolder(*m_store));
                    }),
    };
}

CanvaLibrary *CanvaLibrary::sharedIfMade()
{
    return sharedInstance();
}

// ----- Reading -----

qsizetype CanvaLibrary::indexOf(const QUuid &id) const
{
    // Should an id occur twice, the first drawing counts.
    for (qsizetype i = 0; i < m_docs.size(); ++i) {
        if (m_docs[i].id == id)
            return i;
    }
    return -1;
}

const CanvaDoc *CanvaLibrary::doc(const QUuid &id) const
{
    const qsizetype index = indexOf(id);
    return index < 0 ? nullptr : &m_docs[index];
}

QString CanvaLibrary::defaultFile(const QUuid &id) const
{
    return QDir(m_folder).filePath(LibraryJson::uuidText(id) + QStringLiteral(".json"));
}

// A drawing read from a file with another name keeps being tied to that file; only an id not in
// memory gets the name made from the id.
QString CanvaLibrary::fileOf(const QUuid &id) const
{
    const qsizetype index = indexOf(id);
    return index < 0 ? defaultFile(id) : m_files[index];
}

// The id is not checked against docs(), as it may belong to a large drawing still being read. Once
// no reading is left, reload and takeRead close an id that no drawing has.
void CanvaLibrary::setOpenID(std::optional<QUuid> id)
{
    if (m_openID == id)
        return;
    m_openID = id;
    Q_EMIT openIDChanged();
}

void CanvaLibrary::setFolder(const QString &dataFolder)
{
    const QString folder = canvaFolder(dataFolder);
    if (folder == m_folder)
        return;
    flush(); // into the old folder
    m_folder = folder;
    // These three speak of paths in the old folder and mean nothing in the new one.
    m_history.clear();
    m_unreadable.clear();
    m_setAsideTold.clear();
    reload();
}

void CanvaLibrary::reload()
{
    // A change still waiting would otherwise be written over what is read.
    flush();
    // The folder has to be there before it is watched and listed.
    FileAccess::makeSubfolder(m_folder);
    m_folderWatch->watch(m_folder);
    // Left by a write stopped half-way.
    FileAccess::removeStaleTemporaries(m_folder);
    // Sorted by name, so that the drawings read on the spot come in the same order at every
    // reading.
    const QDir dir(m_folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    QList<CanvaDoc> docs;
    QList<QString> files;
    // Whatever an earlier reading still has under way no longer counts.
    ++m_readGeneration;
    // Noted before the set is emptied, so that listeners also hear when the count falls back to
    // zero.
    const bool wasReading = !m_reading.isEmpty();
    m_reading.clear();
    m_readProblems.clear();
    // Found before the loop, which passes them over, and merged only after the new lists are in
    // place, since merging needs the originals in memory.
    const QHash<QString, QString> copies = conflictCopies(entries);
    for (const QFileInfo &entry : entries) {
        // The comparison minds the case: "a.JSON" is passed over.
        if (entry.suffix() != QLatin1String("json"))
            continue; // placeholders of files still in the cloud among them
        const QString path = entry.absoluteFilePath();
        if (copies.contains(path))
            continue;
        if (entry.size() > maxFileBytes) {
            m_unreadable.insert(path);
            m_readProblems.append(libraryText("Il disegno %1 è troppo grande per essere aperto e "
                                              "resta nella cartella Canva, intatto.")
                                          .arg(entry.fileName()));
            continue;
        }
        if (!fitsInMemory(entry.size())) {
            m_unreadable.insert(path);
            // The shift turns bytes into whole megabytes, rounding down: 5500000 bytes are told as
            // 5.
            m_readProblems.append(libraryText("Il disegno %1 (%2 MB) chiede più memoria di quella "
                                              "libera e resta nella cartella Canva, intatto.")
                                          .arg(entry.fileName())
                                          .arg(entry.size() >> 20));
            continue;
        }
        // A file of exactly 4 MB is still read on the spot.
        if (entry.size() > backgroundReadBytes) {
            m_reading.insert(path);
            readInBackground(path);
            continue;
        }
        // A drawing that opens goes into the local lists, as m_docs still holds the previous
        // reading. One that does not goes through takeRead like a large file; its path is not in
        // m_reading, so no message is shown until tellReadProblems below gathers them all.
        ReadResult read = readDrawing(path);
        if (!read.doc) {
            takeRead(m_readGeneration, path, read);
            continue;
        }
        // A file that reads again loses the mark an earlier reading gave it.
        m_unreadable.remove(path);
        m_history.record(path, read.stamp, *read.doc);
        docs.append(std::move(*read.doc));
        files.append(path);
    }
    // Done on the local lists, before anyone can look up an id that two of these drawings share.
    giveCopiesIdsOfTheirOwn(docs, files);
    tellReadProblems();
    if (wasReading || !m_reading.isEmpty())
        Q_EMIT readingChanged();
    // Both lists are replaced before the signals go out: entry i of one belongs to entry i of the
    // other, and listeners may ask for either.
    m_docs = std::move(docs);
    m_files = std::move(files);
    Q_EMIT docsReset();
    Q_EMIT docsChanged();
    takeInConflictCopies(copies);
    tellNotices();
    // The open drawing may be one still being read.
    if (m_openID && !doc(*m_openID) && m_reading.isEmpty())
        setOpenID(std::nullopt);
}

void CanvaLibrary::readInBackground(const QString &path)
{
    // Taken now, on the library's thread; the task carries the number along so that takeRead can
    // tell whether its reading is still the current one.
    const quint64 generation = m_readGeneration;
    m_readers.start([this, generation, path] {
        // The capture read = readDrawing(path) is evaluated while this call is being prepared, on
        // the reader thread. Only the finished result travels to the library's thread, where
        // takeRead may touch the members.
        QMetaObject::invokeMethod(
                this,
                [this, generation, path, read = readDrawing(path)] {
                    takeRead(generation, path, read);
                },
                Qt::QueuedConnection);
    });
}

CanvaLibrary::ReadResult CanvaLibrary::readDrawing(const QString &path)
{
    ReadResult read;
    // Taken before the first byte is read, so that a file replaced during the reading differs from
    // its stamp and does not pass for the one read.
    read.stamp = FileStamp::of(path);
    CanvaFile::DecodeFailure failure = CanvaFile::DecodeFailure::Malformed;
    bool needsWholeBytes = false;
    {
        // A piece at a time: the file's bytes are never held whole beside
        // the drawing.
        FilePieces pieces(path);
        // The decoder may find that pieces are not enough; it then sets needsWholeBytes, and the
        // file is read again in one go below, after the pieces are closed.
        read.doc = CanvaFile::decode([&pieces] { return pieces.next(); }, &needsWholeBytes,
                                     &read.error, &failure);
        // Returning here leaves the outcome at Unreadable, so takeRead leaves the file where it
        // is. Going on to the switch could class a half-read file as no JSON and have it moved
        // aside.
        if (!pieces.error().isEmpty()) { // unread, not unreadable
            read.doc.reset();
            read.error = pieces.error();
            return read;
        }
    }
    if (needsWholeBytes) {
        const std::optional<QByteArray> bytes = FileAccess::readAll(path, &read.error);
        if (!bytes)
            return read;
        read.doc = CanvaFile::decode(*bytes, &read.error, &failure);
    }
    if (read.doc)
        return read;
    switch (failure) {
    case CanvaFile::DecodeFailure::NotJson:
        read.outcome = ReadOutcome::NotJson;
        break;
    case CanvaFile::DecodeFailure::Malformed:
        read.outcome = ReadOutcome::UnknownJson;
        break;
    case CanvaFile::DecodeFailure::TooLarge:
        read.outcome = ReadOutcome::TooLarge;
        break;
    }
    return read;
}

void CanvaLibrary::takeRead(quint64 generation, const QString &path, const ReadResult &read)
{
    // If reload runs again while a large file is decoding, say reading 3 after reading 2, the
    // result numbered 2 is dropped here. Reload has emptied m_reading already, so nothing is left
    // to tidy.
    if (generation != m_readGeneration)
        return;
    // True only for a large file; one read on the spot was never in the set, and reload does its
    // telling and signalling.
    const bool inBackground = m_reading.remove(path);
    const std::optional<CanvaDoc> &doc = read.doc;
    const QString &error = read.error;
    if (!doc) {
        if (read.outcome == ReadOutcome::NotJson) {
            setAside(path, error);
        } else if (read.outcome == ReadOutcome::UnknownJson) {
            m_readProblems.append(keepUnknown(path, error));
        } else if (read.outcome == ReadOutcome::TooLarge) {
            m_unreadable.insert(path);
            m_readProblems.append(
                    libraryText("Il disegno %1 contiene troppo per essere aperto (%2) "
                                "e resta nella cartella Canva, intatto.")
                            .arg(QFileInfo(path).fileName(), error));
        } else {
            // Perhaps still arriving, or closed to this user: left where it
            // is, and never written over.
            qWarning().noquote()
                    << QStringLiteral("Plumora: disegno non leggibile %1 (%2)").arg(path, error);
            m_unreadable.insert(path);
            m_readProblems.append(libraryText("Il disegno %1 non si può leggere (%2) e resta nella "
                                              "cartella Canva, intatto.")
                                          .arg(QFileInfo(path).fileName(), error));
        }
        m_history.recordUnread(path, read.stamp);
        // A large file ends after reload has told its problems, so the message is built again with
        // this one added.
        if (inBackground)
            tellReadProblems();
    } else {
        takeIn(path, *doc, read.stamp);
    }
    if (!inBackground)
        return;
    Q_EMIT readingChanged();
    // The open drawing is closed only after the last large file, as any of them might have been
    // it. The local doc hides the method of that name, hence this->.
    if (m_reading.isEmpty() && m_openID && !this->doc(*m_openID))
        setOpenID(std::nullopt);
}

// Waiting for the thread is not enough: the results then lie in the event queue as queued calls,
// which the second line delivers at once. To be called on the library's own thread.
void CanvaLibrary::waitUntilRead()
{
    m_readers.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void CanvaLibrary::tellReadProblems()
{
    // Files set aside come first. A single problem is shown as it stands; one set aside and two
    // left in place give a heading that counts 3 and three bullets. With no problem, a message
    // already showing is left alone.
    const QStringList problems = m_setAsideTold + m_readProblems;
    if (problems.size() == 1)
        show(problems.constFirst());
    else if (!problems.isEmpty())
        show(QCoreApplication::translate("CanvaLibrary", "%n disegni non si possono aprire:",
                                         nullptr, int(problems.size()))
             + QStringLiteral("\n• ") + problems.join(QStringLiteral("\n• ")));
}

QString CanvaLibrary::keepUnknown(const QString &path, const QString &why)
{
    // Moving it would move it on every machine that shares the folder, some
    // of which may read it; here it is only left alone.
    m_unreadable.insert(path);
    // Only for the texts: the choice below tests why itself, whose English ending must keep
    // matching the decoder's wording.
    const QString reason = ReadErrorText::inItalian(why);
    qWarning().noquote()
            << QStringLiteral("Plumora: disegno illeggibile %1 (%2)").arg(path, reason);
    const QString name = QFileInfo(path).fileName();
    // Only a value this version has no name for may come from a newer one;
    // a field missing or of the wrong kind means a damaged file, or one that
    // another program wrote.
    if (why.endsWith(QLatin1String("not a known case")))
        return libraryText("Il disegno %1 contiene dati che questa versione di Plumora non conosce "
                           "(%2; forse viene da una versione più recente): non si può aprire e "
                           "resta nella cartella Canva, intatto.")
                .arg(name, reason);
    return libraryText("Il disegno %1 non si può aprire perché il file è danneggiato o è stato "
                       "scritto da un altro programma (%2): resta nella cartella Canva, intatto.")
            .arg(name, reason);
}

// A second file with the id of another (a sync service's conflict copy) is a
// drawing of its own, under an id its file name fixes, so that opening or
// deleting it touches that file alone. The file named after the id keeps it.
void CanvaLibrary::giveCopiesIdsOfTheirOwn(QList<CanvaDoc> &docs, const QList<QString> &files) const
{
    // The first pass picks who keeps each id: the first file, unless a later one is named after
    // the id. With "a.json" and the file named after X both holding X, "a.json" is picked first
    // and then replaced.
    QHash<QUuid, qsizetype> keeper;
    for (qsizetype i = 0; i < docs.size(); ++i) {
        const auto found = keeper.constFind(docs[i].id);
        if (found == keeper.cend() || files[i] == defaultFile(docs[i].id))
            keeper.insert(docs[i].id, i);
    }
    // As many keepers as drawings means that no id occurs twice.
    if (keeper.size() == docs.size())
        return;
    for (qsizetype i = 0; i < docs.size(); ++i) {
        // The new id is computed from the old id and the bare file name, so it comes out the same
        // at every reading and on other computers, whatever the folder's path.
        if (keeper.value(docs[i].id) != i)
            docs[i].id = QUuid::createUuidV5(docs[i].id, QFileInfo(files[i]).fileName());
    }
}

void CanvaLibrary::setAside(const QString &path, const QString &why)
{
    // Only into a folder of the library's own: a link at the folder's name
    // (it may lead out of the library) or a file there is left alone, and
    // the next free name is used. Never in place of a file set aside before.
    const QString usual = QStringLiteral("Illeggibili");
    QString asideName = usual;
    // The plain name is tried first, then "Illeggibili 2", "Illeggibili 3" and so on; n names the
    // next try, not the current one. A folder already there is used again, and mkdir fails when
    // something else holds the name.
    for (int n = 2; n < 100; ++n) {
        const QString folder = QDir(m_folder).filePath(asideName);
        if (FileAccess::isPlainFolder(folder) || QDir(m_folder).mkdir(asideName))
            break;
        asideName = usual + QStringLiteral(" %1").arg(n);
    }
    const QString asideFolder = QDir(m_folder).filePath(asideName);
    const bool moved = FileAccess::moveAside(path, QFileInfo(path).completeBaseName(),
                                             QStringLiteral(".json"), nullptr, asideFolder)
                               .has_value();
    const QString name = QFileInfo(path).fileName();
    qWarning().noquote() << QStringLiteral("Plumora: disegno illeggibile %1 (%2)").arg(path, why);
    if (moved && asideName == usual) {
        // A file that was moved will not be found by the next reading, so its message goes into
        // the list that outlives readings.
        m_setAsideTold.append(libraryText("Il disegno %1 non si può leggere: è stato messo da "
                                          "parte nella cartella Canva/Illeggibili.")
                                      .arg(name));
    } else if (moved) {
        m_setAsideTold.append(
                libraryText("Il disegno %1 non si può leggere: è stato messo da parte nella "
                            "cartella Canva/%2, perché Canva/Illeggibili non è una cartella della "
                            "libreria (è un collegamento o un file) e non si usa.")
                        .arg(name, asideName));
    } else {
        // The file is still in the folder, so it is marked against being written over, and its
        // message lasts one reading only, as the next one finds the file again.
        m_unreadable.insert(path);
        m_readProblems.append(libraryText("Il disegno %1 non si può leggere e resta nella "
                                          "cartella Canva, intatto.")
                                      .arg(name));
    }
}

// ----- Writing -----

void CanvaLibrary::append(const CanvaDoc &doc)
{
    // Both lists grow before the signals, so that a listener finds the file of the new index.
    // Nothing is written here: the caller writes or schedules.
    m_docs.append(doc);
    m_files.append(defaultFile(doc.id));
    Q_EMIT docInserted(m_docs.size() - 1);
    Q_EMIT docsChanged();
}

void CanvaLibrary::update(const CanvaDoc &doc, bool touch)
{
    // Without touch the caller's change time stays. An id not in memory adds the drawing instead
    // of failing.
    CanvaDoc copy = doc;
    if (touch)
        copy.updatedAt = m_clock.now();
    const qsizetype index = indexOf(copy.id);
    if (index >= 0) {
        m_docs[index] = std::move(copy);
        // The id comes from doc because copy has been moved from.
        Q_EMIT docChanged(doc.id);
        Q_EMIT docsChanged();
    } else {
        append(copy);
    }
    schedule(doc.id);
}

void CanvaLibrary::schedule(const QUuid &id)
{
    // Each update starts the delay afresh: updates at 0, 300 and 600 ms lead to one write at 1100
    // ms.
    cancel(id);
    ClockTimer *timer = m_clock.createTimer(this);
    timer->setSingleShot(true);
    // The timer leaves m_pending before the write, so the drawing no longer counts as scheduled
    // while it is written. The drawing is looked up again, since it may have left the list during
    // the delay.
    connect(timer, &ClockTimer::timeout, this, [this, id] {
        cancel(id);
        if (doc(id))
            write(id);
    });
    m_pending.insert(id, timer);
    timer->start(writeDelayMs);
}

void CanvaLibrary::cancel(const QUuid &id)
{
    if (ClockTimer *timer = m_pending.take(id)) {
        // Deleted later and not at once, because schedule calls this from the timer's own signal.
        // An id with no timer does nothing.
        timer->stop();
        timer->deleteLater();
    }
}

bool CanvaLibrary::isWritePending(const QUuid &id) const
{
    return m_pending.contains(id) || m_failed.contains(id);
}

void CanvaLibrary::flush()
{
    // The ids are gathered first because the loop below alters both tables; a drawing that is in
    // both is written once.
    QSet<QUuid> waiting(m_failed.keyBegin(), m_failed.keyEnd());
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        waiting.insert(it.key());
    for (const QUuid &id : std::as_const(waiting)) {
        cancel(id);
        m_failed.remove(id);
        if (doc(id))
            write(id);
    }
}

std::optional<QString> CanvaLibrary::saveCopy(const QUuid &id, const QString &folder,
                                              QString *error) const
{
    const CanvaDoc *drawing = doc(id);
    const std::optional<QByteArray> bytes =
            drawing ? CanvaFile::encode(*drawing, error) : std::nullopt;
    if (!bytes)
        return std::nullopt;
    // A title is no path: its slashes and leading dots go.
    QString stem = drawing->title;
    // The order matters: "../a/b" becomes "..-a-b" and then "-a-b". A title with nothing but dots
    // or spaces ends up as "Disegno".
    stem.replace(u'/', u'-');
    while (stem.startsWith(u'.'))
        stem.remove(0, 1);
    if (stem.trimmed().isEmpty())
        stem = libraryText("Disegno");
    const QDir target(folder);
    QString path = target.filePath(stem + QStringLiteral(".json"));
    // exists() follows links and is false for one whose target is gone, so links are asked for
    // separately. "Casa.json" taken gives "Casa 2.json", then "Casa 3.json".
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = target.filePath(QStringLiteral("%1 %2.json").arg(stem).arg(n));
    if (!FileAccess::writeAtomically(path, *bytes, error))
        return std::nullopt;
    return path;
}

void CanvaLibrary::report(const QString &message)
{
    // The message about files set aside is being replaced, so later readings do not bring it up
    // again.
    m_setAsideTold.clear();
    show(message);
}

void CanvaLibrary::show(const QString &message)
{
    m_message = message;
    // Emitted even when the text is the same, so a failure that repeats is announced again.
    Q_EMIT messageChanged();
}

void CanvaLibrary::clearMessage()
{
    m_setAsideTold.clear();
    if (!m_message)
        return;
    m_message.reset();
    Q_EMIT messageChanged();
}

// ----- Operations -----

QUuid CanvaLibrary::create()
{
    CanvaDoc doc;
    doc.createdAt = m_clock.now();
    doc.updatedAt = doc.createdAt;
    // Counts the drawings in memory: with 3 there the new one is "Disegno 4". Titles may repeat
    // after a deletion; the ids tell drawings apart.
    doc.title = m_docs.isEmpty()
                        ? libraryText("Il mio primo disegno")
                        : libraryText("Disegno %1").arg(QString::number(m_docs.size() + 1));
    append(doc);
    // Written directly, without the delay that update applies, and before listeners hear that it
    // is open.
    write(doc.id);
    setOpenID(doc.id);
    return doc.id;
}

std::optional<QUuid> CanvaLibrary::duplicate(const QUuid &id)
{
    const CanvaDoc *source = doc(id);
    if (!source)
        return std::nullopt;
    CanvaDoc copy = *source;
    copy.id = QUuid::createUuid();
    copy.title = source->title + QLatin1Char(' ') + libraryText("(copia)");
    copy.createdAt = m_clock.now();
    copy.updatedAt = copy.createdAt;
    // source points into m_docs, which may move when it grows, so it must not be used from here
    // on.
    append(copy);
    write(copy.id);
    return copy.id;
}

void CanvaLibrary::rename(const QUuid &id, const QString &title)
{
    const CanvaDoc *found = doc(id);
    if (!found)
        return;
    CanvaDoc renamed = *found;
    const QString trimmed = title.trimmed();
    // A title of spaces alone falls back to the untitled name.
    renamed.title = trimmed.isEmpty() ? CanvaDoc::untitled() : trimmed;
    update(renamed, true);
}

bool CanvaLibrary::remove(const QUuid &id)
{
    const CanvaDoc *found = doc(id);
    // A drawing already gone counts as removed.
    if (!found)
        return true;
    // Copied because found points into m_docs, which is replaced before the message is put
    // together.
    const QString title = found->title;
    // Every file that holds the drawing goes, or a copy left behind would
    // bring it back at the next reading.
    QStringList files;
    for (qsizetype i = 0; i < m_docs.size(); ++i) {
        if (m_docs[i].id == id && !files.contains(m_files[i]))
            files.append(m_files[i]);
    }
    QStringList failed;
    QString error;
    for (const QString &path : std::as_const(files)) {
        if (!QFileInfo::exists(path))
            continue; // never written: nothing to trash
        QString why;
        // The history forgets a file only once it is really in the Trash; a failed one stays
        // known, and the last reason is the one told.
        if (!m_trasher(path, &why)) {
            failed.append(path);
            error = why;
        } else {
            m_history.forget(path);
        }
    }
    // Keeps every other drawing, and those of this id whose file could not be trashed. With two
    // files and one failure, the trashed one's entry leaves, the other stays, and the result is
    // false.
    QList<CanvaDoc> docs;
    QList<QString> kept;
    for (qsizetype i = 0; i < m_docs.size(); ++i) {
        if (m_docs[i].id != id || failed.contains(m_files[i])) {
            docs.append(m_docs[i]);
            kept.append(m_files[i]);
        }
    }
    const bool gone = failed.isEmpty();
    // If a file remains, its waiting write or recorded failure remains too, so changes not yet on
    // disk are still due to be written.
    if (gone) {
        cancel(id);
        m_failed.remove(id);
    }
    m_docs = std::move(docs);
    m_files = std::move(kept);
    if (gone) {
        Q_EMIT docRemoved(id);
        Q_EMIT docsChanged();
        if (m_openID == id)
            setOpenID(std::nullopt);
        return true;
    }
    // docRemoved would promise that no drawing with this id is left, which is not so here;
    // listeners read the whole list again instead.
    Q_EMIT docsReset();
    Q_EMIT docsChanged();
    qWarning().noquote() << QStringLiteral("Plumora: disegno non cestinato %1 (%2)")
                                    .arg(failed.join(QStringLiteral(", ")), error);
    report(libraryText("Non riesco a spostare «%1» nel Cestino: %2").arg(title, error));
    return false;
}

// ----- Orders -----

QList<qsizetype> CanvaLibrary::sortedIndexes(CanvaSort order) const
{
    // Sorts positions and not drawings, so none is copied or moved; they hold until docs() next
    // changes.
    QList<qsizetype> indexes(m_docs.size());
    for (qsizetype i = 0; i < indexes.size(); ++i)
        indexes[i] = i;
    // Both dates compare with >, which puts the newest first, while titles ascend. Equal entries
    // must give false both ways, as the sort requires, and then keep their order in docs().
    const auto before = [this, order](qsizetype a, qsizetype b) {
        const CanvaDoc &left = m_docs[a];
        const CanvaDoc &right = m_docs[b];
        switch (order) {
        case CanvaSort::Modified:
            return left.updatedAt > right.updatedAt;
        case CanvaSort::Created:
            return left.createdAt > right.createdAt;
        case CanvaSort::Title:
            return Collation::localizedStandardLess(left.title, right.title);
        }
        return false;
    };
    std::stable_sort(indexes.begin(), indexes.end(), before);
    return indexes;
}

// Returns copies, which stay valid when the library changes later.
QList<CanvaDoc> CanvaLibrary::sorted(CanvaSort order) const
{
    QList<CanvaDoc> docs;
    const QList<qsizetype> indexes = sortedIndexes(order);
    docs.reserve(indexes.size());
    for (qsizetype index : indexes)
        docs.append(m_docs[index]);
    return docs;
}
