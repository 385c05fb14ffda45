#pragma once

// The drawing another viewer shows for an annotation the program writes: a
// small content stream, its bounding box and what it needs of resources.

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QTransform>

struct PDFAnnotation;

struct PDFAppearanceStream
{
    QByteArray content;
    QRectF bbox; // in the stream's own space
    QTransform matrix; // from the stream's own space to the page's, when not plain
    QString baseFont; // the standard font the content names /F1, if any
    double opacity = 1; // set through /GS0 when below 1
    bool multiply = false; // blend like a highlighter
};

namespace PDFAppearance {

// For highlights, ink and text boxes; an empty content for other kinds.
PDFAppearanceStream make(const PDFAnnotation &annotation);

// The text in the standard fonts' encoding; characters it lacks become "?".
QByteArray winAnsi(const QString &text);
// A number as content streams write it: at most four decimals, no exponent.
QByteArray number(double value);

} // namespace PDFAppearance
