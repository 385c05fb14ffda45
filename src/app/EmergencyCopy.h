#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Where unsaved work goes when the program must end at once (the system logs
// out or shuts down) and cannot save it in its own place: a new folder in the
// first of a few places that takes all of it. The next start finds the
// folders not yet told about and tells where they are.
class EmergencyCopy
{
public:
    // Fills a folder with the copies; false when any of them failed.
    using Fill = std::function<bool(const QString &folder)>;

    // The places tried in turn: the library's folder, the user's data
    // folder, the cache folder and the temporary folder.
    static QStringList places(const QString &libraryFolder);
    // The folder the copies went to, or nothing when no place took them.
    // The folder is new and the user's alone; a place that failed is left as
    // it was.
    static std::optional<QString> write(const QStringList &places, const Fill &fill);
    // The copies in places not told about yet; each is now marked as told.
    // Only folders the program would have made count: the user's own, not
    // links, and private ones in a place others may write to (the temporary
    // folder). Nothing is written through a link.
    static QStringList takeUntold(const QStringList &places);

    static QString folderPrefix() { return QStringLiteral("Plumora copia di emergenza "); }
};
