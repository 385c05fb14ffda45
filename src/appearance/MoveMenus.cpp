/*
 * Builds the lines of a move menu as plain values from the store, then turns them into menu
 * actions. The folder trees are walked recursively, and each line carries the command that
 * choosing it performs. The menus' handlers hold their own copies of the destinations object, so
 * they work after the original is gone, and its guarded store pointer turns null if the store is
 * deleted. The top level is rebuilt at each opening of an attached menu, while submenus are filled
 * from the lines captured then.
 */
#include "appearance/MoveMenus.h"

#include "appearance/Icons.h"
#include "store/Store.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QPalette>

namespace {

const char *const context = "MoveDestinations";
// Marks the submenus a fill made, so the next fill can drop them.
const char *const builtProperty = "plumoraMoveMenu";

QString tr(const char *text)
{
    return QCoreApplication::translate(context, text);
}

MoveMenuEntry divider()
{
    return {MoveMenuEntry::Kind::Divider, {}, {}, std::nullopt, {}};
}

MoveMenuEntry entry(const QString &title, const QString &symbol, MoveCommand command)
{
    return {MoveMenuEntry::Kind::Entry, title, symbol, command, {}};
}

MoveMenuEntry submenu(const QString &title, const QString &symbol, QList<MoveMenuEntry> children)
{
    return {MoveMenuEntry::Kind::Submenu, title, symbol, std::nullopt, std::move(children)};
}

// Menus read "&" as the mark of a shortcut letter; names are shown as stored.
QString verbatim(QString text)
{
    // A folder named "R&D" is passed on as "R&&D", which the menu shows as "R&D".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QIcon symbolIcon(const QString &symbol, const QPalette &palette)
{
    // Menus of many folders show the same few symbols: each is painted once
    // per pair of colours.
    static QHash<QString, QIcon> painted;
    // Both colours are part of the key, alpha included, so a change of palette leads to newly
    // painted icons instead of ones in the old colours.
    const QString key = symbol + u'|' + palette.color(QPalette::Text).name(QColor::HexArgb) + u'|'
                        + palette.color(QPalette::HighlightedText).name(QColor::HexArgb);
    if (const auto found = painted.constFind(key); found != painted.cend())
        return *found;
    QIcon icon;
    const qreal size = 16;
    icon.addPixmap(Icons::pixmap(symbol, palette.color(QPalette::Text), size, 2), QIcon::Normal);
    icon.addPixmap(Icons::pixmap(symbol, palette.color(QPalette::HighlightedText), size, 2),
                   QIcon::Active);
    icon.addPixmap(Icons::pixmap(symbol, palette.color(QPalette::HighlightedText), size, 2),
                   QIcon::Selected);
    painted.insert(key, icon);
    return icon;
}

} // namespace

QList<DestinationGroup> destinationGroups(const Store &store)
{
    QList<DestinationGroup> groups;
    // Titles stay as stored here; entries() puts section names in capitals for the menu only.
    for (const Notebook &section : store.sortedSections())
        groups.append({section.id, section.name, store.folderTree(section.id)});
    if (store.hasUnsectioned())
        groups.append({std::nullopt, tr("Senza sezione"), store.unsectionedTree()});
    return groups;
}

MoveDestinations::MoveDestinations(Store &store, QList<QUuid> noteIDs, std::function<void()> onDone)
    : m_store(&store)
    , m_noteIDs(std::move(noteIDs))
    , m_onDone(std::move(onDone))
{ }

MoveDestinations::Marks MoveDestinations::marks() const
{
    // Only one live note has a place to mark.
    if (!m_store || m_noteIDs.size() != 1)
        return {};
    const std::optional<Note> note = m_store->note(m_noteIDs.first());
    if (!note)
        return {};
    return {note->folderID, note->isInbox()};
}

MoveMenuEntry MoveDestinations::folderEntry(const FolderNode &node, const Marks &marks) const
{
    const Folder &folder = node.folder;
    // An unset folder mark compares unequal to every id, so a note without a folder puts no
    // checkmark here.
    const QString mark =
            marks.folder == folder.id ? QStringLiteral("checkmark") : QStringLiteral("folder");
    const MoveCommand moveHere{MoveCommand::Kind::Move, folder.id};
    // A folder without children is a single line that moves the notes there, with no line for a
    // new subfolder.
    if (!node.children || node.children->isEmpty())
        return entry(folder.name, mark, moveHere);

    QList<MoveMenuEntry> children;
    // Choosing a line that has a submenu only opens it, so the folder itself needs a move line
    // inside. A folder A holding B gives a submenu "A" with the move into A, a divider, B, a
    // divider and the new-subfolder line. The checkmark for A goes on the move line, while the
    // submenu keeps the folder symbol.
    children.append(entry(tr("Sposta in \u201c%1\u201d").arg(folder.name), mark, moveHere));
    children.append(divider());
    for (const FolderNode &child : *node.children)
        children.append(folderEntry(child, marks));
    children.append(divider());
    children.append(entry(tr("Nuova sottocartella\u2026"), QStringLiteral("folder.badge.plus"),
                          {MoveCommand::Kind::NewSubfolder, folder.id}));
    return submenu(folder.name, QStringLiteral("folder"), children);
}

QList<MoveMenuEntry> MoveDestinations::entries() const
{
    QList<MoveMenuEntry> lines;
    if (!m_store)
        return lines;
    const Marks marks = this->marks();
    lines.append(entry(tr("Inbox"),
                       marks.inbox ? QStringLiteral("checkmark") : QStringLiteral("tray"),
                       {MoveCommand::Kind::Move, std::nullopt}));
    lines.append(divider());

    for (const DestinationGroup &group : destinationGroups(*m_store)) {
        QList<MoveMenuEntry> children;
        for (const FolderNode &node : group.tree)
            children.append(folderEntry(node, marks));
        // The folders of no section get no new-folder line, as that command needs a section for
        // its target.
        if (!group.sectionID) {
            lines.append(submenu(group.title, QStringLiteral("tray.2"), children));
            continue;
        }
        // In a section without folders the new-folder line stands alone, with no divider above it.
        if (!group.tree.isEmpty())
            children.append(divider());
        children.append(entry(tr("Nuova cartella\u2026"), QStringLiteral("folder.badge.plus"),
                              {MoveCommand::Kind::NewFolderInSection, group.sectionID}));
        lines.append(submenu(group.title.toUpper(), QStringLiteral("book.closed"), children));
    }
    return lines;
}

void MoveDestinations::perform(const MoveCommand &command) const
{
    if (m_store) {
        switch (command.kind) {
        case MoveCommand::Kind::Move:
            m_store->moveNotes(m_noteIDs, command.target);
            break;
        case MoveCommand::Kind::NewFolderInSection:
        case MoveCommand::Kind::NewSubfolder: {
            // Just one of sectionID and parentID is set, by the kind of command. The notes stay
            // where they are until the request is answered.
            MoveToNewFolder request;
            if (command.kind == MoveCommand::Kind::NewFolderInSection)
                request.sectionID = command.target;
            else
                request.parentID = command.target;
            request.noteIDs = m_noteIDs;
            m_store->setMoveToNewFolder(request);
            break;
        }
        }
    }
    // Called even when the store is gone and nothing was moved, so a caller can rely on it to
    // close its own menu or window.
    if (m_onDone)
        m_onDone();
}

namespace {

void addLines(QMenu *menu, const QList<MoveMenuEntry> &lines, const MoveDestinations &owner)
{
    // A menu not yet shown learns the palette the theme gives menus here.
    menu->ensurePolished();
    const QPalette palette = menu->palette();
    for (const MoveMenuEntry &line : lines) {
        switch (line.kind) {
        case MoveMenuEntry::Kind::Divider:
            menu->addSeparator();
            break;
        case MoveMenuEntry::Kind::Entry: {
            QAction *action =
                    menu->addAction(symbolIcon(line.symbol, palette), verbatim(line.title));
            // An entry line must carry its command: the fallback is a default MoveCommand, which
            // means a move to the Inbox.
            const MoveCommand command = line.command.value_or(MoveCommand{});
            // The command and the owner are captured by value, since the lines and often the owner
            // are gone by the time the action is chosen.
            QObject::connect(action, &QAction::triggered, menu,
                             [owner, command] { owner.perform(command); });
            break;
        }
        case MoveMenuEntry::Kind::Submenu: {
            QMenu *child = menu->addMenu(symbolIcon(line.symbol, palette), verbatim(line.title));
            child->setProperty(builtProperty, true);
            // A submenu gets its lines as it first opens: a library of many
            // folders would otherwise make a menu, a window of its own, for
            // every folder holding others each time a move menu is filled.
            QObject::connect(child, &QMenu::aboutToShow, child,
                             [child, children = line.children, owner] {
                                 // A second opening finds the lines in place and must not add them
                                 // again. The children were captured when the parent was filled,
                                 // so a change in the library shows once the top menu is filled
                                 // anew.
                                 if (child->isEmpty())
                                     addLines(child, children, owner);
                             });
            break;
        }
        }
    }
}

} // namespace

void MoveDestinations::fill(QMenu *menu) const
{
    menu->clear();
    // Clearing removes the actions but leaves the submenus alive as children of the menu, so they
    // would pile up with each refill. They are gathered before the new lines are added, or the new
    // submenus would be dropped too; submenus without the mark are left alone.
    const QList<QMenu *> built = menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
    for (QMenu *old : built) {
        if (old->property(builtProperty).toBool())
            old->deleteLater();
    }
    addLines(menu, entries(), *this);
}

void MoveDestinations::attach(QMenu *menu) const
{
    // Filled at once so that the menu has its lines before it is first shown.
    fill(menu);
    const MoveDestinations copy = *this;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [copy, menu] { copy.fill(menu); });
}

MoveToFolderMenu::MoveToFolderMenu(Store &store, const QUuid &noteID, std::optional<QUuid> current)
    : m_store(store)
    , m_noteID(noteID)
    , m_current(current)
{ }

QString MoveToFolderMenu::title()
{
    return tr("Sposta in");
}

QMenu *MoveToFolderMenu::addTo(QMenu *menu) const
{
    QMenu *submenu = menu->addMenu(symbolIcon(QStringLiteral("folder"), menu->palette()), title());
    // The temporary object ends with this statement; the submenu lives on with the copies attach()
    // made.
    MoveDestinations(m_store, {m_noteID}).attach(submenu);
    return submenu;
}
