/*
 * Sorts clipboard and drag data into attachments, a dragged note or RTF bytes, without changing
 * the data. For attachments, local files come first, then formatted text rules out a picture, and
 * only then is a picture taken. carriesFiles answers from the formats and URLs alone and decodes
 * no image. rtf needs a non-null pointer.
 */
#include "richtext/RichClipboard.h"

#include "model/DragMime.h"
#include "model/Identifiers.h"
#include "richtext/RichFragments.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

// The order is a preference: rtf returns the data of the first type present.
const QStringList rtfTypes{QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                           QStringLiteral("text/richtext")};

bool hasRtf(const QMimeData *mime)
{
    return std::any_of(rtfTypes.begin(), rtfTypes.end(),
                       [mime](const QString &type) { return mime->hasFormat(type); });
}

std::optional<QByteArray> pictureAsPng(const QMimeData *mime)
{
    // PNG data is passed on byte for byte; any other image is decoded and encoded again.
    if (mime->hasFormat(QStringLiteral("image/png")))
        return mime->data(QStringLiteral("image/png"));
    if (!mime->hasImage())
        return std::nullopt;
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

bool hasLocalFiles(const QMimeData *mime)
{
    if (!mime->hasUrls())
        return false;
    const QList<QUrl> urls = mime->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

} // namespace

namespace RichClipboard {

std::optional<QList<AttachmentSource>> attachments(const QMimeData *mime)
{
    if (!mime)
        return std::nullopt;
    if (hasLocalFiles(mime)) {
        QList<AttachmentSource> files;
        // Every local file is handed on, readable or not: the store copies it
        // or says why it could not.
        for (const QUrl &url : mime->urls()) {
            if (!url.isLocalFile())
                continue;
            const QFileInfo info(url.toLocalFile());
            // A file has a path and no data; the picture below has data and no path.
            files.append({info.absoluteFilePath(), {}, info.fileName()});
        }
        return files;
    }
    // A picture that comes along with RTF or HTML is left out, so the paste can be handled as
    // text.
    if (hasRtf(mime) || mime->hasHtml())
        return std::nullopt;
    if (const auto png = pictureAsPng(mime))
        return QList<AttachmentSource>{{QString(), *png, QStringLiteral("Immagine.png")}};
    return std::nullopt;
}

bool carriesFiles(const QMimeData *mime)
{
    // Data in the editor's own fragment format is never treated as files, even if it also holds
    // local URLs.
    if (!mime || mime->hasFormat(RichFragments::mimeType))
        return false;
    if (hasLocalFiles(mime))
        return true;
    return mime->hasImage() && !mime->hasText() && !hasRtf(mime);
}

std::optional<QString> paneItem(const QMimeData *mime)
{
    if (!mime)
        return std::nullopt;
    QStringList candidates = DragMime::payloads(mime);
    // Plain text is a fallback, looked at only when the drag has no payload of its own.
    if (candidates.isEmpty() && mime->hasText())
        candidates.append(mime->text());
    for (const QString &candidate : candidates) {
        const auto payload = DragPayload::parse(candidate.trimmed());
        // Candidates that do not parse or are not notes are passed over, and the first note wins.
        if (payload && payload->kind == DragPayload::Kind::Note)
            return PaneItem::note(payload->id).raw();
    }
    return std::nullopt;
}

QByteArray rtf(const QMimeData *mime)
{
    for (const QString &type : rtfTypes) {
        if (mime->hasFormat(type))
            return mime->data(type);
    }
    return {};
}

} // namespace RichClipboard
