#include "folders/EmptyFolderDelete.h"

#include "appearance/QuestionSheet.h"
#include "store/Store.h"

#include <QPointer>
#include <QPushButton>

bool EmptyFolderDelete::needsSheet(const Store &store, const QUuid &folderID)
{
    return store.noteCountDeep(folderID) > 0;
}

QuestionSheet *EmptyFolderDelete::ask(Store &store, const QUuid &folderID, const QString &name,
                                      QWidget *parent, std::function<void(const QUuid &)> toSheet,
                                      std::function<void()> deleted)
{
    auto *box = new QuestionSheet(parent);
    box->setObjectName(QStringLiteral("deleteConfirmation"));
    box->setText(QObject::tr("Eliminare “%1”?").arg(name));
    if (const std::optional<QString> message = store.deleteFolderMessage(folderID))
        box->setInformativeText(*message);
    box->addButton(QObject::tr("Annulla"), QuestionSheet::Role::Cancel);
    QPushButton *destroy =
            box->addButton(QObject::tr("Elimina cartella"), QuestionSheet::Role::Destructive);
    destroy->setObjectName(QStringLiteral("confirmDelete"));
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
    box->ask();
    return box;
}
