#pragma once

// The sheet that creates one folder: a name and the place it goes, at the
// top of a section, inside a folder or outside every section. It opens for
// the store's new-folder request, starting on the place the request names,
// and creates the folder through the store only when the user confirms.

#include "folders/FolderPlace.h"
#include "folders/SheetParts.h"
#include "store/NewFolderRequest.h"

#include <QUuid>

#include <optional>

class QLineEdit;
class QMenu;
class Store;

class NewFolderSheet : public SheetColumn
{
    Q_OBJECT

public:
    using Place = FolderPlace;

    NewFolderSheet(Store &store, const NewFolderRequest &request, QWidget *parent = nullptr);

    // The place a request opens on: its folder, else outside every section
    // when it asks so, else its section, else outside every section.
    static Place initialPlace(const NewFolderRequest &request);

    Place place() const { return m_place; }
    void setPlace(const Place &place);

    // Creates the folder from the typed name and the place, then closes the
    // sheet; does nothing while the name is blank.
    void create();

    QLineEdit *nameField() const { return m_name; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *cancelButton() const { return m_cancel; }
    QMenu *placeMenu() const { return m_menu; }
    // The text the menu's face shows for the place.
    QString placeText() const;
    // Fills the menu from the library as it stands; runs as it opens.
    void rebuildPlaceMenu();

private:
    QString trimmedName() const;
    void showPlace();

    Store &m_store;
    Place m_place;
    // The section of the chosen folder when it was chosen: a folder deleted
    // meanwhile gives way to the top of its section.
    std::optional<QUuid> m_folderSection;
    QLineEdit *m_name = nullptr;
    QMenu *m_menu = nullptr;
    FaceButton *m_face = nullptr;
    QWidget *m_placeLabel = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_create = nullptr;
};
