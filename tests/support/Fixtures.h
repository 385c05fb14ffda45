#pragma once

#include "model/Models.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// The library records tests build, in one place. Numbered records have fixed
// ids and times, for tests that compare what they built with what comes back;
// the others get fresh ids. Whatever a test relies on is a parameter, so each
// call site says it.
namespace fixture {

// A valid random-style id whose last digits are n.
inline QUuid id(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// A time on the day the numbered records belong to.
inline QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 3, 1), QTime(hour, minute), Qt::UTC);
}

// The time the notes with fresh ids are made at.
inline QDateTime baseTime()
{
    return QDateTime(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC);
}

// Note n, made at eight and last changed when updated says.
inline Note note(int n, const QString &title, const QDateTime &updated = at(10),
                 const QString &body = {})
{
    Note note;
    note.id = id(n);
    note.title = title;
    note.setBody(body);
    note.createdAt = at(8);
    note.updatedAt = updated;
    return note;
}

// A note with a fresh id, made at the base time and last changed
// updatedOffset seconds later.
inline Note note(const QString &title, const QString &body = {}, int updatedOffset = 0)
{
    Note note;
    note.title = title;
    note.setBody(body);
    note.createdAt = baseTime();
    note.updatedAt = baseTime().addSecs(updatedOffset);
    return note;
}

inline Note inFolder(Note note, std::optional<QUuid> folderID)
{
    note.folderID = folderID;
    return note;
}

inline Note deleted(Note note, std::optional<QDateTime> when)
{
    note.setDeletedAt(when);
    return note;
}

// Folder n, made at seven.
inline Folder folder(int n, const QString &name, std::optional<QUuid> parent = {},
                     std::optional<QUuid> section = {}, std::optional<int> color = 3)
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

// A folder with a fresh id and no colour.
inline Folder folder(const QString &name, std::optional<QUuid> parent = std::nullopt,
                     std::optional<QUuid> section = std::nullopt)
{
    Folder folder;
    folder.name = name;
    folder.parentID = parent;
    folder.sectionID = section;
    return folder;
}

// Section n, made at seven.
inline Notebook section(int n, const QString &name, int color = 2)
{
    Notebook section;
    section.id = id(n);
    section.name = name;
    section.color = color;
    section.createdAt = at(7);
    return section;
}

inline Attachment attachment(const QString &name, bool isImage)
{
    Attachment attachment;
    attachment.name = name;
    attachment.file = attachment.id.toString(QUuid::WithoutBraces) + QStringLiteral(".bin");
    attachment.isImage = isImage;
    attachment.addedAt = baseTime();
    return attachment;
}

// The notes' titles in their order.
inline QStringList titles(const QList<Note> &notes)
{
    QStringList result;
    for (const Note &note : notes)
        result.append(note.title);
    return result;
}

// The notes' titles sorted, for comparing contents without order.
inline QStringList sortedTitles(const QList<Note> &notes)
{
    QStringList result = titles(notes);
    result.sort();
    return result;
}

} // namespace fixture
