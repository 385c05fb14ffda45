#include "appearance/StillBlend.h"

#include <QColor>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QRgba64>

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Each channel of pixel times share / 255, rounded as the raster engine
// rounds it.
quint32 stillChannelsTimes(quint32 pixel, quint32 share)
{
    quint64 channels = ((quint64(pixel) | (quint64(pixel) << 24)) & 0x00ff00ff00ff00ffULL) * share;
    channels = (channels + ((channels >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    channels &= 0x00ff00ff00ff00ffULL;
    return quint32(channels) | quint32(channels >> 24);
}

// to = color + from * keep / 255, pixel by pixel: color is premultiplied and
// keep is what its alpha leaves of the pixels beneath.
void blendStillRow(const quint32 *from, quint32 *to, int count, quint32 color, quint32 keep)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i keepEach = _mm_set1_epi16(short(keep));
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i colors = _mm_set1_epi32(int(color));
    const auto times = [&](__m128i channels) {
        channels = _mm_mullo_epi16(channels, keepEach);
        channels = _mm_add_epi16(channels, _mm_srli_epi16(channels, 8));
        return _mm_srli_epi16(_mm_add_epi16(channels, half), 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
        const __m128i kept = _mm_packus_epi16(times(_mm_unpacklo_epi8(pixels, zero)),
                                              times(_mm_unpackhi_epi8(pixels, zero)));
        // No channel passes 255: the colour's share and the kept share add up to it.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), _mm_add_epi8(kept, colors));
    }
#endif
    for (; i < count; ++i)
        to[i] = color + stillChannelsTimes(from[i], keep);
}

} // namespace

bool StillBlend::blendable(const QImage &image)
{
    return image.format() == QImage::Format_RGB32
           || image.format() == QImage::Format_ARGB32_Premultiplied;
}

void StillBlend::blend(const QImage &picture, const QRect &source, const QColor &color,
                       QImage &target, const QPoint &at)
{
    Q_ASSERT(blendable(picture) && blendable(target));
    Q_ASSERT(picture.rect().contains(source));
    Q_ASSERT(target.rect().contains(QRect(at, source.size())));
    // The colour as the raster engine fills with it.
    const quint32 premultiplied = qPremultiply(color.rgba64()).toArgb32();
    const quint32 keep = 255 - qAlpha(premultiplied);
    uchar *const targetBits = target.bits();
    for (int row = 0; row < source.height(); ++row) {
        const auto *from =
                reinterpret_cast<const quint32 *>(picture.constScanLine(source.top() + row))
                + source.left();
        auto *to = reinterpret_cast<quint32 *>(targetBits + (at.y() + row) * target.bytesPerLine())
                   + at.x();
        blendStillRow(from, to, source.width(), premultiplied, keep);
    }
}

bool StillBlend::paint(QPainter &painter, const QImage &picture, const QColor &color)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || !blendable(picture) || painter.hasClipping())
        return false;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto *target = static_cast<QImage *>(device);
    // The engine writes into the same pixels: an image shared with another
    // would be copied here and the copy written instead.
    if (!blendable(*target) || !target->isDetached())
        return false;

    // Only a move by whole pixels at the picture's own pixel ratio lays its
    // pixels one to one on the device's.
    const QTransform &transform = painter.deviceTransform();
    const qreal ratio = picture.devicePixelRatio();
    if (transform.type() > QTransform::TxScale || std::abs(transform.m11() - ratio) > 1e-6
        || std::abs(transform.m22() - ratio) > 1e-6)
        return false;
    const QPointF origin = transform.map(QPointF(0, 0));
    const QPoint at = origin.toPoint();
    if (std::abs(origin.x() - at.x()) > 1e-3 || std::abs(origin.y() - at.y()) > 1e-3)
        return false;

    // Only inside what the painter may paint: the rest of the device may
    // belong to widgets that lie over this one.
    const QRect placed(at, picture.size());
    QRegion region = engine->systemClip();
    region = region.isEmpty() ? QRegion(placed) : region & placed;
    region &= target->rect();
    for (const QRect &rect : region)
        blend(picture, rect.translated(-at), color, *target, rect.topLeft());
    return true;
}
