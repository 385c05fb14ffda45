#pragma once

// Lays a library's notes out in many folders, for the benchmarks of views
// that show folders (the sidebar, the board): a number of sections, a number
// of folders named "Cartella N" spread over them (some share below another
// folder), and each note that is to be filed in one of them, at random but
// the same at every run.

#include "model/Models.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <functional>

namespace FolderedLibrary {

struct Shape
{
    int sections = 6;
    int folders = 500;
    int nestedPercent = 0; // of the folders after the first ten
    // Whether the note at this position goes into a folder.
    std::function<bool(qsizetype)> filed = [](qsizetype) {
        return true;
    };
};

// The library with its sections and folders replaced and its notes filed.
inline Library spread(Library library, const Shape &shape)
{
    QRandomGenerator random(7);
    const QDateTime start(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
    library.sections.clear();
    for (int s = 0; s < shape.sections; ++s) {
        Notebook section;
        section.id = QUuid::createUuid();
        section.name = QStringLiteral("SEZIONE %1").arg(s + 1);
        section.color = s;
        section.createdAt = start;
        library.sections.append(section);
    }
    library.folders.clear();
    for (int f = 0; f < shape.folders; ++f) {
        Folder folder;
        folder.id = QUuid::createUuid();
        folder.name = QStringLiteral("Cartella %1").arg(f + 1);
        folder.createdAt = start;
        folder.color = f % 15;
        if (f > 10 && int(random.bounded(100)) < shape.nestedPercent)
            folder.parentID = library.folders.at(random.bounded(f)).id;
        else
            folder.sectionID = library.sections.at(random.bounded(shape.sections)).id;
        library.folders.append(folder);
    }
    for (qsizetype n = 0; n < library.notes.size(); ++n) {
        Note &note = library.notes[n];
        note.sectionID.reset();
        note.folderID.reset();
        if (shape.filed(n))
            note.folderID = library.folders.at(random.bounded(shape.folders)).id;
    }
    return library;
}

} // namespace FolderedLibrary
