#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class Settings;
class Store;

// The words of the note list that depend on the library: the header's
// summary, the delete confirmation and the trash's days left. The
// retention is the "trashDays" setting, read the way the store's purge
// reads it.
namespace NoteListTexts {

// The header's one-line summary for count listed notes.
QString subtitle(const Store &store, int count, bool selecting);

// The retention period in days; below 1 the trash is kept for ever.
int trashDays(const Settings &settings);
// What the delete confirmation says about the trash.
QString deleteMessage(const Settings &settings);

// Whole days before the purge takes a note deleted at deletedAt (a note
// without a date counts as deleted now): the purge removes a note once the
// retention has fully passed, so the count reaches 0 only when it is due.
int daysLeft(const std::optional<QDateTime> &deletedAt, const QDateTime &now, int retention);
QString daysLeftText(const std::optional<QDateTime> &deletedAt, const QDateTime &now,
                     int retention);

} // namespace NoteListTexts
