#include "folders/EmptyFolderDelete.h"

#include "appearance/WindowSheet.h"
#include "store/Store.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

bool EmptyFolderDelete::needsSheet(const Store &store, const QUuid &folderID)
{
    return store.noteCountDeep(folderID) > 0;
}

QMessageBox *EmptyFolderDelete::ask(Store &store, const QUuid &folderID, const QString &name,
                                    QWidget *parent, std::function<void(const QUuid &)> toSheet,
                                    std::function<void()> deleted)
{
    const QString title = QObject::tr("Eliminare “%1”?").arg(name);
    auto *box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("deleteConfirmation"));
    box->setTextFormat(Qt::PlainText);
    if (const std::optional<QString> message = store.deleteFolderMessage(folderID))
        box->setInformativeText(*message);
    QPushButton *cancel = box->addButton(QObject::tr("Annulla"), QMessageBox::RejectRole);
    QPushButton *destroy =
            box->addButton(QObject::tr("Elimina cartella"), QMessageBox::DestructiveRole);
    destroy->setObjectName(QStringLiteral("confirmDelete"));
    // Return never deletes: the default is to keep the folder.
    destroy->setAutoDefault(false);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QPointer<Store> guard(&store);
    QObject::connect(destroy, &QPushButton::clicked, box,
                     [guard, folderID, toSheet = std::move(toSheet), deleted = std::move(deleted)] {
                         if (!guard)
                             return;
                         // Notes may have arrived meanwhile: they get the delete sheet.
                         if (needsSheet(*guard, folderID)) {
                             if (toSheet)
                                 toSheet(folderID);
                             return;
                         }
                         guard->deleteFolder(folderID);
                         if (deleted)
                             deleted();
                     });
    WindowSheet::adopt(box);
    box->open();
    return box;
}
