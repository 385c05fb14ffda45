#pragma once

#include "model/Models.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// Library records with fixed ids and times, for tests that compare what they
// built with what comes back. Whatever differs between test folders (a
// note's body, a folder's colour) is a parameter, so each call site says it.
namespace LibraryBuilders {

// A valid random-style id whose last digits are n.
inline QUuid id(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// A time on the day the built records belong to.
inline QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 3, 1), QTime(hour, minute), Qt::UTC);
}

// A note made at eight and last changed when updated says.
inline Note note(int n, const QString &title, const QString &body, const QDateTime &updated)
{
    Note note;
    note.id = id(n);
    note.title = title;
    note.body = body;
    note.createdAt = at(8);
    note.updatedAt = updated;
    return note;
}

// A folder made at seven.
inline Folder folder(int n, const QString &name, std::optional<int> color,
                     std::optional<QUuid> parent = {}, std::optional<QUuid> section = {})
{
    Folder folder;
    folder.id = id(n);
    folder.name = name;
    folder.parentID = parent;
    folder.sectionID = section;
    folder.color = color;
    folder.createdAt = at(7);
    return folder;
}

// A section made at seven.
inline Notebook section(int n, const QString &name, int color)
{
    Notebook section;
    section.id = id(n);
    section.name = name;
    section.color = color;
    section.createdAt = at(7);
    return section;
}

} // namespace LibraryBuilders
