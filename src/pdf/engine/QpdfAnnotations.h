#pragma once

// Reads the pages and annotations of a PDF file with qpdf, and makes a copy
// of it with a changed set of annotations, so other programs' annotations
// pass through as the very objects they are, and the program's own get the
// private style entry and an appearance every viewer draws. Safe on any
// thread.

#include "pdf/PDFEngine.h"

namespace QpdfAnnotations {

std::optional<QList<PDFPageAnnotations>> read(const QString &path, PDFEngineFailure *failure);
std::optional<QByteArray> apply(const QString &path, const PDFWritePlan &plan,
                                PDFEngineFailure *failure);

} // namespace QpdfAnnotations
