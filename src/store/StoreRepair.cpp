// Bringing a library read from disk back to the shape the rest of the
// program relies on.

#include "store/Store.h"

#include "model/Pastels.h"
#include "platform/Clock.h"
#include "platform/NameCollation.h"
#include "platform/Settings.h"
#include "store/LibraryPersistence.h"

#include <QHash>
#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>

// The id is fixed rather than created, so a default section added on another occasion is the same
// section to whatever refers to it by id.
QUuid Store::defaultSectionID()
{
    static const QUuid id(QStringLiteral("7E904E00-5EC7-4000-8000-000000000001"));
    return id;
}

Notebook Store::defaultSection()
{
    Notebook section;
    section.id = defaultSectionID();
    section.name = QStringLiteral("Il mio quaderno");
    section.color = 0;
    // A constant date instead of the clock makes every call return an equal section.
    section.createdAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    section.order = std::nullopt;
    return section;
}

void Store::pruneTrash()
{
    // "trashDays": whole days to keep deleted notes; below 1 keeps them all.
    int days = 30;
    const QJsonValue stored = m_settings.value(QStringLiteral("trashDays"));
    // Only a whole JSON number replaces the 30 days: 7.0 is taken as 7, while 7.5 or a string
    // leaves the default. The clamp keeps a number too large for an int, such as 5000000000, at
    // INT_MAX instead of letting the cast change it to something else.
    if (stored.isDouble() && stored.toDouble() == double(stored.toInteger()))
        days = int(std::clamp<qint64>(stored.toInteger(), INT_MIN, INT_MAX));
    if (days < 1)
        return;
    // Widened before the multiplication, because the seconds outgrow a 32-bit int from 24856 days
    // on.
    const QDateTime cutoff = m_clock.now().addSecs(-qint64(days) * 24 * 3600);
    const auto expired = [&cutoff](const Note &note) {
        // A trashed note without a deletion date counts as expired. One deleted exactly at the
        // cutoff stays, as only earlier dates go.
        return !note.deletedAt() || *note.deletedAt() < cutoff;
    };
    // With nothing expired, setTrash isn't called at all.
    if (std::none_of(m_trash.cbegin(), m_trash.cend(), expired))
        return;
    QList<Note> kept = m_trash;
    kept.removeIf(expired);
    setTrash(std::move(kept));
}

// Order matters here: broken links are found and cut before the colour walk, which needs a sound
// set of roots. Sections and folders are changed in local copies and stored at the end only if
// they differ.
void Store::normalize()
{
    // The flag is true during every setter call below and returns to its earlier value however the
    // method is left.
    const QScopedValueRollback repairing(m_persistence->repairing, true);

    pruneTrash();

    QList<Notebook> sections = m_sections;
    QList<Folder> folders = m_folders;
    QSet<QUuid> sectionIDs;
    for (const Notebook &section : sections)
        sectionIDs.insert(section.id);
    QSet<QUuid> folderIDs;
    for (const Folder &folder : folders)
        folderIDs.insert(folder.id);

    QList<qsizetype> broken;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const Folder &folder = folders.at(i);
        // The parent decides first: a folder with a known parent passes whatever its own section
        // says, and the section is tested only for a folder without a parent.
        if (folder.parentID ? !folderIDs.contains(*folder.parentID)
                            : folder.sectionID && !sectionIDs.contains(*folder.sectionID))
            broken.append(i);
    }

    // From here on there is at least one section, a rule deleteSection keeps by refusing to remove
    // the last one.
    if (sections.isEmpty())
        sections.append(defaultSection());

    for (qsizetype i : broken) {
        Folder &folder = folders[i];
        // A folder that lost only its parent keeps a section that exists and becomes a top folder
        // there; an unknown section is cleared as well.
        if (folder.sectionID && !sectionIDs.contains(*folder.sectionID))
            folder.sectionID.reset();
        folder.parentID.reset();
    }

    // A note in no folder belongs to no section.
    const auto looseInSection = [](const Note &note) {
        return !note.folderID && note.sectionID;
    };
    if (std::any_of(m_notes.cbegin(), m_notes.cend(), looseInSection)) {
        QList<Note> notes = m_notes;
        for (Note &note : notes) {
            if (!note.folderID)
                note.sectionID.reset();
        }
        setNotes(std::move(notes));
    }

    // Folders without a colour take the next one of a walk through the tree
    // in name order, depth first. Each folder is visited at most once, so a
    // parent cycle or a repeated id cannot keep the walk going.
    if (std::any_of(folders.cbegin(), folders.cend(),
                    [](const Folder &folder) { return !folder.color; })) {
        QHash<QUuid, QList<qsizetype>> children;
        QList<qsizetype> roots;
        for (qsizetype i = 0; i < folders.size(); ++i) {
            const Folder &folder = folders.at(i);
            if (folder.parentID && folderIDs.contains(*folder.parentID))
                children[*folder.parentID].append(i);
            else
                roots.append(i);
        }
        const auto byName = [&](QList<qsizetype> group) {
            // The stable sort leaves folders of equal name in list order, so the colours come out
            // the same for the same library.
            std::stable_sort(group.begin(), group.end(), [&](qsizetype a, qsizetype b) {
                return NameCollation::compare(folders.at(a).name, folders.at(b).name) < 0;
            });
            return group;
        };

        int counter = 0;
        std::vector<bool> visited(size_t(folders.size()), false);
        // An explicit stack of sibling lists keeps deep trees off the call stack.
        struct Level
        {
            QList<qsizetype> group;
            qsizetype next = 0;
        };
        std::vector<Level> stack;
        stack.push_back({byName(roots), 0});
        while (!stack.empty()) {
            Level &level = stack.back();
            if (level.next >= level.group.size()) {
                stack.pop_back();
                continue;
            }
            // The index moves on before a child level is pushed. The push may reallocate the stack
            // and leave level dangling, so level must not be used after it; once the children are
            // done, the walk resumes at the next sibling.
            const qsizetype position = level.group.at(level.next++);
            if (visited[size_t(position)])
                continue;
            visited[size_t(position)] = true;
            Folder &folder = folders[position];
            // The counter also advances past folders that have a colour. Of three childless roots
            // where only the first has one, the second takes 1 % Pastels::count and the third 2 %
            // Pastels::count.
            if (!folder.color)
                folder.color = counter % Pastels::count;
            ++counter;
            const auto group = children.constFind(folder.id);
            if (group != children.cend())
                stack.push_back({byName(*group), 0});
        }
    }

    // The comparisons keep a library already in shape from being set again. Sections go first, so
    // they are in place when the folders are stored.
    if (sections != m_sections)
        setSections(std::move(sections));
    if (folders != m_folders)
        setFolders(std::move(folders));
}
