#include "sidebar/SidebarEntries.h"

#include "appearance/Theme.h"
#include "store/Store.h"

#include <QCoreApplication>

namespace {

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
        entry.count = counts.folders.value(folder.id);
        entry.tint = SidebarTint::ofPastel(folder.color);
        entry.trail = trail;
        entry.trail.append(i + 1 < nodes.size());
        entry.depth = int(entry.trail.size());
        entry.hasKids = node.children && !node.children->isEmpty();
        entry.collapsed = collapsed.contains(folder.id);
        entry.pinned = folder.pinned;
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

SidebarCounts SidebarCounts::of(const Store &store)
{
    SidebarCounts counts;
    const QList<Note> &notes = store.notes();
    counts.all = int(notes.size());
    for (const Note &note : notes) {
        if (note.pinned)
            ++counts.pinned;
        if (note.isInbox())
            ++counts.inbox;
        if (note.folderID) {
            ++counts.folders[*note.folderID];
            if (const std::optional<QUuid> section = store.sectionID(*note.folderID))
                ++counts.sections[*section];
        }
    }
    counts.recent = int(store.recentNotes().size());
    counts.trash = int(store.trash().size());
    counts.tags = store.allTags();
    return counts;
}

SidebarOutline SidebarOutline::of(const Store &store)
{
    SidebarOutline outline;
    outline.sections = store.sortedSections();
    for (const Notebook &section : std::as_const(outline.sections))
        outline.trees.insert(section.id, store.folderTree(section.id));
    outline.unsectioned = store.unsectionedTree();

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

QUuid noSectionFoldKey()
{
    return QUuid(QStringLiteral("7E904E00-5EC7-4000-8000-0000000000A1"));
}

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
        header.count = header.collapsed ? counts.sections.value(section.id) : 0;
        entries.append(header);
        if (header.collapsed)
            continue;
        appendTree(entries, outline.trees.value(section.id), {}, outline, counts, collapsed);
        SidebarEntry newFolder = plain(SidebarEntry::Kind::NewFolder, section.id);
        newFolder.title = text("Nuova cartella");
        newFolder.tint = SidebarTint::ofPastel(section.color);
        entries.append(newFolder);
    }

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
