#include "store/Store.h"

#include "model/Counts.h"
#include "platform/Clock.h"
#include "store/DeletionPlans.h"
#include "store/Folds.h"
#include "store/FreshColor.h"
#include "store/SectionOrder.h"
#include "store/StoreText.h"

#include <QCoreApplication>

// ----- List scope and requests -----

void Store::setSidebarSelection(std::optional<SidebarItem> item)
{
    m_sidebarSelection = std::move(item);
    Q_EMIT sidebarSelectionChanged();
}

void Store::setSearchText(const QString &text)
{
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

void Store::toggleCollapsed(const QUuid &id)
{
    Folds::of(m_settings).toggle(id);
}

void Store::foldAllSections()
{
    Folds &folds = Folds::of(m_settings);
    QSet<QUuid> collapsed = folds.collapsed();
    for (const Notebook &section : std::as_const(m_sections))
        collapsed.insert(section.id);
    folds.setCollapsed(collapsed);
}

int Store::freshColor(const QList<int> &avoiding, bool flagFirst) const
{
    return FreshColor::choose(avoiding, FreshColor::candidates(flagFirst));
}

// ----- Folder tree queries -----

std::optional<Folder> Store::folder(const QUuid &id) const
{
    return FolderTree::find(m_folders, id);
}

std::optional<Folder> Store::folder(const QString &name) const
{
    const QString wanted = name.trimmed().toLower();
    for (const Folder &candidate : m_folders) {
        if (candidate.name.trimmed().toLower() == wanted)
            return candidate;
    }
    return std::nullopt;
}

QList<Folder> Store::subfolders(const QUuid &id) const
{
    return FolderTree::children(m_folders, id);
}

QList<FolderNode> Store::folderTree(const QUuid &sectionID) const
{
    return FolderTree::sectionTree(m_folders, sectionID);
}

QList<FolderNode> Store::folderTree() const
{
    QList<QUuid> sectionIDs;
    for (const Notebook &section : sortedSections())
        sectionIDs.append(section.id);
    return FolderTree::sectionTrees(m_folders, sectionIDs);
}

QList<FolderNode> Store::unsectionedTree() const
{
    return FolderTree::unsectionedTree(m_folders);
}

bool Store::hasUnsectioned() const
{
    return FolderTree::hasUnsectioned(m_folders);
}

QList<FlatFolder> Store::flatFolders() const
{
    return FolderTree::flatten(folderTree());
}

QList<FlatFolder> Store::flatFolders(const QUuid &sectionID) const
{
    return FolderTree::flatten(folderTree(sectionID));
}

QList<FlatFolder> Store::flatUnsectioned() const
{
    return FolderTree::flatten(unsectionedTree());
}

QSet<QUuid> Store::descendants(const QUuid &id) const
{
    return FolderTree::descendants(m_folders, id);
}

std::optional<QUuid> Store::sectionID(const QUuid &folderID) const
{
    // Every assignment of the folders drops the map before it is announced.
    if (!m_sectionCache)
        m_sectionCache = FolderTree::sectionMap(m_folders);
    const auto found = m_sectionCache->constFind(folderID);
    if (found == m_sectionCache->cend())
        return std::nullopt;
    return *found;
}

// ----- Folder operations -----

QList<Folder> Store::withFolder(const QUuid &id, const std::function<void(Folder &)> &change) const
{
    QList<Folder> folders = m_folders;
    for (Folder &folder : folders) {
        if (folder.id == id) {
            change(folder);
            break;
        }
    }
    return folders;
}

QUuid Store::newFolder(const NewFolderOptions &options)
{
    // A parent or section deleted since the caller chose it is not used: the
    // folder never points at something that no longer exists.
    std::optional<QUuid> parent = options.parent;
    if (parent && !folder(*parent))
        parent.reset();
    std::optional<QUuid> storedSection;
    if (!parent && !options.noSection) {
        if (options.section && section(*options.section)) {
            storedSection = options.section;
        } else if (const std::optional<QUuid> current = currentSectionID()) {
            storedSection = current;
        } else if (const QList<Notebook> sections = sortedSections(); !sections.isEmpty()) {
            storedSection = sections.first().id;
        }
    }

    QStringList siblingNames;
    QList<int> avoiding;
    for (const Folder &folder : std::as_const(m_folders)) {
        if (folder.parentID != parent || (!parent && folder.sectionID != storedSection))
            continue;
        siblingNames.append(folder.name);
        if (folder.color)
            avoiding.append(*folder.color);
    }
    if (parent) {
        if (const std::optional<Folder> parentFolder = folder(*parent);
            parentFolder && parentFolder->color)
            avoiding << *parentFolder->color << *parentFolder->color;
    }

    const QString trimmed = options.name ? options.name->trimmed() : QString();
    Folder created;
    created.id = QUuid::createUuid();
    created.name =
            !trimmed.isEmpty()
                    ? trimmed
                    : SectionOrder::uniqueName(
                            QCoreApplication::translate("Store", "Nuova cartella"), siblingNames);
    created.parentID = parent;
    created.createdAt = m_clock.now();
    created.sectionID = storedSection;
    created.color = freshColor(avoiding, false);

    QList<Folder> folders = m_folders;
    folders.append(created);
    setFolders(folders);
    if (options.select)
        setSidebarSelection(SidebarItem::folder(created.id));
    if (options.askName)
        setRenamingFolderID(created.id);
    return created.id;
}

void Store::moveFolder(const QUuid &id, std::optional<QUuid> target)
{
    if (target == id)
        return;
    if (target && descendants(id).contains(*target))
        return;
    if (!folder(id))
        return;
    if (!target) {
        // Lifted to the top level, it stays in the section it was in.
        const std::optional<QUuid> section = sectionID(id);
        setFolders(withFolder(id, [&](Folder &f) { f.sectionID = section; }));
    }
    setFolders(withFolder(id, [&](Folder &f) { f.parentID = target; }));
}

void Store::moveFolderToSection(const QUuid &id, const QUuid &sectionID)
{
    if (!folder(id))
        return;
    setFolders(withFolder(id, [](Folder &f) { f.parentID.reset(); }));
    setFolders(withFolder(id, [&](Folder &f) { f.sectionID = sectionID; }));
}

void Store::moveFolderToNoSection(const QUuid &id)
{
    if (!folder(id))
        return;
    setFolders(withFolder(id, [](Folder &f) { f.parentID.reset(); }));
    setFolders(withFolder(id, [](Folder &f) { f.sectionID.reset(); }));
}

void Store::placeFolder(const QUuid &id, const QUuid &before)
{
    if (id == before)
        return;
    const std::optional<Folder> target = folder(before);
    if (!target || descendants(id).contains(before) || !folder(id))
        return;

    setFolders(withFolder(id, [&](Folder &f) { f.parentID = target->parentID; }));
    if (!target->parentID)
        setFolders(withFolder(id, [&](Folder &f) { f.sectionID = target->sectionID; }));

    QList<Folder> group;
    for (const Folder &f : std::as_const(m_folders)) {
        if (f.id == id || f.parentID != target->parentID)
            continue;
        if (!target->parentID && f.sectionID != target->sectionID)
            continue;
        group.append(f);
    }
    QList<QUuid> ids;
    for (const Folder &f : FolderTree::sorted(group))
        ids.append(f.id);
    ids.insert(ids.indexOf(before), id);

    QList<Folder> folders = m_folders;
    for (qsizetype position = 0; position < ids.size(); ++position) {
        for (Folder &f : folders) {
            if (f.id == ids.at(position)) {
                f.order = int(position);
                break;
            }
        }
    }
    setFolders(folders);
}

void Store::renameFolder(const QUuid &id, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !folder(id))
        return;
    setFolders(withFolder(id, [&](Folder &f) { f.name = trimmed; }));
}

void Store::setFolderColor(const QUuid &id, int color)
{
    if (!folder(id))
        return;
    setFolders(withFolder(id, [&](Folder &f) { f.color = color; }));
}

void Store::toggleFolderPin(const QUuid &id)
{
    if (!folder(id))
        return;
    setFolders(withFolder(id, [](Folder &f) { f.pinned = !f.pinned; }));
}

void Store::setFolderDefaultTag(const QUuid &id, std::optional<QString> tag, bool applyToExisting)
{
    if (!folder(id))
        return;
    std::optional<QString> normal;
    if (tag) {
        const QString text = normalizeTag(*tag);
        if (!text.isEmpty())
            normal = text;
    }
    setFolders(withFolder(id, [&](Folder &f) { f.defaultTag = normal; }));
    if (!applyToExisting || !normal)
        return;
    QList<Note> notes = m_notes;
    for (Note &note : notes) {
        if (note.folderID == id && !note.tags.contains(*normal))
            note.tags.append(*normal);
    }
    setNotes(notes);
}

void Store::deleteFolder(const QUuid &id)
{
    const std::optional<FolderRemoval> removal =
            FolderDeletion::movingNotesUp(m_folders, m_notes, id);
    if (!removal)
        return;
    setNotes(removal->notes);
    setFolders(removal->folders);
    if (m_sidebarSelection && m_sidebarSelection->kind == SidebarItem::Kind::Folder
        && removal->deleted.contains(m_sidebarSelection->id)) {
        setSidebarSelection(removal->parentID ? SidebarItem::folder(*removal->parentID)
                                              : SidebarItem::all());
    }
}

void Store::deleteFolder(const QUuid &id, const QSet<QUuid> &keep, std::optional<QUuid> to)
{
    // A destination deleted meanwhile is not used: the kept notes go to the
    // Inbox rather than into a folder that no longer exists.
    if (to && !folder(*to))
        to.reset();
    const std::optional<FolderRemoval> removal =
            FolderDeletion::keeping(m_folders, m_notes, id, keep, to, m_clock.now());
    if (!removal)
        return;
    setNotes(removal->notes);
    if (!removal->trashed.isEmpty()) {
        // Like a single deletion, a newly trashed note replaces an older
        // trash entry with its id, so the trash never holds one id twice.
        QSet<QUuid> trashedIDs;
        for (const Note &note : removal->trashed)
            trashedIDs.insert(note.id);
        QList<Note> trash = m_trash;
        trash.removeIf([&](const Note &entry) { return trashedIDs.contains(entry.id); });
        setTrash(trash + removal->trashed);
    }
    setFolders(removal->folders);
    if (m_sidebarSelection && m_sidebarSelection->kind == SidebarItem::Kind::Folder
        && removal->deleted.contains(m_sidebarSelection->id)) {
        if (to)
            setSidebarSelection(SidebarItem::folder(*to));
        else if (removal->parentID)
            setSidebarSelection(SidebarItem::folder(*removal->parentID));
        else
            setSidebarSelection(SidebarItem::unfiled());
    }
    if (m_selectedNoteID && !note(*m_selectedNoteID))
        setSelectedNoteID(std::nullopt);
}

std::optional<QString> Store::deleteFolderMessage(const QUuid &id) const
{
    const std::optional<Folder> deleted = folder(id);
    if (!deleted)
        return std::nullopt;
    std::optional<Folder> parent;
    if (deleted->parentID)
        parent = folder(*deleted->parentID);
    const QString destination = parent ? parent->name : tr("Inbox");

    QStringList sentences;
    const qsizetype subfolderCount = descendants(id).size();
    if (subfolderCount == 1)
        sentences.append(tr("Anche la sua sottocartella verrà eliminata."));
    else if (subfolderCount > 1)
        sentences.append(tr("Anche le sue %1 sottocartelle verranno eliminate.")
                                 .arg(Counts::number(subfolderCount)));
    const int noteCount = noteCountDeep(id);
    if (noteCount == 1)
        sentences.append(tr("La nota non viene cancellata: passa in “%1”.").arg(destination));
    else if (noteCount > 1)
        sentences.append(tr("Le %1 note non vengono cancellate: passano in “%2”.")
                                 .arg(Counts::number(noteCount), destination));
    if (sentences.isEmpty())
        return std::nullopt;
    return sentences.join(QLatin1Char(' '));
}
