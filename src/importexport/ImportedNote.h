#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One note read from the other notes program, ready for the library: plain
// values that may travel between threads.
struct ImportedNote
{
    std::optional<QString> folder; // the source folder's name
    QString title; // trimmed; may be empty
    QString body; // Markdown
    QDateTime created;
    QDateTime modified;

    bool operator==(const ImportedNote &) const = default;
};
