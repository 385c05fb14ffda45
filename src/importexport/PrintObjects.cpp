/*
 * Measures and paints the inline objects of a text document for the layout that holds them. The
 * layout asks for a size first and later passes back a rectangle to paint in; both steps test for
 * a table, then an attachment, and share the table width, labels and loaded pictures, so what is
 * drawn matches the space reserved.
 */
#include "importexport/PrintObjects.h"

#include "richtext/RichPictures.h"

#include <QImageReader>
#include <QPainter>

namespace {

// Pictures are kept at three times their printed size at most (about 216
// dots per inch), which keeps a PDF of large photos small.
constexpr qreal detailFactor = 3;

} // namespace

PrintObjects::PrintObjects(QHash<QString, QString> images, QHash<QString, QString> names,
                           const EditorStyle &style, qreal width, QObject *parent)
    : QObject(parent)
    , m_images(std::move(images))
    , m_names(std::move(names))
    , m_style(style)
    , m_width(width)
{ }

qreal PrintObjects::tableWidth() const
{
    // A width of 483 gives 479; a width of 100 gives the floor of 160, wider than the column.
    return std::max(m_width - 4, 160.0);
}

QImage PrintObjects::loadedImage(const QString &reference)
{
    const auto cached = m_loaded.constFind(reference);
    if (cached != m_loaded.cend())
        return *cached;
    QImage image;
    if (const auto path = m_images.constFind(reference); path != m_images.cend()) {
        QImageReader reader(*path);
        // Applies the orientation stored in the file, so the size measured is that of the upright
        // picture.
        reader.setAutoTransform(true);
        image = reader.read();
    }
    // A failed read is kept too, as a null image, so the file is not tried again at each layout or
    // paint.
    m_loaded.insert(reference, image);
    return image;
}

QString PrintObjects::label(const QString &reference) const
{
    RichContext ctx;
    ctx.note.attachmentName = [this](const QString &ref) -> std::optional<QString> {
        const auto name = m_names.constFind(ref);
        // An unknown reference yields no name, which leaves the choice of label to
        // attachmentLabel.
        return name != m_names.cend() ? std::optional<QString>(*name) : std::nullopt;
    };
    return RichText::attachmentLabel(reference, ctx);
}

QSizeF PrintObjects::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    if (const auto rows = RichText::tableRows(format))
        return RichText::tableSize(*rows, m_style, tableWidth());
    const auto reference = RichText::stringValue(format, RichText::rAttach);
    if (!reference)
        return {};
    const QImage image = loadedImage(*reference);
    if (!image.isNull())
        return RichText::fitted(image.deviceIndependentSize(), m_width);
    return RichText::fileChipSize(label(*reference));
}

void PrintObjects::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                              const QTextFormat &format)
{
    painter->save();
    if (const auto rows = RichText::tableRows(format)) {
        // Drawn, not pictured, so the cells stay text in a PDF.
        painter->translate(rect.topLeft());
        RichText::drawTable(*painter, *rows, m_style, tableWidth());
    } else if (const auto reference = RichText::stringValue(format, RichText::rAttach)) {
        QImage image = loadedImage(*reference);
        if (image.isNull()) {
            image = RichText::fileChip(label(*reference), m_style);
        } else {
            // A rectangle of 100 by 50 allows 300 by 150 pixels, so a picture of 1200 by 600 is
            // reduced to that. Smaller pictures are never enlarged here, and the cached one keeps
            // its full size.
            const QSizeF most = rect.size() * detailFactor;
            if (image.width() > most.width() || image.height() > most.height())
                image = image.scaled(most.toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rect, image);
    }
    painter->restore();
}
