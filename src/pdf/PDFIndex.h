#pragma once

// The index file "pdfs.json" of the PDF library: its bytes, its reading and
// the merge of two machines' copies.
//
// The file is one compact JSON array with one object per document, keys in
// ascending order, dates to the whole second in UTC, upper-case ids and every
// "/" in a string written as "\/". An entry that cannot be read is left out
// and counted; the entries around it are kept.

#include "pdf/PDFItem.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

struct PDFIndexFile
{
    QList<PDFItem> items; // the entries that could be read, in file order
    int badEntries = 0; // entries left out: damaged, or repeating an id
    bool readable = true; // false when the text is no JSON array at all

    // Whether writing a new index over this file would lose nothing.
    bool complete() const { return readable && badEntries == 0; }
};

namespace PDFIndex {

inline constexpr const char *fileName = "pdfs.json";

QByteArray encode(const QList<PDFItem> &items);
PDFIndexFile decode(const QByteArray &bytes);

QJsonObject encodeItem(const PDFItem &item);
// Fails on a missing required key or a value of the wrong type.
std::optional<PDFItem> decodeItem(const QJsonObject &object, QString *error = nullptr);

// Combines what this machine holds (ours) with an index another machine
// wrote (theirs), both descended from base, the index as this machine last
// read or wrote it:
// - a document added on either side is kept; one removed on either side
//   stays removed;
// - for a document both sides hold, each part (title, reading position,
//   counts) comes from the side that changed it since base, ours when both
//   did; the later opening date wins.
// Our documents keep their order; those only the other side added follow in
// its order.
QList<PDFItem> merge(const QList<PDFItem> &base, const QList<PDFItem> &ours,
                     const QList<PDFItem> &theirs);

} // namespace PDFIndex
