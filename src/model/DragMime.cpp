/*
 * Packs payloads into mime data and reads them back, one to a line, so a payload must hold no line
 * break.
 */
#include "model/DragMime.h"

#include <QMimeData>

QMimeData *DragMime::make(const QStringList &payloads)
{
    auto *mime = new QMimeData;
    const QString lines = payloads.join(QLatin1Char('\n'));
    mime->setData(type, lines.toUtf8());
    mime->setText(lines);
    return mime;
}

bool DragMime::isOurs(const QMimeData *mime)
{
    return mime && mime->hasFormat(type);
}

QStringList DragMime::payloads(const QMimeData *mime)
{
    if (!isOurs(mime))
        return {};
    // Without SkipEmptyParts, empty data would give one empty payload.
    return QString::fromUtf8(mime->data(type)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
