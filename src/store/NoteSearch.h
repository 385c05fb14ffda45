#pragma once

#include "model/DisplayChoices.h"
#include "model/Identifiers.h"
#include "model/Models.h"
#include "store/NoteFilter.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class TitleOrder;

// The note list's questions answered over plain arrays of notes, so the
// store's queries stay thin and each rule can be tested on its own.
//
// Text matching is QString::contains with Qt::CaseInsensitive: letter case is
// folded, accents and other marks stay significant ("caffe" does not find
// "caffè"). Name ordering uses QCollator in numeric, case-insensitive mode.
// Every sort is stable.
namespace NoteSearch {

// Trims spaces and tabs at both ends; line breaks stay.
QString trimmedQuery(const QString &text);
// The body as a reader sees it: a table's cells stand in its place, each on
// a line of its own (RichDoc::appendShownText).
QString shownBody(const Note &note);
// Whether the title, the body as shown or one of the tags contains the query.
bool matches(const Note &note, const QString &query);
// No folder, no section and no journal day: the Inbox.
bool isUnfiled(const Note &note);

// The order named by the "noteOrder" setting; anything else is Modified.
NoteOrder orderFromRaw(const QString &raw);
// Pinned notes first, then by the order; ties keep their given order.
void sortForList(QList<Note> &notes, NoteOrder order);
// The same order for positions in notes, which are only read. The kept
// order by title of these notes, when given, spares comparing titles.
void sortPositionsForList(const QList<Note> &notes, QList<qsizetype> &positions, NoteOrder order,
                          const TitleOrder *titles = nullptr);

// Whether the note belongs to the scope; never for the recent scope, which
// depends on the viewing history.
bool inScope(const Note &note, const SidebarItem &scope, const QSet<QUuid> &sectionFolders = {});
// The notes of a scope in stored order. The recent scope is not handled here
// (it depends on the viewing history); it yields nothing.
// `sectionFolders` holds the ids of the section's folders at any depth.
QList<Note> inScope(const QList<Note> &notes, const SidebarItem &scope,
                    const QSet<QUuid> &sectionFolders = {});
// Keeps the notes that the trimmed search text matches and that pass an
// active filter, in the given order.
QList<Note> refine(const QList<Note> &notes, const QString &searchText, const NoteFilter &filter,
                   const QDateTime &now);

// The board's search: all notes matching the query and the filter, latest
// update first.
QList<Note> search(const QList<Note> &notes, const QString &query, const NoteFilter &filter,
                   const QDateTime &now);
// The first notes of the board's search and how many it finds in all.
struct SearchPage
{
    QList<Note> first;
    qsizetype total = 0;
};
// The same hits in the same order as search, but only the first `limit`
// (clamped to 0..total) are copied out: a keystroke over a large library
// costs the matching, not a copy of every hit.
SearchPage searchFirst(const QList<Note> &notes, const QString &query, const NoteFilter &filter,
                       const QDateTime &now, qsizetype limit);
// The same over the positions in notes that the search text already matched
// (ascending): the filter and the order are applied here.
SearchPage searchFirstAmong(const QList<Note> &notes, const QList<qsizetype> &textHits,
                            const NoteFilter &filter, const QDateTime &now, qsizetype limit);
// The notes that are not blank, latest update first, at most `limit` (clamped to 0..size).
QList<Note> latest(const QList<Note> &notes, qsizetype limit);
// Link picker candidates: display titles containing the typed text, those
// beginning with it first, each group latest update first; at most `limit`.
QList<Note> linkCandidates(const QList<Note> &notes, const QString &typed,
                           const std::optional<QUuid> &excluding, qsizetype limit);

// Live notes directly in each folder, keyed by folder id.
QHash<QUuid, int> folderCounts(const QList<Note> &notes);
int countInFolders(const QList<Note> &notes, const QSet<QUuid> &folderIDs);
int unfiledCount(const QList<Note> &notes);

// A requested count clamped into 0..available.
qsizetype clampedLimit(qsizetype limit, qsizetype available);

} // namespace NoteSearch
