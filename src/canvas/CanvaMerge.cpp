#include "canvas/CanvaMerge.h"

#include <QSet>

namespace {

using Forms = QHash<QUuid, size_t>;
using ElementsById = QHash<QUuid, const CanvaElement *>;

ElementsById byId(const QList<CanvaElement> &elements)
{
    ElementsById found;
    found.reserve(elements.size());
    for (const CanvaElement &element : elements)
        found.insert(element.id, &element);
    return found;
}

// The choice for one element or field that both sides hold in different
// forms: whether ours is taken, and whether both changed it.
struct Choice
{
    bool ours = true;
    bool conflict = false;
};

Choice choose(const std::optional<size_t> &base, size_t ours, size_t theirs, bool oursByDefault)
{
    if (ours == theirs)
        return {};
    const size_t was = base.value_or(0);
    if (base.has_value() && was == ours)
        return {false, false};
    if (base.has_value() && was == theirs)
        return {true, false};
    return {oursByDefault, true};
}

// Whether ours lists the elements both sides and the base hold in the
// base's order: then any change of order came from theirs.
bool oursKeepsBaseOrder(const CanvaVersion &base, const QList<CanvaElement> &ours,
                        const ElementsById &theirs)
{
    QSet<QUuid> inOurs;
    inOurs.reserve(ours.size());
    for (const CanvaElement &element : ours)
        inOurs.insert(element.id);
    qsizetype at = 0;
    for (const CanvaElement &element : ours) {
        if (!base.forms.contains(element.id) || !theirs.contains(element.id))
            continue;
        while (at < base.order.size()
               && !(inOurs.contains(base.order[at]) && theirs.contains(base.order[at])))
            ++at;
        if (at == base.order.size() || base.order[at] != element.id)
            return false;
        ++at;
    }
    return true;
}

// The kept ids in the order of the leading side, with those only the other
// side lists each placed before the element that follows them there, or at
// the end (on top) when none does.
QList<QUuid> mergedOrder(const QList<CanvaElement> &leading, const QList<CanvaElement> &other,
                         const QSet<QUuid> &kept)
{
    QSet<QUuid> inLeading;
    inLeading.reserve(leading.size());
    for (const CanvaElement &element : leading)
        inLeading.insert(element.id);
    QList<QUuid> atEnd;
    QHash<QUuid, QList<QUuid>> before;
    std::optional<QUuid> anchor;
    for (auto it = other.crbegin(); it != other.crend(); ++it) {
        if (inLeading.contains(it->id)) {
            if (kept.contains(it->id))
                anchor = it->id;
            continue;
        }
        if (!kept.contains(it->id))
            continue;
        if (anchor)
            before[*anchor].prepend(it->id);
        else
            atEnd.prepend(it->id);
    }
    QList<QUuid> order;
    order.reserve(kept.size());
    QSet<QUuid> placed; // an id a file lists twice is placed once
    placed.reserve(kept.size());
    for (const CanvaElement &element : leading) {
        if (!kept.contains(element.id) || placed.contains(element.id))
            continue;
        placed.insert(element.id);
        order.append(before.take(element.id));
        order.append(element.id);
    }
    order.append(atEnd);
    return order;
}

template<typename T>
size_t fieldForm(const T &value)
{
    return qHash(value, 0);
}

size_t fieldForm(const std::optional<quint32> &value)
{
    return value ? qHashMulti(0, true, *value) : 0;
}

size_t fieldForm(const std::optional<CanvaPattern> &value)
{
    return value ? qHashMulti(0, true, int(*value)) : 0;
}

// A fingerprint of a whole drawing's content, to break ties alike anywhere.
size_t contentForm(const CanvaDoc &doc)
{
    size_t seed = qHashMulti(0, doc.title, fieldForm(doc.background), fieldForm(doc.pattern));
    for (const CanvaElement &element : doc.elements)
        seed = qHashMulti(seed, CanvaMerge::formOf(element));
    return seed;
}

} // namespace

CanvaVersion CanvaVersion::of(const CanvaDoc &doc)
{
    CanvaVersion version;
    version.order.reserve(doc.elements.size());
    version.forms.reserve(doc.elements.size());
    for (const CanvaElement &element : doc.elements) {
        version.order.append(element.id);
        version.forms.insert(element.id, CanvaMerge::formOf(element));
    }
    version.title = doc.title;
    version.background = doc.background;
    version.pattern = doc.pattern;
    return version;
}

bool CanvaVersion::holdsContentOf(const CanvaDoc &doc) const
{
    if (title != doc.title || background != doc.background || pattern != doc.pattern
        || order.size() != doc.elements.size())
        return false;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const CanvaElement &element = doc.elements[i];
        if (order[i] != element.id || forms.value(element.id) != CanvaMerge::formOf(element))
            return false;
    }
    return true;
}

namespace CanvaMerge {

size_t formOf(const CanvaElement &element)
{
    size_t seed = qHashMulti(0, element.id, int(element.kind), element.x, element.y, element.w,
                             element.h, element.text, element.fontSize);
    seed = qHashMulti(seed, element.align ? int(*element.align) : -1, element.stroke,
                      element.fill.has_value(), element.fill.value_or(0), int(element.fillStyle),
                      element.strokeWidth, element.roughness, element.opacity, element.seed);
    seed = qHashMulti(seed, element.startBinding.value_or(QUuid()),
                      element.endBinding.value_or(QUuid()), element.bend.has_value(),
                      element.bend.value_or(0));
    return qHashRange(element.points.cbegin(), element.points.cend(), seed);
}

bool sameContent(const CanvaDoc &a, const CanvaDoc &b)
{
    return a.title == b.title && a.background == b.background && a.pattern == b.pattern
           && a.elements == b.elements;
}

QList<CanvaElement> mergeElements(const CanvaVersion *base, const QList<CanvaElement> &ours,
                                  const QList<CanvaElement> &theirs, bool oursWin, bool *conflict)
{
    const ElementsById oursById = byId(ours);
    const ElementsById theirsById = byId(theirs);
    QHash<QUuid, const CanvaElement *> chosen;
    chosen.reserve(oursById.size() + theirsById.size());
    const auto baseFormOf = [base](const QUuid &id) -> std::optional<size_t> {
        if (!base)
            return std::nullopt;
        const auto found = base->forms.constFind(id);
        return found == base->forms.cend() ? std::nullopt : std::optional(*found);
    };
    for (auto it = oursById.cbegin(); it != oursById.cend(); ++it) {
        const CanvaElement *mine = *it;
        const std::optional<size_t> baseForm = baseFormOf(it.key());
        const CanvaElement *other = theirsById.value(it.key());
        if (!other) {
            // Theirs removed it, unless ours changed it since.
            if (!(baseForm && *baseForm == formOf(*mine)))
                chosen.insert(it.key(), mine);
            continue;
        }
        if (*mine == *other) {
            chosen.insert(it.key(), mine);
            continue;
        }
        const Choice choice = choose(baseForm, formOf(*mine), formOf(*other), oursWin);
        *conflict = *conflict || choice.conflict;
        chosen.insert(it.key(), choice.ours ? mine : other);
    }
    for (auto it = theirsById.cbegin(); it != theirsById.cend(); ++it) {
        if (oursById.contains(it.key()))
            continue;
        // Ours removed it, unless theirs changed it since.
        const std::optional<size_t> baseForm = baseFormOf(it.key());
        if (!(baseForm && *baseForm == formOf(**it)))
            chosen.insert(it.key(), *it);
    }

    QSet<QUuid> kept;
    kept.reserve(chosen.size());
    for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
        kept.insert(it.key());
    const bool theirsLead = base && oursKeepsBaseOrder(*base, ours, theirsById);
    const QList<QUuid> order =
            theirsLead ? mergedOrder(theirs, ours, kept) : mergedOrder(ours, theirs, kept);
    QList<CanvaElement> elements;
    elements.reserve(order.size());
    for (const QUuid &id : order)
        elements.append(*chosen.value(id));
    return elements;
}

Result merge(const CanvaVersion *base, const CanvaDoc &ours, const CanvaDoc &theirs, Prefer prefer)
{
    bool oursWin = prefer == Prefer::Ours;
    if (prefer == Prefer::Later) {
        // Ties go the same way on every computer that meets them.
        oursWin = ours.updatedAt != theirs.updatedAt ? ours.updatedAt > theirs.updatedAt
                                                     : contentForm(ours) >= contentForm(theirs);
    }
    Result result;
    result.doc = ours;
    if (theirs.updatedAt > ours.updatedAt)
        result.doc.updatedAt = theirs.updatedAt;

    // The sheet's own fields.
    const auto field = [&](auto &into, const auto &oursValue, const auto &theirsValue,
                           auto baseValue) {
        const std::optional<size_t> baseForm =
                base ? std::optional(fieldForm(baseValue(*base))) : std::nullopt;
        const Choice choice =
                choose(baseForm, fieldForm(oursValue), fieldForm(theirsValue), oursWin);
        result.conflict = result.conflict || choice.conflict;
        into = choice.ours ? oursValue : theirsValue;
    };
    field(result.doc.title, ours.title, theirs.title,
          [](const CanvaVersion &version) { return version.title; });
    field(result.doc.background, ours.background, theirs.background,
          [](const CanvaVersion &version) { return version.background; });
    field(result.doc.pattern, ours.pattern, theirs.pattern,
          [](const CanvaVersion &version) { return version.pattern; });

    result.doc.elements =
            mergeElements(base, ours.elements, theirs.elements, oursWin, &result.conflict);
    result.oursLost = result.conflict && !oursWin;
    return result;
}

const CanvaVersion *baseFor(const QList<CanvaVersion> &history, const CanvaDoc &theirs,
                            Lineage lineage)
{
    if (history.isEmpty())
        return nullptr;
    Forms theirsForms;
    theirsForms.reserve(theirs.elements.size());
    for (const CanvaElement &element : theirs.elements)
        theirsForms.insert(element.id, formOf(element));
    const qsizetype first = lineage == Lineage::ReplacedTheFile ? 0 : 1;
    for (qsizetype k = history.size() - 1; k >= first; --k) {
        const CanvaVersion &version = history[k];
        const CanvaVersion *before = k > 0 ? &history[k - 1] : nullptr;
        for (auto it = version.forms.cbegin(); it != version.forms.cend(); ++it) {
            const bool isNew = !before || before->forms.value(it.key(), ~*it) != *it;
            if (isNew && theirsForms.value(it.key(), ~*it) == *it)
                return &version;
        }
    }
    return nullptr;
}

} // namespace CanvaMerge
