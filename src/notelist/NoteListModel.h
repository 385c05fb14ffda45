#pragma once

#include "model/Identifiers.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

class Settings;
class Store;
struct NotesChange;

// One line of the note list: a note of the listed scope, or, below the
// notes of a chosen folder, the "SOTTOCARTELLE" heading and the foldable
// groups of its sub-folders (a header per group, then, while the group is
// open, its own notes as compact cards, "Vuota", and its nested groups).
struct NoteListRow
{
    enum class Kind { Note, SubfolderHeading, GroupHeader, GroupNote, GroupEmpty };

    Kind kind = Kind::Note;
    QUuid id; // the note, or the group's folder
    int depth = 0; // nesting of a group row: 0 for a sub-folder of the chosen folder

    bool operator==(const NoteListRow &) const = default;
};

// The lines of the note list as a list model over the store. The listed
// notes are the store's list query (scope, search, filter, order); the model
// follows the store's notices and changes only the rows that differ: an edit
// of one note updates that row, or moves it when its place changes, and the
// view keeps its scroll position and selection throughout.
class NoteListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        RowRole = Qt::UserRole + 1, // the NoteListRow
        IdRole, // the note or folder id
        KindRole, // the row kind, as an int
        OpenRole, // a group header's group is unfolded
    };

    NoteListModel(Store &store, Settings &settings, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    const QList<NoteListRow> &rows() const { return m_rows; }
    const NoteListRow &row(int index) const { return m_rows.at(index); }
    // The listed notes, in list order (the notes of the groups excluded).
    const QList<QUuid> &noteIDs() const { return m_noteIDs; }
    // The first row of the listed note, if listed.
    std::optional<int> rowOfNote(const QUuid &id) const;
    // The sub-folders of the chosen folder, shown as groups.
    bool hasSubfolders() const { return m_hasSubfolders; }

    // Folds or unfolds a sub-folder group; groups start folded and fold
    // again whenever the scope changes.
    bool isOpen(const QUuid &folderID) const { return m_open.contains(folderID); }
    void toggleGroup(const QUuid &folderID);

    // The notes of a group, in the group's own order: pinned first, then
    // the latest update first, ties in store order.
    QList<QUuid> groupNotes(const QUuid &folderID) const;

    // Reads the list again and hands the differences to the views.
    void reload();
    // Asks the views to draw every row again (selection, settings, palette).
    void repaintAll();
    // A model whose list is not on screen only notes that it is behind, and
    // catches up once when made active again.
    void setActive(bool active);

Q_SIGNALS:
    // The sequence of listed notes changed (not merely their content).
    void listChanged();

private:
    void notesUpdated(const NotesChange &change);
    // Whether the rows hold, or may now hold, sub-folder groups.
    bool mayHaveGroups() const;
    QList<NoteListRow> buildRows(QList<QUuid> *noteIDs, bool *hasSubfolders) const;
    void appendGroup(QList<NoteListRow> &rows, const QUuid &folderID, int depth) const;
    // Turns m_rows into rows with the fewest row changes it can find: one
    // moved row stays one move, edits at one place one removal and insertion.
    void apply(const QList<NoteListRow> &rows);
    // Takes the listed notes in their new order by moving, adding or
    // removing one row, when the rows are the notes alone and one note
    // moved, came or went; false when it cannot.
    bool followOneNote(const QList<QUuid> &listed);
    bool moveRowInPlace(qsizetype from, qsizetype to, const QList<QUuid> &listed);
    void rowsChanged(const QSet<QUuid> &ids);

    Store &m_store;
    Settings &m_settings;
    QList<NoteListRow> m_rows;
    QList<QUuid> m_noteIDs;
    QSet<QUuid> m_open;
    bool m_hasSubfolders = false;
    bool m_active = true;
    bool m_behind = false;
};

Q_DECLARE_METATYPE(NoteListRow)
