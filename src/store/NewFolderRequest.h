#pragma once

#include <QUuid>

#include <optional>

// Asks for the new-folder sheet for the place the user chose. A fresh id per
// request: two requests for the same place are not equal.
struct NewFolderRequest
{
    QUuid id = QUuid::createUuid();
    std::optional<QUuid> sectionID;
    std::optional<QUuid> parentID;
    bool noSection = false;

    bool operator==(const NewFolderRequest &) const = default;
};
