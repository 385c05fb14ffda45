#pragma once

// One drawing of the whiteboard and its elements, as plain values, with the
// small enumerations that the editor, the renderer and the gallery share.
// Coordinates are sheet points: x to the right, y downwards.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

// The ink with which the editor starts; shown lighter on a dark sheet.
inline constexpr quint32 canvaDefaultInk = 0x1E1E1E;

enum class CanvaAlign { Left, Center, Right };
enum class CanvaFill { Hachure, CrossHatch, Solid };
enum class CanvaPattern { None, Dots, Grid, Lines };
enum class CanvaSort { Modified, Created, Title };
enum class CanvaTool {
    Hand,
    Select,
    Rectangle,
    Diamond,
    Ellipse,
    Arrow,
    Line,
    Pencil,
    Text,
    Eraser
};

// Each enumeration's cases in declaration order, their stored names (the case
// names of the file format and the settings) and their labels.
namespace CanvaCases {
inline constexpr std::array<CanvaAlign, 3> aligns{CanvaAlign::Left, CanvaAlign::Center,
                                                  CanvaAlign::Right};
inline constexpr std::array<CanvaFill, 3> fills{CanvaFill::Hachure, CanvaFill::CrossHatch,
                                                CanvaFill::Solid};
inline constexpr std::array<CanvaPattern, 4> patterns{CanvaPattern::None, CanvaPattern::Dots,
                                                      CanvaPattern::Grid, CanvaPattern::Lines};
inline constexpr std::array<CanvaSort, 3> sorts{CanvaSort::Modified, CanvaSort::Created,
                                                CanvaSort::Title};
inline constexpr std::array<CanvaTool, 10> tools{
        CanvaTool::Hand,    CanvaTool::Select, CanvaTool::Rectangle, CanvaTool::Diamond,
        CanvaTool::Ellipse, CanvaTool::Arrow,  CanvaTool::Line,      CanvaTool::Pencil,
        CanvaTool::Text,    CanvaTool::Eraser};

QString raw(CanvaAlign align);
QString raw(CanvaFill fill);
QString raw(CanvaPattern pattern);
QString raw(CanvaSort sort);
QString raw(CanvaTool tool);
// The case whose stored name is exactly text (case-sensitive), or none.
std::optional<CanvaAlign> align(QStringView text);
std::optional<CanvaFill> fill(QStringView text);
std::optional<CanvaPattern> pattern(QStringView text);
std::optional<CanvaSort> sort(QStringView text);

QString label(CanvaPattern pattern);
QString label(CanvaSort sort);
} // namespace CanvaCases

// Horizontal anchor of a text alignment: left 0, center 0.5, right 1.
double factor(CanvaAlign align);
Qt::Alignment qtAlignment(CanvaAlign align);

// What each editor tool is called and which keys choose it.
struct CanvaToolInfo
{
    QChar key; // the letter shortcut; every tool has one
    std::optional<QChar> number; // the digit shortcut; none for the hand
    QString icon; // system symbol name
    QString label;
    bool drawsShape = false; // the tool creates an element

    static CanvaToolInfo of(CanvaTool tool);
};

// One point of a polyline, relative to its element's (x, y).
struct CanvaPoint
{
    double x = 0;
    double y = 0;

    bool operator==(const CanvaPoint &) const = default;
};
size_t qHash(const CanvaPoint &point, size_t seed = 0) noexcept;

// The quadratic curve of a bent connector, all points absolute.
struct CanvaCurve
{
    QPointF a; // start
    QPointF c; // control point
    QPointF b; // end

    QPointF at(double t) const;
};

// One shape, connector, pencil stroke or text box.
struct CanvaElement
{
    enum class Kind { Rectangle, Diamond, Ellipse, Arrow, Line, Pencil, Text };
    static constexpr std::array<Kind, 7> kinds{Kind::Rectangle, Kind::Diamond, Kind::Ellipse,
                                               Kind::Arrow,     Kind::Line,    Kind::Pencil,
                                               Kind::Text};
    static QString raw(Kind kind);
    static std::optional<Kind> kindNamed(QStringView text);

    QUuid id = QUuid::createUuid();
    Kind kind = Kind::Rectangle;
    double x = 0; // box corner, or origin of the points
    double y = 0;
    double w = 0; // box size; negative while a shape is being drawn
    double h = 0;
    QList<CanvaPoint> points; // arrows, lines and pencil strokes
    QString text; // text boxes, lines separated by a line feed
    double fontSize = 24;
    std::optional<CanvaAlign> align; // none is left
    quint32 stroke = canvaDefaultInk; // 0xRRGGBB in the low 24 bits
    std::optional<quint32> fill;
    CanvaFill fillStyle = CanvaFill::Hachure;
    double strokeWidth = 2;
    double roughness = 1;
    double opacity = 1;
    qint64 seed = randomSeed(); // the renderer's wobble
    std::optional<QUuid> startBinding;
    std::optional<QUuid> endBinding;
    std::optional<double> bend; // signed bend of a curved connector

    bool operator==(const CanvaElement &) const = default;

    // A seed for a new element: uniform over 0 … 999999.
    static qint64 randomSeed();

    // ----- Geometry -----
    bool isConnector() const { return kind == Kind::Arrow || kind == Kind::Line; }
    bool isPointBased() const
    {
        return kind == Kind::Arrow || kind == Kind::Line || kind == Kind::Pencil;
    }
    // The bounding box, never of negative size.
    QRectF bounds() const;
    std::optional<CanvaCurve> curve() const;
    // n + 1 absolute points along the curve, or the element's own points
    // made absolute when it has no curve. n is at least 1.
    QList<QPointF> curveSamples(int n) const;
    // Where a connector's bend handle sits.
    std::optional<QPointF> midHandle() const;
    // Where the ray from the centre toward target leaves the outline, moved
    // a further gap along the ray.
    QPointF borderPoint(QPointF toward, double gap) const;
    // Rescales the element from one bounding rectangle to another.
    void map(const QRectF &from, const QRectF &to);
    // Turns a negative width or height of a box into a positive one.
    void normalize();
    // The bend a connector gets when it is made curved, if any.
    static std::optional<double> defaultBend(const CanvaElement &element);
};

// One drawing.
struct CanvaDoc
{
    QUuid id = QUuid::createUuid();
    QString title = untitled();
    QDateTime createdAt = QDateTime::currentDateTimeUtc();
    QDateTime updatedAt = createdAt;
    QList<CanvaElement> elements; // first drawn first, so later ones lie above
    double offsetX = 0; // where the sheet origin sits in the editor's view
    double offsetY = 0;
    double zoom = 1;
    std::optional<quint32> background; // none follows the theme
    std::optional<CanvaPattern> pattern; // none shows dots

    bool operator==(const CanvaDoc &) const = default;

    static QString untitled(); // "Disegno senza titolo"

    // Whether the sheet is dark, given whether the theme is.
    bool isDark(bool theme) const;
    // The sheet's colour, opaque.
    QColor boardColor(bool theme) const;
    CanvaPattern shownPattern() const { return pattern.value_or(CanvaPattern::Dots); }
};

// The colour in which an element colour is shown: the default ink turns
// light on a dark sheet, everything else shows as stored.
namespace CanvaPalette {
quint32 shownRgb(quint32 color, bool dark);
QColor shown(quint32 color, bool dark);
} // namespace CanvaPalette
