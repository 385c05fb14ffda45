/*
 * Builds elements and drawings with fixed ids, seeds and times, and prints Qt and canvas values
 * readably when a test fails. The builders stand on each other: box() sets the common fields,
 * polyline() and text() adapt its result, and sketch() gathers several of them through doc(). The
 * number n decides an element's identity, so two elements of one drawing need different numbers.
 */
#pragma once

#include "canvas/CanvaModel.h"
#include "support/Fixtures.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << bytes.toStdString();
}
// GoogleTest finds this operator and the PrintTo overloads through the namespace of their
// argument, which is why they stand outside CanvaSamples, and inline lets several test files
// include them.
inline std::ostream &operator<<(std::ostream &out, const QPointF &p)
{
    return out << '(' << p.x() << ", " << p.y() << ')';
}
inline void PrintTo(const QPointF &p, std::ostream *out)
{
    *out << p;
}
inline void PrintTo(const QRectF &r, std::ostream *out)
{
    *out << '(' << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}
// Includes the alpha, so colours that differ only in opacity print differently.
inline void PrintTo(const QColor &c, std::ostream *out)
{
    *out << c.name(QColor::HexArgb).toStdString();
}
inline void PrintTo(const CanvaPoint &p, std::ostream *out)
{
    *out << '(' << p.x << ", " << p.y << ')';
}
// Prints only the title and the count; two drawings that print alike can still differ in an
// element.
inline void PrintTo(const CanvaDoc &d, std::ostream *out)
{
    *out << "CanvaDoc \"" << d.title.toStdString() << "\" with " << d.elements.size()
         << " elements";
}

// Drawings with fixed ids, times and seeds, for tests that compare what they
// built with what comes back.
namespace CanvaSamples {

using fixture::id;

// A time in March 2024, in UTC so that the time zone of the machine plays no part: at(5) is the
// 5th at 09:00.
inline QDateTime at(int day, int hour = 9)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, 0), Qt::UTC);
}

inline CanvaElement box(CanvaElement::Kind kind, double x, double y, double w, double h, int n = 1)
{
    CanvaElement element;
    // For n = 3 this gives id(1003) and the seed 4245. The 1000 keeps element ids apart from the
    // ids of drawings with small numbers.
    element.id = id(1000 + n);
    element.kind = kind;
    element.x = x;
    element.y = y;
    element.w = w;
    element.h = h;
    element.seed = 4242 + n;
    return element;
}

// A connector or stroke from (x, y) through the given relative points.
inline CanvaElement polyline(CanvaElement::Kind kind, double x, double y, QList<CanvaPoint> points,
                             int n = 1)
{
    // The size stays 0; the extent lies in the points, relative to (x, y).
    CanvaElement element = box(kind, x, y, 0, 0, n);
    element.points = std::move(points);
    return element;
}

inline CanvaElement text(const QString &content, double x, double y, int n = 1)
{
    // The box is a fixed 160 by 40 and is not measured from the content.
    CanvaElement element = box(CanvaElement::Kind::Text, x, y, 160, 40, n);
    element.text = content;
    return element;
}

inline CanvaDoc doc(int n, const QString &title, QList<CanvaElement> elements = {})
{
    CanvaDoc drawing;
    drawing.id = id(n);
    drawing.title = title;
    drawing.createdAt = at(5);
    drawing.updatedAt = at(6);
    drawing.elements = std::move(elements);
    return drawing;
}

// A small drawing with one of everything: shapes with each fill, an arrow
// bound to two of them, a bent line, a pencil stroke and text.
inline CanvaDoc sketch()
{
    using Kind = CanvaElement::Kind;
    CanvaElement idea = box(Kind::Rectangle, 40, 40, 180, 90, 1);
    idea.fill = 0xFFE066;
    CanvaElement plan = box(Kind::Ellipse, 320, 40, 170, 100, 2);
    plan.fill = 0xA5D8FF;
    plan.fillStyle = CanvaFill::CrossHatch;
    CanvaElement check = box(Kind::Diamond, 330, 200, 150, 110, 3);
    check.fill = 0xB2F2BB;
    check.fillStyle = CanvaFill::Solid;
    check.stroke = 0x2F9E44;
    // Runs from x = 222 to 318, 2 away from the rectangle's right edge at 220 and the ellipse's
    // left edge at 320.
    CanvaElement link = polyline(Kind::Arrow, 222, 85, {{0, 0}, {96, 0}}, 4);
    link.startBinding = idea.id;
    link.endBinding = plan.id;
    // Ends at (326, 255), just left of the diamond, but is bound to nothing.
    CanvaElement curve = polyline(Kind::Line, 130, 135, {{0, 0}, {196, 120}}, 5);
    curve.bend = 30;
    curve.stroke = 0xE03131;
    CanvaElement scribble = polyline(
            Kind::Pencil, 60, 230,
            {{0, 0}, {12, -8}, {26, 4}, {40, -6}, {56, 8}, {70, -2}, {86, 10}, {100, 0}}, 6);
    scribble.stroke = 0x1971C2;
    CanvaElement note = text(QStringLiteral("Idea!\nda provare"), 70, 60, 7);
    note.w = 130;
    note.h = 60;
    note.align = CanvaAlign::Center;
    CanvaDoc drawing =
            doc(1, QStringLiteral("Schizzo"), {idea, plan, check, link, curve, scribble, note});
    drawing.pattern = CanvaPattern::Grid;
    return drawing;
}

} // namespace CanvaSamples
