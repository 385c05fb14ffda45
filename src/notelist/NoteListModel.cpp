#include "notelist/NoteListModel.h"

#include "model/DisplayChoices.h"
#include "model/DragMime.h"
#include "platform/FreshPages.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QMimeData>

#include <algorithm>
#include <cstdlib>

NoteListModel::NoteListModel(Store &store, Settings &settings, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_settings(settings)
{
    m_rows = buildRows(&m_noteIDs, &m_hasSubfolders);
    connect(&store, &Store::notesUpdated, this, &NoteListModel::notesUpdated);
    // A renamed or moved folder or section changes the names cards and group
    // headers show: they are drawn again. A rename keeps the store's list as
    // it was, and without sub-folder groups then every row too.
    for (const auto signal : {&Store::foldersChanged, &Store::sectionsChanged}) {
        connect(&store, signal, this, [this] {
            if (mayHaveGroups() || m_store.filteredNoteIDs() != m_noteIDs)
                reload();
            repaintAll();
        });
    }
    connect(&store, &Store::searchTextChanged, this, &NoteListModel::reload);
    connect(&store, &Store::noteFilterChanged, this, &NoteListModel::reload);
    connect(&store, &Store::recentViewedChanged, this, [this] {
        if (m_store.sidebarSelection().value_or(SidebarItem::all()).kind
            == SidebarItem::Kind::Recent)
            reload();
    });
    connect(&store, &Store::sidebarSelectionChanged, this, [this] {
        m_open.clear();
        reload();
    });
    connect(&settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == DisplayChoices::noteOrderKey)
            reload();
    });
}

int NoteListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant NoteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const NoteListRow &row = m_rows.at(index.row());
    switch (role) {
    case RowRole:
        return QVariant::fromValue(row);
    case IdRole:
        return row.id;
    case KindRole:
        return int(row.kind);
    case OpenRole:
        return m_open.contains(row.id);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (row.kind) {
        case NoteListRow::Kind::Note:
        case NoteListRow::Kind::GroupNote:
            if (const std::optional<Note> note = m_store.note(row.id))
                return note->shownTitle();
            return {};
        case NoteListRow::Kind::SubfolderHeading:
            return tr("SOTTOCARTELLE");
        case NoteListRow::Kind::GroupHeader:
            if (const std::optional<Folder> folder = m_store.folder(row.id))
                return folder->name;
            return {};
        case NoteListRow::Kind::GroupEmpty:
            return tr("Vuota");
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags NoteListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const NoteListRow::Kind kind = m_rows.at(index.row()).kind;
    if (kind == NoteListRow::Kind::Note || kind == NoteListRow::Kind::GroupNote)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (kind == NoteListRow::Kind::GroupHeader)
        return Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled;
}

QStringList NoteListModel::mimeTypes() const
{
    return {DragMime::type};
}

QMimeData *NoteListModel::mimeData(const QModelIndexList &indexes) const
{
    // Only the pressed card is dragged, whatever else is selected.
    for (const QModelIndex &index : indexes) {
        const NoteListRow &row = m_rows.at(index.row());
        if (row.kind == NoteListRow::Kind::Note || row.kind == NoteListRow::Kind::GroupNote)
            return DragMime::make(
                    {QStringLiteral("note:") + row.id.toString(QUuid::WithoutBraces).toUpper()});
    }
    return nullptr;
}

std::optional<int> NoteListModel::rowOfNote(const QUuid &id) const
{
    const qsizetype at = m_noteIDs.indexOf(id);
    return at < 0 ? std::nullopt : std::optional<int>(int(at));
}

void NoteListModel::toggleGroup(const QUuid &folderID)
{
    if (!m_open.remove(folderID))
        m_open.insert(folderID);
    reload();
}

QList<QUuid> NoteListModel::groupNotes(const QUuid &folderID) const
{
    QList<const Note *> notes;
    for (const Note &note : m_store.notes()) {
        if (note.folderID == folderID)
            notes.append(&note);
    }
    std::stable_sort(notes.begin(), notes.end(), [](const Note *a, const Note *b) {
        if (a->pinned != b->pinned)
            return a->pinned;
        return a->updatedAt > b->updatedAt;
    });
    QList<QUuid> ids;
    ids.reserve(notes.size());
    for (const Note *note : std::as_const(notes))
        ids.append(note->id);
    return ids;
}

void NoteListModel::setActive(bool active)
{
    m_active = active;
    if (!active || !m_behind)
        return;
    m_behind = false;
    reload();
    repaintAll();
}

void NoteListModel::reload()
{
    if (!m_active) {
        m_behind = true;
        return;
    }
    QList<QUuid> noteIDs;
    bool hasSubfolders = false;
    const QList<NoteListRow> rows = buildRows(&noteIDs, &hasSubfolders);
    const bool listMoved = noteIDs != m_noteIDs;
    m_noteIDs = std::move(noteIDs);
    m_hasSubfolders = hasSubfolders;
    apply(rows);
    if (listMoved)
        Q_EMIT listChanged();
}

bool NoteListModel::mayHaveGroups() const
{
    if (m_hasSubfolders)
        return true;
    const std::optional<QUuid> folderID = m_store.currentFolderID();
    return folderID && !m_store.subfolders(*folderID).isEmpty();
}

void NoteListModel::repaintAll()
{
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

void NoteListModel::notesUpdated(const NotesChange &change)
{
    if (!m_active) {
        m_behind = true;
        return;
    }
    if (change.kind == NotesChange::Kind::Reset) {
        reload();
        repaintAll();
        return;
    }
    // Without sub-folder groups the rows are the listed notes alone: an
    // edit that leaves them as they were only needs its cards drawn again,
    // and one that moves, adds or removes a note moves, adds or removes its row.
    if (m_hasSubfolders) {
        reload();
    } else if (const QList<QUuid> listed = m_store.filteredNoteIDs(); listed != m_noteIDs) {
        if (!followOneNote(listed))
            reload();
    }
    // A change that names as many notes as there are rows, or thousands of
    // them (the bulk bar's over every note, most of which moved), draws them
    // all again rather than finding each one: a pass over every row, and a
    // notice for each run of changed rows, for what the screen shows alike.
    constexpr qsizetype manyNotes = 1024;
    if (change.ids.size() > 16
        && (change.ids.size() >= m_rows.size() || change.ids.size() > manyNotes)) {
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size() - 1)));
        return;
    }
    rowsChanged(QSet<QUuid>(change.ids.cbegin(), change.ids.cend()));
}

bool NoteListModel::followOneNote(const QList<QUuid> &listed)
{
    const qsizetype was = m_noteIDs.size();
    const qsizetype now = listed.size();
    if (m_hasSubfolders || m_rows.size() != was || std::abs(now - was) > 1)
        return false;
    qsizetype first = 0;
    while (first < now && first < was && listed.at(first) == m_noteIDs.at(first))
        ++first;
    if (first == now && first == was)
        return true;
    const auto before = m_noteIDs.cbegin();
    const auto after = listed.cbegin();
    if (now == was - 1) {
        // One note left the list.
        if (!std::equal(before + first + 1, m_noteIDs.cend(), after + first))
            return false;
        beginRemoveRows({}, int(first), int(first));
        m_rows.remove(first);
        m_noteIDs = listed;
        endRemoveRows();
    } else if (now == was + 1) {
        // One note came into the list.
        if (!std::equal(before + first, m_noteIDs.cend(), after + first + 1))
            return false;
        beginInsertRows({}, int(first), int(first));
        m_rows.insert(first, {NoteListRow::Kind::Note, listed.at(first), 0});
        m_noteIDs = listed;
        endInsertRows();
    } else {
        qsizetype last = now - 1;
        while (last > first && listed.at(last) == m_noteIDs.at(last))
            --last;
        // Between first and last, one note went from one end to the other.
        const bool up = m_noteIDs.at(last) == listed.at(first)
                        && std::equal(before + first, before + last, after + first + 1);
        const bool down = !up && m_noteIDs.at(first) == listed.at(last)
                          && std::equal(before + first + 1, before + last + 1, after + first);
        if (!up && !down)
            return false;
        const qsizetype from = up ? last : first;
        const qsizetype to = up ? first : last;
        if (!moveRowInPlace(from, to, listed)) {
            beginMoveRows({}, int(from), int(from), {}, int(up ? first : last + 1));
            m_rows.move(from, to);
            m_noteIDs = listed;
            endMoveRows();
        }
    }
    Q_EMIT listChanged();
    return true;
}

// A row moved from one end of a span to the other, the notes now listed
// as given, shown as a change of the rows in the span. Told as a move, a
// list view would lay out all its rows again: a pass over the whole list
// each time a key typed into a note far down the list brings it to the
// top. The rows the views keep, such as the current one, follow the move.
// Done only while no row the views keep lies in the span but the moving
// one, since a selection reaching over several rows could not follow; the
// caller then tells a move.
bool NoteListModel::moveRowInPlace(qsizetype from, qsizetype to, const QList<QUuid> &listed)
{
    const qsizetype first = std::min(from, to);
    const qsizetype last = std::max(from, to);
    QModelIndexList kept;
    for (const QModelIndex &index : persistentIndexList()) {
        if (index.row() < first || index.row() > last)
            continue;
        if (index.row() != from)
            return false;
        kept.append(index);
    }
    m_rows.move(from, to);
    m_noteIDs = listed;
    QModelIndexList moved;
    for (qsizetype i = 0; i < kept.size(); ++i)
        moved.append(index(int(to)));
    changePersistentIndexList(kept, moved);
    Q_EMIT dataChanged(index(int(first)), index(int(last)));
    return true;
}

void NoteListModel::rowsChanged(const QSet<QUuid> &ids)
{
    // The listed notes fill the first rows in list order: a few changed
    // notes are looked up there, many are found in one pass.
    const qsizetype listed = m_noteIDs.size();
    if (ids.size() <= 16) {
        for (const QUuid &id : ids) {
            if (const std::optional<int> row = rowOfNote(id))
                Q_EMIT dataChanged(index(*row), index(*row));
        }
    } else {
        // One notice per run of neighbouring changed rows, not one per row.
        qsizetype runStart = -1;
        for (qsizetype i = 0; i <= listed; ++i) {
            const bool changed = i < listed && ids.contains(m_noteIDs.at(i));
            if (changed && runStart < 0)
                runStart = i;
            if (!changed && runStart >= 0) {
                Q_EMIT dataChanged(index(int(runStart)), index(int(i - 1)));
                runStart = -1;
            }
        }
    }
    // Past them only the few group rows remain: the changed notes' compact
    // cards, and the group headers, whose counts a change of any note may move.
    for (qsizetype i = listed; i < m_rows.size(); ++i) {
        const NoteListRow &row = m_rows.at(i);
        if ((row.kind == NoteListRow::Kind::GroupNote && ids.contains(row.id))
            || row.kind == NoteListRow::Kind::GroupHeader)
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
}

QList<NoteListRow> NoteListModel::buildRows(QList<QUuid> *noteIDs, bool *hasSubfolders) const
{
    *noteIDs = m_store.filteredNoteIDs();
    // A row for each of a large library's notes: thousands of fresh pages,
    // handed over in one call rather than at a fault each.
    QList<NoteListRow> rows;
    FreshPages::reserveForWriting(rows, noteIDs->size() + 8);
    for (const QUuid &id : std::as_const(*noteIDs))
        rows.append({NoteListRow::Kind::Note, id, 0});
    *hasSubfolders = false;
    if (const std::optional<QUuid> folderID = m_store.currentFolderID()) {
        const QList<Folder> subs = m_store.subfolders(*folderID);
        if (!subs.isEmpty()) {
            *hasSubfolders = true;
            rows.append({NoteListRow::Kind::SubfolderHeading, {}, 0});
            for (const Folder &sub : subs)
                appendGroup(rows, sub.id, 0);
        }
    }
    return rows;
}

void NoteListModel::appendGroup(QList<NoteListRow> &rows, const QUuid &folderID, int depth) const
{
    rows.append({NoteListRow::Kind::GroupHeader, folderID, depth});
    if (!m_open.contains(folderID))
        return;
    const QList<QUuid> notes = groupNotes(folderID);
    const QList<Folder> subs = m_store.subfolders(folderID);
    if (notes.isEmpty() && subs.isEmpty())
        rows.append({NoteListRow::Kind::GroupEmpty, folderID, depth + 1});
    for (const QUuid &id : notes)
        rows.append({NoteListRow::Kind::GroupNote, id, depth + 1});
    for (const Folder &sub : subs)
        appendGroup(rows, sub.id, depth + 1);
}

void NoteListModel::apply(const QList<NoteListRow> &rows)
{
    const qsizetype oldSize = m_rows.size();
    const qsizetype newSize = rows.size();
    qsizetype prefix = 0;
    while (prefix < oldSize && prefix < newSize && m_rows.at(prefix) == rows.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < oldSize - prefix && suffix < newSize - prefix
           && m_rows.at(oldSize - 1 - suffix) == rows.at(newSize - 1 - suffix))
        ++suffix;
    const qsizetype oldMiddle = oldSize - prefix - suffix;
    const qsizetype newMiddle = newSize - prefix - suffix;
    if (oldMiddle == 0 && newMiddle == 0)
        return;

    if (oldMiddle == newMiddle && oldMiddle >= 2) {
        const auto oldAt = [&](qsizetype i) -> const NoteListRow & {
            return m_rows.at(prefix + i);
        };
        const auto newAt = [&](qsizetype i) -> const NoteListRow & {
            return rows.at(prefix + i);
        };
        const qsizetype k = oldMiddle;
        // One row moved up to the front of the changed stretch.
        bool up = oldAt(k - 1) == newAt(0);
        for (qsizetype i = 0; up && i + 1 < k; ++i)
            up = oldAt(i) == newAt(i + 1);
        if (up) {
            beginMoveRows({}, int(prefix + k - 1), int(prefix + k - 1), {}, int(prefix));
            m_rows.move(prefix + k - 1, prefix);
            endMoveRows();
            return;
        }
        // One row moved down to its end.
        bool down = oldAt(0) == newAt(k - 1);
        for (qsizetype i = 0; down && i + 1 < k; ++i)
            down = oldAt(i + 1) == newAt(i);
        if (down) {
            beginMoveRows({}, int(prefix), int(prefix), {}, int(prefix + k));
            m_rows.move(prefix, prefix + k - 1);
            endMoveRows();
            return;
        }
    }
    if (oldMiddle > 0) {
        beginRemoveRows({}, int(prefix), int(prefix + oldMiddle - 1));
        m_rows.remove(prefix, oldMiddle);
        endRemoveRows();
    }
    if (newMiddle > 0) {
        beginInsertRows({}, int(prefix), int(prefix + newMiddle - 1));
        // The rows kept on either side are the new rows' own: the new list
        // is taken whole, shared rather than copied.
        m_rows = rows;
        endInsertRows();
    }
}
