#include "store/FolderTree.h"

#include "store/Collation.h"
#include "store/NoteSearch.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int maxClimbSteps = 100;

qint64 orderKey(const Folder &folder)
{
    return folder.order ? qint64(*folder.order) : std::numeric_limits<qint64>::max();
}

std::optional<QList<FolderNode>> childList(QList<FolderNode> nodes)
{
    if (nodes.isEmpty())
        return std::nullopt;
    return nodes;
}

// Builds subtrees while remembering every id placed so far, so a folder
// graph with repeated ids cannot lead the recursion round in a circle. The
// folders are grouped by parent once, so a tree of n folders takes n steps
// rather than n scans of the array; a folder's children are sorted as the
// tree reaches it, so a tree of one section sorts none of the others.
class TreeBuilder
{
public:
    explicit TreeBuilder(const QList<Folder> &folders)
    {
        for (const Folder &folder : folders) {
            if (folder.parentID)
                m_children[*folder.parentID].append(folder);
        }
    }

    QList<FolderNode> nodes(const QList<Folder> &siblings)
    {
        QList<FolderNode> result;
        for (const Folder &folder : siblings) {
            if (m_placed.contains(folder.id))
                continue;
            result.append(node(folder));
        }
        return result;
    }

    // The next tree may place again the ids placed so far.
    void startTree() { m_placed.clear(); }

    FolderNode node(const Folder &folder)
    {
        m_placed.insert(folder.id);
        return FolderNode{folder,
                          childList(nodes(FolderTree::sorted(m_children.value(folder.id))))};
    }

private:
    QHash<QUuid, QList<Folder>> m_children;
    QSet<QUuid> m_placed;
};

QList<Folder> roots(const QList<Folder> &folders, const std::optional<QUuid> &sectionID)
{
    QList<Folder> result;
    for (const Folder &folder : folders) {
        if (!folder.parentID && folder.sectionID == sectionID)
            result.append(folder);
    }
    return FolderTree::sorted(result);
}

void appendFlat(const QList<FolderNode> &nodes, int depth, QList<FlatFolder> &result)
{
    for (const FolderNode &node : nodes) {
        result.append(FlatFolder{node.folder, depth});
        if (node.children)
            appendFlat(*node.children, depth + 1, result);
    }
}

} // namespace

bool FolderTree::precedes(const Folder &a, const Folder &b)
{
    if (a.pinned != b.pinned)
        return a.pinned;
    const qint64 orderA = orderKey(a);
    const qint64 orderB = orderKey(b);
    if (orderA != orderB)
        return orderA < orderB;
    return Collation::localizedStandardLess(a.name, b.name);
}

QList<Folder> FolderTree::sorted(QList<Folder> folders)
{
    std::stable_sort(folders.begin(), folders.end(), precedes);
    return folders;
}

std::optional<Folder> FolderTree::find(const QList<Folder> &folders, const QUuid &id)
{
    for (const Folder &folder : folders) {
        if (folder.id == id)
            return folder;
    }
    return std::nullopt;
}

QList<Folder> FolderTree::children(const QList<Folder> &folders, const std::optional<QUuid> &parent)
{
    QList<Folder> result;
    for (const Folder &folder : folders) {
        if (folder.parentID == parent)
            result.append(folder);
    }
    return sorted(result);
}

QList<FolderNode> FolderTree::tree(const QList<Folder> &folders, const std::optional<QUuid> &parent)
{
    return TreeBuilder(folders).nodes(children(folders, parent));
}

FolderNode FolderTree::nodeFor(const QList<Folder> &folders, const Folder &folder)
{
    return TreeBuilder(folders).node(folder);
}

QList<FolderNode> FolderTree::sectionTree(const QList<Folder> &folders, const QUuid &sectionID)
{
    return TreeBuilder(folders).nodes(roots(folders, sectionID));
}

QList<FolderNode> FolderTree::unsectionedTree(const QList<Folder> &folders)
{
    return TreeBuilder(folders).nodes(roots(folders, std::nullopt));
}

QList<FolderNode> FolderTree::sectionTrees(const QList<Folder> &folders,
                                           const QList<QUuid> &sectionIDs)
{
    TreeBuilder builder(folders);
    QList<FolderNode> result;
    for (const QUuid &sectionID : sectionIDs) {
        builder.startTree();
        result.append(builder.nodes(roots(folders, sectionID)));
    }
    return result;
}

bool FolderTree::hasUnsectioned(const QList<Folder> &folders)
{
    return std::any_of(folders.begin(), folders.end(),
                       [](const Folder &folder) { return !folder.parentID && !folder.sectionID; });
}

QList<FlatFolder> FolderTree::flatten(const QList<FolderNode> &nodes)
{
    QList<FlatFolder> result;
    appendFlat(nodes, 0, result);
    return result;
}

QSet<QUuid> FolderTree::descendants(const QList<Folder> &folders, const QUuid &id)
{
    QSet<QUuid> result;
    QList<QUuid> stack{id};
    while (!stack.isEmpty()) {
        const QUuid current = stack.takeLast();
        for (const Folder &folder : folders) {
            if (folder.parentID == current && !result.contains(folder.id)) {
                result.insert(folder.id);
                stack.append(folder.id);
            }
        }
    }
    return result;
}

QHash<QUuid, QUuid> FolderTree::sectionMap(const QList<Folder> &folders)
{
    QHash<QUuid, const Folder *> byID;
    byID.reserve(folders.size());
    for (const Folder &folder : folders)
        byID.insert(folder.id, &folder); // a repeated id: the later folder wins

    QHash<QUuid, QUuid> result;
    for (const Folder &folder : folders) {
        const Folder *top = &folder;
        for (int step = 0; step < maxClimbSteps && top->parentID; ++step) {
            const Folder *parent = byID.value(*top->parentID);
            if (!parent)
                break;
            top = parent;
        }
        if (top->sectionID)
            result.insert(folder.id, *top->sectionID);
    }
    return result;
}

int FolderTree::noteCountDeep(const QList<Folder> &folders, const QList<Note> &notes,
                              const QUuid &id)
{
    QSet<QUuid> ids = descendants(folders, id);
    ids.insert(id);
    return NoteSearch::countInFolders(notes, ids);
}
