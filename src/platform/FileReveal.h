#pragma once

#include <QStringList>

// Shows files to the user in the desktop's file manager, selected. Asks the
// file manager over D-Bus (org.freedesktop.FileManager1, ShowItems) without
// waiting for it; when no file manager answers, opens the folder of the first
// file instead (a folder given first is opened itself).
namespace FileReveal {

// An empty list shows nothing.
void reveal(const QStringList &paths);

// The folder opened when no file manager answers.
QString fallbackFolder(const QStringList &paths);

} // namespace FileReveal
