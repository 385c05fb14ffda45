#pragma once

// An incremental update of a PDF file: the objects that changed, written
// after the file's own bytes with a cross-reference section that points
// back to the file's last one, so that every byte of the file stays as it
// was and a signature over them stays valid.

#include "pdf/engine/QpdfHeaders.h"

#include <QByteArray>
#include <QIODevice>

#include <optional>
#include <vector>

namespace QpdfUpdate {

// The file's last cross-reference section, where an update chains to.
struct LastSection
{
    qint64 offset = 0; // what "startxref" names
    bool isStream = false; // a cross-reference stream rather than a table
};

// The section the end of the file names, when it is one: a file whose end
// names none, or something else, is damaged and takes no update.
std::optional<LastSection> lastSection(QIODevice &file);

// The bytes to append to original, which pdf was read from, so that it
// holds the objects named as pdf has them now. New objects must be numbered
// above every object of the file.
QByteArray append(QPDF &pdf, const QByteArray &original, const LastSection &last,
                  const std::vector<QPDFObjGen> &objects);

} // namespace QpdfUpdate
