#pragma once

#include "model/Models.h"

#include <QList>

#include <atomic>

// Which notes a library file read holds in the file format: the very bytes
// this program's writer gives them. Only those may a later write copy from
// the file as it stands. The others (from a file another program wrote, or
// changed by hand: keys this format does not know or lacks, dates with
// fractions of a second, keys in another order, other spacing or escapes)
// are encoded again by the next write, once, and so written in the format.
namespace FileFormatCheck {

// spans, where each note of notes stands in the file read, with the span of
// every note whose bytes there are not its encoding made unknown. Returns
// nothing known once stop is set.
QList<FileSpan> inFileFormat(const QList<Note> &notes, QList<FileSpan> spans,
                             const std::atomic<bool> *stop = nullptr);

} // namespace FileFormatCheck
