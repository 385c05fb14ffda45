#pragma once

#include "sidebar/SidebarEntries.h"
#include "store/NotesChange.h"

#include <QAbstractListModel>
#include <QHash>
#include <QTimer>

#include <future>
#include <optional>

class Folds;
class Settings;
class Store;

// The lines of the sidebar's scrolling list as a list model over the store.
// It follows the store's notices and changes only the rows that differ: a
// renamed folder is one changed row, an unfolded one a block of inserted
// rows, and the view keeps its scroll position throughout. The folder trees
// are read again only when folders, sections or folds change. The counts are
// read again when notes come or go, and when an edit changes what they count
// of a note (pin, place, tags): typing in a note changes nothing here.
class SidebarModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        EntryRole = Qt::UserRole + 1, // the SidebarEntry
        KeyRole,
        KindRole, // the entry's kind, as an int
    };

    static inline const QString tagsCollapsedKey = QStringLiteral("tagsCollapsed");

    SidebarModel(Store &store, Settings &settings, Folds &folds, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const QList<SidebarEntry> &entries() const { return m_entries; }
    const SidebarEntry &entry(int row) const { return m_entries.at(row); }
    // The row of the entry with the key, if shown.
    std::optional<int> rowOf(const QString &key) const;

    // Reads the folder trees and the counts again.
    void reloadOutline();
    // Reads the counts again, with the tag totals of the counted facts.
    void reloadCounts();
    // Counts now a list replaced whole before the first screen was painted
    // (the library just read), when its count is still put off: a moment
    // after that painting, unless the list shows first.
    void settleCounts();

Q_SIGNALS:
    // A line that stays in its place shows another count.
    void countChanged(const QString &key, int from, int to);

private:
    // Lays out the entries from the kept outline and counts and hands the
    // differences to the views.
    void apply();
    // Takes the counts and applies them, unless they are the counts shown.
    void showCounts(SidebarCounts counts);
    void notesUpdated(const NotesChange &change);
    // Puts off the count of a list replaced whole until the first screen is
    // painted and has stood a moment: the sidebar is hidden on the board, the
    // first screen most starts show, and its counts are a pass over every
    // note. The changes that come meanwhile are counted with the list.
    void putOffCounts();
    // Moves the counts by the notes of the change.
    void count(const NotesChange &change);
    // Takes in the counted facts of the notes as they are now (or, removed,
    // as gone), moving the counts in counts, copied from the ones shown on
    // the first difference; true when a tag name came or went.
    bool tally(QList<QUuid>::const_iterator from, QList<QUuid>::const_iterator to, bool removed,
               std::optional<SidebarCounts> &counts);
    // Shows the counts moved, with the counts that need no pass over notes.
    void publish(std::optional<SidebarCounts> counts, bool namesMoved);
    // Counts the next slice of the notes put off, and shows the counts once
    // the last is counted.
    void countPutOffSlice();
    // Counts the rest of the notes put off now, and shows the counts.
    void countPutOff();
    // Counts the notes put off up to end, from where the last count ended.
    void tallyPutOff(qsizetype end);
    // Drops the notes put off and what was counted of them.
    void forgetPutOff();
    // Reads the counted facts of every note of the list as it is now, on a
    // thread of its own: the counts of a list replaced whole are read at
    // once, the facts that later changes are counted against once the first
    // of them comes. The reading starts once the first screen is painted,
    // which shows the counts alone.
    void readCountedFactsWhenPainted();
    // Starts the reading put off, if one is.
    void readCountedFacts();
    // Waits for the facts being read, if they are; reads them first when
    // they are still put off.
    void settleCountedFacts();

    Store &m_store;
    Settings &m_settings;
    Folds &m_folds;
    SidebarOutline m_outline;
    SidebarCounts m_counts;
    bool m_countsPutOff = false;
    bool m_changedWhilePutOff = false;
    bool m_countsArriving = false; // the counts put off, being shown
    // Counts that need no pass over the notes: all, recent and trash.
    void refreshSmallCounts();

    // What the counts read of each live note, and the uses of each tag: a
    // change of a few notes moves the counts by those notes alone.
    QHash<QUuid, CountedNote> m_counted;
    QHash<QString, int> m_tagTotals;
    struct CountedFacts
    {
        QHash<QUuid, CountedNote> notes;
        QHash<QString, int> tagTotals;
    };
    std::future<CountedFacts> m_factsReading;
    // The list whose facts are to be read once the first screen is painted.
    std::optional<QList<Note>> m_factsToRead;
    QList<SidebarEntry> m_entries;
    // The notes of changes of many notes at once, counted a slice per turn
    // of the event loop once the window has drawn the change: the counts
    // moved by the slices counted so far (m_putOff before m_putOffCounted)
    // wait in m_putOffCounts, shown once every slice is counted.
    QList<QUuid> m_putOff;
    qsizetype m_putOffCounted = 0;
    std::optional<SidebarCounts> m_putOffCounts;
    bool m_putOffNamesMoved = false;
    QTimer m_putOffSlices;
    // Each line's row by its key, for a count rolling on many frames; built
    // when first asked after the lines changed.
    mutable QHash<QString, int> m_rowsByKey;
};

Q_DECLARE_METATYPE(SidebarEntry)
