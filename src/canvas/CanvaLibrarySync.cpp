// The drawing files as a folder shared with other computers: writes that
// never replace a newer file, and taking in what the other computers
// changed: newer drawing files merged into the drawings in memory, new files
// listed, files removed elsewhere dropped, and the versions that lost kept
// apart.

#include "canvas/CanvaLibrary.h"

#include "canvas/CanvaFile.h"
#include "canvas/CanvaMerge.h"
#include "model/Models.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocale>

namespace {

QString syncText(const char *text)
{
    return QCoreApplication::translate("CanvaLibrary", text);
}

// The id of the copy that keeps a version of a drawing, the same wherever
// that version is kept, so that two computers keeping it make one drawing.
QUuid conflictCopyID(const CanvaDoc &version)
{
    QByteArray content = LibraryJson::uuidText(version.id).toUtf8();
    content += QByteArray::number(version.updatedAt.toSecsSinceEpoch());
    content += QByteArray::number(quint64(qHash(version.title, 0)));
    for (const CanvaElement &element : version.elements)
        content += QByteArray::number(quint64(CanvaMerge::formOf(element)));
    return QUuid::createUuidV5(version.id, content);
}

} // namespace

bool CanvaLibrary::write(const QUuid &id)
{
    qsizetype index = indexOf(id);
    if (index < 0)
        return true;
    QString error;
    WriteOutcome outcome = WriteOutcome::FileChanged;
    // A file that changes again while it is taken in is taken in again, a
    // few times at most.
    for (int attempt = 0; attempt < 3 && outcome == WriteOutcome::FileChanged; ++attempt) {
        const QString &path = m_files[index];
        const std::optional<FileStamp> now = FileStamp::of(path);
        // A link put in the drawing's place is replaced, never followed.
        if (now && !m_history.isAsKnown(path, now) && !QFileInfo(path).isSymLink()) {
            if (!takeInFile(index)) {
                error = syncText("al suo posto c'è una versione più recente che non si può "
                                 "leggere");
                outcome = WriteOutcome::Failed;
                break;
            }
            index = indexOf(id);
            if (index < 0)
                return true;
        }
        outcome = writeOnce(index, &error);
    }
    if (outcome == WriteOutcome::Written) {
        m_failed.remove(id);
        cancel(id); // a write the taking in asked for is done
        return true;
    }
    if (outcome == WriteOutcome::FileChanged)
        error = syncText("il file cambia di continuo");
    const QString &path = m_files[index];
    m_failed.insert(id, error);
    qWarning().noquote() << QStringLiteral("Plumora: disegno non salvato %1 (%2)").arg(path, error);
    report(syncText("Non riesco a salvare il disegno «%1»: %2").arg(m_docs[index].title, error));
    return false;
}

CanvaLibrary::WriteOutcome CanvaLibrary::writeOnce(qsizetype index, QString *error)
{
    const CanvaDoc &doc = m_docs[index];
    const QString path = m_files[index];
    const std::optional<QByteArray> bytes = CanvaFile::encode(doc, error);
    if (!bytes) {
        *error = syncText("contiene un numero non valido");
        return WriteOutcome::Failed;
    }
    if (m_unreadable.contains(path)) {
        *error = syncText("al suo posto c'è un file che non si può leggere");
        return WriteOutcome::Failed;
    }
    QDir().mkpath(m_folder);
    // Never in place of a file that came meanwhile.
    const std::optional<FileStamp> expected = FileStamp::of(path);
    bool changed = false;
    FileAccess::ReplaceGuard guard;
    guard.mayReplace = [&path, &expected, &changed] {
        changed = FileStamp::of(path) != expected;
        return !changed;
    };
    quint64 inode = 0;
    if (!FileAccess::writeAtomically(path, *bytes, guard, error, &inode))
        return changed ? WriteOutcome::FileChanged : WriteOutcome::Failed;
    // A file that took its place right away is not taken for this one.
    std::optional<FileStamp> stamp = FileStamp::of(path);
    if (stamp && stamp->inode != inode)
        stamp.reset();
    m_history.record(path, stamp, doc);
    return WriteOutcome::Written;
}

void CanvaLibrary::watchFolder()
{
    const QStringList watched = m_watcher->directories();
    if (watched.contains(m_folder))
        return;
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    m_watcher->addPath(m_folder);
}

qsizetype CanvaLibrary::indexOfFile(const QString &path) const
{
    return m_files.indexOf(path);
}

void CanvaLibrary::takeInChanges()
{
    m_changeTimer->stop();
    // A folder that is not there (a disk not mounted) says nothing of the
    // drawings: they are neither dropped nor written into its place.
    if (!QFileInfo(m_folder).isDir())
        return;
    watchFolder();
    const QFileInfoList entries =
            QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    QSet<QString> present;
    for (const QFileInfo &entry : entries) {
        if (entry.suffix() != QLatin1String("json"))
            continue;
        const QString path = entry.absoluteFilePath();
        present.insert(path);
        if (m_reading.contains(path))
            continue;
        const std::optional<FileStamp> stamp = FileStamp::of(path);
        if (m_history.isAsKnown(path, stamp))
            continue;
        if (entry.size() > backgroundReadBytes) {
            // Too large to read here; one too large for any reading is left
            // as the next full reading tells it.
            if (entry.size() <= maxFileBytes) {
                m_reading.insert(path);
                readInBackground(path);
                Q_EMIT readingChanged();
            }
            continue;
        }
        const ReadResult read = readDrawing(path);
        if (read.doc) {
            takeIn(path, *read.doc, read.stamp);
        } else {
            // Perhaps still being written: read again when it changes.
            m_unreadable.insert(path);
            m_history.recordUnread(path, read.stamp);
        }
    }
    for (qsizetype index = m_files.size() - 1; index >= 0; --index) {
        if (!present.contains(m_files[index]) && m_history.knows(m_files[index]))
            fileGone(index);
    }
    tellNotices();
}

void CanvaLibrary::takeIn(const QString &path, const CanvaDoc &doc,
                          const std::optional<FileStamp> &stamp)
{
    m_unreadable.remove(path);
    const qsizetype index = indexOfFile(path);
    if (index >= 0) {
        mergeIn(index, doc, stamp);
        return;
    }
    m_history.record(path, stamp, doc);
    CanvaDoc added = doc;
    // A second file holding a drawing already listed is a drawing of its
    // own, under an id its name fixes.
    if (indexOf(added.id) >= 0)
        added.id = QUuid::createUuidV5(added.id, QFileInfo(path).fileName());
    if (indexOf(added.id) >= 0)
        return;
    m_docs.append(added);
    m_files.append(path);
    Q_EMIT docInserted(m_docs.size() - 1);
    Q_EMIT docsChanged();
}

void CanvaLibrary::mergeIn(qsizetype index, const CanvaDoc &theirs,
                           const std::optional<FileStamp> &stamp)
{
    const QString path = m_files[index];
    const CanvaDoc ours = m_docs[index];
    const CanvaVersion *base = m_history.baseFor(path, theirs);
    CanvaMerge::Result merged = CanvaMerge::merge(base, ours, theirs);
    // The file holds theirs now, whatever comes of the merge.
    m_history.record(path, stamp, theirs);
    merged.doc.id = ours.id;
    if (merged.conflict)
        keepConflictCopy(merged.oursLost ? ours : theirs);
    if (!(merged.doc == ours)) {
        m_docs[index] = merged.doc;
        Q_EMIT docChanged(ours.id);
        Q_EMIT docsChanged();
    }
    // The file gets what it lacks of ours; a change of the view alone is
    // not worth a write that would come back to the other computer.
    if (!CanvaMerge::sameContent(merged.doc, theirs))
        schedule(ours.id);
}

bool CanvaLibrary::takeInFile(qsizetype index)
{
    const QString path = m_files[index];
    const ReadResult read = readDrawing(path);
    if (!read.doc) {
        m_unreadable.insert(path);
        m_history.recordUnread(path, read.stamp);
        return false;
    }
    m_unreadable.remove(path);
    mergeIn(index, *read.doc, read.stamp);
    return true;
}

void CanvaLibrary::fileGone(qsizetype index)
{
    const CanvaDoc &doc = m_docs[index];
    const QString path = m_files[index];
    // Changes made here that the file never held are written again: they
    // bring the drawing back rather than go with it.
    if (isWritePending(doc.id) || !m_history.holdsLastKnown(path, doc)) {
        m_history.forget(path);
        schedule(doc.id);
        return;
    }
    const QUuid id = doc.id;
    m_history.forget(path);
    m_unreadable.remove(path);
    m_docs.removeAt(index);
    m_files.removeAt(index);
    if (indexOf(id) >= 0) {
        Q_EMIT docsReset();
        Q_EMIT docsChanged();
        return;
    }
    Q_EMIT docRemoved(id);
    Q_EMIT docsChanged();
    if (m_openID == id)
        setOpenID(std::nullopt);
}

void CanvaLibrary::keepConflictCopy(const CanvaDoc &version)
{
    CanvaDoc copy = version;
    copy.id = conflictCopyID(version);
    const QString date =
            QLocale(QLocale::Italian, QLocale::Italy)
                    .toString(version.updatedAt.toLocalTime(), QStringLiteral("d MMMM yyyy HH:mm"));
    copy.title = syncText("%1 (conflitto, %2)").arg(version.title, date);
    // The same on every computer that keeps it, so their files agree.
    copy.createdAt = version.updatedAt;
    if (indexOf(copy.id) >= 0)
        return;
    m_notices.append(syncText("«%1» è stato cambiato anche su un altro computer, in parte negli "
                              "stessi punti: lì resta la modifica più recente, e l'altra versione "
                              "del disegno è in «%2».")
                             .arg(version.title, copy.title));
    append(copy);
    write(copy.id);
}

void CanvaLibrary::tellNotices()
{
    if (m_notices.isEmpty())
        return;
    const QStringList notices = std::exchange(m_notices, {});
    if (notices.size() == 1)
        report(notices.constFirst());
    else
        report(syncText("Dagli altri computer:") + QStringLiteral("\n• ")
               + notices.join(QStringLiteral("\n• ")));
}
