#pragma once

#include <QList>
#include <QUuid>

#include <optional>

// Asks for a folder to be made and the notes to be moved into it, once the
// user has named it. Exactly one of sectionID (a top-level folder of that
// section) and parentID (a subfolder) is set. A fresh id per request: two
// requests for the same place are not equal.
struct MoveToNewFolder
{
    QUuid id = QUuid::createUuid();
    std::optional<QUuid> sectionID;
    std::optional<QUuid> parentID;
    QList<QUuid> noteIDs;

    bool operator==(const MoveToNewFolder &) const = default;
};
