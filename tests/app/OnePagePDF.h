#pragma once

#include "pdf/PDFIndex.h"
#include "pdf/PDFLibrary.h"
#include "platform/FileAccess.h"

#include <QDateTime>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <optional>

// Adds to the library, whose folder is dataFolder, a PDF of one page titled
// "Dispensa", listed in its index and read again as at the next start.
inline std::optional<PDFItem> addOnePagePDF(PDFLibrary &library, const QString &dataFolder)
{
    PDFItem item;
    item.id = QUuid::createUuid();
    item.title = QStringLiteral("Dispensa");
    item.addedAt = item.openedAt = QDateTime::currentDateTimeUtc();
    item.pageCount = 1;
    QDir().mkpath(library.folder());
    {
        QPdfWriter writer(library.url(item.id));
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Testo"));
    }
    if (!FileAccess::writeAtomically(library.indexPath(), PDFIndex::encode({item})))
        return std::nullopt;
    QTemporaryDir elsewhere;
    library.setFolder(elsewhere.path());
    library.setFolder(dataFolder);
    return item;
}
