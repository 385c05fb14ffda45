#pragma once

// A drawing's context menu (rename, duplicate, export, delete) and the two
// dialogs it leads to: the rename dialog and the delete confirmation. The
// menu hands renaming and deleting to the dialogs; duplicating and exporting
// act at once.

#include "canvas/CanvaModel.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class CanvaLibrary;
class QDialog;
class QLineEdit;
class QMenu;
class QuestionSheet;
class QPushButton;
class QWidget;

// The rename dialog and the delete confirmation of one page.
class CanvaDialogs : public QObject
{
    Q_OBJECT

public:
    CanvaDialogs(CanvaLibrary &library, QWidget *page);

    // Opens the rename dialog with the drawing's title in its field.
    void rename(const CanvaDoc &doc);
    // Asks whether to move the drawing to the Trash.
    void confirmDelete(const CanvaDoc &doc);

    // The drawing whose dialog is open, if any.
    std::optional<CanvaDoc> renaming() const { return m_renaming; }
    std::optional<CanvaDoc> deleting() const { return m_deleting; }
    QDialog *renameDialog() const { return m_renameDialog; }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *renameButton() const { return m_renameButton; }
    QuestionSheet *deleteDialog() const { return m_deleteDialog; }
    QPushButton *deleteButton() const { return m_deleteButton; }

    static QString deleteTitle(const QString &title);

private:
    QPointer<CanvaLibrary> m_library;
    QWidget *m_page;
    QDialog *m_renameDialog;
    QLineEdit *m_name;
    QPushButton *m_renameButton;
    QuestionSheet *m_deleteDialog;
    QPushButton *m_deleteButton;
    std::optional<CanvaDoc> m_renaming;
    std::optional<CanvaDoc> m_deleting;
};

namespace CanvaDocMenu {

// Adds the drawing's entries to menu: "Rinomina", "Duplica", the submenu
// "Esporta" (only for a drawing with elements), a divider and "Elimina".
// The export follows the theme of exportParent's window.
void populate(QMenu *menu, CanvaLibrary &library, const CanvaDoc &doc, CanvaDialogs &dialogs,
              QWidget *exportParent);

} // namespace CanvaDocMenu
