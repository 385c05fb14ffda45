#include "canvas/CanvaExport.h"

#include "appearance/FileChooser.h"
#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "canvas/CanvaEditor.h"
#include "platform/FileAccess.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QString exportText(const char *text)
{
    return QCoreApplication::translate("CanvaExport", text);
}

// A picture of at most this many pixels and this many a side; a page of at
// most 200 inches a side, the largest a PDF reader is sure to open.
constexpr double maxPixels = 40e6;
constexpr double maxPixelSide = 16384;
constexpr double maxPagePoints = 14400;

// The smallest rectangle holding both, zero-sized ones included.
QRectF unite(const std::optional<QRectF> &a, const QRectF &b)
{
    if (!a)
        return b;
    const double left = std::min(a->left(), b.left());
    const double top = std::min(a->top(), b.top());
    const double right = std::max(a->right(), b.right());
    const double bottom = std::max(a->bottom(), b.bottom());
    return QRectF(left, top, right - left, bottom - top);
}

QRectF boundsOf(const CanvaElement &element)
{
    return CanvaRender::capped(element).bounds();
}

// Draws the elements with the paths of cache; without one, each element's
// paths are built for it and let go once it is drawn, so a drawing drawn
// once never holds the paths of all its elements at a time.
void drawElements(QPainter &painter, const CanvaDoc &doc, CanvaPathCache *cache, bool dark)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const CanvaElement &element : doc.elements) {
        if (cache) {
            CanvaRender::draw(element, painter, *cache, dark);
        } else {
            CanvaPathCache once;
            CanvaRender::draw(element, painter, once, dark);
        }
    }
}

// The sheet, its pattern and the elements of area, drawn at scale from the
// painter's origin.
void renderSheet(QPainter &painter, const CanvaDoc &doc, bool theme, const QRectF &area, double k)
{
    const bool dark = doc.isDark(theme);
    painter.fillRect(QRectF(0, 0, area.width() * k, area.height() * k), doc.boardColor(theme));
    if (k >= 1) {
        painter.save();
        painter.scale(k, k);
        CanvaEditor::drawPattern(doc.shownPattern(), painter, area.size(), -area.topLeft(), 1,
                                 dark);
        painter.restore();
    } else {
        // A drawing shrunk to fit gets its pattern at the shrunk spacing, so
        // the number of marks stays bounded by the picture's size.
        CanvaEditor::drawPattern(doc.shownPattern(), painter, area.size() * k, -area.topLeft() * k,
                                 k, dark);
    }
    painter.scale(k, k);
    painter.translate(-area.topLeft());
    drawElements(painter, doc, nullptr, dark); // each element is drawn once
}

QString failureTitle()
{
    return exportText("Esportazione non riuscita");
}

bool writeBytes(const QByteArray &bytes, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = FileAccess::inItalian(file.errorString());
        return false;
    }
    return true;
}

struct CachedThumbnail
{
    QList<CanvaElement> elements;
    QSize size;
    bool dark = false;
    qreal ratio = 1;
    QColor secondary;
    QPixmap pixmap;
};

// The paths and pictures every thumbnail shares. They hold fonts and
// pictures, so they go with the application object, not after it.
struct ThumbnailCaches
{
    CanvaPathCache paths;
    QHash<QUuid, CachedThumbnail> pictures;
};

std::unique_ptr<ThumbnailCaches> &thumbnailCaches()
{
    static std::unique_ptr<ThumbnailCaches> kept;
    return kept;
}

ThumbnailCaches &sharedThumbnails()
{
    std::unique_ptr<ThumbnailCaches> &kept = thumbnailCaches();
    if (!kept) {
        kept = std::make_unique<ThumbnailCaches>();
        qAddPostRoutine([] { thumbnailCaches().reset(); });
    }
    return *kept;
}

} // namespace

// ----- Thumbnails -----

namespace CanvaThumbnail {

CanvaPathCache &cache()
{
    return sharedThumbnails().paths;
}

namespace {

// Points beyond which a drawing's paths are built for its thumbnail one
// element at a time and let go: kept, a drawing of millions of points would
// hold several times its own size in paths no thumbnail needs again until it
// changes.
constexpr qsizetype keptPointsLimit = 200'000;

qsizetype pointsIn(const CanvaDoc &doc)
{
    qsizetype points = 0;
    for (const CanvaElement &element : doc.elements)
        points += element.points.size();
    return points;
}

void paintWith(QPainter &painter, const QRectF &rect, const CanvaDoc &doc, const Palette &palette,
               CanvaPathCache *paths)
{
    if (doc.elements.isEmpty()) {
        QColor symbol = palette.secondary;
        symbol.setAlphaF(0.4f);
        const QRectF glyph(rect.center() - QPointF(10, 10), QSizeF(20, 20));
        Icons::paint(painter, glyph, QStringLiteral("scribble.variable"), symbol);
        return;
    }
    std::optional<QRectF> united;
    for (const CanvaElement &element : doc.elements)
        united = unite(united, boundsOf(element));
    const QRectF area = united->adjusted(-12, -12, 12, 12);
    const double k = std::min({rect.width() / std::max(area.width(), 1.0),
                               rect.height() / std::max(area.height(), 1.0), 1.2});
    painter.save();
    painter.translate(rect.left() + (rect.width() - k * area.width()) / 2 - k * area.left(),
                      rect.top() + (rect.height() - k * area.height()) / 2 - k * area.top());
    painter.scale(k, k);
    drawElements(painter, doc, paths, doc.isDark(palette.isDark));
    painter.restore();
}

} // namespace

void paint(QPainter &painter, const QRectF &rect, const CanvaDoc &doc, const Palette &palette)
{
    paintWith(painter, rect, doc, palette, &cache());
}

QPixmap pixmap(const CanvaDoc &doc, QSize size, const Palette &palette, qreal ratio)
{
    QHash<QUuid, CachedThumbnail> &kept = sharedThumbnails().pictures;
    const bool dark = doc.isDark(palette.isDark);
    auto found = kept.find(doc.id);
    if (found != kept.end() && found->size == size && found->dark == dark && found->ratio == ratio
        && found->secondary == palette.secondary && found->elements == doc.elements)
        return found->pixmap;
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        paintWith(painter, QRectF(QPointF(0, 0), QSizeF(size)), doc, palette,
                  pointsIn(doc) > keptPointsLimit ? nullptr : &cache());
    }
    if (kept.size() > 500)
        kept.clear();
    kept.insert(doc.id,
                CachedThumbnail{doc.elements, size, dark, ratio, palette.secondary, picture});
    return picture;
}

} // namespace CanvaThumbnail

// ----- Export -----

namespace CanvaExport {

std::optional<QRectF> area(const CanvaDoc &doc)
{
    if (doc.elements.isEmpty())
        return std::nullopt;
    std::optional<QRectF> united = boundsOf(doc.elements.first());
    for (const CanvaElement &element : doc.elements) {
        const double grow = std::clamp(CanvaRender::capped(element).strokeWidth, 0.0, 500.0);
        united = unite(united, boundsOf(element).adjusted(-grow, -grow, grow, grow));
    }
    const QRectF grown = united->adjusted(-32, -32, 32, 32);
    const double left = std::floor(grown.left());
    const double top = std::floor(grown.top());
    return QRectF(left, top, std::ceil(grown.right()) - left, std::ceil(grown.bottom()) - top);
}

double scale(const QRectF &area, Format format)
{
    const double w = std::max(area.width(), 1.0);
    const double h = std::max(area.height(), 1.0);
    if (format == Format::Pdf)
        return std::min(1.0, maxPagePoints / std::max(w, h));
    return std::min({2.0, maxPixelSide / w, maxPixelSide / h, std::sqrt(maxPixels / (w * h))});
}

std::optional<QByteArray> data(const CanvaDoc &doc, bool theme, Format format, QString *error)
{
    const std::optional<QRectF> covered = area(doc);
    if (!covered) {
        if (error)
            *error = exportText("Il disegno è vuoto.");
        return std::nullopt;
    }
    const double k = scale(*covered, format);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == Format::Png) {
        const QSize pixels(std::max(1, int(std::round(covered->width() * k))),
                           std::max(1, int(std::round(covered->height() * k))));
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            if (error)
                *error = exportText("Non c'è abbastanza memoria per l'immagine.");
            return std::nullopt;
        }
        {
            QPainter painter(&image);
            renderSheet(painter, doc, theme, *covered, k);
        }
        if (!image.save(&buffer, "PNG")) {
            if (error)
                *error = exportText("Non riesco a comporre l'immagine PNG.");
            return std::nullopt;
        }
        return bytes;
    }
    const QSizeF page = covered->size() * k;
    QPdfWriter writer(&buffer);
    writer.setResolution(72); // one device unit is one point
    writer.setCreator(QStringLiteral("Plumora"));
    writer.setTitle(doc.title);
    writer.setPageLayout(QPageLayout(QPageSize(page, QPageSize::Point), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    {
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = exportText("Non riesco a comporre il PDF.");
            return std::nullopt;
        }
        renderSheet(painter, doc, theme, *covered, k);
    }
    buffer.close();
    if (bytes.isEmpty()) {
        if (error)
            *error = exportText("Non riesco a comporre il PDF.");
        return std::nullopt;
    }
    return bytes;
}

QString proposedFileName(const CanvaDoc &doc, Format format)
{
    QString name = doc.title;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return name + (format == Format::Png ? QStringLiteral(".png") : QStringLiteral(".pdf"));
}

bool write(const CanvaDoc &doc, bool theme, Format format, const QString &path, QString *error)
{
    const std::optional<QByteArray> bytes = data(doc, theme, format, error);
    return bytes && writeBytes(*bytes, path, error);
}

void saveWithPanel(const CanvaDoc &doc, bool theme, Format format, QWidget *parent)
{
    if (doc.elements.isEmpty())
        return;
    // Made before the panel opens, so a drawing that cannot be exported asks
    // for no file.
    QString error;
    const std::optional<QByteArray> bytes = data(doc, theme, format, &error);
    if (!bytes) {
        QMessageBox::warning(parent, failureTitle(), error);
        return;
    }
    const bool png = format == Format::Png;
    // The panel belongs to the window, which stays while it is open; the
    // board that asked may go meanwhile.
    parent = parent ? parent->window() : nullptr;
    // Pictures go among the user's pictures, documents among the documents.
    QString folder = QStandardPaths::writableLocation(png ? QStandardPaths::PicturesLocation
                                                          : QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const std::optional<QString> chosen = FileChooser::saveFile(
            parent, QString(), QDir(folder).filePath(proposedFileName(doc, format)),
            png ? exportText("Immagine PNG (*.png)") : exportText("PDF (*.pdf)"),
            png ? QStringLiteral("png") : QStringLiteral("pdf"));
    if (!chosen)
        return;
    if (!writeBytes(*bytes, *chosen, &error))
        QMessageBox::warning(parent, failureTitle(), error);
}

} // namespace CanvaExport
