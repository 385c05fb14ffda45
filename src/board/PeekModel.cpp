#include "board/PeekModel.h"

#include "store/NoteFilter.h"
#include "store/Store.h"

#include <algorithm>

namespace BoardPeek {

PeekSource sourceFor(const Store &store, const QUuid &noteID)
{
    const std::optional<Note> note = store.note(noteID);
    if (note && note->folderID)
        return PeekSource::list(SidebarItem::folder(*note->folderID));
    if (note && note->isInbox())
        return PeekSource::list(SidebarItem::unfiled());
    return PeekSource::list(SidebarItem::all());
}

namespace {

QList<Note> baseList(const Store &store, const PeekSource &source)
{
    const QList<Note> &all = store.notes();
    QList<Note> result;
    const auto keep = [&](const auto &test) {
        for (const Note &note : all)
            if (test(note))
                result.append(note);
    };
    if (source.kind == PeekSource::Kind::Todos) {
        keep([](const Note &note) { return hasOpenTodos(note); });
        return result;
    }
    const SidebarItem &item = source.item;
    switch (item.kind) {
    case SidebarItem::Kind::Section: {
        QSet<QUuid> folders;
        for (const Folder &folder : store.foldersInSection(item.id))
            folders.insert(folder.id);
        keep([&](const Note &note) { return note.folderID && folders.contains(*note.folderID); });
        break;
    }
    case SidebarItem::Kind::Folder:
        keep([&](const Note &note) { return note.folderID == item.id; });
        break;
    case SidebarItem::Kind::Tag:
        keep([&](const Note &note) { return note.tags.contains(item.tag); });
        break;
    case SidebarItem::Kind::All:
        result = all;
        break;
    case SidebarItem::Kind::Pinned:
        keep([](const Note &note) { return note.pinned; });
        break;
    case SidebarItem::Kind::Recent:
        result = store.recentNotes();
        break;
    case SidebarItem::Kind::Unfiled:
        keep([](const Note &note) { return note.isInbox(); });
        break;
    }
    return result;
}

} // namespace

QList<Note> notes(const Store &store, const PeekSource &source)
{
    QList<Note> list = baseList(store, source);
    const std::optional<QUuid> selected = store.selectedNoteID();
    list.removeIf([&](const Note &note) { return note.isBlank() && note.id != selected; });
    std::stable_sort(list.begin(), list.end(), [](const Note &a, const Note &b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        return a.updatedAt > b.updatedAt;
    });
    return list;
}

QString title(const Store &store, const PeekSource &source)
{
    if (source.kind == PeekSource::Kind::Todos)
        return QObject::tr("Da fare");
    const SidebarItem &item = source.item;
    switch (item.kind) {
    case SidebarItem::Kind::Section:
        if (const std::optional<Notebook> section = store.section(item.id))
            return section->name;
        return QObject::tr("Sezione");
    case SidebarItem::Kind::Folder:
        if (const std::optional<Folder> folder = store.folder(item.id))
            return folder->name;
        return QObject::tr("Cartella");
    case SidebarItem::Kind::Tag:
        return QStringLiteral("#") + item.tag;
    case SidebarItem::Kind::All:
        return QObject::tr("Tutte le note");
    case SidebarItem::Kind::Pinned:
        return QObject::tr("Fissate");
    case SidebarItem::Kind::Recent:
        return QObject::tr("Ultime viste");
    case SidebarItem::Kind::Unfiled:
        return QObject::tr("Inbox");
    }
    return {};
}

QUuid newNote(Store &store, const PeekSource &source)
{
    if (source.kind == PeekSource::Kind::List) {
        const SidebarItem &item = source.item;
        if (item.kind == SidebarItem::Kind::Folder)
            return store.newNote(item.id);
        if (item.kind == SidebarItem::Kind::Pinned) {
            const QUuid id = store.newInboxNote();
            store.update(id, false, [](Note &note) { note.pinned = true; });
            return id;
        }
        if (item.kind == SidebarItem::Kind::Tag) {
            const QUuid id = store.newInboxNote();
            store.update(id, false, [&](Note &note) { note.tags = {item.tag}; });
            return id;
        }
    }
    return store.newInboxNote();
}

std::optional<SidebarItem> dropTarget(const PeekSource &source)
{
    if (source.kind == PeekSource::Kind::Todos)
        return std::nullopt;
    switch (source.item.kind) {
    case SidebarItem::Kind::Folder:
    case SidebarItem::Kind::Tag:
    case SidebarItem::Kind::Pinned:
    case SidebarItem::Kind::Unfiled:
        return source.item;
    default:
        return std::nullopt;
    }
}

QString symbol(const PeekSource &source)
{
    if (source.kind == PeekSource::Kind::Todos)
        return QStringLiteral("checklist");
    switch (source.item.kind) {
    case SidebarItem::Kind::Section:
        return QStringLiteral("rectangle.stack.fill");
    case SidebarItem::Kind::Folder:
        return QStringLiteral("folder.fill");
    case SidebarItem::Kind::Tag:
        return QStringLiteral("number");
    case SidebarItem::Kind::All:
        return QStringLiteral("doc.on.doc");
    case SidebarItem::Kind::Pinned:
        return QStringLiteral("pin.fill");
    case SidebarItem::Kind::Recent:
        return QStringLiteral("clock");
    case SidebarItem::Kind::Unfiled:
        return QStringLiteral("tray.fill");
    }
    return {};
}

} // namespace BoardPeek
