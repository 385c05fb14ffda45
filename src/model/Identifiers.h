#pragma once

#include "model/Models.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The scope that the note list shows.
struct SidebarItem
{
    enum class Kind { All, Pinned, Recent, Unfiled, Section, Folder, Tag };

    Kind kind = Kind::All;
    QUuid id; // Section, Folder
    QString tag; // Tag

    static SidebarItem all() { return {Kind::All, {}, {}}; }
    static SidebarItem pinned() { return {Kind::Pinned, {}, {}}; }
    static SidebarItem recent() { return {Kind::Recent, {}, {}}; }
    static SidebarItem unfiled() { return {Kind::Unfiled, {}, {}}; }
    static SidebarItem section(const QUuid &id) { return {Kind::Section, id, {}}; }
    static SidebarItem folder(const QUuid &id) { return {Kind::Folder, id, {}}; }
    static SidebarItem tagNamed(const QString &name) { return {Kind::Tag, {}, name}; }

    bool operator==(const SidebarItem &) const = default;
};
size_t qHash(const SidebarItem &item, size_t seed = 0);

// The ids in their first order, each once.
QList<QUuid> distinctIds(const QList<QUuid> &ids);

// What one detail pane shows; its text form is "note:", "pdf:" or "canva:"
// followed by the upper-case id.
struct PaneItem
{
    enum class Kind { Note, Pdf, Canva };

    Kind kind = Kind::Note;
    QUuid id;

    static PaneItem note(const QUuid &id) { return {Kind::Note, id}; }
    static PaneItem pdf(const QUuid &id) { return {Kind::Pdf, id}; }
    static PaneItem canva(const QUuid &id) { return {Kind::Canva, id}; }

    QString raw() const;
    static std::optional<PaneItem> parse(const QString &text);

    bool operator==(const PaneItem &) const = default;
};
size_t qHash(const PaneItem &item, size_t seed = 0);

// What an internal drag carries: "note:", "folder:" or "section:" and an id.
struct DragPayload
{
    enum class Kind { Note, Folder, Section };

    Kind kind = Kind::Note;
    QUuid id;

    static std::optional<DragPayload> parse(const QString &text);

    bool operator==(const DragPayload &) const = default;
};

// A request to reveal a place (a UTF-16 offset) in a note's editor.
struct EditorJump
{
    QUuid id = QUuid::createUuid();
    QUuid noteID;
    int location = 0;

    bool operator==(const EditorJump &) const = default;
};

struct TagInfo
{
    QString name;
    int count = 0;

    bool operator==(const TagInfo &) const = default;
};

// One node of a folder outline; a leaf has no children (not an empty list).
struct FolderNode
{
    Folder folder;
    std::optional<QList<FolderNode>> children;

    QUuid id() const { return folder.id; }
    bool operator==(const FolderNode &) const = default;
};
