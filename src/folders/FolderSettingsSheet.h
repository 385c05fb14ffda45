#pragma once

// The sheet that edits one folder: its name, colour, place in the library,
// automatic tag and pin, and that starts its deletion. Every change stays in
// the sheet until "Salva", which writes what the user changed and nothing
// else; "Annulla" leaves the folder as it was.

#include "folders/FolderPlace.h"
#include "folders/SheetParts.h"

#include <QPointer>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QMenu;
class Settings;
class Store;
struct FolderNode;

class FolderSettingsSheet : public SheetColumn
{
    Q_OBJECT

public:
    using Place = FolderPlace;

    // handOverToDelete opens the folder delete sheet for a folder that holds
    // notes; the main window calls it a moment after this sheet has closed.
    FolderSettingsSheet(Store &store, const Settings &settings, const QUuid &folderID,
                        std::function<void(const QUuid &)> handOverToDelete,
                        QWidget *parent = nullptr);

    // The colour swatches, in table order.
    const QList<QPushButton *> &swatches() const { return m_swatches; }

    // Writes the changes to the store and closes the sheet.
    void save();
    // The delete button: the confirmation for a folder without notes, else
    // the folder delete sheet.
    void startDeleting();

    std::optional<Place> place() const { return m_place; }
    void setPlace(const Place &place);
    int color() const { return m_color.value_or(0); }
    void setColor(int index);
    // The text of the place menu's button.
    QString placeName() const;

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *tagField() const { return m_tag; }
    QCheckBox *applyTagToggle() const { return m_applyTag; }
    QCheckBox *pinToggle() const { return m_pinned; }
    QWidget *applyTagRow() const { return m_applyRow; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *deleteButton() const { return m_delete; }
    QMenu *placeMenu() const { return m_menu; }
    void rebuildPlaceMenu();
    // The in-sheet confirmation while it shows.
    QWidget *confirmation() const { return m_confirmation; }

private:
    struct Loaded
    {
        QString name;
        std::optional<int> color;
        QString tag;
        bool pinned = false;
    };

    void load();
    void addRow(QWidget *card, const QString &title, const QString &symbol, QWidget *control,
                QWidget **rowOut = nullptr);
    void addPlaceItem(QMenu *menu, const FolderNode &node, const QSet<QUuid> &blocked);
    void showColor();
    void showPlace();
    void updateApplyRow();

    Store &m_store;
    const Settings &m_settings;
    QUuid m_folderID;
    std::function<void(const QUuid &)> m_handOver;
    std::optional<Loaded> m_loaded;
    std::optional<int> m_color;
    std::optional<Place> m_place;

    RoundedPanel *m_tile = nullptr;
    QLineEdit *m_name = nullptr;
    QList<QPushButton *> m_swatches;
    QLineEdit *m_tag = nullptr;
    QCheckBox *m_applyTag = nullptr;
    QCheckBox *m_pinned = nullptr;
    QWidget *m_applyRow = nullptr;
    QWidget *m_applyDivider = nullptr;
    QLabel *m_applyTitle = nullptr;
    QMenu *m_menu = nullptr;
    QLabel *m_placeLabel = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_delete = nullptr;
    QPointer<QWidget> m_confirmation;
};
