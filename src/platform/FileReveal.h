#pragma once

#include <QString>
#include <QStringList>

// Shows files in the desktop's file manager with the files selected, through
// the file manager's D-Bus interface (org.freedesktop.FileManager1); where no
// file manager answers there, opens the folder that holds the first file. The
// one helper for every "show in the file manager" of the program.
namespace FileReveal {

enum class Way { FileManager, Folder, Failed };

Way reveal(const QString &path);
// Several files at once, all selected; an empty list shows nothing (Failed).
Way reveal(const QStringList &paths);

} // namespace FileReveal
