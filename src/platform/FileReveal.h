#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Shows files in the desktop's file manager with the files selected, through
// the file manager's D-Bus interface (org.freedesktop.FileManager1). When no
// file manager answers there, it opens the folder that holds the first file
// with the desktop's default handler; when nothing can show it, it says so,
// in Italian and with the path. The one helper for every "show in the file
// manager" of the program.
namespace FileReveal {

// What a reveal asks of the desktop; tests give their own.
struct Desktop
{
    // Asks the file manager to show the files (file URLs, selected); calls
    // answered with true once one did, with false when none answered.
    std::function<void(const QStringList &urls, std::function<void(bool)> answered)> showItems;
    // Opens a folder with the desktop's default handler; false when none can.
    std::function<bool(const QUrl &folder)> openFolder;
};
// The session bus and the desktop's URL handlers.
Desktop systemDesktop();

// Tells the user a message; the interface shows it in a window.
using Notice = std::function<void(const QString &message)>;
// The notice of the reveals that are given none, set once by the program;
// until then the message only goes to the log.
void setNotice(Notice notice);

// What the user is told when nothing could show the path.
QString failureMessage(const QString &path);

// Returns at once: the file manager answers later, and only then does the
// folder open, or the notice (the one given, else the one set) tell.
void reveal(const QString &path, const Notice &notice = {});
// Several files at once, all selected; an empty list shows nothing.
void reveal(const QStringList &paths, const Notice &notice = {});
void reveal(const QStringList &paths, const Desktop &desktop, const Notice &notice);

} // namespace FileReveal
