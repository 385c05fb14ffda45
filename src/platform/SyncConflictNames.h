#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The names sync tools give the copy of a file they keep when it changed on
// two computers between two syncs, told apart from every other name:
// - Syncthing: "library.sync-conflict-20261217-130404-EE2QI2H.json" (the
//   device part missing in older versions);
// - Dropbox: "library (fisso's conflicted copy 2026-12-17).json", numbered
//   "… 2026-12-17 (1))", and its translations ("copia in conflitto di …",
//   "In Konflikt stehende Kopie …", "copie en conflit …");
// - Nextcloud and ownCloud: "library (conflicted copy 2026-12-17 123456).json",
//   with the user's name before the date in newer versions, and ownCloud's
//   older "library_conflict-20261217-123456.json";
// - Unison (copyonconflict): "library (conflict_on_2026-12-17).json",
//   "library (conflict #1_on_2026-12-17).json";
// - any other tool whose tag in brackets says "conflict" (in one of those
//   languages) and a date, as rclone-based Google Drive tools do;
// - rclone's bisync, which syncs Google Drive here: "library.json.conflict1"
//   ("library.conflict1.json" when it keeps the extension last), and
//   "library.json..path1" or "..path2" in its versions before 1.66;
// - Resilio Sync: "library.Conflict.json", "library.Conflict1.json";
// - OneDrive: the Linux client's "library-fisso-safeBackup-0001.json", and
//   the Windows client's "library-DESKTOP-5G6KJ3L.json" (the computer's
//   NetBIOS name, always in capitals), which only counts beside the file it copies,
//   since the name alone could be any name with a hyphen.
// The tag stands before the last extension, or at the end of a name without
// one. A name that only resembles these (a copy the file manager made, a
// backup, a number in brackets, a date without the word) is never taken for
// a conflict copy: what the program takes for one it merges and removes.
namespace SyncConflictNames {

// The name of the file a conflict copy was made of, when name is one; for a
// conflict copy of a conflict copy, the first file. Without the folder, the
// Windows OneDrive form is not recognised (see originalIn).
std::optional<QString> originalOf(const QString &name);

// The same, looking in folder for the file that a name in the Windows
// OneDrive form copies.
std::optional<QString> originalIn(const QString &folder, const QString &name);

// Whether name is a conflict copy of the file named original.
bool isCopyOf(const QString &name, const QString &original);

// The conflict copies of the file named original that stand in folder, as
// paths, the oldest first.
QStringList copiesIn(const QString &folder, const QString &original);

} // namespace SyncConflictNames
