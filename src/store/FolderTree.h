#pragma once

#include "model/Identifiers.h"
#include "model/Models.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

// One entry of a flattened folder tree: depth 0 is the first level shown.
struct FlatFolder
{
    Folder folder;
    int depth = 0;

    bool operator==(const FlatFolder &) const = default;
};

// Read-only questions about the flat folder array, whose hierarchy lives
// only in each folder's parentID and the section of a tree in its root's
// sectionID. Every walk ends on any array: parent cycles and repeated ids
// make folders unreachable or visited once, never loop.
namespace FolderTree {

// Pinned first, then order ascending (none last), then name by the
// localized standard comparison. Used with a stable sort.
bool precedes(const Folder &a, const Folder &b);
QList<Folder> sorted(QList<Folder> folders);

// The first folder with the id, in array order.
std::optional<Folder> find(const QList<Folder> &folders, const QUuid &id);

// The folders whose parentID equals parent (nil: the roots), in folder order.
QList<Folder> children(const QList<Folder> &folders, const std::optional<QUuid> &parent);

// One node per child of parent, in folder order, each with its subtree;
// a leaf has no children list. An id is placed at most once per tree.
QList<FolderNode> tree(const QList<Folder> &folders, const std::optional<QUuid> &parent);
FolderNode nodeFor(const QList<Folder> &folders, const Folder &folder);

// The trees of a section's roots, and of the roots without section.
QList<FolderNode> sectionTree(const QList<Folder> &folders, const QUuid &sectionID);
QList<FolderNode> unsectionedTree(const QList<Folder> &folders);
// The trees of each section in turn, as sectionTree() builds each one,
// grouping the folders once for them all.
QList<FolderNode> sectionTrees(const QList<Folder> &folders, const QList<QUuid> &sectionIDs);
bool hasUnsectioned(const QList<Folder> &folders);

// Pre-order: every folder followed at once by its subtree, one deeper.
QList<FlatFolder> flatten(const QList<FolderNode> &nodes);

// The ids of every folder below the folder, at any depth; the folder itself
// only when a cycle leads back to it.
QSet<QUuid> descendants(const QList<Folder> &folders, const QUuid &id);

// The effective section of every folder that has one: the stored section of
// the folder where the climb up the parents stops (a root, a missing parent
// or the hundredth step).
QHash<QUuid, QUuid> sectionMap(const QList<Folder> &folders);

// Live notes in the folder and every folder below it.
int noteCountDeep(const QList<Folder> &folders, const QList<Note> &notes, const QUuid &id);

} // namespace FolderTree
