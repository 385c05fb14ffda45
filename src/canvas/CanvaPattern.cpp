// The pattern of a drawing's sheet: dots, a grid or ruled lines, drawn in
// view space so spacing follows the zoom while marks keep their size.

#include "canvas/CanvaEditor.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Where the first mark lies: the offset brought into [0, spacing).
double phase(double offset, double spacing)
{
    // fmod keeps the sign of the offset, so a sheet panned left or up gives a negative remainder
    // that needs one more spacing. With spacing 24, an offset of 50 gives 2 and an offset of -10
    // gives 14.
    double start = std::fmod(offset, spacing);
    if (start < 0)
        start += spacing;
    return start;
}

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

} // namespace

double CanvaEditor::patternSpacing(CanvaPattern pattern, double zoom)
{
    return zoom * (pattern == CanvaPattern::Lines ? 30 : 24);
}

bool CanvaEditor::isMajorGridLine(double position, double offset, double spacing)
{
    // Rounded half away from zero, as std::round does.
    const double index = std::round((position - offset) / spacing);
    // The index counts from the sheet's origin and not from the edge of the view, so the same
    // lines stay major while the sheet is panned. With offset 50 and spacing 24, position 170 has
    // index 5 and is major, while position 2 has index -2 and is minor.
    return std::fmod(index, 5) == 0;
}

void CanvaEditor::drawPattern(CanvaPattern pattern, QPainter &painter, QSizeF size, QPointF offset,
                              double zoom, bool dark)
{
    if (pattern == CanvaPattern::None)
        return;
    const double s = patternSpacing(pattern, zoom);
    // Written as !(s > 6) so that a NaN spacing is turned away too. The limit keeps the loops
    // below from drawing huge numbers of marks: dots and grid stop at zoom 0.25, ruled lines at
    // 0.2.
    if (!(s > 6) || !std::isfinite(s) || !std::isfinite(offset.x()) || !std::isfinite(offset.y()))
        return;
    const QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);
    const double x0 = phase(offset.x(), s);
    const double y0 = phase(offset.y(), s);
    const double width = size.width();
    const double height = size.height();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    switch (pattern) {
    case CanvaPattern::None:
        break;
    case CanvaPattern::Dots: {
        // The radius follows the zoom only between 1.1 and 1.8: zoom 1 gives 1.25, while zoom 0.5
        // stays at 1.1 and zoom 3 at 1.8.
        const double radius = std::min(std::max(1.25 * zoom, 1.1), 1.8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(ink, dark ? 0.22 : 0.23));
        for (int i = 0; x0 + i * s < width; ++i) {
            for (int j = 0; y0 + j * s < height; ++j)
                painter.drawEllipse(QPointF(x0 + i * s, y0 + j * s), radius, radius);
        }
        break;
    }
    case CanvaPattern::Grid: {
        // Two paths let each kind have its own pen, and the major lines are stroked last so they
        // lie over the minor ones.
        QPainterPath minor;
        QPainterPath major;
        for (int i = 0; x0 + i * s < width; ++i) {
            const double x = x0 + i * s;
            QPainterPath &path = isMajorGridLine(x, offset.x(), s) ? major : minor;
            path.moveTo(x, 0);
            path.lineTo(x, height);
        }
        for (int j = 0; y0 + j * s < height; ++j) {
            const double y = y0 + j * s;
            QPainterPath &path = isMajorGridLine(y, offset.y(), s) ? major : minor;
            path.moveTo(0, y);
            path.lineTo(width, y);
        }
        painter.strokePath(minor, QPen(withOpacity(ink, dark ? 0.09 : 0.085), 1));
        painter.strokePath(major, QPen(withOpacity(ink, dark ? 0.17 : 0.16), 1.2));
        break;
    }
    case CanvaPattern::Lines: {
        QPainterPath lines;
        for (int j = 0; y0 + j * s < height; ++j) {
            const double y = y0 + j * s;
            lines.moveTo(0, y);
            lines.lineTo(width, y);
        }
        const QColor blue = dark ? withOpacity(QColor(122, 162, 214), 0.24)
                                 : withOpacity(QColor(74, 127, 208), 0.3);
        painter.strokePath(lines, QPen(blue, 1));
        break;
    }
    }
    painter.restore();
}
