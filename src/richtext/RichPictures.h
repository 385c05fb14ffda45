#pragma once

#include "richtext/RichText.h"

#include <QImage>

class QPainter;
class QUrl;

// Pictures the editor and the exports draw for what a run stands for: an
// attached image, a file's chip, a table.
namespace RichText {

// Attachment pictures. The decoded pictures are kept for painting again, up
// to an allowance in bytes: a note of many photographs keeps the latest shown.
inline constexpr qsizetype keptPictureKilobytes = 256 * 1024;
QImage image(const QUrl &url);
qsizetype keptPicturesKilobytes();
QSizeF fitted(QSizeF imageSize, qreal width);
QSizeF fileChipSize(const QString &label);
QImage fileChip(const QString &label, const EditorStyle &style);
QString attachmentLabel(const QString &reference, const RichContext &ctx);

// Tables drawn as a picture (export, or when inline tables are off).
struct TableLayout
{
    QList<qreal> cols;
    QList<qreal> heights;
    qreal pad = 8;
};
TableLayout tableLayout(const QList<QStringList> &rows, const EditorStyle &style, qreal width);
QImage tableImage(const QList<QStringList> &rows, const EditorStyle &style, qreal width);
// The same table painted straight onto a device (such as a PDF page), its top
// left corner at the painter's origin, and the size it takes.
QSizeF tableSize(const QList<QStringList> &rows, const EditorStyle &style, qreal width);
void drawTable(QPainter &painter, const QList<QStringList> &rows, const EditorStyle &style,
               qreal width);

} // namespace RichText
