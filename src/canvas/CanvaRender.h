#pragma once

// The hand-drawn look of drawing elements: the seeded generator, the paths
// of one element with their cache, drawing into a painter, the hit test and
// the metrics of canvas text. All coordinates are sheet coordinates.

#include "canvas/CanvaModel.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPainterPath>
#include <QSizeF>

#include <optional>

class QPainter;
class QPaintDevice;

// The SplitMix64 generator seeded with an element's seed: the same seed
// always gives the same numbers, so an element wobbles alike on every draw.
struct CanvaRNG
{
    quint64 state = 0;

    explicit CanvaRNG(qint64 seed);
    quint64 next();
    // One of 0, 0.000001, … 0.999999.
    double unit();
    // unit() × 2 − 1.
    double signedUnit();
};

// Built paths of elements by element id. An entry is reused while its
// element is equal in every field; beyond 4000 entries the cache empties.
// Text elements keep their laid-out glyphs here as well.
class CanvaPathCache
{
public:
    // An element drawn once into a picture at one device scale, so that
    // later frames at that scale only copy it.
    struct Sprite
    {
        QImage image;
        QPoint origin; // its top left, in device pixels from the sheet origin
        QPointF at; // the element's place when it was drawn, in sheet units
        double scale = 0;
        bool dark = false;
    };

    struct Entry
    {
        CanvaElement element; // what the paths were built from
        QPainterPath stroke; // every outline pass, curve, barb and stroke
        std::optional<QPainterPath> hatch; // hatch lines of a filled shape, unclipped
        std::optional<QPainterPath> base; // exact outline of a filled shape
        bool solid = false;
        // The stroke, and the hatch clipped to the base, as straight segments.
        QList<QLineF> strokeSegments;
        QList<QLineF> hatchSegments;
        // The glyphs of a text element, each run with its line's top left.
        QList<std::pair<QPointF, QGlyphRun>> glyphs;
        // The picture of the last scale drawn twice in a row. It stays when
        // the element only moves: a move is a translation of the picture.
        mutable Sprite sprite;
        mutable double lastScale = 0;
        // The element moved since the entry was last asked for.
        bool moving = false;
    };

    static constexpr qsizetype limit = 4000;
    // Pictures take at most this many pixels in all, and one at most a
    // million; beyond, elements are drawn from their paths every time. A
    // connector's few thin strokes cross a box that is mostly empty: from
    // a tenth of that on, its segments draw faster than its picture copies.
    static constexpr qint64 spritePixelBudget = 24'000'000;
    static constexpr qint64 spritePixelLimit = 1'000'000;
    static constexpr qint64 connectorSpritePixelLimit = 100'000;

    // The entry of the element, built when missing or stale. The reference
    // stays valid until the next call.
    const Entry &paths(const CanvaElement &element);
    qsizetype size() const { return m_entries.size(); }
    bool contains(const QUuid &id) const { return m_entries.contains(id); }
    qint64 spritePixels() const { return m_spritePixels; }
    // How many pixels a new picture of the entry may take within the budget.
    qint64 spriteRoom(const Entry &entry) const;

private:
    friend void keepSprite(CanvaPathCache &, const Entry &, CanvaPathCache::Sprite);

    QHash<QUuid, Entry> m_entries;
    Entry m_overflow; // the entry built when the cache emptied itself
    qint64 m_spritePixels = 0;
};

namespace CanvaRender {

// All paths of one element; the same element value always gives the same
// entry. Sizes, counts and numbers beyond what a sheet can show are capped
// first, so no element can make the build or the drawing run away.
CanvaPathCache::Entry build(const CanvaElement &element);
// Draws one element in the painter's current coordinates; dark tells whether
// the sheet is dark. On a picture or a window at an unchanged zoom the
// element's drawn picture is reused.
void draw(const CanvaElement &element, QPainter &painter, CanvaPathCache &cache, bool dark);
// Whether point hits the element; tol is in sheet units.
bool hit(const CanvaElement &element, QPointF point, double tol);

// The parts build() is made of.
QPainterPath smooth(const QList<QPointF> &points);
void roughEllipse(const QRectF &bounds, double roughness, CanvaRNG &rng, QPainterPath &into);
void roughLine(QPointF from, QPointF to, double roughness, int passes, CanvaRNG &rng,
               QPainterPath &into);
QPainterPath basePath(const CanvaElement &element);

// The element as the renderer draws it: coordinates within ±1,000,000,
// stroke width, roughness, opacity and font size within their useful range,
// at most 50,000 points and 2,000 lines of text.
CanvaElement capped(const CanvaElement &element);

} // namespace CanvaRender

// The metrics of text on the sheet, set in the handwriting face.
namespace CanvaText {

using PlacedGlyphs = std::pair<QPointF, QGlyphRun>;

// The handwriting face at size sheet units. With a device, the size is
// made to come out at size units on that device whatever its resolution.
QFont font(double size, const QPaintDevice *device = nullptr);
double lineHeight(double fontSize);
// The box of a text: the widest line plus 4, by the line height times the
// number of lines. An empty text, and an empty line, measure as one space.
QSizeF size(const QString &text, double fontSize);
// Where the baseline of a text's first line is drawn, below its box's top.
double firstBaseline(double fontSize);
// The width of one line.
double width(const QString &line, double fontSize);
// The lines of a text: an empty one is a space; at most 2,000.
QStringList lines(const QString &text);
// The glyphs of a text element, placed line by line: aligned within the
// box's width less 4, the top of line i at y + i × line height plus the
// line's leading.
QList<PlacedGlyphs> layout(const CanvaElement &element);

} // namespace CanvaText
