#pragma once

// The board's rules that need no widget: the folded sections setting, the
// greeting, the side panels' lists and row slots, the selection bar's pinned
// state, the folder hits of a search and the Delete key's decision.

#include "model/Identifiers.h"
#include "model/Models.h"
#include "store/NoteFilter.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;
class Store;

namespace BoardRules {

// "home.collapsed": the upper-case ids of the folded section blocks, comma
// separated; empty pieces are dropped.
QSet<QString> parseCollapsed(const QString &stored);
// The stored text after folding or unfolding one section: the set sorted
// and joined with ",".
QString toggledCollapsed(const QString &stored, const QUuid &sectionID);

// "Buongiorno" from 5 to 12, "Buon pomeriggio" from 13 to 17, else "Buonasera".
QString greeting(int hour);

// The three side panels, left to right.
enum class PanelKind { Inbox, Pinned, Todos };
inline const QList<PanelKind> panelKinds{PanelKind::Inbox, PanelKind::Pinned, PanelKind::Todos};
QString panelRaw(PanelKind kind);
std::optional<PanelKind> panelFromRaw(const QString &raw);

// The first limit notes of a panel, latest change first, equal times in
// library order, and how many the panel holds.
struct PanelList
{
    QList<Note> notes;
    int count = 0;
};
PanelList panelNotes(const QList<Note> &notes, PanelKind kind, int limit);
// The rows every panel reserves: the longest list capped at 5 (10 while
// expanded), and at least 2.
int sharedRows(int longest, bool expanded);
// The rows a panel of n notes shows; whether it offers to show more and
// links to its whole list.
int visibleRows(int n, bool expanded);
bool showsExpandControl(int n);
bool showsAllLink(int n, bool expanded);

// The latest n notes that keep takes (latest change first, ties in library
// order), picked without copying or sorting the whole library; count, when
// given, receives how many it takes in all.
QList<Note> latestWhere(const QList<Note> &notes, int n,
                        const std::function<bool(const Note &)> &keep, int *count = nullptr);
// The store's latest notes (not blank, latest change first, ties in library
// order).
QList<Note> latestNotes(const QList<Note> &notes, int n);

// Whether every selected id names a live, pinned note (false when empty).
bool allPinned(const Store &store, const QList<QUuid> &ids);

// The folders in the order of search hits: pinned first, then by manual
// order (none last), then by name with numbers by value; stable.
QList<Folder> orderedFolders(QList<Folder> folders);
// The folders of that order whose name holds the query, in the same order:
// sorting once and filtering at each keystroke gives the hits sorted.
QList<Folder> folderHits(const QList<Folder> &ordered, const QString &query);
// The notes of every folder with its sub-folders, from the store's counts
// of each folder's own notes: one pass over the folders.
QHash<QUuid, int> deepNoteCounts(const Store &store);
// The notes in the folders of a section, from the same counts.
int sectionNoteCount(const Store &store, const QUuid &sectionID);
// The search text with spaces and tabs trimmed at both ends.
QString trimmedQuery(const QString &text);

// The Delete key while selection mode is on: whether the key asks to delete
// the selected notes. Only Backspace and Delete without Ctrl, Alt or Meta,
// pressed in the board's own window while the focus is on no text entry.
bool isTextEntry(const QWidget *widget);
struct DeleteKey
{
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool inBoardWindow = false;
    bool focusOnText = false;
    bool active = false;
    int selected = 0;
};
bool asksBulkDelete(const DeleteKey &press);

} // namespace BoardRules
