#include "importexport/PictureGlyphs.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace {

// Pictures are drawn at this many pixels per point, sharp enough to print.
constexpr qreal pictureScale = 8;

// A glyph that covers some area but has no outline to fill it.
bool isPictureOnly(const QRawFont &font, quint32 glyph)
{
    return glyph != 0 && !font.boundingRect(glyph).isEmpty() && font.pathForGlyph(glyph).isEmpty();
}

// Whether each face of a text holds its glyphs as pictures, asked once per
// face: a face is either drawn as outlines or as pictures throughout.
class PictureFaces
{
public:
    bool holdsPictures(const QGlyphRun &run)
    {
        const QRawFont font = run.rawFont();
        const QString key = font.familyName() + u'\n' + font.styleName();
        auto found = m_faces.constFind(key);
        if (found != m_faces.cend())
            return *found;
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph != 0 && !font.boundingRect(glyph).isEmpty())
                return *m_faces.insert(key, font.pathForGlyph(glyph).isEmpty());
        }
        return false; // only blanks so far: ask again on the next run
    }

private:
    QHash<QString, bool> m_faces;
};

QImage glyphPicture(const QRawFont &font, quint32 glyph, const QRectF &box)
{
    QRawFont large = font;
    large.setPixelSize(font.pixelSize() * pictureScale);
    const QSize size(int(std::ceil(box.width() * pictureScale)),
                     int(std::ceil(box.height() * pictureScale)));
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QGlyphRun one;
    one.setRawFont(large);
    one.setGlyphIndexes({glyph});
    one.setPositions({-box.topLeft() * pictureScale});
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawGlyphRun(QPointF(0, 0), one);
    return picture;
}

void paintRun(QPainter &painter, const QGlyphRun &run, QPointF origin)
{
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        if (!isPictureOnly(font, glyphs.at(i)))
            continue;
        const QRectF box = font.boundingRect(glyphs.at(i));
        painter.drawImage(box.translated(origin + positions.at(i)),
                          glyphPicture(font, glyphs.at(i), box));
    }
}

} // namespace

namespace PictureGlyphs {

void paint(QPainter &painter, const QTextDocument &text, const QRectF &area)
{
    const QAbstractTextDocumentLayout *layout = text.documentLayout();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PictureFaces faces;
    // Start a block before the one at the area's top: a line of it may
    // still begin inside the area.
    QTextBlock first = text.findBlock(layout->hitTest(QPointF(0, area.top()), Qt::FuzzyHit));
    first = first.isValid() && first.previous().isValid() ? first.previous() : text.begin();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QRectF bounds = layout->blockBoundingRect(block);
        if (bounds.top() >= area.bottom())
            break; // the blocks of the root frame run down the pages in order
        if (bounds.bottom() < area.top())
            continue;
        const QTextLayout *lines = block.layout();
        const QPointF origin = lines->position();
        for (int n = 0; n < lines->lineCount(); ++n) {
            const QTextLine line = lines->lineAt(n);
            const qreal top = origin.y() + line.y();
            if (top < area.top() || top >= area.bottom())
                continue;
            for (const QGlyphRun &run : line.glyphRuns()) {
                if (faces.holdsPictures(run))
                    paintRun(painter, run, origin);
            }
        }
    }
    painter.restore();
}

} // namespace PictureGlyphs
