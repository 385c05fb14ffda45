#pragma once

#include "model/StorageLocation.h"
#include "store/ItemsCopy.h"
#include "store/Store.h"

#include <QPointer>
#include <QString>

// A move of the library to another place while its attachments, drawings and
// PDFs are copied there: the store stays at the old place until then.
struct StorageSwitch
{
    StorageLocation target;
    Store::SwitchMode mode = Store::SwitchMode::Merge;
    QString folder; // the new library folder
    QString oldFolder;
    QPointer<ItemsCopy> copy; // a child of the store
};
