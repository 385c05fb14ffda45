#pragma once

// The sheet that deletes a folder with its whole subtree and asks what
// becomes of the subtree's notes: all moved to one destination (a folder or
// the Inbox), all to the trash, or note by note. It changes nothing until
// the user confirms, then makes one store call. Return never deletes.
//
// The subtree's notes are read from the store once as the sheet opens and
// again only when the store's notes or folders change; the counts and the
// summary come from that one reading, so choosing a mode or a note's fate
// costs the same at any size of folder.

#include "folders/SheetParts.h"
#include "model/Models.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <optional>

class NotePickModel;
class NotePickView;
class QLabel;
class QMenu;
class Store;

class FolderDeleteSheet : public SheetColumn
{
    Q_OBJECT

public:
    enum class Mode { Move, Trash, Pick };

    FolderDeleteSheet(Store &store, const QUuid &folderID, QWidget *parent = nullptr);

    // The live notes of the subtree, newest first.
    QList<Note> inside() const;
    // How many there are.
    qsizetype insideCount() const;
    // The notes that will stay live.
    QSet<QUuid> effectiveKeep() const;
    QString destName() const;
    QString titleText() const;
    QString subtitleText() const;
    // The summary lines shown, the kept one first.
    QStringList summary() const;

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    std::optional<QUuid> destination() const { return m_dest; }
    void setDestination(std::optional<QUuid> folderID);
    // Pick mode: whether the note moves (true) or goes to the trash. A note
    // not in the subtree has no choice to make.
    void setKept(const QUuid &noteID, bool kept);
    void keepAll(bool kept);

    // Deletes as chosen and closes the sheet.
    void confirm();

    QPushButton *modeButton(Mode mode) const { return m_modeRows.value(int(mode)); }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    QMenu *destinationMenu() const { return m_menu; }
    void rebuildDestinationMenu();
    // The note by note list, shown in pick mode; its segmentRect() tells
    // where a note's "Sposta" and "Elimina" lie.
    NotePickView *pickList() const { return m_list; }
    QWidget *destinationBlock() const { return m_destBlock; }

private:
    QPushButton *addModeRow(Mode mode, const QString &icon, const QString &title,
                            const QString &detail, const QColor &tint);
    // Reads the subtree's notes from the store, then shows them.
    void readNotes();
    // Shows the state: the counts, the mode, the list, the destination
    // and the summary; reads no note.
    void refresh();
    void updateModeRows();
    void updateDestination();
    void updateSummary();
    void fitWindow();

    Store &m_store;
    QUuid m_folderID;
    std::optional<QUuid> m_dest;
    Mode m_mode = Mode::Move;
    // The subtree's notes, newest first, with the choice of each in pick
    // mode; every note starts on "Sposta".
    NotePickModel *m_picks = nullptr;
    bool m_notesRead = false;
    qsizetype m_subfolders = 0;

    RoundedPanel *m_tile = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QWidget *m_body = nullptr;
    QHash<int, QPushButton *> m_modeRows;
    QHash<int, QColor> m_tints;
    QWidget *m_listHeader = nullptr;
    QLabel *m_listCount = nullptr;
    NotePickView *m_list = nullptr;
    QWidget *m_destBlock = nullptr;
    QLabel *m_destCaption = nullptr;
    QMenu *m_menu = nullptr;
    QLabel *m_destIcon = nullptr;
    QLabel *m_destName = nullptr;
    QLabel *m_destSection = nullptr;
    QLabel *m_keptLine = nullptr;
    QLabel *m_trashLine = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};
