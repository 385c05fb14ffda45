#pragma once

#include "model/Models.h"

#include <QString>

#include <optional>

// Where the library waits while the synced folder that holds it cannot be
// reached (a disk unmounted, the folder removed): a folder of this computer's
// data folder, as an emergency copy is. What is changed meanwhile is written
// there, never into the place of the missing folder, and is merged into the
// synced library once the folder is back.
namespace KeptChanges {

// The folder and the library file in it.
QString folder();
QString filePath();

bool exist();
// The library kept, or nothing (*error says why when there is a file).
std::optional<Library> read(QString *error = nullptr);
// Writes the library in place of what was kept; false with *error.
bool write(const Library &library, QString *error = nullptr);
// Removes what was kept, once it is in the synced library.
void remove();

} // namespace KeptChanges
