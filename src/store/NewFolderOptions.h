#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// Where a new folder goes and what happens once it exists.
struct NewFolderOptions
{
    std::optional<QUuid> parent = {}; // placed below this folder
    std::optional<QUuid> section = {}; // without a parent: placed in this section
    std::optional<QString> name = {}; // trimmed; empty or absent gives a fresh "Nuova cartella"
    bool select = false; // the list shows the new folder
    bool askName = false; // its name is edited in place at once
    bool noSection = false; // without a parent: placed outside any section
};
