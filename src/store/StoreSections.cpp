/*
 * Creates, changes, orders and deletes sections, and answers which folders and notes belong to
 * one. Changes are made on a copy of a list or in a newly built one, which then goes through
 * setSections, setFolders or setNotes, so m_sections is never edited in place here. Deleting is
 * the one operation that touches folders, notes and the sidebar selection too, and its steps
 * depend on their order. The questions about a section's folders rest on sectionID, which finds
 * the section of a folder.
 */
#include "store/Store.h"

#include "platform/Clock.h"
#include "store/DeletionPlans.h"
#include "store/SectionOrder.h"

#include <QCoreApplication>

QList<Notebook> Store::sortedSections() const
{
    return SectionOrder::sorted(m_sections);
}

// A given name is trimmed but otherwise kept, even if another section has it. Only a missing or
// blank name is replaced by a generated one in capitals that is unique among the present names.
QUuid Store::newSection(std::optional<QString> name)
{
    const QString trimmed = name ? name->trimmed() : QString();
    QString chosen = trimmed;
    QList<int> colors;
    QStringList names;
    // std::as_const keeps the loop from detaching the shared list, which would copy it.
    for (const Notebook &section : std::as_const(m_sections)) {
        colors.append(section.color);
        names.append(section.name);
    }
    if (chosen.isEmpty())
        chosen = SectionOrder::uniqueName(tr("Nuova sezione").toUpper(), names);

    Notebook created;
    created.id = QUuid::createUuid();
    created.name = chosen;
    created.color = freshColor(colors, true);
    created.createdAt = m_clock.now();
    setSections(m_sections + QList<Notebook>{created});
    return created.id;
}

void Store::renameSection(const QUuid &id, const QString &name)
{
    const QString trimmed = name.trimmed();
    // A blank name or an unknown id ends here, so setSections isn't called for a rename that
    // changes nothing.
    if (trimmed.isEmpty() || !section(id))
        return;
    QList<Notebook> sections = m_sections;
    for (Notebook &candidate : sections) {
        if (candidate.id == id) {
            candidate.name = trimmed.toUpper();
            break;
        }
    }
    setSections(sections);
}

void Store::setSectionColor(const QUuid &id, int color)
{
    if (!section(id))
        return;
    QList<Notebook> sections = m_sections;
    for (Notebook &candidate : sections) {
        if (candidate.id == id) {
            candidate.color = color;
            break;
        }
    }
    setSections(sections);
}

void Store::moveSection(const QUuid &id, const QUuid &before)
{
    // A section can't be placed before itself, so this leaves the order alone.
    if (id == before)
        return;
    setSections(SectionOrder::placedBefore(m_sections, id, before));
}

// The plan says where the section's folders go, and looseTo which section takes its loose notes.
// The removal is worked out first, then folders are moved out, and only after that are the notes,
// the remaining folders and the section itself updated.
void Store::deleteSection(const QUuid &id, const QHash<QUuid, std::optional<QUuid>> &plan,
                          std::optional<QUuid> looseTo)
{
    if (m_sections.size() < 2)
        return; // the last section stays
    // Loose notes never go to a section that is gone or going.
    if (looseTo && (*looseTo == id || !section(*looseTo)))
        looseTo.reset();
    // Computed in full before the first move, since moveFolderToSection works on the store that
    // the plan is read from.
    const SectionRemoval removal = SectionDeletion::plan(m_folders, m_sections, id, plan);
    for (const auto &[folderID, target] : removal.moves)
        moveFolderToSection(folderID, target);

    // Reads m_notes after the moves, so what they changed in the notes is carried over.
    setNotes(SectionDeletion::notesAfter(m_notes, removal.deleted, id, looseTo));
    QList<Folder> folders;
    for (const Folder &folder : std::as_const(m_folders)) {
        if (!removal.deleted.contains(folder.id))
            folders.append(folder);
    }
    setFolders(folders);
    QList<Notebook> sections = m_sections;
    sections.removeIf([&](const Notebook &section) { return section.id == id; });
    setSections(sections);

    // The selection is mended last, when the lists are final. looseTo was checked above, so the
    // section selected here exists; without one the selection goes to the unfiled notes, as it
    // does below for a deleted folder.
    if (m_sidebarSelection && *m_sidebarSelection == SidebarItem::section(id))
        setSidebarSelection(looseTo ? SidebarItem::section(*looseTo) : SidebarItem::unfiled());
    if (m_sidebarSelection && m_sidebarSelection->kind == SidebarItem::Kind::Folder
        && removal.deleted.contains(m_sidebarSelection->id))
        setSidebarSelection(SidebarItem::unfiled());
}

// Returns a copy, so changing the result doesn't change the store; the methods above edit a list
// and set it instead.
std::optional<Notebook> Store::section(const QUuid &id) const
{
    for (const Notebook &candidate : m_sections) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

QList<Folder> Store::foldersInSection(const QUuid &sectionID) const
{
    QList<Folder> result;
    for (const Folder &folder : m_folders) {
        // The parameter hides the method of the same name, so this-> is needed to call it. The
        // method is asked rather than the folder's own field.
        if (this->sectionID(folder.id) == sectionID)
            result.append(folder);
    }
    return result;
}

QList<Note> Store::looseNotesInSection(const QUuid &sectionID) const
{
    QList<Note> result;
    for (const Note &note : m_notes) {
        // An empty section never equals an id, so notes without a section drop out here. normalize
        // clears the section of notes in no folder, so right after it this list is empty.
        if (!note.folderID && note.sectionID == sectionID)
            result.append(note);
    }
    return result;
}

// Counts only notes in the section's folders; loose ones are left to looseNotesInSection. The ids
// are gathered once, so each note costs one lookup.
int Store::noteCountInSection(const QUuid &sectionID) const
{
    QSet<QUuid> ids;
    for (const Folder &folder : foldersInSection(sectionID))
        ids.insert(folder.id);
    return int(std::count_if(m_notes.cbegin(), m_notes.cend(), [&](const Note &note) {
        return note.folderID && ids.contains(*note.folderID);
    }));
}

std::optional<QUuid> Store::currentSectionID() const
{
    if (!m_sidebarSelection)
        return std::nullopt;
    switch (m_sidebarSelection->kind) {
    case SidebarItem::Kind::Section:
        return m_sidebarSelection->id;
    case SidebarItem::Kind::Folder:
        // A selected folder answers with the section it belongs to, so the current section is
        // known while one of its folders is open.
        return sectionID(m_sidebarSelection->id);
    default:
        return std::nullopt;
    }
}
