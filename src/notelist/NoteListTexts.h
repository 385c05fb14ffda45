#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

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
// The notes among ids still in the library, in the order given: a note
// deleted meanwhile is neither asked about nor counted.
QList<QUuid> liveNotes(const Store &store, const QList<QUuid> &ids);
// The delete confirmation's question for live notes: the title of one
// note, or the count of several.
QString deleteQuestion(const Store &store, const QList<QUuid> &liveIDs);

// Whole days before the purge takes a note deleted at deletedAt (a note
// without a date counts as deleted now): the purge removes a note once the
// retention has fully passed, so the count reaches 0 only when it is due.
int daysLeft(const std::optional<QDateTime> &deletedAt, const QDateTime &now, int retention);
QString daysLeftText(const std::optional<QDateTime> &deletedAt, const QDateTime &now,
                     int retention);

} // namespace NoteListTexts
