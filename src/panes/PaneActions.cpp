/*
 * Turns what the user does with the split panes into short runs of store writes, and draws up the
 * notes offered for a pane. No state is kept here: the split state is read from the store, a
 * target is chosen and the result is written back. Where the split is opened step by step, item
 * and arrangement go in first, then the open flag, then the active pane. Where a change is to be
 * animated, a local Animation::Transaction is declared before the writes and lasts until the
 * function returns, so they all fall under one motion.
 */
#include "panes/PaneActions.h"

#include "appearance/Animations.h"
#include "store/Store.h"

#include <QSet>

#include <algorithm>

namespace {

bool isNote(const PaneItem &item)
{
    return item.kind == PaneItem::Kind::Note;
}

// The latest changed notes that are no journal entries, newest first, equal
// times in the store's order; one pass, whatever the library's size.
QList<Note> latestChanged(const Store &store, int count)
{
    QList<const Note *> best;
    for (const Note &note : store.notes()) {
        if (note.journalDay())
            continue;
        // Behind every kept note of the same time, so ties keep their order.
        const auto at =
                std::upper_bound(best.begin(), best.end(), &note, [](const Note *a, const Note *b) {
                    return a->updatedAt > b->updatedAt;
                });
        // An insertion point at count or beyond means count notes at least as new are already
        // kept.
        if (at - best.begin() >= count)
            continue;
        best.insert(at, &note);
        if (best.size() > count)
            best.removeLast();
    }
    QList<Note> notes;
    for (const Note *note : best)
        notes.append(*note);
    return notes;
}

} // namespace

namespace PaneActions {

// Viewed notes are joined first, so a note in both lists keeps its viewed place. The excluded note
// still uses up one of the ten latest: with nothing viewed and that note among them, at most nine
// come back even for a limit of 10.
QList<Note> recentNotes(const Store &store, int limit, std::optional<QUuid> excluding)
{
    QList<Note> joined;
    for (const QUuid &id : store.recentViewed()) {
        if (const std::optional<Note> note = store.note(id))
            joined.append(*note);
    }
    joined.append(latestChanged(store, 10));
    QList<Note> kept;
    QSet<QUuid> seen;
    for (const Note &note : std::as_const(joined)) {
        if (kept.size() >= limit)
            break;
        if (seen.contains(note.id))
            continue;
        seen.insert(note.id);
        if (excluding && note.id == *excluding)
            continue;
        kept.append(note);
    }
    return kept;
}

void open(Store &store, int pane, const PaneItem &item)
{
    if (store.splitOpen()) {
        store.place(item, pane);
    } else if (pane == 0 && isNote(item)) {
        store.setSelectedNoteID(item.id);
        store.setActivePane(0);
    } else {
        // The item is set before the split opens, so opening never shows the item left from an
        // earlier split.
        store.setSplitItem(item);
        store.setSplitOpen(true);
        store.setActivePane(1);
    }
}

void drop(Store &store, const Settings &settings, const PaneItem &item, PaneDropZone zone,
          bool inSecondPane)
{
    if (zone == PaneDropZone::Center) {
        if (store.splitOpen() && inSecondPane) {
            store.setSplitItem(item);
            store.setActivePane(1);
        } else if (store.splitOpen()) {
            store.place(item, 0);
        } else if (isNote(item)) {
            store.setSelectedNoteID(item.id);
            store.setActivePane(0);
        } else {
            store.setSplitItem(item);
            store.setSplitOpen(true);
            store.setActivePane(1);
        }
    } else {
        // Left gives side by side and swapped, Bottom gives stacked and not swapped. The item goes
        // to the second pane for every edge, replacing what an open split had there, and
        // inSecondPane plays no part.
        Animation::Transaction motion(Animation::plumora(settings));
        store.setSplitStacked(zone == PaneDropZone::Top || zone == PaneDropZone::Bottom);
        store.setSplitSwapped(zone == PaneDropZone::Left || zone == PaneDropZone::Top);
        store.setSplitItem(item);
        store.setSplitOpen(true);
        store.setActivePane(1);
    }
    if (isNote(item))
        store.markViewed(item.id);
}

void split(Store &store, const Settings &settings, std::optional<PaneItem> source, bool stacked)
{
    Animation::Transaction motion(Animation::plumora(settings));
    if (source) {
        store.splitFrom(*source, stacked);
        return;
    }
    // Read before any write. An open split keeps its second item and only changes direction; a
    // closed one may still hold an old item, which is dropped so the pane starts empty.
    const std::optional<PaneItem> kept = store.splitOpen() ? store.splitItem() : std::nullopt;
    store.setSplitStacked(stacked);
    store.setSplitItem(kept);
    store.setSplitOpen(true);
    store.setActivePane(1);
}

void beside(Store &store, const Settings &settings, std::optional<PaneItem> source,
            const PaneItem &item)
{
    Animation::Transaction motion(Animation::plumora(settings));
    if (source) {
        store.splitFrom(*source, std::nullopt);
        // Set after splitFrom, so this item is what the second pane ends up with.
        store.setSplitItem(item);
        return;
    }
    store.setSplitItem(item);
    store.setSplitOpen(true);
    store.setActivePane(1);
}

void swap(Store &store, const Settings &settings)
{
    Animation::Transaction motion(Animation::plumora(settings));
    // Only the sides change: both items keep their pane numbers, and so does the active pane.
    store.setSplitSwapped(!store.splitSwapped());
}

void toggleStacked(Store &store, const Settings &settings)
{
    Animation::Transaction motion(Animation::plumora(settings));
    store.setSplitStacked(!store.splitStacked());
}

void closePane(Store &store, const Settings &settings, int pane)
{
    Animation::Transaction motion(Animation::plumora(settings));
    if (pane == 0)
        store.closePrimaryPane();
    else
        store.closeSplit();
}

void restore(Store &store, const std::function<bool(const PaneItem &)> &exists)
{
    // With the split closed the second item is not checked, and exists is never called.
    if (!store.splitOpen()) {
        if (store.primaryItem())
            store.setPrimaryItem(std::nullopt);
        return;
    }
    // A pane whose item is gone shows the picker: the split stays as the
    // user left it, and only the names of what is gone are let go.
    if (const std::optional<PaneItem> second = store.splitItem(); second && !exists(*second))
        store.setSplitItem(std::nullopt);
    if (const std::optional<PaneItem> first = store.primaryItem(); first && !exists(*first))
        store.setPrimaryItem(std::nullopt);
}

} // namespace PaneActions
