#include "appearance/FadePictures.h"

#include "platform/FreshPages.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QList>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The pictures of the last still fades, kept for the next ones of the same
// size (a page with the sidebar column beside it, a page without, and a
// small row that slides in on one of them): a fresh picture of a whole page
// is a few megabytes of memory the system hands over page by page as it is
// first written. They are kept while fades follow one another, and go once
// none has come for a while: a window left alone holds no pictures, and what
// they took serves the program's other needs or, once the heap is next
// trimmed (after a save), goes back to the system.
constexpr qsizetype keptPictures = 3;
int spareKeepMs = 4000;

QList<QImage> &sparePictures()
{
    static QList<QImage> spares;
    return spares;
}

// Counts the quiet time since a fade last took or left a picture.
QTimer &spareRelease()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [] { sparePictures().clear(); });
    }
    return *timer;
}

void keepSparesAWhile()
{
    if (QCoreApplication::instance())
        spareRelease().start(spareKeepMs);
}

// The pixels of a picture lie in pages of their own, which go back to the
// system with the picture: a fade's pictures, megabytes each, leave nothing
// behind in the heap for the program to keep. Their size lies in front of
// them.
constexpr qsizetype ownPagesHeader = 64;

void giveBackOwnPages(void *pages)
{
    FreshPages::giveBackOwnPages(pages, *static_cast<const qsizetype *>(pages));
}

QImage pictureOnOwnPages(const QSize &pixels, QImage::Format format)
{
    const qsizetype bytesPerLine = qsizetype(pixels.width()) * 4;
    const qsizetype bytes = ownPagesHeader + bytesPerLine * pixels.height();
    void *pages = pixels.isEmpty() ? nullptr : FreshPages::takeOwnPages(bytes);
    if (!pages)
        return QImage(pixels, format);
    *static_cast<qsizetype *>(pages) = bytes;
    return QImage(static_cast<uchar *>(pages) + ownPagesHeader, pixels.width(), pixels.height(),
                  bytesPerLine, format, giveBackOwnPages, pages);
}

// Pixels that are whole: a window is drawn opaque beneath its pages.
const QImage *wholePixels(const QPaintDevice *device)
{
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto *image = static_cast<const QImage *>(device);
    const QImage::Format format = image->format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
                   ? image
                   : nullptr;
}

} // namespace

QImage FadePictures::take(const QSize &pixels, qreal pixelRatio, bool ready)
{
    constexpr QImage::Format format = QImage::Format_RGB32;
    QList<QImage> &spares = sparePictures();
    QImage picture;
    for (qsizetype i = 0; i < spares.size(); ++i) {
        if (spares.at(i).size() == pixels && spares.at(i).format() == format) {
            picture = spares.takeAt(i);
            break;
        }
    }
    if (picture.isNull() || !picture.isDetached()) {
        picture = pictureOnOwnPages(pixels, format);
        if (ready)
            FreshPages::prepareForWriting(picture.bits(), picture.sizeInBytes());
    }
    picture.setDevicePixelRatio(pixelRatio);
    keepSparesAWhile();
    return picture;
}

void FadePictures::keep(QImage picture)
{
    if (picture.isNull())
        return;
    QList<QImage> &spares = sparePictures();
    spares.prepend(std::move(picture));
    if (spares.size() > keptPictures)
        spares.resize(keptPictures);
    keepSparesAWhile();
}

qsizetype FadePictures::keptBytes()
{
    qsizetype bytes = 0;
    for (const QImage &picture : std::as_const(sparePictures()))
        bytes += picture.sizeInBytes();
    return bytes;
}

void FadePictures::letKeptGo()
{
    sparePictures().clear();
}

void FadePictures::keepFor(int milliseconds)
{
    spareKeepMs = milliseconds;
}

void FadePictures::readyRows(QImage &picture, const QRect &area)
{
    const qreal ratio = picture.devicePixelRatio();
    const int first = std::max(0, int(std::floor(area.top() * ratio)));
    const int end = std::min(picture.height(), int(std::ceil((area.bottom() + 1) * ratio)) + 1);
    if (end > first)
        FreshPages::prepareForWriting(picture.scanLine(first),
                                      qsizetype(end - first) * picture.bytesPerLine());
}

const QImage *FadePictures::paintedPixels(const QPainter &painter)
{
    // A widget's painter draws through its engine into the window's pixels.
    const QPaintEngine *engine = painter.paintEngine();
    return wholePixels(engine ? engine->paintDevice() : nullptr);
}

const QImage *FadePictures::shownPixels(const QWidget *widget)
{
    const QWidget *shown = widget->window();
    const QWindow *handle = shown->windowHandle();
    QBackingStore *store = shown->backingStore();
    if (!handle || !handle->isExposed() || handle->format().hasAlpha() || !store)
        return nullptr;
    return wholePixels(store->paintDevice());
}

bool FadePictures::copyOneForOne(QImage &picture, const QWidget *widget, const QImage &window,
                                 const QRegion &region)
{
    // A region of points covers whole pixels at a whole pixel ratio.
    const qreal ratio = widget->devicePixelRatioF();
    const int scale = int(ratio);
    if (scale != ratio || picture.format() != QImage::Format_RGB32)
        return false;
    const QPoint origin = widget->mapTo(widget->window(), QPoint()) * scale;
    const QRect pictureBounds = picture.rect();
    const QRect windowBounds = window.rect().translated(-origin);
    for (const QRect &part : region) {
        const QRect pixels(part.topLeft() * scale, part.size() * scale);
        if (!pictureBounds.contains(pixels) || !windowBounds.contains(pixels))
            return false;
    }
    for (const QRect &part : region) {
        const QRect pixels(part.topLeft() * scale, part.size() * scale);
        const size_t bytes = size_t(pixels.width()) * 4;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            std::memcpy(picture.scanLine(y) + pixels.left() * 4,
                        window.constScanLine(origin.y() + y) + (origin.x() + pixels.left()) * 4,
                        bytes);
        }
    }
    return true;
}
