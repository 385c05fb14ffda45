#include "pdf/PDFAnnotationPainter.h"

#include "appearance/Theme.h"
#include "pdf/PDFAnnotation.h"
#include "pdf/PDFTextLayout.h"

#include <QPainter>
#include <QPainterPath>

namespace PDFAnnotationPainter {

namespace {

QColor paintColorOf(const PDFAnnotation &annotation, quint32 fallback)
{
    QColor color = rgbColor(annotation.hasColor ? annotation.color : fallback);
    color.setAlphaF(float(qBound(0.0, annotation.opacity, 1.0)));
    return color;
}

void paintMarkup(QPainter &painter, const PDFAnnotation &annotation)
{
    const QColor color = paintColorOf(annotation, 0xFFE066);
    for (const QPolygonF &quad : annotation.quads) {
        if (quad.size() < 4)
            continue;
        const QPointF upperLeft = quad[0], upperRight = quad[1], lowerLeft = quad[2],
                      lowerRight = quad[3];
        const qreal height = QLineF(upperLeft, lowerLeft).length();
        switch (annotation.kind) {
        case PDFAnnotationKind::Highlight: {
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            QPolygonF shape({upperLeft, upperRight, lowerRight, lowerLeft});
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawPolygon(shape);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
        }
        case PDFAnnotationKind::Underline:
        case PDFAnnotationKind::StrikeOut: {
            const qreal t = annotation.kind == PDFAnnotationKind::Underline ? 0.92 : 0.55;
            const QLineF line(upperLeft + (lowerLeft - upperLeft) * t,
                              upperRight + (lowerRight - upperRight) * t);
            painter.setPen(QPen(color, qMax(1.0, height / 14)));
            painter.drawLine(line);
            break;
        }
        case PDFAnnotationKind::Squiggly: {
            const QLineF base(upperLeft + (lowerLeft - upperLeft) * 0.9,
                              upperRight + (lowerRight - upperRight) * 0.9);
            const qreal wave = qMax(1.0, height / 8);
            const int steps = qMax(2, int(base.length() / wave));
            const QPointF up = (upperLeft - lowerLeft) / qMax(1.0, height) * wave / 2;
            QPainterPath path(base.p1());
            for (int i = 1; i <= steps; ++i)
                path.lineTo(base.pointAt(qreal(i) / steps) + (i % 2 ? up : -up));
            painter.setPen(QPen(color, qMax(0.8, height / 16)));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
            break;
        }
        default:
            break;
        }
    }
}

void paintInk(QPainter &painter, const PDFAnnotation &annotation)
{
    QPen pen(paintColorOf(annotation, 0x1971C2), annotation.width, Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const QPolygonF &path : annotation.inkPaths) {
        if (path.size() == 1)
            painter.drawLine(path.first(), path.first() + QPointF(0.5, 0));
        else
            painter.drawPolyline(path);
    }
}

void paintText(QPainter &painter, const PDFAnnotation &annotation)
{
    if (annotation.contents.isEmpty())
        return;
    const PDFTextStyle &style = annotation.textStyle;
    // The box as its text reads, upright, with its lowest corner at 0, 0.
    const QRectF box(QPointF(0, 0), annotation.boxGeometry().displaySize());
    const QRectF text = PDFTextLayout::textRect(box, annotation.contents, style);
    const QFontMetricsF fm = PDFTextLayout::metrics(style);
    painter.setTransform(boxToPage(annotation), true);
    painter.setFont(PDFTextFonts::font(style.font, style.size, painter.device()));
    painter.setPen(rgbColor(style.color));
    // The text block's place in the box's own space, y growing down.
    const qreal left = text.left() - box.left();
    const qreal width = text.width();
    qreal baseline = box.bottom() - text.bottom() + fm.ascent();
    for (const QString &line : annotation.contents.split(QLatin1Char('\n'))) {
        const qreal lineWidth = fm.horizontalAdvance(line);
        qreal x = left;
        if (style.align == PDFTextAlign::Center)
            x += (width - lineWidth) / 2;
        else if (style.align == PDFTextAlign::Right)
            x += width - lineWidth;
        painter.drawText(QPointF(x, baseline), line);
        baseline += fm.lineSpacing();
    }
}

} // namespace

QTransform boxToPage(const PDFAnnotation &annotation)
{
    return annotation.boxGeometry().fromDisplay();
}

void paint(QPainter &painter, const PDFAnnotation &annotation, const QTransform &pageToView)
{
    if (!annotation.isShown() || !annotation.isDrawnByReader())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(pageToView, true);
    switch (annotation.kind) {
    case PDFAnnotationKind::Ink:
        paintInk(painter, annotation);
        break;
    case PDFAnnotationKind::FreeText:
        paintText(painter, annotation);
        break;
    default:
        paintMarkup(painter, annotation);
        break;
    }
    painter.restore();
}

} // namespace PDFAnnotationPainter
