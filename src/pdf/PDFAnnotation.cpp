#include "pdf/PDFAnnotation.h"

bool PDFAnnotation::isErasable() const
{
    switch (kind) {
    case PDFAnnotationKind::Highlight:
    case PDFAnnotationKind::Underline:
    case PDFAnnotationKind::StrikeOut:
    case PDFAnnotationKind::Ink:
    case PDFAnnotationKind::FreeText:
        return true;
    default:
        return false;
    }
}

bool PDFAnnotation::isDrawnByReader() const
{
    switch (kind) {
    case PDFAnnotationKind::Highlight:
    case PDFAnnotationKind::Underline:
    case PDFAnnotationKind::StrikeOut:
    case PDFAnnotationKind::Squiggly:
    case PDFAnnotationKind::Ink:
        return true;
    case PDFAnnotationKind::FreeText:
        return textBox;
    default:
        return false;
    }
}

PDFPageGeometry PDFAnnotation::boxGeometry() const
{
    return {rect.normalized(), PDFPageGeometry::normalizedRotation(rotation)};
}
