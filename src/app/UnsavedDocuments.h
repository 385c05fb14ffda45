#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Documents kept apart from the library (the drawings, the PDFs'
// annotations) whose changes a failed write may leave in memory only. Each
// unsaved one is told as one line naming it and the cause.
struct UnsavedDocuments
{
    // The lines of those unsaved now, writing nothing.
    std::function<QStringList()> unsaved;
    // Tries their writes again; the lines of those still unsaved.
    std::function<QStringList()> retry;
    // Writes a copy of each unsaved one into folder; the lines of those
    // whose copy failed.
    std::function<QStringList(const QString &folder)> saveCopies;
};
