#pragma once

// The sheet that deletes a section and asks, for each folder at its top
// level, whether it moves (with everything below it) to another section or
// goes, and where the section's loose notes go. No note is ever deleted:
// the notes of a folder that goes end in the Inbox. Everything moves to the
// first other section unless the user chooses otherwise.
//
// The folders and their note counts are read from the store as the sheet
// opens and again only when the store's folders or notes change; a choice,
// or a change of the sections, changes the rows' destinations alone.

#include "folders/SheetParts.h"
#include "model/Models.h"

#include <QHash>
#include <QUuid>

#include <optional>

class QLabel;
class QMenu;
class QVBoxLayout;
class SectionFolderModel;
class SectionFolderView;
class Store;

class SectionDeleteSheet : public SheetColumn
{
    Q_OBJECT

public:
    using Plan = QHash<QUuid, std::optional<QUuid>>;

    SectionDeleteSheet(Store &store, const QUuid &sectionID, QWidget *parent = nullptr);

    // The other sections in display order: every destination menu's list.
    QList<Notebook> others() const;
    // The folders at the section's top level, by name.
    QList<Folder> tops() const { return m_tops; }
    // Where a top folder goes: a section, or nothing when it is deleted.
    std::optional<QUuid> target(const QUuid &folderID) const;
    void setTarget(const QUuid &folderID, std::optional<QUuid> sectionID);
    void setAllTargets(std::optional<QUuid> sectionID);
    std::optional<QUuid> looseTo() const { return m_looseTo; }
    void setLooseTo(std::optional<QUuid> sectionID);
    // The plan as the store receives it on confirmation.
    Plan confirmedPlan() const;
    // The destination the loose notes get on confirmation.
    std::optional<QUuid> confirmedLooseTo() const;

    void confirm();

    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    QWidget *infoLine() const { return m_info; }
    QLabel *looseText() const { return m_looseText; }
    QLabel *reason() const { return m_reason; }
    // The text of a folder row's destination label.
    QString targetLabel(const QUuid &folderID) const;
    QString looseLabel() const;
    // The destination menu of a top folder's row, or none for another
    // folder; one menu serves every row, made ready here for this one.
    QMenu *folderMenu(const QUuid &folderID);
    SectionFolderView *folderList() const { return m_folderList; }
    QMenu *allMenu() const { return m_allMenu; }
    QMenu *looseMenu() const { return m_looseMenu; }
    void rebuildFolderMenu(const QUuid &folderID);
    void rebuildAllMenu();
    void rebuildLooseMenu();

private:
    void seed();
    // Reads the top folders, their counts and the loose notes from the
    // store, then shows them.
    void readLibrary();
    // Shows the choices: each row's destination, the loose notes' and the
    // information line; reads no note.
    void refresh();
    QString sectionName(const std::optional<QUuid> &sectionID) const;

    Store &m_store;
    QUuid m_sectionID;
    Plan m_plan;
    std::optional<QUuid> m_looseTo;
    bool m_looseSet = false;

    QWidget *m_headerLabel = nullptr;
    QVBoxLayout *m_headerLayout = nullptr;
    QWidget *m_foldersHeader = nullptr;
    QMenu *m_allMenu = nullptr;
    QList<Folder> m_tops;
    QHash<QUuid, int> m_noteCounts; // of each top folder's subtree
    qsizetype m_looseCount = 0;
    SectionFolderModel *m_folders = nullptr;
    SectionFolderView *m_folderList = nullptr;
    QMenu *m_rowMenu = nullptr;
    QUuid m_menuFolder; // the folder m_rowMenu is ready for
    RoundedPanel *m_looseRow = nullptr;
    QLabel *m_looseText = nullptr;
    QMenu *m_looseMenu = nullptr;
    QLabel *m_looseLabel = nullptr;
    QWidget *m_info = nullptr;
    QLabel *m_reason = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};
