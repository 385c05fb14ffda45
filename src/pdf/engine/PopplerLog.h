#pragma once

#include <QLoggingCategory>

// poppler's complaints about damaged files, which are expected when a file
// is checked for being a PDF, go to this category, off unless asked for
// (QT_LOGGING_RULES="plumora.pdf.debug=true").
Q_DECLARE_LOGGING_CATEGORY(pdfLog)

namespace PopplerLog {
// Routes poppler's messages to pdfLog; safe to call often, from any thread.
void install();
} // namespace PopplerLog
