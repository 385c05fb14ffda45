#pragma once

#include "model/Models.h"
#include "store/NoteLinks.h"
#include "store/NoteTextIndex.h"
#include "store/SearchHits.h"
#include "store/TitleOrder.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LinkPreparation;

// The store's lookups over its live notes: id to position, notes per folder,
// titles to the notes they name, the link index, the search text index, the
// hits of the last searches and the order by title.
// Each is built on first use and then kept current by the store's changes of
// one note: editing a note updates that note's entries only, adding or
// removing one adds or removes its entries. Replacing the whole list drops
// them all, to be built again when next asked.
class NoteIndexes
{
public:
    explicit NoteIndexes(const QList<Note> &notes);
    ~NoteIndexes();

    // ----- Keeping up with the notes -----
    void reset();
    // The note at position was changed in place; before is what it held.
    void changed(qsizetype position, const Note &before);
    // The note at position changed only where it lies (its folder, section
    // or pin); folderBefore is the folder it was in.
    void placeChanged(qsizetype position, const std::optional<QUuid> &folderBefore);
    // A note was added at the end.
    void appended();
    // The note gone was at position.
    void removed(qsizetype position, const Note &gone);
    // Many notes gone at once, as removed() one by one from the last would
    // leave the lookups, in a pass over each rather than one per note:
    // places holds where they stood, ascending, and gone the notes in the
    // same order. For a list without repeated ids.
    void removedMany(const QList<qsizetype> &places, const QList<Note> &gone);

    // ----- Lookups -----
    // Where the note of id is; with a repeated id, the later one.
    std::optional<qsizetype> position(const QUuid &id) const;
    // Where the notes of ids are, each place once and in list order; an id
    // of no live note names none, a repeated one the later note.
    QList<qsizetype> placesOf(const QList<QUuid> &ids) const;
    // Whether a live note has id; cheaper than its position, which reads the
    // note itself.
    bool contains(const QUuid &id) const;
    // Whether two live notes share an id, which only a damaged file leaves.
    bool repeatsIDs() const;
    // How many live notes are blank: most often none, or the new note being
    // written.
    qsizetype blankCount() const;
    // Live notes directly in the folder.
    int folderCount(const QUuid &folderID) const;
    // The note a link title names: among the notes whose display title has
    // the same key, the one updated last, and of those the earlier in the list.
    std::optional<QUuid> titled(const QString &title) const;
    // Built at the first question, or taken from the preparation (waiting
    // for it when it is still under way).
    const NoteLinks::LinkIndex &links() const;
    // Whether the link index is built, taking in a finished preparation.
    bool linksReady() const;
    // The title keys a note links to, in order of first appearance, read
    // from the link index; none while the index is not ready.
    std::optional<QStringList> linkKeysOf(const QUuid &id) const;
    // Gets the link index ready without holding up this thread: a library
    // of linkPreparationMinimum notes or more is read on worker threads,
    // and done is called on one of them when the index can be taken; a
    // smaller one is indexed here and now. False while the index is not
    // ready; nothing is started when it is ready or under way.
    bool prepareLinks(std::function<void()> done) const;
    static constexpr qsizetype linkPreparationMinimum = 2000;
    // The positions of the live notes from the latest updated to the
    // earliest; notes updated at the same time in list order.
    struct Updated
    {
        qint64 msecs;
        qsizetype position;
    };
    const std::vector<Updated> &byUpdate() const;
    NoteTextIndex &text() const { return m_text; }
    SearchHits &hits() const { return m_hits; }
    TitleOrder &titleOrder() const { return m_titleOrder; }

private:
    struct Titles
    {
        QHash<QString, QList<QUuid>> notesByKey;
        QHash<QUuid, QString> keyOf;
    };
    struct Links
    {
        NoteLinks::LinkIndex index;
        QHash<QUuid, QStringList> keysOf; // the keys each note contributes to
    };

    const Titles &titles() const;
    Links &linksBuilt() const;
    // Takes in the preparation's index once it is done, brought up to date
    // with the changes made while it was read.
    void collectLinks() const;
    void addTitle(const Note &note) const;
    void removeTitle(const QUuid &id) const;
    // last: the note is the last one, so its sources go at the end.
    void addLinks(const Note &note, qsizetype position, bool last) const;
    void removeLinks(const QUuid &id) const;

    const QHash<QUuid, qsizetype> &positions() const;
    void resetPositions() const;
    void addUpdated(const Note &note, qsizetype position) const;
    void removeUpdated(const Note &note, qsizetype position) const;
    // Takes a note gone out of the lookups that hold it by its id or its
    // facts: the blank count, the counts per folder, the titles, the links.
    void forgetEntriesOf(const Note &gone) const;
    void removeManyPositions(const QList<Note> &gone);
    void removeManyUpdated(const QList<qsizetype> &places);
    void moveUpdated(const Note &before, const Note &after, qsizetype position) const;

    const QList<Note> &m_notes;
    // Each live note's place when the map was read, less the places
    // removed since before it (m_removedPlaces, ascending): a removal in
    // the middle leaves the map as it is instead of shifting the notes after
    // it or reading them all again.
    mutable std::optional<QHash<QUuid, qsizetype>> m_positions;
    mutable std::vector<qsizetype> m_removedPlaces;
    mutable bool m_repeatedIDs = false; // two live notes share an id
    mutable std::optional<QHash<QUuid, int>> m_counts;
    mutable std::optional<qsizetype> m_blankCount;
    mutable std::optional<std::vector<Updated>> m_byUpdate;
    mutable std::optional<Titles> m_titles;
    mutable std::optional<Links> m_links;
    // A link index being read on worker threads, and what happened to the
    // notes it read meanwhile: notes edited, notes gone, and how many of
    // the notes it read are left (the ones after them were added since).
    struct LinksMeanwhile
    {
        QList<QUuid> changed;
        QList<QUuid> removed;
        qsizetype readLeft = 0;
    };
    mutable std::unique_ptr<LinkPreparation> m_linkPreparation;
    mutable LinksMeanwhile m_linksMeanwhile;
    mutable NoteTextIndex m_text;
    mutable SearchHits m_hits{m_notes, m_text};
    mutable TitleOrder m_titleOrder{m_notes};
};
