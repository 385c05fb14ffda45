#pragma once

// Two versions of one drawing made apart (here and on another computer that
// shares the folder, or in the editor and in the library) joined into one,
// without losing a shape of either.
//
// Each element and each sheet field is judged against a base, a version both
// sides come from: what only one side changed since takes that side's form;
// an element only one side holds is kept, unless the base held it as the
// other side still has it (then the side that lacks it removed it). A change
// made on both sides to different forms keeps the later one (the side whose
// drawing changed last, or the side the caller prefers) and is told as a
// conflict, so the caller can keep the other side's drawing in a copy.
// Without a base nothing is removed: the drawing holds every element of both.
//
// The base is kept as fingerprints of its elements rather than as the
// elements themselves, so that the versions remembered of a file take little
// memory.

#include "canvas/CanvaModel.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

// What a version of a drawing held, for judging later ones against it: its
// elements' order and fingerprints, and its sheet fields.
struct CanvaVersion
{
    QList<QUuid> order;
    QHash<QUuid, size_t> forms;
    QString title;
    std::optional<quint32> background;
    std::optional<CanvaPattern> pattern;

    static CanvaVersion of(const CanvaDoc &doc);
    bool operator==(const CanvaVersion &) const = default;
    // Every field but the view and the times is the same.
    bool holdsContentOf(const CanvaDoc &doc) const;
};

namespace CanvaMerge {

// A fingerprint of everything an element holds: two elements with the same
// fingerprint are taken to be the same.
size_t formOf(const CanvaElement &element);

// Whether two drawings hold the same elements and sheet: their view (pan,
// zoom) and times aside.
bool sameContent(const CanvaDoc &a, const CanvaDoc &b);

// Which side keeps an element both changed.
enum class Prefer { Later, Ours, Theirs };

struct Result
{
    CanvaDoc doc;
    // Something was changed on both sides in different ways; the side that
    // lost is oursLost (else theirs).
    bool conflict = false;
    bool oursLost = false;
};

// ours and theirs joined over base (none when unknown). The result keeps
// ours' id, creation time and view, and the later change time of the two.
Result merge(const CanvaVersion *base, const CanvaDoc &ours, const CanvaDoc &theirs,
             Prefer prefer = Prefer::Later);

// The elements alone, a change made on both sides keeping ours when oursWin;
// *conflict is set when there was one.
QList<CanvaElement> mergeElements(const CanvaVersion *base, const QList<CanvaElement> &ours,
                                  const QList<CanvaElement> &theirs, bool oursWin, bool *conflict);

// How far a version from elsewhere is known to come from the versions of
// its file known here.
enum class Lineage {
    // It replaced the file, as a sync tool replaces a file only with a
    // version made from the one it had: from the first version known here
    // at least.
    ReplacedTheFile,
    // A sync tool's conflict copy: made apart from the file's version, from
    // one that may be older than any known here.
    MadeApart,
};

// The version of history (oldest first) that theirs was made from: the
// newest one some of whose own new elements, those no version before it
// held in that form, theirs still holds as they were. The first version's
// elements all count as its own only for a version that replaced the file.
// Null when there is none, as when theirs was made apart from every version
// known here.
const CanvaVersion *baseFor(const QList<CanvaVersion> &history, const CanvaDoc &theirs,
                            Lineage lineage = Lineage::ReplacedTheFile);

} // namespace CanvaMerge
