#pragma once

#include "model/RichDoc.h"

#include <QString>

// Three-way merges of the texts of a note that two copies of the program
// changed at once, each from the same earlier version (the base).
//
// A rich document is merged paragraph by paragraph (Diff3); where both sides
// changed the same paragraphs, their words are merged as well, so two edits
// of one paragraph in different places both stay and two texts typed at the
// same place are both kept. Where both changed the same words differently
// the result keeps our version there and says it is a conflict: the caller
// keeps the other version whole elsewhere.
namespace RichMerge {

struct DocResult
{
    RichDoc doc;
    bool conflict = false;
};

struct TextResult
{
    QString text;
    bool conflict = false;
};

DocResult doc(const RichDoc &base, const RichDoc &ours, const RichDoc &theirs);
// Two versions with no known common one: the one that holds every word of
// the other, in order, is taken; otherwise ours is kept, a conflict.
DocResult withoutBase(const RichDoc &ours, const RichDoc &theirs);

// A plain text, line by line and then word by word.
TextResult text(const QString &base, const QString &ours, const QString &theirs);
TextResult textWithoutBase(const QString &ours, const QString &theirs);

} // namespace RichMerge
