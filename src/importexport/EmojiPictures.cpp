#include "importexport/EmojiPictures.h"

#include "model/UnicodeText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <QtMath>

#include <cmath>
#include <optional>
#include <utility>

namespace {

// Pictures are drawn at four times the page's resolution of 72 dots per inch.
constexpr qreal pictureScale = 4;
constexpr qreal dotsPerMeterAt72 = 72 / 0.0254;

struct EmojiCluster
{
    int position = 0;
    int length = 0;
    QString text;
    QTextCharFormat format;
    QFont font; // the format's, what it leaves open taken from the text's default
    QList<QGlyphRun> glyphs; // as the font system lays the cluster out
};

// Only characters past the general punctuation block can fall to the
// emoji face; the rest of a text is never measured.
bool mayBeEmoji(QStringView cluster)
{
    for (const char32_t c : cluster.toUcs4()) {
        if (c >= 0x2000 && c != QChar::ObjectReplacementCharacter && c != QChar::LineSeparator
            && c != QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

// The glyphs of the cluster when none of them has an outline, else nothing.
// The cluster is laid out as the page would lay it out, so the glyphs come
// from the face the font system falls back to.
std::optional<QList<QGlyphRun>> glyphsWithoutOutlines(const QString &cluster, const QFont &font)
{
    QTextLayout layout(cluster, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    bool anyGlyph = false;
    for (const QGlyphRun &run : runs) {
        const QRawFont face = run.rawFont();
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0)
                continue; // a character no face has: nothing to draw anyway
            if (!face.pathForGlyph(glyph).isEmpty())
                return std::nullopt;
            anyGlyph = true;
        }
    }
    if (!anyGlyph)
        return std::nullopt;
    return runs;
}

QList<EmojiCluster> clustersToReplace(const QTextDocument &text)
{
    QList<EmojiCluster> found;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject)
                continue;
            const QString words = fragment.text();
            if (!mayBeEmoji(words))
                continue;
            const QFont font = format.font().resolve(text.defaultFont());
            UnicodeText::GraphemeEnds graphemes(words);
            int start = 0;
            for (int end = int(graphemes.next()); end > 0; end = int(graphemes.next())) {
                const QString cluster = words.mid(start, end - start);
                if (mayBeEmoji(cluster)) {
                    if (auto glyphs = glyphsWithoutOutlines(cluster, font))
                        found.append({fragment.position() + start, end - start, cluster, format,
                                      font, std::move(*glyphs)});
                }
                start = end;
            }
        }
    }
    return found;
}

// The cluster's glyphs drawn on a transparent ground, in a square as tall
// as the text's ascent, so that it stands on the baseline without making the
// line taller; with its size in points.
std::pair<QImage, QSizeF> picture(const EmojiCluster &cluster)
{
    // Lengths on a device of 72 dots per inch are points.
    QImage measure(1, 1, QImage::Format_ARGB32_Premultiplied);
    measure.setDotsPerMeterX(std::lround(dotsPerMeterAt72));
    measure.setDotsPerMeterY(std::lround(dotsPerMeterAt72));
    const int side =
            std::max(1, qCeil(QFontMetricsF(cluster.font, &measure).ascent() * pictureScale));

    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    for (QGlyphRun run : cluster.glyphs) {
        QRawFont face = run.rawFont();
        const qreal laidOut = face.ascent() + face.descent();
        if (laidOut <= 0)
            continue;
        // The face scaled so that its line is the picture's height.
        const qreal factor = side / laidOut;
        face.setPixelSize(face.pixelSize() * factor);
        QList<QPointF> positions = run.positions();
        const qreal left = positions.isEmpty() ? 0 : positions.first().x();
        for (QPointF &position : positions)
            position = QPointF((position.x() - left) * factor, face.ascent());
        run.setRawFont(face);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    painter.end();
    return {image, QSizeF(side, side) / pictureScale};
}

// The picture's index among the handler's pictures, and its size in points.
constexpr int pictureIndexProperty = QTextFormat::UserProperty + 0x4E0;
constexpr int pictureWidthProperty = pictureIndexProperty + 1;
constexpr int pictureHeightProperty = pictureIndexProperty + 2;

} // namespace

EmojiPictures::EmojiPictures(QObject *parent)
    : QObject(parent)
{ }

int EmojiPictures::replace(QTextDocument &text)
{
    const QList<EmojiCluster> clusters = clustersToReplace(text);
    if (clusters.isEmpty())
        return 0;
    auto *handler = text.findChild<EmojiPictures *>(QString(), Qt::FindDirectChildrenOnly);
    if (!handler) {
        handler = new EmojiPictures(&text);
        text.documentLayout()->registerHandler(objectType, handler);
    }
    // One picture for each character in each font, however often it stands.
    struct Drawn
    {
        int index = 0;
        QSizeF points;
    };
    QHash<QString, Drawn> drawn;
    QTextCursor cursor(&text);
    for (auto it = clusters.crbegin(); it != clusters.crend(); ++it) {
        const QString key = it->text + u'\n' + it->font.key();
        auto found = drawn.constFind(key);
        if (found == drawn.cend()) {
            const auto [image, points] = picture(*it);
            handler->m_pictures.append(image);
            found = drawn.insert(key, {int(handler->m_pictures.size() - 1), points});
        }
        QTextCharFormat format = it->format;
        format.setObjectType(objectType);
        format.setProperty(pictureIndexProperty, found->index);
        format.setProperty(pictureWidthProperty, found->points.width());
        format.setProperty(pictureHeightProperty, found->points.height());
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    }
    return int(clusters.size());
}

QImage EmojiPictures::pictureOf(const QTextDocument &text, const QTextFormat &format)
{
    const auto *handler = text.findChild<EmojiPictures *>(QString(), Qt::FindDirectChildrenOnly);
    if (!handler || format.objectType() != objectType)
        return {};
    return handler->m_pictures.value(format.intProperty(pictureIndexProperty));
}

QSizeF EmojiPictures::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    return {format.doubleProperty(pictureWidthProperty),
            format.doubleProperty(pictureHeightProperty)};
}

void EmojiPictures::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                               const QTextFormat &format)
{
    const QImage image = m_pictures.value(format.intProperty(pictureIndexProperty));
    if (image.isNull())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(rect, image);
    painter->restore();
}
