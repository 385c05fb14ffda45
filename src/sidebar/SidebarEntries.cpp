/*
 * Turns the store's notes, folders and sections into the flat list of lines the sidebar shows.
 * SidebarCounts::of() gathers the numbers and SidebarOutline::of() the folder trees and their
 * colours; sidebarEntries() joins both with the fold state and reads nothing from the store
 * itself. After a change to a note, recount() can correct existing counts without a new pass over
 * the library, as long as the tag totals handed to it are kept from one call to the next.
 */
#include "sidebar/SidebarEntries.h"

#include "appearance/Theme.h"
#include "platform/InParts.h"
#include "store/Collation.h"
#include "store/FolderTree.h"
#include "store/Store.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace {

// The Italian text is the key, looked up under the context "SidebarView"; without a translation it
// comes back as it is.
QString text(const char *italian)
{
    return QCoreApplication::translate("SidebarView", italian);
}

SidebarEntry row(const SidebarItem &item, const QString &title, const QString &icon, int count,
                 const SidebarTint &tint)
{
    SidebarEntry entry;
    entry.kind = SidebarEntry::Kind::Row;
    entry.item = item;
    entry.title = title;
    entry.icon = icon;
    entry.count = count;
    entry.tint = tint;
    return entry;
}

SidebarEntry plain(SidebarEntry::Kind kind, const QUuid &id = {})
{
    SidebarEntry entry;
    entry.kind = kind;
    entry.id = id;
    return entry;
}

// Appends the folder rows of nodes, one level deeper than the ancestors in trail.
void appendTree(QList<SidebarEntry> &entries, const QList<FolderNode> &nodes,
                const QList<bool> &trail, const SidebarOutline &outline,
                const SidebarCounts &counts, const QSet<QUuid> &collapsed)
{
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const FolderNode &node = nodes.at(i);
        const Folder &folder = node.folder;
        SidebarEntry entry;
        entry.kind = SidebarEntry::Kind::Folder;
        entry.item = SidebarItem::folder(folder.id);
        entry.id = folder.id;
        entry.title = folder.name;
        entry.userText = true;
        entry.icon = QStringLiteral("folder.fill");
        // Only the notes directly in this folder: those of its subfolders are not added, even when
        // it is folded.
        entry.count = counts.folders.value(folder.id);
        entry.tint = SidebarTint::ofPastel(folder.color);
        entry.trail = trail;
        // One flag per level tells whether a sibling follows. The last root has the trail [false]
        // and depth 1; the first of its two children has [false, true] and depth 2.
        entry.trail.append(i + 1 < nodes.size());
        entry.depth = int(entry.trail.size());
        entry.hasKids = node.children && !node.children->isEmpty();
        entry.collapsed = collapsed.contains(folder.id);
        entry.pinned = folder.pinned;
        // No colour, or a folder missing from the outline, leaves the guide in the secondary tint.
        const std::optional<int> branch = outline.branchColors.value(folder.id);
        entry.guide = branch ? SidebarTint::ofPastel(branch) : SidebarTint::secondary();
        entries.append(entry);
        if (entry.hasKids && !entry.collapsed)
            appendTree(entries, *node.children, entry.trail, outline, counts, collapsed);
    }
}

} // namespace

QColor SidebarTint::resolve(const Palette &palette) const
{
    // Entries carry a kind and a value, and the colour is looked up only here, so the same entries
    // can be drawn with another palette.
    switch (kind) {
    case Kind::Accent:
        return palette.accent;
    case Kind::Secondary:
        return palette.secondary;
    case Kind::Rgb:
        return rgbColor(rgb);
    case Kind::Pastel:
        return palette.folderColor(pastel);
    case Kind::Tag:
        return palette.tagColor(tag);
    }
    return palette.accent;
}

// Names a line by what it stands for, not by its position or count, so it can be found again after
// the list is rebuilt. Rows differ by item kind and tag, "Nuova cartella" lines by section; the
// one outside every section has the bare "new/".
QString SidebarEntry::key() const
{
    switch (kind) {
    case Kind::Row:
        return item ? QStringLiteral("row/") + QString::number(int(item->kind)) + u'/' + item->tag
                    : QStringLiteral("row");
    case Kind::Trash:
        return QStringLiteral("trash");
    case Kind::SectionsTitle:
        return QStringLiteral("sections");
    case Kind::TagsTitle:
        return QStringLiteral("tags");
    case Kind::NoSectionHeader:
        return QStringLiteral("nosection");
    case Kind::SectionHeader:
        return QStringLiteral("section/") + LibraryJson::uuidText(id);
    case Kind::Folder:
        return QStringLiteral("folder/") + LibraryJson::uuidText(id);
    case Kind::NewFolder:
        return QStringLiteral("new/") + (id.isNull() ? QString() : LibraryJson::uuidText(id));
    }
    return {};
}

// These four kinds are the ones SidebarDrops::drop() has a case for; a kind added here needs one
// there too, or its drops return false.
bool SidebarEntry::takesDrops() const
{
    switch (kind) {
    case Kind::Row:
    case Kind::Folder:
    case Kind::SectionHeader:
    case Kind::NoSectionHeader:
        return true;
    default:
        return false;
    }
}

// Covers the same note fields as CountedNote::of(), so a note field added to the counts belongs in
// both. has_value() is hashed apart so that no folder and a null folder id differ. Unequal results
// prove a change; equal ones do not quite prove there was none, as hashes can collide.
size_t SidebarCounts::fingerprint(const Note &note)
{
    return qHashMulti(0, note.pinned, note.isInbox(), note.folderID.value_or(QUuid()),
                      note.folderID.has_value(), note.tags);
}

CountedNote CountedNote::of(const Note &note)
{
    return {note.pinned, note.isInbox(), note.folderID, note.tags};
}

// Adds a note with sign 1 or takes it out with -1. Totals that reach 0 are removed, because the
// keys of tagTotals serve as the list of existing tags. The members all, recent, trash and tags
// are not touched and stay the caller's concern.
bool SidebarCounts::count(const CountedNote &note, int sign, QHash<QString, int> &tagTotals)
{
    if (note.pinned)
        pinned += sign;
    if (note.inbox)
        inbox += sign;
    if (note.folderID) {
        const int now = folders.value(*note.folderID) + sign;
        if (now > 0)
            folders.insert(*note.folderID, now);
        else
            folders.remove(*note.folderID);
    }
    bool namesMoved = false;
    for (const QString &tag : note.tags) {
        const int before = tagTotals.value(tag);
        const int now = before + sign;
        if (now > 0)
            tagTotals.insert(tag, now);
        else
            tagTotals.remove(tag);
        // True once a tag appears or vanishes: going from 1 to 0 counts, from 2 to 1 does not.
        namesMoved = namesMoved || (before > 0) != (now > 0);
    }
    return namesMoved;
}

bool SidebarCounts::recount(const CountedNote &before, const CountedNote &after,
                            QHash<QString, int> &tagTotals)
{
    CountedNote out = before;
    CountedNote in = after;
    // An unchanged folder or tag list is left out of both passes. Otherwise a tag carried by this
    // note alone would go from 1 to 0 and back to 1, and be reported as a change of names. When
    // the lists differ, a tag kept in both can still cause that report.
    if (before.folderID == after.folderID)
        out.folderID = in.folderID = std::nullopt;
    if (before.tags == after.tags)
        out.tags = in.tags = {};
    // Both calls need to run, so their results are stored first: joined directly with ||, a true
    // from the first would skip the second.
    const bool gone = count(out, -1, tagTotals);
    const bool came = count(in, 1, tagTotals);
    return gone || came;
}

QList<TagInfo> SidebarCounts::orderedTags(const Store &store, const QHash<QString, int> &tagTotals)
{
    QStringList names = tagTotals.keys();
    std::sort(names.begin(), names.end(), Collation::localizedStandardLess);
    // Names the collation cannot tell apart keep the order in which the
    // library first carries them, which only the notes can tell.
    for (qsizetype i = 1; i < names.size(); ++i) {
        // In a sorted list, a name that is not less than its right neighbour is a tie, so
        // comparing neighbours is enough.
        if (!Collation::localizedStandardLess(names.at(i - 1), names.at(i)))
            return store.allTags();
    }
    QList<TagInfo> tags;
    tags.reserve(names.size());
    for (const QString &name : std::as_const(names))
        tags.append(TagInfo{name, tagTotals.value(name)});
    return tags;
}

// Both pointers may be null. tagTotals, when given, is taken as it is instead of counting tags, so
// it must match the store's notes; previous only lends its order of tag names.
SidebarCounts SidebarCounts::of(const Store &store, const SidebarCounts *previous,
                                const QHash<QString, int> *tagTotals)
{
    SidebarCounts counts;
    const QList<Note> &notes = store.notes();
    counts.all = int(notes.size());
    // A pass over a large library just read mostly waits for memory: it
    // runs in parts on several threads, each counting its notes apart.
    struct Part
    {
        int pinned = 0;
        int inbox = 0;
        QHash<QUuid, int> folders;
        QHash<QString, int> tags;
    };
    std::array<Part, 4> parts;
    // Each call writes only to the Part of its own index, so no lock is needed, but the notes must
    // not change meanwhile. The merge below relies on the parts being finished when this returns,
    // and on the result being the number used.
    const qsizetype used = inParts(notes.size(), 2048, qsizetype(parts.size()),
                                   [&](qsizetype index, qsizetype from, qsizetype to) {
                                       Part &part = parts[size_t(index)];
                                       for (qsizetype at = from; at < to; ++at) {
                                           const Note &note = notes.at(at);
                                           if (note.pinned)
                                               ++part.pinned;
                                           if (note.isInbox())
                                               ++part.inbox;
                                           if (note.folderID)
                                               ++part.folders[*note.folderID];
                                           if (!tagTotals) {
                                               for (const QString &tag : note.tags)
                                                   ++part.tags[tag];
                                           }
                                       }
                                   });
    // The first part becomes the base of the sums, so the loop starts at 1. With no notes it is
    // still all zeros.
    counts.pinned = parts[0].pinned;
    counts.inbox = parts[0].inbox;
    counts.folders = std::move(parts[0].folders);
    QHash<QString, int> counted = std::move(parts[0].tags);
    for (qsizetype index = 1; index < used; ++index) {
        const Part &part = parts[size_t(index)];
        counts.pinned += part.pinned;
        counts.inbox += part.inbox;
        for (auto it = part.folders.cbegin(); it != part.folders.cend(); ++it)
            counts.folders[it.key()] += it.value();
        for (auto it = part.tags.cbegin(); it != part.tags.cend(); ++it)
            counted[it.key()] += it.value();
    }
    const QHash<QString, int> &tags = tagTotals ? *tagTotals : counted;
    counts.recent = int(store.recentCount());
    counts.trash = int(store.trash().size());

    // The order of tag names is kept while no tag comes or goes: sorting them
    // by the language's rules is the costly part.
    bool sameNames = previous && previous->tags.size() == tags.size();
    // Equal sizes plus each old name found mean the same set. From {a, b} to {a, c} the sizes
    // agree, but b is missing, so the names are sorted anew.
    for (qsizetype i = 0; sameNames && i < previous->tags.size(); ++i)
        sameNames = tags.contains(previous->tags.at(i).name);
    if (sameNames) {
        counts.tags = previous->tags;
        for (TagInfo &tag : counts.tags)
            tag.count = tags.value(tag.name);
    } else {
        counts.tags = orderedTags(store, tags);
    }
    return counts;
}

namespace {

// The folder trees of every section at once: the folders are grouped by
// parent and by section in one pass and each group sorted in the store's
// folder order, the same trees the store's queries give one section at a
// time. A folder is placed once, so no parent cycle can loop.
class OutlineBuilder
{
public:
    explicit OutlineBuilder(const QList<Folder> &folders)
    {
        for (const Folder &folder : folders) {
            // The parent is looked at first: a folder with both a parent and a section is placed
            // under its parent, not among the section's roots.
            if (folder.parentID)
                m_children[*folder.parentID].append(folder);
            else if (folder.sectionID)
                m_sectionRoots[*folder.sectionID].append(folder);
            else
                m_looseRoots.append(folder);
        }
    }

    // m_placed lasts from one call to the next, so asking for the same section twice gives an
    // empty list the second time.
    QList<FolderNode> section(const QUuid &id) { return nodes(m_sectionRoots.value(id)); }
    QList<FolderNode> loose() { return nodes(m_looseRoots); }

private:
    QList<FolderNode> nodes(const QList<Folder> &siblings)
    {
        QList<FolderNode> result;
        for (const Folder &folder : FolderTree::sorted(siblings)) {
            if (m_placed.contains(folder.id))
                continue;
            // Marked before going down, so a folder met again below itself is skipped instead of
            // recursing forever.
            m_placed.insert(folder.id);
            QList<FolderNode> children = nodes(m_children.value(folder.id));
            result.append(FolderNode{folder, children.isEmpty()
                                                     ? std::nullopt
                                                     : std::optional<QList<FolderNode>>(children)});
        }
        return result;
    }

    QHash<QUuid, QList<Folder>> m_children;
    QHash<QUuid, QList<Folder>> m_sectionRoots;
    QList<Folder> m_looseRoots;
    QSet<QUuid> m_placed;
};

} // namespace

SidebarOutline SidebarOutline::of(const Store &store)
{
    SidebarOutline outline;
    outline.sections = store.sortedSections();
    OutlineBuilder builder(store.folders());
    for (const Notebook &section : std::as_const(outline.sections))
        outline.trees.insert(section.id, builder.section(section.id));
    outline.unsectioned = builder.loose();
    for (const Folder &folder : store.folders()) {
        if (const std::optional<QUuid> section = store.sectionID(folder.id))
            outline.folderSections.insert(folder.id, *section);
    }

    // Holds pointers into folders, which stay valid because that list is not changed before the
    // function ends.
    QHash<QUuid, const Folder *> byID;
    const QList<Folder> &folders = store.folders();
    byID.reserve(folders.size());
    for (const Folder &folder : folders)
        byID.insert(folder.id, &folder);
    QHash<QUuid, int> sectionColors;
    for (const Notebook &section : store.sections())
        sectionColors.insert(section.id, section.color);
    for (const Folder &folder : folders) {
        const Folder *current = &folder;
        // Climbs at most 20 parents, which also ends a cycle of parents. A section held by the
        // 20th ancestor is still found; beyond that the folder gets no colour. An unknown parent
        // gives a null pointer and ends the climb too.
        int budget = 20;
        while (current && !current->sectionID) {
            if (!current->parentID || budget == 0)
                break;
            --budget;
            current = byID.value(*current->parentID);
        }
        std::optional<int> color;
        if (current && current->sectionID && sectionColors.contains(*current->sectionID))
            color = sectionColors.value(*current->sectionID);
        outline.branchColors.insert(folder.id, color);
    }
    return outline;
}

// The folded set holds ids, and the group without section has none of its own, so this fixed one
// stands for it there.
QUuid noSectionFoldKey()
{
    return QUuid(QStringLiteral("7E904E00-5EC7-4000-8000-0000000000A1"));
}

// The order of appending is the order on screen. The result depends only on the arguments, so it
// has to be built again when a count, the outline or a fold changes.
QList<SidebarEntry> sidebarEntries(const SidebarOutline &outline, const SidebarCounts &counts,
                                   const QSet<QUuid> &collapsed, bool tagsCollapsed)
{
    QList<SidebarEntry> entries;
    entries.append(row(SidebarItem::unfiled(), text("Inbox"), QStringLiteral("tray.fill"),
                       counts.inbox, SidebarTint::fixed(0x5B8DB8)));
    entries.append(row(SidebarItem::all(), text("Tutte le note"),
                       QStringLiteral("square.stack.fill"), counts.all, SidebarTint::accent()));
    entries.append(row(SidebarItem::pinned(), text("Fissate"), QStringLiteral("pin.fill"),
                       counts.pinned, SidebarTint::fixed(0xD99A3E)));
    entries.append(row(SidebarItem::recent(), text("Ultime viste"), QStringLiteral("clock.fill"),
                       counts.recent, SidebarTint::fixed(0x4E9A8E)));
    if (counts.trash > 0) {
        SidebarEntry trash = plain(SidebarEntry::Kind::Trash);
        trash.title = text("Eliminate di recente");
        trash.icon = QStringLiteral("trash");
        trash.count = counts.trash;
        trash.tint = SidebarTint::secondary();
        entries.append(trash);
    }

    // Sums the folder counts by section: two folders of one section with 3 and 2 notes give 5.
    // Folders without a section are passed over.
    QHash<QUuid, int> sectionCounts;
    for (auto it = counts.folders.cbegin(); it != counts.folders.cend(); ++it) {
        const auto section = outline.folderSections.constFind(it.key());
        if (section != outline.folderSections.cend())
            sectionCounts[*section] += it.value();
    }

    SidebarEntry sectionsTitle = plain(SidebarEntry::Kind::SectionsTitle);
    sectionsTitle.title = text("Sezioni").toUpper();
    entries.append(sectionsTitle);
    for (const Notebook &section : outline.sections) {
        SidebarEntry header = plain(SidebarEntry::Kind::SectionHeader, section.id);
        header.title = section.name.toUpper();
        header.userText = true;
        header.tint = SidebarTint::ofPastel(section.color);
        header.collapsed = collapsed.contains(section.id);
        // Only a folded section shows its count.
        header.count = header.collapsed ? sectionCounts.value(section.id) : 0;
        entries.append(header);
        if (header.collapsed)
            continue;
        // An empty trail makes the section's top folders start at depth 1.
        appendTree(entries, outline.trees.value(section.id), {}, outline, counts, collapsed);
        SidebarEntry newFolder = plain(SidebarEntry::Kind::NewFolder, section.id);
        newFolder.title = text("Nuova cartella");
        newFolder.tint = SidebarTint::ofPastel(section.color);
        entries.append(newFolder);
    }

    // Added even when no folder is loose, so there is still a line on which a folder can be
    // dropped to leave its section.
    SidebarEntry noSection = plain(SidebarEntry::Kind::NoSectionHeader);
    noSection.title = text("Senza sezione").toUpper();
    noSection.tint = SidebarTint::fixed(noSectionGray);
    noSection.collapsed = collapsed.contains(noSectionFoldKey());
    entries.append(noSection);
    if (!noSection.collapsed) {
        appendTree(entries, outline.unsectioned, {}, outline, counts, collapsed);
        SidebarEntry newFolder = plain(SidebarEntry::Kind::NewFolder);
        newFolder.title = text("Nuova cartella");
        newFolder.tint = SidebarTint::fixed(noSectionGray);
        entries.append(newFolder);
    }

    // Without tags the title is left out too; when folded, the title stays and only the rows go.
    if (!counts.tags.isEmpty()) {
        SidebarEntry tagsTitle = plain(SidebarEntry::Kind::TagsTitle);
        tagsTitle.title = text("Tag").toUpper();
        tagsTitle.collapsed = tagsCollapsed;
        entries.append(tagsTitle);
        if (!tagsCollapsed) {
            for (const TagInfo &tag : counts.tags) {
                SidebarEntry tagRow =
                        row(SidebarItem::tagNamed(tag.name), tag.name, QStringLiteral("number"),
                            tag.count, SidebarTint::ofTag(tag.name));
                tagRow.userText = true;
                entries.append(tagRow);
            }
        }
    }
    return entries;
}
