#pragma once

#include "model/Models.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

// Small builders for the query tests: a note with a title and body, stamped
// at a fixed time plus an offset in seconds.
namespace QueryFixtures {

inline QDateTime baseTime()
{
    return QDateTime(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC);
}

inline Note note(const QString &title, const QString &body = {}, int updatedOffset = 0)
{
    Note n;
    n.title = title;
    n.body = body;
    n.createdAt = baseTime();
    n.updatedAt = baseTime().addSecs(updatedOffset);
    return n;
}

inline Attachment attachment(const QString &name, bool isImage)
{
    Attachment a;
    a.name = name;
    a.file = a.id.toString(QUuid::WithoutBraces) + QStringLiteral(".bin");
    a.isImage = isImage;
    a.addedAt = baseTime();
    return a;
}

inline QStringList titles(const QList<Note> &notes)
{
    QStringList result;
    for (const Note &n : notes)
        result << n.title;
    return result;
}

} // namespace QueryFixtures
