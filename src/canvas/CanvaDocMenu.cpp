/*
 * Fills a menu for one drawing and runs the two dialogs that rename or delete it. The menu entries
 * keep copies of what they need from the drawing and reach the library and the dialogs through
 * guarded pointers, so an entry chosen after its target is gone does nothing. Renaming and
 * deleting pass through CanvaDialogs, which holds a copy of the drawing while its dialog is open
 * and calls the library by id only once the user agrees. Both dialogs are built once and used
 * again, so closing one must clear what it held.
 */
#include "canvas/CanvaDocMenu.h"

#include "appearance/Icons.h"
#include "appearance/QuestionSheet.h"
#include "appearance/Theme.h"
#include "appearance/WindowSheet.h"
#include "canvas/CanvaExport.h"
#include "canvas/CanvaLibrary.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// The initialisers run in the order the header declares the members. The name field and the rename
// button take m_renameDialog as their parent, so it must stay declared before them.
CanvaDialogs::CanvaDialogs(CanvaLibrary &library, QWidget *page)
    : QObject(page)
    , m_library(&library)
    , m_page(page)
    , m_renameDialog(new QDialog(page))
    , m_name(new QLineEdit(m_renameDialog))
    , m_renameButton(new QPushButton(tr("Rinomina"), m_renameDialog))
    , m_deleteDialog(new QuestionSheet(page))
{
    const QString renameTitle = tr("Rinomina il disegno");
    m_renameDialog->setWindowTitle(renameTitle);
    auto *heading = new QLabel(renameTitle, m_renameDialog);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignHCenter);
    m_name->setPlaceholderText(tr("Titolo"));
    m_name->setAccessibleName(m_name->placeholderText());
    m_name->setMinimumWidth(240);
    auto *cancel = new QPushButton(tr("Annulla"), m_renameDialog);
    m_renameButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addWidget(m_renameButton);
    auto *layout = new QVBoxLayout(m_renameDialog);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, m_renameDialog, &QDialog::reject);
    connect(m_renameButton, &QPushButton::clicked, this, [this] {
        // The rename comes before accept(), because accept() emits finished, whose handler clears
        // both m_renaming and the field; the other way round no id and no text would be left.
        if (m_renaming && m_library)
            m_library->rename(m_renaming->id, m_name->text());
        m_renameDialog->accept();
    });
    // However it closes, the dialog forgets its drawing and empties its field.
    connect(m_renameDialog, &QDialog::finished, this, [this] {
        m_renaming.reset();
        m_name->clear();
    });

    // The sheet and its buttons are used again for the next question, so closing must not delete
    // them.
    m_deleteDialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // The file goes to the desktop's Trash.
    m_deleteDialog->setInformativeText(tr("Il file va nel Cestino di questo computer."));
    m_deleteDialog->addButton(tr("Annulla"), QuestionSheet::Role::Cancel);
    m_deleteButton = m_deleteDialog->addButton(tr("Elimina"), QuestionSheet::Role::Destructive);
    // However it closes, the confirmation forgets its drawing; only
    // "Elimina" deletes it.
    connect(m_deleteDialog, &QDialog::finished, this, [this] {
        // A copy is taken and the member emptied first, so whatever the removal sets off already
        // finds deleting() empty.
        const std::optional<CanvaDoc> doc = m_deleting;
        m_deleting.reset();
        if (doc && m_library && m_deleteDialog->clickedButton() == m_deleteButton)
            m_library->remove(doc->id);
    });
}

QString CanvaDialogs::deleteTitle(const QString &title)
{
    return tr("Eliminare “%1”?").arg(title);
}

void CanvaDialogs::rename(const CanvaDoc &doc)
{
    // open() returns at once and the answer arrives later in the constructor's handlers, so the
    // drawing is stored as a copy before the dialog shows.
    m_renaming = doc;
    m_name->setText(doc.title);
    m_name->selectAll();
    // A sheet of the window the page is in by now.
    WindowSheet::adopt(m_renameDialog);
    m_renameDialog->open();
    m_name->setFocus();
}

void CanvaDialogs::confirmDelete(const CanvaDoc &doc)
{
    m_deleting = doc;
    m_deleteDialog->setText(deleteTitle(doc.title));
    m_deleteDialog->ask();
}

namespace CanvaDocMenu {

namespace {
QString docMenuText(const char *text)
{
    return QCoreApplication::translate("CanvaDocMenu", text);
}
} // namespace

void populate(QMenu *menu, CanvaLibrary &library, const CanvaDoc &doc, CanvaDialogs &dialogs,
              QWidget *exportParent)
{
    const Palette palette = PaletteEnvironment::of(exportParent);
    // The lambda borrows palette by reference, which holds because it is called only while this
    // function runs; no action may capture it.
    const auto icon = [&palette](const char *symbol) {
        return Icons::icon(QLatin1String(symbol), palette.text);
    };
    QPointer<CanvaLibrary> target(&library);
    QPointer<CanvaDialogs> asking(&dialogs);
    const QUuid id = doc.id;

    menu->addAction(icon("pencil"), docMenuText("Rinomina"), menu, [asking, doc] {
        if (asking)
            asking->rename(doc);
    });
    menu->addAction(icon("plus.square.on.square"), docMenuText("Duplica"), menu, [target, id] {
        if (target)
            target->duplicate(id);
    });
    if (!doc.elements.isEmpty()) {
        QMenu *exports = menu->addMenu(docMenuText("Esporta"));
        QPointer<QWidget> parent(exportParent);
        // The export writes the drawing as it stood when the menu was filled, while the theme is
        // read at the click. If the parent is gone by then, dark is false.
        const auto exportAs = [parent, doc](CanvaExport::Format format) {
            // The sheet of a drawing without its own colour follows the theme.
            const bool dark = parent && PaletteEnvironment::of(parent).isDark;
            CanvaExport::saveWithPanel(doc, dark, format, parent);
        };
        exports->addAction(icon("photo"), docMenuText("Immagine PNG…"), exports,
                           [exportAs] { exportAs(CanvaExport::Format::Png); });
        exports->addAction(icon("doc.richtext"), docMenuText("PDF…"), exports,
                           [exportAs] { exportAs(CanvaExport::Format::Pdf); });
    }
    menu->addSeparator();
    menu->addAction(icon("trash"), docMenuText("Elimina"), menu, [asking, doc] {
        if (asking)
            asking->confirmDelete(doc);
    });
}

} // namespace CanvaDocMenu
