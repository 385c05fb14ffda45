#pragma once

// The menus through which the user moves notes: to the Inbox, into any
// folder of any section or of no section, or into a new folder named
// afterwards by the main window's prompt.

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

#include "model/Identifiers.h"

class QMenu;
class Store;

// The folders offered wherever a destination is chosen, grouped as the
// sidebar shows them: each section in its order with its folder tree, then
// the folders that belong to no section, when there are any.
struct DestinationGroup
{
    std::optional<QUuid> sectionID; // none for the folders of no section
    QString title; // the section's name as stored, or "Senza sezione"
    QList<FolderNode> tree;

    bool operator==(const DestinationGroup &) const = default;
};

QList<DestinationGroup> destinationGroups(const Store &store);

// What choosing an entry does. Move with no folder moves to the Inbox.
struct MoveCommand
{
    enum class Kind { Move, NewFolderInSection, NewSubfolder };

    Kind kind = Kind::Move;
    std::optional<QUuid> target; // the folder, the section or the parent folder

    bool operator==(const MoveCommand &) const = default;
};

// One line of a move menu: an entry with its command, a divider, or a
// submenu with its own lines.
struct MoveMenuEntry
{
    enum class Kind { Entry, Divider, Submenu };

    Kind kind = Kind::Entry;
    QString title; // shown verbatim
    QString symbol;
    std::optional<MoveCommand> command; // entries only
    QList<MoveMenuEntry> children; // submenus only

    bool operator==(const MoveMenuEntry &) const = default;
};

// The content of a move menu for a list of notes, worked out from the store
// each time it is asked for. Moves go through the store without stamping the
// notes' update time; the new-folder entries only place a request.
class MoveDestinations
{
public:
    MoveDestinations(Store &store, QList<QUuid> noteIDs, std::function<void()> onDone = {});

    const QList<QUuid> &noteIDs() const { return m_noteIDs; }

    // The lines of the menu as the library stands now.
    QList<MoveMenuEntry> entries() const;
    // Carries out an entry's command for the notes, then calls onDone once.
    void perform(const MoveCommand &command) const;

    // Fills the menu with the current lines, replacing what it held.
    void fill(QMenu *menu) const;
    // Fills the menu now, and anew at every later opening.
    void attach(QMenu *menu) const;

private:
    // The place of the one note the menu moves, when it moves exactly one.
    struct Marks
    {
        std::optional<QUuid> folder;
        bool inbox = false;
    };
    Marks marks() const;
    MoveMenuEntry folderEntry(const FolderNode &node, const Marks &marks) const;

    QPointer<Store> m_store;
    QList<QUuid> m_noteIDs;
    std::function<void()> m_onDone;
};

// The "Sposta in" submenu of one note, for the note list's context menu.
class MoveToFolderMenu
{
public:
    // current is what the caller takes as the note's folder; the marks come
    // from the store.
    MoveToFolderMenu(Store &store, const QUuid &noteID, std::optional<QUuid> current = {});

    const QUuid &noteID() const { return m_noteID; }
    std::optional<QUuid> current() const { return m_current; }

    static QString title();
    // Adds the submenu to the menu and returns it.
    QMenu *addTo(QMenu *menu) const;

private:
    Store &m_store;
    QUuid m_noteID;
    std::optional<QUuid> m_current;
};
