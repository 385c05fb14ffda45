/*
 * Holds the board's decisions apart from its widgets: the functions keep no state and work from
 * their arguments and the store handed in. The panels' lists and the latest notes both come from
 * latestWhere, which picks and counts in a single walk. A search goes through trimmedQuery,
 * orderedFolders and folderHits, in that sorting is done before filtering. For the Delete key,
 * isTextEntry judges a widget, while asksBulkDelete decides from a plain struct its caller fills.
 */
#include "board/BoardRules.h"

#include "model/Models.h"
#include "store/Collation.h"
#include "store/Store.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <functional>

namespace BoardRules {

QSet<QString> parseCollapsed(const QString &stored)
{
    QSet<QString> set;
    for (const QString &piece : stored.split(QLatin1Char(','), Qt::SkipEmptyParts))
        set.insert(piece);
    return set;
}

QString toggledCollapsed(const QString &stored, const QUuid &sectionID)
{
    QSet<QString> set = parseCollapsed(stored);
    const QString key = LibraryJson::uuidText(sectionID);
    if (set.contains(key))
        set.remove(key);
    else
        set.insert(key);
    // A QSet has no fixed order, so sorting gives the same set the same text: adding B to "C,A"
    // stores "A,B,C".
    QStringList sorted(set.cbegin(), set.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted.join(QLatin1Char(','));
}

QString greeting(int hour)
{
    if (hour >= 5 && hour <= 12)
        return QObject::tr("Buongiorno");
    if (hour >= 13 && hour <= 17)
        return QObject::tr("Buon pomeriggio");
    return QObject::tr("Buonasera");
}

QString panelRaw(PanelKind kind)
{
    switch (kind) {
    case PanelKind::Inbox:
        return QStringLiteral("inbox");
    case PanelKind::Pinned:
        return QStringLiteral("pinned");
    case PanelKind::Todos:
        return QStringLiteral("todos");
    }
    return {};
}

std::optional<PanelKind> panelFromRaw(const QString &raw)
{
    // Going through panelRaw keeps the two directions in step. The match is exact, so "Inbox" with
    // a capital finds nothing.
    for (PanelKind kind : panelKinds)
        if (panelRaw(kind) == raw)
            return kind;
    return std::nullopt;
}

PanelList panelNotes(const QList<Note> &notes, PanelKind kind, int limit)
{
    PanelList list;
    list.notes = latestWhere(
            notes, limit,
            [kind](const Note &note) {
                return kind == PanelKind::Inbox    ? note.isInbox()
                       : kind == PanelKind::Pinned ? note.pinned
                                                   : hasOpenTodos(note);
            },
            &list.count);
    return list;
}

int sharedRows(int longest, bool expanded)
{
    // The floor of 2 is applied last, so empty panels still reserve rows: a longest list of 0
    // gives 2, of 4 gives 4, and of 9 gives 5, or 9 when expanded.
    return std::max(2, std::min(longest, expanded ? 10 : 5));
}

int visibleRows(int n, bool expanded)
{
    return std::min(n, expanded ? 10 : 5);
}

bool showsExpandControl(int n)
{
    // Six is the first number that five rows cannot hold. The answer ignores the expanded state,
    // so the control remains for folding back.
    return n >= 6;
}

bool showsAllLink(int n, bool expanded)
{
    return visibleRows(n, expanded) < n;
}

QList<Note> latestWhere(const QList<Note> &notes, int n,
                        const std::function<bool(const Note &)> &keep, int *count)
{
    // The best n positions so far, best first; a later note must be strictly
    // newer to pass an earlier one.
    QList<qsizetype> best;
    int kept = 0;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const Note &note = notes.at(i);
        // A beaten note cannot enter the list. The test for n <= 0 comes first, as best.last()
        // needs an entry. Without count such a note is skipped before keep is called; with count,
        // keep must still run for the total.
        const bool beaten =
                n <= 0 || (best.size() == n && !(note.updatedAt > notes.at(best.last()).updatedAt));
        if ((beaten && !count) || !keep(note))
            continue;
        ++kept;
        if (beaten)
            continue;
        qsizetype place = best.size();
        // With n = 2 and times 5, 9, 9, 7, the list of positions goes from 0 to 1, 0, then 1, 2
        // once position 0 is pushed out; the 7 is beaten. The strict comparison leaves the earlier
        // 9 in front.
        while (place > 0 && note.updatedAt > notes.at(best.at(place - 1)).updatedAt)
            --place;
        best.insert(place, i);
        if (best.size() > n)
            best.removeLast();
    }
    if (count)
        *count = kept;
    QList<Note> latest;
    latest.reserve(best.size());
    for (qsizetype i : best)
        latest.append(notes.at(i));
    return latest;
}

QList<Note> latestNotes(const QList<Note> &notes, int n)
{
    return latestWhere(notes, n, [](const Note &note) { return !note.isBlank(); });
}

bool allPinned(const Store &store, const QList<QUuid> &ids)
{
    // std::all_of is true for an empty range, so an empty selection has to be answered first.
    if (ids.isEmpty())
        return false;
    return std::all_of(ids.cbegin(), ids.cend(), [&store](const QUuid &id) {
        const std::optional<Note> note = store.note(id);
        return note && note->pinned;
    });
}

QHash<QUuid, int> deepNoteCounts(const Store &store)
{
    QHash<QUuid, QList<QUuid>> children;
    for (const Folder &folder : store.folders())
        if (folder.parentID)
            children[*folder.parentID].append(folder.id);
    QHash<QUuid, int> counts;
    QSet<QUuid> visiting; // a damaged library may hold a loop of parents
    const std::function<int(const QUuid &)> count = [&](const QUuid &id) -> int {
        // A folder is summed once and then looked up. If A has 2 notes of its own, its child B 3
        // and B's child C 1, the sums are 1 for C, 4 for B and 6 for A.
        if (const auto known = counts.constFind(id); known != counts.cend())
            return *known;
        // A folder met again while it is still being summed adds nothing, which ends the
        // recursion.
        if (visiting.contains(id))
            return 0;
        visiting.insert(id);
        int total = store.noteCount(id);
        for (const QUuid &child : children.value(id))
            total += count(child);
        visiting.remove(id);
        counts.insert(id, total);
        return total;
    };
    for (const Folder &folder : store.folders())
        count(folder.id);
    return counts;
}

int sectionNoteCount(const Store &store, const QUuid &sectionID)
{
    QSet<QUuid> counted;
    int total = 0;
    for (const Folder &folder : store.foldersInSection(sectionID)) {
        // A folder listed twice is counted once.
        if (counted.contains(folder.id))
            continue;
        counted.insert(folder.id);
        total += store.noteCount(folder.id);
    }
    return total;
}

QString trimmedQuery(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t');
    };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    // For text made up of blanks start reaches end, and the result is empty. Line breaks are not
    // blanks here and stay.
    return text.mid(start, end - start);
}

QList<Folder> orderedFolders(QList<Folder> folders)
{
    std::stable_sort(folders.begin(), folders.end(), [](const Folder &a, const Folder &b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        if (a.order != b.order) {
            // Two missing orders compare equal above, so exactly one is missing here, and the
            // folder that has one goes first.
            if (!a.order || !b.order)
                return a.order.has_value();
            return *a.order < *b.order;
        }
        return Collation::localizedStandardCompare(a.name, b.name) < 0;
    });
    return folders;
}

QList<Folder> folderHits(const QList<Folder> &ordered, const QString &query)
{
    QList<Folder> hits;
    // Every name contains the empty string, so without this test an empty query would find all
    // folders.
    if (query.isEmpty())
        return hits;
    for (const Folder &folder : ordered)
        if (folder.name.contains(query, Qt::CaseInsensitive))
            hits.append(folder);
    return hits;
}

// Read-only fields count as text entries too, while a combo box counts only if it is editable. The
// parent is looked at for plain widgets inside a text editor, such as its viewport.
bool isTextEntry(const QWidget *widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    // Views that edit text themselves (the PDF text boxes) say so.
    return widget->property("plumoraTextEntry").toBool()
           || (widget->parentWidget()
               && (qobject_cast<const QTextEdit *>(widget->parentWidget())
                   || qobject_cast<const QPlainTextEdit *>(widget->parentWidget())));
}

bool asksBulkDelete(const DeleteKey &press)
{
    if (press.key != Qt::Key_Backspace && press.key != Qt::Key_Delete)
        return false;
    // Shift is not among these, so Shift+Delete still asks to delete.
    if (press.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (!press.inBoardWindow || press.focusOnText)
        return false;
    return press.active && press.selected > 0;
}

} // namespace BoardRules
