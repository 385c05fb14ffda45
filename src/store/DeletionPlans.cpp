#include "store/DeletionPlans.h"

#include "store/FolderTree.h"

namespace {

QSet<QUuid> subtree(const QList<Folder> &folders, const QUuid &id)
{
    QSet<QUuid> ids = FolderTree::descendants(folders, id);
    ids.insert(id);
    return ids;
}

QList<Folder> without(const QList<Folder> &folders, const QSet<QUuid> &deleted)
{
    QList<Folder> kept;
    for (const Folder &folder : folders) {
        if (!deleted.contains(folder.id))
            kept.append(folder);
    }
    return kept;
}

bool isIn(const std::optional<QUuid> &folderID, const QSet<QUuid> &ids)
{
    return folderID && ids.contains(*folderID);
}

} // namespace

std::optional<FolderRemoval> FolderDeletion::movingNotesUp(const QList<Folder> &folders,
                                                           const QList<Note> &notes,
                                                           const QUuid &id)
{
    const std::optional<Folder> folder = FolderTree::find(folders, id);
    if (!folder)
        return std::nullopt;
    FolderRemoval removal;
    removal.deleted = subtree(folders, id);
    removal.parentID = folder->parentID;
    removal.notes = notes;
    for (Note &note : removal.notes) {
        if (isIn(note.folderID, removal.deleted)) {
            note.folderID = folder->parentID;
            note.sectionID.reset();
        }
    }
    removal.folders = without(folders, removal.deleted);
    return removal;
}

std::optional<FolderRemoval> FolderDeletion::keeping(const QList<Folder> &folders,
                                                     const QList<Note> &notes, const QUuid &id,
                                                     const QSet<QUuid> &keep,
                                                     const std::optional<QUuid> &to,
                                                     const QDateTime &now)
{
    FolderRemoval removal;
    removal.deleted = subtree(folders, id);
    if (isIn(to, removal.deleted))
        return std::nullopt;

    std::optional<QString> destinationTag;
    if (to) {
        if (const std::optional<Folder> destination = FolderTree::find(folders, *to))
            destinationTag = destination->defaultTag;
    }
    for (const Note &note : notes) {
        if (!isIn(note.folderID, removal.deleted)) {
            removal.notes.append(note);
        } else if (keep.contains(note.id)) {
            Note kept = note;
            kept.folderID = to;
            kept.sectionID.reset();
            if (destinationTag && !kept.tags.contains(*destinationTag))
                kept.tags.append(*destinationTag);
            removal.notes.append(kept);
        } else {
            Note trashed = note;
            trashed.setDeletedAt(now);
            trashed.folderID.reset();
            trashed.sectionID.reset();
            removal.trashed.append(trashed);
        }
    }
    if (const std::optional<Folder> folder = FolderTree::find(folders, id))
        removal.parentID = folder->parentID;
    removal.folders = without(folders, removal.deleted);
    return removal;
}

SectionRemoval SectionDeletion::plan(const QList<Folder> &folders, const QList<Notebook> &sections,
                                     const QUuid &sectionID,
                                     const QHash<QUuid, std::optional<QUuid>> &plan)
{
    const auto sectionExists = [&](const QUuid &id) {
        return std::any_of(sections.begin(), sections.end(),
                           [&](const Notebook &section) { return section.id == id; });
    };
    SectionRemoval removal;
    for (const Folder &folder : folders) {
        if (folder.parentID || folder.sectionID != sectionID)
            continue;
        const std::optional<QUuid> target = plan.value(folder.id);
        if (target && *target != sectionID && sectionExists(*target)) {
            removal.moves.append({folder.id, *target});
        } else {
            removal.deleted.unite(subtree(folders, folder.id));
        }
    }
    return removal;
}

QList<Note> SectionDeletion::notesAfter(QList<Note> notes, const QSet<QUuid> &deleted,
                                        const QUuid &sectionID, const std::optional<QUuid> &looseTo)
{
    for (Note &note : notes) {
        if (isIn(note.folderID, deleted)) {
            note.folderID.reset();
            note.sectionID.reset();
        } else if (!note.folderID && note.sectionID == sectionID) {
            note.sectionID = looseTo;
        }
    }
    return notes;
}
