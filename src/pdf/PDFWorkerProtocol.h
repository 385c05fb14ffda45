#pragma once

// What the program and its PDF worker process (PDFWorkerDocument) say to
// each other through the worker's standard input and output: frames of a
// 32-bit length and that many bytes, each a request or its answer written
// with QDataStream. The worker answers every request with one frame, in
// order.

#include "pdf/PDFEngine.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QImage>

#include <cstring>

// A word as the worker sends it.
inline QDataStream &operator<<(QDataStream &stream, const PDFPageWord &word)
{
    return stream << word.box << word.text << word.charBoxes << word.spaceAfter;
}

inline QDataStream &operator>>(QDataStream &stream, PDFPageWord &word)
{
    return stream >> word.box >> word.text >> word.charBoxes >> word.spaceAfter;
}

namespace PDFWorkerProtocol {

// The worker's file name, beside the module of the PDF engine.
inline constexpr char workerName[] = "plumora-pdf-worker";

enum class Request : quint8 {
    // path, password, whether the reader's marks are left out of pictures
    // → whether the document opened, unlocked
    Open = 1,
    // page, pixels per point → the picture (ImageHeader and its pixels)
    Render = 2,
    // page → its words
    Words = 3,
    // page, normalized box, contents, hidden → whether any changed
    Hide = 4,
    // → nothing: the document is let go, the worker waits for another
    Close = 5,
};

inline QByteArray frame(const QByteArray &payload)
{
    QByteArray framed(4, '\0');
    const quint32 length = quint32(payload.size());
    std::memcpy(framed.data(), &length, 4);
    return framed + payload;
}

// The length a frame that begins with these bytes announces, once its
// first four bytes are there.
inline std::optional<quint32> announcedLength(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    quint32 length = 0;
    std::memcpy(&length, bytes.constData(), 4);
    return length;
}

// The answer to Render: this header, then the picture's pixels as they lie
// in memory, height × bytesPerLine bytes, nothing when it is null. The
// pixels go straight from the worker's picture into the program's.
struct ImageHeader
{
    qint32 width = 0;
    qint32 height = 0;
    qint32 format = 0;
    qint32 bytesPerLine = 0;

    static ImageHeader of(const QImage &image)
    {
        if (image.isNull())
            return {};
        return {image.width(), image.height(), qint32(image.format()),
                qint32(image.bytesPerLine())};
    }
    qint64 pixelBytes() const { return qint64(height) * bytesPerLine; }
    // An empty picture of this header, null when the header is no picture's.
    QImage blank() const
    {
        if (width <= 0 || height <= 0 || format <= QImage::Format_Invalid
            || format >= QImage::NImageFormats)
            return {};
        QImage image(width, height, QImage::Format(format));
        return image.bytesPerLine() == bytesPerLine ? image : QImage();
    }
};

} // namespace PDFWorkerProtocol
