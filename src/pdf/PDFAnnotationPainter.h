#pragma once

// Draws on screen the annotations the reader draws itself (text markup,
// ink and text boxes), from their fields, at any zoom and rotation.

#include <QTransform>

class QPainter;
struct PDFAnnotation;
struct PDFPageGeometry;

namespace PDFAnnotationPainter {

// pageToView maps the page's own space onto the view.
void paint(QPainter &painter, const PDFAnnotation &annotation, const QTransform &pageToView);

// The transform that draws text upright in a text box: from a space with its
// origin at the box's top-left corner as its text reads and y growing down,
// turned with the box.
QTransform boxToPage(const PDFAnnotation &annotation);

} // namespace PDFAnnotationPainter
