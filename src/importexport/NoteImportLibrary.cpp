// Putting imported notes into the library through the store.

#include "importexport/NoteImport.h"

#include "model/Counts.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace {

QString importTr(const char *text)
{
    return QCoreApplication::translate("NoteImport", text);
}

// Whole seconds since 1970, rounded down as the library file keeps dates, so
// that a note read back from the file keeps its key.
qint64 wholeSeconds(const QDateTime &date)
{
    const qint64 ms = date.toMSecsSinceEpoch();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// The key that tells an imported note from a live one: the display title and
// the creation second. Both sides use the display title, so untitled notes
// match as well.
QString importKey(const Note &note)
{
    return note.displayTitle() + u'|' + QString::number(wholeSeconds(note.createdAt));
}

// A note whose source gave no creation date got the time of its import, which
// the next import cannot repeat: it is told by its display title and text.
QString contentKey(const Note &note)
{
    return note.displayTitle() + QChar(0x1F) + note.body();
}

// The section the import goes to, found by its name in capitals; a new one
// is appended to sections when none matches.
QUuid targetSection(QList<Notebook> &sections, const QString &name, const QDateTime &now)
{
    const QString wanted = name.toUpper();
    for (const Notebook &section : std::as_const(sections)) {
        if (section.name.toUpper() == wanted)
            return section.id;
    }
    std::optional<qint64> largest;
    for (const Notebook &section : std::as_const(sections)) {
        if (section.order)
            largest = std::max(largest.value_or(*section.order), *section.order);
    }
    Notebook section;
    section.name = wanted;
    section.color = 3;
    section.createdAt = now;
    section.order = largest ? *largest + 1 : int(sections.size()) + 1;
    sections.append(section);
    return section.id;
}

} // namespace

namespace NoteImport {

ImportCount importNotes(Store &store, const QList<ImportedNote> &imported,
                        const QString &sectionName, const QDateTime &now)
{
    QSet<QString> known;
    QSet<QString> knownContent;
    known.reserve(store.notes().size());
    for (const Note &note : store.notes()) {
        known.insert(importKey(note));
        knownContent.insert(contentKey(note));
    }

    // The notes as the library will hold them, still without a folder. The
    // set of keys is not extended: notes of one import that share a key with
    // each other but with no live note are all kept.
    QList<std::pair<Note, QString>> fresh;
    for (const ImportedNote &source : imported) {
        Note note;
        note.title = source.title;
        note.setBody(source.body);
        note.createdAt = source.created;
        note.updatedAt = source.modified;
        // A note without title and text would be dropped by the library the
        // next time it is read, and come back at every import.
        if (note.isBlank()
            || (source.undated ? knownContent.contains(contentKey(note))
                               : known.contains(importKey(note))))
            continue;
        const QString folder = source.folder.value_or(QString());
        fresh.append({note, folder.isEmpty() ? importTr("Varie") : folder});
    }
    if (fresh.isEmpty())
        return {};

    QList<Notebook> sections = store.sections();
    const qsizetype sectionCount = sections.size();
    const QUuid sectionID = targetSection(sections, sectionName, now);
    if (sections.size() != sectionCount)
        store.setSections(sections);

    // The section's top-level folders by name; of two with one name the
    // later one is used.
    QHash<QString, QUuid> folderMap;
    for (const Folder &folder : store.folders()) {
        if (folder.sectionID == sectionID && !folder.parentID)
            folderMap.insert(folder.name, folder.id);
    }
    QList<Folder> created;
    QList<Note> notes = store.notes();
    notes.reserve(notes.size() + fresh.size());
    for (auto &[note, folderName] : fresh) {
        auto found = folderMap.constFind(folderName);
        if (found == folderMap.cend()) {
            const int n = int(folderMap.size());
            Folder folder;
            folder.name = folderName;
            folder.createdAt = now;
            folder.sectionID = sectionID;
            folder.color = n % 10;
            folder.order = n;
            created.append(folder);
            found = folderMap.insert(folderName, folder.id);
        }
        note.folderID = *found;
        notes.append(note);
    }
    if (!created.isEmpty())
        store.setFolders(store.folders() + created);
    store.setNotes(std::move(notes));
    return {int(fresh.size()), int(created.size())};
}

QString resultText(qsizetype found, ImportCount count)
{
    if (found == 0)
        return importTr("In Note non c'è nessuna nota da importare.");
    if (count.notes == 0)
        return importTr("Erano già state importate tutte: nessuna nota nuova.");
    // The participle agrees with the notes; no folder made leaves the
    // folders out.
    const QString notes = Counts::notes(count.notes);
    if (count.folders == 0) {
        return (count.notes == 1 ? importTr("Importata %1, nella sezione “Note di Apple”.")
                                 : importTr("Importate %1, nella sezione “Note di Apple”."))
                .arg(notes);
    }
    return (count.notes == 1 ? importTr("Importata %1 in %2, nella sezione “Note di Apple”.")
                             : importTr("Importate %1 in %2, nella sezione “Note di Apple”."))
            .arg(notes, Counts::folders(count.folders));
}

} // namespace NoteImport
