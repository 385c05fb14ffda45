#pragma once

// Every note of the library as Markdown files in a new folder, for the
// storage tab while the program hosts no exporter of its own: the store
// writes the files, this names the folder they went into.

#include <QString>

#include <optional>

class Store;

struct ExportedNotes
{
    int notes = 0;
    // The new folder inside the chosen one, absolute.
    QString folder;
};

// Writes every live note into a new folder "Plumora – note" (or
// "Plumora – note 2" … when that name is taken) inside directory. Nothing, with
// the reason in *error, when the export fails.
std::optional<ExportedNotes> exportAllNotes(Store &store, const QString &directory,
                                            QString *error = nullptr);
