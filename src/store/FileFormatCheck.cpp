#include "store/FileFormatCheck.h"

namespace FileFormatCheck {

QList<FileSpan> inFileFormat(const QList<Note> &notes, QList<FileSpan> spans,
                             const std::atomic<bool> *stop)
{
    if (spans.size() != notes.size())
        return QList<FileSpan>(notes.size());
    QByteArray encoded; // one note's bytes at a time
    for (qsizetype index = 0; index < notes.size(); ++index) {
        if (stop && stop->load(std::memory_order_relaxed))
            return QList<FileSpan>(notes.size());
        FileSpan &span = spans[index];
        if (!span.isKnown())
            continue;
        encoded.resize(0);
        LibraryPieces::encode(notes.at(index), encoded);
        if (encoded.size() != span.length || FileSpan::fingerprintOf(encoded) != span.fingerprint)
            span = FileSpan();
    }
    return spans;
}

} // namespace FileFormatCheck
