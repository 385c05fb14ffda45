#pragma once

#include "support/LibraryBuilders.h"

#include "model/Models.h"

#include <QStringList>
#include <QUuid>

#include <optional>

// Small builders for the library records the store tests work on.
namespace Fixtures {

inline QUuid uuid(int n)
{
    return LibraryBuilders::id(n);
}

inline Folder folder(const QString &name, std::optional<QUuid> parent = std::nullopt,
                     std::optional<QUuid> section = std::nullopt)
{
    Folder f;
    f.name = name;
    f.parentID = parent;
    f.sectionID = section;
    return f;
}

inline Note note(const QString &title, std::optional<QUuid> folderID = std::nullopt)
{
    Note n;
    n.title = title;
    n.folderID = folderID;
    return n;
}

// The notes' titles in sorted order, for comparing contents without order.
inline QStringList sortedTitles(const QList<Note> &notes)
{
    QStringList result;
    for (const Note &n : notes)
        result.append(n.title);
    result.sort();
    return result;
}

} // namespace Fixtures
