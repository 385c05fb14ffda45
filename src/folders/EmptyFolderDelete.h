#pragma once

// Deleting a folder that holds no notes, anywhere below it: a question
// rather than the folder delete sheet, which is for folders whose notes need
// a place. The sidebar and the folder settings sheet both ask it this way.

#include <QString>
#include <QUuid>

#include <functional>

class QuestionSheet;
class QWidget;
class Store;

namespace EmptyFolderDelete {

// Whether deleting the folder needs the folder delete sheet: some live note
// lies in it or in a folder below it.
bool needsSheet(const Store &store, const QUuid &folderID);

// Asks "Eliminare “name”?" over parent, with the store's sentence about the
// sub-folders that go too. "Elimina cartella" deletes the folder and every
// folder below it, then deleted runs; if notes arrived meanwhile, toSheet
// runs instead and nothing is deleted. Return and Escape keep the folder.
// The question closes and deletes itself.
QuestionSheet *ask(Store &store, const QUuid &folderID, const QString &name, QWidget *parent,
                   std::function<void(const QUuid &)> toSheet, std::function<void()> deleted = {});

} // namespace EmptyFolderDelete
