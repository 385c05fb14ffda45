// The drawing files as a folder shared with other computers: writes that
// never replace a newer file, and taking in what the other computers
// changed: newer drawing files merged into the drawings in memory, new files
// listed, files removed elsewhere dropped, and the versions that lost kept
// apart.

#include "canvas/CanvaLibrary.h"

#include "canvas/CanvaFile.h"
#include "canvas/CanvaMerge.h"
#include "model/Models.h"
#include "model/ReadErrorText.h"
#include "platform/Clock.h"
#include "platform/FolderWatch.h"
#include "platform/SyncConflictNames.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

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

qsizetype CanvaLibrary::indexOfFile(const QString &path) const
{
    return m_files.indexOf(path);
}

void CanvaLibrary::takeInChanges()
{
    // A folder that is not there (a disk not mounted) says nothing of the
    // drawings: they are neither dropped nor written into its place.
    const std::optional<QFileInfoList> found = m_folderWatch->look(m_folder);
    if (!found)
        return;
    const QFileInfoList &entries = *found;
    const QHash<QString, QString> copies = conflictCopies(entries);
    QSet<QString> present;
    QSet<QString> copied; // the files the copies were made of
    for (const QString &original : copies)
        copied.insert(QDir(m_folder).filePath(original));
    for (const QFileInfo &entry : entries) {
        if (entry.suffix() != QLatin1String("json"))
            continue;
        const QString path = entry.absoluteFilePath();
        if (copies.contains(path))
            continue;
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
    // A file whose conflict copy just came may be in the middle of being
    // replaced by the sync tool: it is judged at the next reading.
    for (qsizetype index = m_files.size() - 1; index >= 0; --index) {
        const QString &path = m_files[index];
        if (!present.contains(path) && !copied.contains(path) && m_history.knows(path))
            fileGone(index);
    }
    takeInConflictCopies(copies);
    tellNotices();
}

QHash<QString, QString> CanvaLibrary::conflictCopies(const QFileInfoList &files) const
{
    QHash<QString, QString> copies;
    for (const QFileInfo &file : files) {
        if (file.suffix() != QLatin1String("json"))
            continue;
        const std::optional<QString> original =
                SyncConflictNames::originalIn(m_folder, file.fileName());
        if (original && original->endsWith(QLatin1String(".json")))
            copies.insert(file.absoluteFilePath(), *original);
    }
    return copies;
}

void CanvaLibrary::takeInConflictCopies(const QHash<QString, QString> &copies)
{
    // The oldest first, as the sync tool made them.
    QStringList paths = copies.keys();
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).lastModified() < QFileInfo(b).lastModified();
    });
    for (const QString &path : std::as_const(paths))
        takeInConflictCopy(path, copies.value(path));
}

bool CanvaLibrary::takeInConflictCopy(const QString &path, const QString &originalName)
{
    // One too large to read here is read at a full reading, as drawings are.
    if (QFileInfo(path).size() > backgroundReadBytes || m_reading.contains(path))
        return false;
    const ReadResult read = readDrawing(path);
    if (!read.doc) {
        // Perhaps still arriving: read again at the next change.
        qWarning().noquote() << QStringLiteral("Plumora: copia in conflitto non leggibile %1 (%2)")
                                        .arg(path, ReadErrorText::inItalian(read.error));
        return false;
    }
    const CanvaDoc &copy = *read.doc;
    const QString original = QDir(m_folder).filePath(originalName);
    qsizetype index = indexOfFile(original);
    if (index < 0 && !QFileInfo::exists(original))
        index = indexOf(copy.id);
    if (index < 0 && QFileInfo::exists(original))
        return false; // its drawing is still being read
    QString title = copy.title;
    if (index < 0) {
        // The drawing it copies is gone from here: the copy takes its place.
        m_docs.append(copy);
        m_files.append(original);
        Q_EMIT docInserted(m_docs.size() - 1);
        Q_EMIT docsChanged();
        if (!write(copy.id))
            return false;
    } else {
        const CanvaDoc ours = m_docs[index];
        const QString file = m_files[index];
        CanvaMerge::Result merged = CanvaMerge::merge(
                m_history.baseFor(file, copy, CanvaMerge::Lineage::MadeApart), ours, copy);
        merged.doc.id = ours.id;
        title = merged.doc.title;
        if (merged.conflict)
            keepConflictCopy(merged.oursLost ? ours : copy);
        if (!(merged.doc == ours)) {
            index = indexOf(ours.id);
            m_docs[index] = merged.doc;
            Q_EMIT docChanged(ours.id);
            Q_EMIT docsChanged();
        }
        // Its file gets what the copy added before the copy goes.
        if (!m_history.holdsLastKnown(file, merged.doc) && !write(ours.id))
            return false;
    }
    if (!QFile::remove(path)) {
        qWarning().noquote()
                << QStringLiteral("Plumora: copia in conflitto non tolta %1").arg(path);
        return false;
    }
    m_notices.append(syncText("Il disegno «%1» era stato cambiato su due computer insieme: la "
                              "copia in conflitto che il programma di sincronizzazione ne aveva "
                              "fatto (%2) è stata unita al disegno e tolta dalla cartella Canva.")
                             .arg(title, QFileInfo(path).fileName()));
    return true;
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
    const CanvaVersion *base =
            m_history.baseFor(path, theirs, CanvaMerge::Lineage::ReplacedTheFile);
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
    QString text = notices.size() == 1 ? notices.constFirst()
                                       : syncText("Dagli altri computer:") + QStringLiteral("\n• ")
                                                 + notices.join(QStringLiteral("\n• "));
    // After what is shown already, which stays until it is closed.
    if (m_message)
        text = *m_message + QStringLiteral("\n\n") + text;
    show(text);
}
