#include "appearance/StillBlend.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// x's four channels times alpha / 255, rounded as the raster engine does.
inline quint32 scaledPixel(quint32 x, quint32 alpha)
{
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * alpha;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return quint32(t) | quint32(t >> 24);
}

// to[i] = color + from[i] * (255 - color's alpha) / 255.
void blendRow(quint32 *to, const quint32 *from, int count, quint32 color, quint32 rest)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i colorVector = _mm_set1_epi32(int(color));
    const __m128i restVector = _mm_set1_epi16(short(rest));
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i redBlue = _mm_set1_epi32(0x00ff00ff);
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
        __m128i alphaGreen = _mm_mullo_epi16(_mm_srli_epi16(pixels, 8), restVector);
        __m128i redAndBlue = _mm_mullo_epi16(_mm_and_si128(pixels, redBlue), restVector);
        redAndBlue = _mm_add_epi16(redAndBlue, _mm_srli_epi16(redAndBlue, 8));
        redAndBlue = _mm_srli_epi16(_mm_add_epi16(redAndBlue, half), 8);
        alphaGreen = _mm_add_epi16(alphaGreen, _mm_srli_epi16(alphaGreen, 8));
        alphaGreen = _mm_andnot_si128(redBlue, _mm_add_epi16(alphaGreen, half));
        const __m128i scaled = _mm_or_si128(alphaGreen, redAndBlue);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), _mm_add_epi32(scaled, colorVector));
    }
#endif
    for (; i < count; ++i)
        to[i] = color + scaledPixel(from[i], rest);
}

} // namespace

bool StillBlend::handles(const QImage &image)
{
    return image.format() == QImage::Format_RGB32
           || image.format() == QImage::Format_ARGB32_Premultiplied;
}

void StillBlend::blend(QImage &into, const QPoint &origin, const QImage &picture, const QRect &rect,
                       const QColor &color)
{
    const QRect from = rect & picture.rect() & into.rect().translated(-origin);
    if (from.isEmpty())
        return;
    const quint32 premultiplied = qPremultiply(color.rgba());
    const quint32 rest = 255 - qAlpha(premultiplied);
    for (int row = from.top(); row <= from.bottom(); ++row) {
        const auto *source = reinterpret_cast<const quint32 *>(picture.constScanLine(row));
        auto *target = reinterpret_cast<quint32 *>(into.scanLine(row + origin.y()));
        blendRow(target + from.left() + origin.x(), source + from.left(), from.width(),
                 premultiplied, rest);
    }
}
