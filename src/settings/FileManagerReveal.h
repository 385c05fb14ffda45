#pragma once

#include <QString>

// Shows a file selected in the desktop's file manager, asked over D-Bus
// (org.freedesktop.FileManager1, ShowItems) without waiting for it. When no
// file manager answers, the file's folder is opened instead.
namespace FileManagerReveal {

void reveal(const QString &path);

// The file's URI as ShowItems takes it, and the folder opened instead.
QString itemUri(const QString &path);
QString folderOf(const QString &path);

} // namespace FileManagerReveal
