#pragma once

// Reads the pages and annotations of a PDF file with qpdf, and makes a copy
// of it with a changed set of annotations, so other programs' annotations
// pass through as the very objects they are, and the program's own get the
// private style entry and an appearance every viewer draws. The copy is the
// file's own bytes with the change appended after them wherever the file
// can take it so. Safe on any thread.

#include "pdf/PDFEngine.h"

namespace QpdfAnnotations {

std::optional<PDFFileAnnotations> read(const QString &path, PDFEngineFailure *failure);
std::optional<QByteArray> apply(const QString &path, const PDFWritePlan &plan,
                                PDFEngineFailure *failure);

} // namespace QpdfAnnotations
