#pragma once

// What a PDF read with qpdf lets the program do with its annotations: its
// permissions, the certification its author gave it, its signatures, and
// whether it can take a change appended after its bytes.

#include "pdf/PDFAnnotationModel.h"
#include "pdf/engine/QpdfHeaders.h"

#include <QIODevice>

namespace QpdfRules {

// The rules of the file read into pdf, whose bytes file gives. Call it once
// the objects the caller needs are read: a file qpdf had to rebuild while
// reading them takes no appended change.
PDFWriteRules of(QPDF &pdf, QIODevice &file);

// Whether qpdf had to rebuild the file's cross-references to read it, since
// it was opened or last asked.
bool wasRebuilt(QPDF &pdf);

} // namespace QpdfRules
