#pragma once

#include <QUuid>

// Where a folder goes or stands: a section, another folder, or outside every
// section. Compared by kind and id.
struct FolderPlace
{
    enum class Kind { Section, Folder, None };
    Kind kind = Kind::None;
    QUuid id;

    static FolderPlace section(const QUuid &id) { return {Kind::Section, id}; }
    static FolderPlace folder(const QUuid &id) { return {Kind::Folder, id}; }
    static FolderPlace none() { return {}; }
    bool operator==(const FolderPlace &) const = default;
};
