#pragma once

#include <QString>

// Shows a file in the desktop's file manager with the file selected, through
// the file manager's D-Bus interface (org.freedesktop.FileManager1); where no
// file manager answers there, opens the folder that holds the file.
namespace FileReveal {

enum class Way { FileManager, Folder, Failed };

Way reveal(const QString &path);

} // namespace FileReveal
