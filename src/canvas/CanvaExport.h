#pragma once

// A whole drawing outside the editor: the small preview of the gallery's
// cards, and the PNG picture or one-page PDF of an export.

#include "canvas/CanvaModel.h"
#include "canvas/CanvaRender.h"

#include <QByteArray>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
class QWidget;
struct Palette;

namespace CanvaThumbnail {

// Draws the drawing's elements shrunk to fit rect (never enlarged beyond
// 1.2), or the placeholder symbol when it has none. No sheet colour: what
// lies behind is the card's.
void paint(QPainter &painter, const QRectF &rect, const CanvaDoc &doc, const Palette &palette);
// The same as a picture, kept while the drawing's elements stay the same.
QPixmap pixmap(const CanvaDoc &doc, QSize size, const Palette &palette, qreal devicePixelRatio);
// The paths every thumbnail shares.
CanvaPathCache &cache();

} // namespace CanvaThumbnail

namespace CanvaExport {

enum class Format { Png = 0, Pdf = 1 };

// The sheet area an export covers: the elements with their stroke widths and
// a margin of 32, in whole numbers; none for a drawing without elements.
std::optional<QRectF> area(const CanvaDoc &doc);
// The scale an export is drawn at: 2 pixels a point for PNG and 1 for PDF,
// less for a drawing too large for a picture or a page.
double scale(const QRectF &area, Format format);
// The PNG or PDF bytes; nothing for a drawing without elements, or when
// the picture or the document could not be made (*error says why).
std::optional<QByteArray> data(const CanvaDoc &doc, bool theme, Format format,
                               QString *error = nullptr);
// The title with every "/" turned into "-", and the format's extension.
QString proposedFileName(const CanvaDoc &doc, Format format);
// Makes the bytes and writes them to path; false with the reason in *error.
bool write(const CanvaDoc &doc, bool theme, Format format, const QString &path,
           QString *error = nullptr);
// Asks where to save, then writes; a failure is told in an alert
// "Esportazione non riuscita". A drawing without elements does nothing.
void saveWithPanel(const CanvaDoc &doc, bool theme, Format format, QWidget *parent);

} // namespace CanvaExport
