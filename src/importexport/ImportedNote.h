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
    // The source gave no readable creation date; created is the time of the
    // import and cannot tell this note again at the next one.
    bool undated = false;

    bool operator==(const ImportedNote &) const = default;
};
