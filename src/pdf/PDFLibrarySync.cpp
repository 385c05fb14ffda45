// The PDF folder as a folder shared with other computers: an index changed
// elsewhere merged in, documents whose files were replaced shown anew, and a
// sync tool's conflict copies of the index and of the PDFs merged into the
// files they copy and removed.

#include "pdf/PDFLibrary.h"

#include "pdf/PDFAnnotationFile.h"
#include "pdf/PDFDocuments.h"
#include "pdf/PDFIndex.h"
#include "pdf/PDFReaderDocument.h"
#include "platform/Clock.h"
#include "platform/FolderWatch.h"
#include "platform/SyncConflictNames.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// The PDF a file name stands for: "<id>.pdf".
QUuid idOfFile(const QString &name)
{
    if (!name.endsWith(QLatin1String(".pdf")))
        return {};
    return QUuid(name.chopped(4));
}

// What this computer lists, with what only the copy lists added after it
// (when its file is here: one deleted elsewhere stays deleted), and the
// later opening of each document both list.
QList<PDFItem> unitedWith(QList<PDFItem> ours, const QList<PDFItem> &copy,
                          const std::function<bool(const QUuid &)> &fileThere, int *added)
{
    QHash<QUuid, qsizetype> rows;
    for (qsizetype row = 0; row < ours.size(); ++row)
        rows.insert(ours[row].id, row);
    for (const PDFItem &item : copy) {
        const auto row = rows.constFind(item.id);
        if (row == rows.cend()) {
            if (!fileThere(item.id))
                continue;
            rows.insert(item.id, ours.size());
            ours.append(item);
            ++*added;
        } else if (item.openedAt > ours[*row].openedAt) {
            ours[*row].openedAt = item.openedAt;
        }
    }
    return ours;
}

} // namespace

void PDFLibrary::takeInChanges()
{
    // A folder that is not there (a disk not mounted) says nothing of the
    // documents: none is dropped.
    const std::optional<QFileInfoList> entries = m_folderWatch->look(m_folder);
    if (!entries)
        return;
    QList<QFileInfo> copies;
    for (const QFileInfo &entry : *entries) {
        if (SyncConflictNames::originalIn(m_folder, entry.fileName()))
            copies.append(entry);
    }
    // The oldest first, as the sync tool made them.
    std::stable_sort(copies.begin(), copies.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });

    takeInIndexChange();
    QStringList notices;
    int pdfCopies = 0;
    QStringList titles;
    for (const QFileInfo &copy : std::as_const(copies)) {
        const QString original = *SyncConflictNames::originalIn(m_folder, copy.fileName());
        const QString path = copy.absoluteFilePath();
        if (original == QLatin1String(PDFIndex::fileName)) {
            if (takeInIndexCopy(path))
                notices.append(tr("L'elenco dei PDF era stato cambiato su due computer insieme: "
                                  "la copia in conflitto che il programma di sincronizzazione ne "
                                  "aveva fatto (%1) è stata unita all'elenco e tolta dalla "
                                  "cartella PDF.")
                                       .arg(copy.fileName()));
            continue;
        }
        const QUuid id = idOfFile(original);
        if (id.isNull() || !takeInPDFCopy(path, id))
            continue;
        ++pdfCopies;
        const std::optional<PDFItem> listed = item(id);
        titles.append(QStringLiteral("«%1»").arg(listed ? listed->title : original));
    }
    if (pdfCopies > 0) {
        titles.removeDuplicates();
        const QString names = titles.join(QStringLiteral(", "));
        notices.append(titles.size() == 1
                               ? tr("Il PDF %1 era stato annotato su due computer insieme: le "
                                    "annotazioni della copia in conflitto che il programma di "
                                    "sincronizzazione ne aveva fatto sono state unite al PDF, e "
                                    "la copia è stata tolta dalla cartella PDF.")
                                         .arg(names)
                               : tr("I PDF %1 erano stati annotati su due computer insieme: le "
                                    "annotazioni delle copie in conflitto che il programma di "
                                    "sincronizzazione ne aveva fatto sono state unite ai PDF, e "
                                    "le copie sono state tolte dalla cartella PDF.")
                                         .arg(names));
    }
    refreshAvailability();
    if (m_documents) {
        for (const PDFItem &listed : std::as_const(m_items)) {
            if (PDFReaderDocument *document = m_documents->find(listed.id))
                document->takeInFileChange();
        }
    }
    tell(notices);
}

void PDFLibrary::takeInIndexChange()
{
    const QString path = indexPath();
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    if (!stamp || stamp == m_diskStamp || m_indexUnreadable)
        return;
    const std::optional<QByteArray> bytes = FileAccess::readAll(path);
    if (!bytes)
        return;
    const PDFIndexFile theirs = PDFIndex::decode(*bytes);
    // One not whole may still be arriving: it is judged at the next write.
    if (!theirs.complete())
        return;
    const QList<PDFItem> merged = PDFIndex::merge(m_base, m_items, theirs.items);
    apply(merged);
    m_base = theirs.items;
    m_diskStamp = stamp;
    if (merged != theirs.items)
        scheduleSave();
}

bool PDFLibrary::takeInIndexCopy(const QString &path)
{
    const std::optional<QByteArray> bytes = FileAccess::readAll(path);
    const PDFIndexFile copy = bytes ? PDFIndex::decode(*bytes) : PDFIndexFile{{}, 0, false};
    if (!copy.complete()) {
        qWarning().noquote()
                << QStringLiteral(
                           "Plumora: copia in conflitto dell'elenco dei PDF non leggibile %1")
                           .arg(path);
        return false;
    }
    int added = 0;
    const QList<PDFItem> united = unitedWith(
            m_items, copy.items, [this](const QUuid &id) { return QFileInfo::exists(url(id)); },
            &added);
    if (united != m_items) {
        apply(united);
        saveIndexNow();
        if (m_dirty)
            return false; // not written: the copy stays until it is
    }
    if (!QFile::remove(path)) {
        qWarning().noquote()
                << QStringLiteral("Plumora: copia in conflitto non tolta %1").arg(path);
        return false;
    }
    return true;
}

bool PDFLibrary::takeInPDFCopy(const QString &path, const QUuid &id)
{
    const QString original = url(id);
    if (!QFileInfo::exists(original)) {
        // The PDF it copies is gone from here: the copy takes its place.
        // QFile::rename never replaces a file that came meanwhile.
        QFile copy(path);
        if (!copy.rename(original)) {
            qWarning().noquote() << QStringLiteral(
                                            "Plumora: copia in conflitto non spostata %1 (%2)")
                                            .arg(path, copy.errorString());
            return false;
        }
        return true;
    }
    // What a reader has not written yet goes in first, and no write of its
    // runs while the copy is merged.
    PDFReaderDocument *document = m_documents ? m_documents->find(id) : nullptr;
    if (document)
        document->flush();
    int added = 0;
    QString error;
    const std::optional<QByteArray> bytes =
            PDFAnnotationFile::withAnnotationsOf(original, path, &added, &error);
    const bool merged =
            bytes && (added == 0 || PDFAnnotationFile::replace(original, *bytes, &error));
    if (!merged) {
        qWarning().noquote()
                << QStringLiteral("Plumora: copia in conflitto non unita %1 (%2)").arg(path, error);
        return false;
    }
    if (!QFile::remove(path)) {
        qWarning().noquote()
                << QStringLiteral("Plumora: copia in conflitto non tolta %1").arg(path);
        return false;
    }
    if (document)
        document->takeInFileChange();
    return true;
}

void PDFLibrary::tell(const QStringList &notices)
{
    if (notices.isEmpty())
        return;
    m_recoveryMessage = notices.join(QLatin1Char('\n'));
    Q_EMIT recoveryMessageChanged();
}
