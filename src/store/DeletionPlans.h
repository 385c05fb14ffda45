#pragma once

#include "model/Models.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

// What deleting a folder subtree does to the arrays: the store assigns the
// results. A subtree is the folder and every folder below it.
struct FolderRemoval
{
    QSet<QUuid> deleted; // ids of the subtree
    std::optional<QUuid> parentID; // of the deleted folder, read before removal
    QList<Note> notes; // the live notes afterwards, in their order
    QList<Note> trashed; // to append to the trash, in their former order
    QList<Folder> folders; // the folders left, in their order
};

namespace FolderDeletion {

// The subtree's notes move to the deleted folder's parent (the Inbox for a
// root) and lose their section; nothing is trashed. Nothing when no folder
// has the id.
std::optional<FolderRemoval> movingNotesUp(const QList<Folder> &folders, const QList<Note> &notes,
                                           const QUuid &id);

// The kept notes of the subtree go to `to` (nil: the Inbox) without section,
// taking the destination's default tag; the others go to the trash, stamped
// deleted at `now`, without folder and section. Runs even when no folder has
// the id; nothing when `to` lies in the subtree.
std::optional<FolderRemoval> keeping(const QList<Folder> &folders, const QList<Note> &notes,
                                     const QUuid &id, const QSet<QUuid> &keep,
                                     const std::optional<QUuid> &to, const QDateTime &now);

} // namespace FolderDeletion

// What deleting a section does: which root folders move to which section,
// and which folders go.
struct SectionRemoval
{
    QList<QPair<QUuid, QUuid>> moves; // root folder id, destination section id
    QSet<QUuid> deleted;
};

namespace SectionDeletion {

// Walks the section's root folders in stored order: a plan entry naming an
// existing section other than the deleted one moves the folder there; every
// other root is deleted with its subtree.
SectionRemoval plan(const QList<Folder> &folders, const QList<Notebook> &sections,
                    const QUuid &sectionID, const QHash<QUuid, std::optional<QUuid>> &plan);

// Notes of deleted folders go to the Inbox; loose notes of the section go to
// looseTo. No update time changes.
QList<Note> notesAfter(QList<Note> notes, const QSet<QUuid> &deleted, const QUuid &sectionID,
                       const std::optional<QUuid> &looseTo);

} // namespace SectionDeletion
