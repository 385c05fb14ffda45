#include "CanvaSamples.h"

#include "canvas/CanvaMerge.h"

#include <gtest/gtest.h>

using namespace CanvaSamples;
using Kind = CanvaElement::Kind;

namespace {

CanvaElement rectangle(int n, double x = 0)
{
    return box(Kind::Rectangle, x, 0, 10, 10, n);
}

CanvaElement moved(CanvaElement element, double x)
{
    element.x = x;
    return element;
}

QList<QUuid> ids(const QList<CanvaElement> &elements)
{
    QList<QUuid> found;
    for (const CanvaElement &element : elements)
        found.append(element.id);
    return found;
}

CanvaDoc drawing(QList<CanvaElement> elements, int hour = 9)
{
    CanvaDoc made = doc(1, QStringLiteral("Piano"), std::move(elements));
    made.updatedAt = at(6, hour);
    return made;
}

} // namespace

// Each side's changes since the base, judged element by element.
TEST(CanvaMergeTest, KeepsTheChangesOfBothSidesOverTheBase)
{
    const CanvaElement a = rectangle(1), b = rectangle(2, 20), c = rectangle(3, 40);
    const CanvaElement d = rectangle(4, 60), e = rectangle(5, 80);
    struct Case
    {
        const char *what;
        QList<CanvaElement> base, ours, theirs;
        QList<CanvaElement> merged;
        bool conflict;
    };
    const Case cases[] = {
            // Ours left the order alone: theirs leads, ours' new shape on top.
            {"each adds a shape", {a}, {a, b}, {a, c}, {a, c, b}, false},
            {"each moves another shape",
             {a, b},
             {moved(a, 5), b},
             {a, moved(b, 25)},
             {moved(a, 5), moved(b, 25)},
             false},
            {"both move it alike", {a}, {moved(a, 5)}, {moved(a, 5)}, {moved(a, 5)}, false},
            {"theirs removes one ours left alone", {a, b}, {a, b, c}, {b}, {b, c}, false},
            {"ours removes one theirs left alone", {a, b}, {b}, {a, b, d}, {b, d}, false},
            {"theirs removes one ours moved",
             {a, b},
             {moved(a, 5), b},
             {b},
             {moved(a, 5), b},
             false},
            {"ours removes one theirs moved",
             {a, b},
             {b},
             {moved(a, 5), b},
             {moved(a, 5), b},
             false},
            {"both remove it", {a, b}, {b}, {b}, {b}, false},
            {"theirs brings one to the front, ours adds",
             {a, b, c},
             {a, b, c, d},
             {b, c, a},
             {b, c, a, d},
             false},
            {"ours sends one to the back, theirs adds",
             {a, b, c},
             {c, a, b},
             {a, e, b, c},
             {c, a, e, b},
             false},
            // The later side (ours, at 10 against 9) keeps the shape both moved.
            {"both move one two ways",
             {a, b},
             {moved(a, 5), b},
             {moved(a, 7), moved(b, 25)},
             {moved(a, 5), moved(b, 25)},
             true},
    };
    for (const Case &row : cases) {
        const CanvaVersion base = CanvaVersion::of(drawing(row.base));
        const CanvaMerge::Result result =
                CanvaMerge::merge(&base, drawing(row.ours, 10), drawing(row.theirs, 9));
        EXPECT_EQ(result.doc.elements, row.merged) << row.what;
        EXPECT_EQ(ids(result.doc.elements), ids(row.merged)) << row.what;
        EXPECT_EQ(result.conflict, row.conflict) << row.what;
        EXPECT_FALSE(result.oursLost) << row.what;
    }
}

// A shape and a title changed on both: the later side's form stays, and the
// side that lost is named, whichever it is.
TEST(CanvaMergeTest, AChangeMadeOnBothKeepsTheLaterOne)
{
    const CanvaElement a = rectangle(1);
    const CanvaVersion base = CanvaVersion::of(drawing({a}));
    CanvaDoc ours = drawing({moved(a, 5)}, 10);
    ours.title = QStringLiteral("Piano terra");
    ours.zoom = 2; // the view is this side's own
    CanvaDoc theirs = drawing({moved(a, 7)}, 11);
    theirs.title = QStringLiteral("Primo piano");

    CanvaMerge::Result result = CanvaMerge::merge(&base, ours, theirs);
    EXPECT_TRUE(result.conflict);
    EXPECT_TRUE(result.oursLost);
    EXPECT_EQ(result.doc.elements, QList<CanvaElement>{moved(a, 7)});
    EXPECT_EQ(result.doc.title, QStringLiteral("Primo piano"));
    EXPECT_EQ(result.doc.updatedAt, theirs.updatedAt);
    EXPECT_EQ(result.doc.zoom, 2);

    result = CanvaMerge::merge(&base, ours, theirs, CanvaMerge::Prefer::Ours);
    EXPECT_FALSE(result.oursLost);
    EXPECT_EQ(result.doc.elements, QList<CanvaElement>{moved(a, 5)});

    // A tie goes the same way whichever side merges.
    theirs.updatedAt = ours.updatedAt;
    const CanvaDoc here = CanvaMerge::merge(&base, ours, theirs).doc;
    const CanvaDoc there = CanvaMerge::merge(&base, theirs, ours).doc;
    EXPECT_EQ(here.elements, there.elements);
    EXPECT_EQ(here.title, there.title);
}

// With no version both come from, nothing is taken for removed: every shape
// of either side stays.
TEST(CanvaMergeTest, WithoutABaseEveryShapeOfBothStays)
{
    const CanvaElement a = rectangle(1), b = rectangle(2, 20), c = rectangle(3, 40);
    const CanvaMerge::Result result =
            CanvaMerge::merge(nullptr, drawing({a, b}, 10), drawing({a, c}, 9));
    EXPECT_EQ(ids(result.doc.elements), (QList<QUuid>{a.id, b.id, c.id}));
    EXPECT_FALSE(result.conflict);
}

// The base of a version from elsewhere is the newest version known here
// whose own new shapes it holds as they were.
TEST(CanvaMergeTest, TheBaseIsTheNewestVersionTheOtherSideHasSeen)
{
    const CanvaElement a = rectangle(1), b = rectangle(2, 20), c = rectangle(3, 40);
    const QList<CanvaVersion> history = {
            CanvaVersion::of(drawing({a})),
            CanvaVersion::of(drawing({a, b})),
            CanvaVersion::of(drawing({a, b, c})),
    };
    const auto baseIndex = [&history](const QList<CanvaElement> &theirs) -> int {
        const CanvaVersion *base = CanvaMerge::baseFor(history, drawing(theirs));
        return base ? int(base - history.data()) : -1;
    };
    EXPECT_EQ(baseIndex({a, b, c, rectangle(4)}), 2);
    EXPECT_EQ(baseIndex({a, c}), 2) << "removed b after seeing c";
    EXPECT_EQ(baseIndex({a, b}), 1) << "never saw c";
    EXPECT_EQ(baseIndex({moved(a, 3), b}), 1);
    EXPECT_EQ(baseIndex({moved(a, 3)}), -1) << "holds nothing known here as it was";
    EXPECT_EQ(baseIndex({}), -1);
    EXPECT_EQ(CanvaMerge::baseFor({}, drawing({a})), nullptr);
    // A conflict copy made apart may come from before the first version
    // known here: holding its shapes proves nothing.
    EXPECT_EQ(CanvaMerge::baseFor(history, drawing({a, rectangle(4)}),
                                  CanvaMerge::Lineage::MadeApart),
              nullptr);
    EXPECT_EQ(CanvaMerge::baseFor(history, drawing({a, b}), CanvaMerge::Lineage::MadeApart),
              &history[1]);

    // Against that base, ours keeps c, which theirs never saw.
    const CanvaVersion *base = CanvaMerge::baseFor(history, drawing({a}));
    EXPECT_EQ(base, &history[0]);
    const CanvaDoc merged = CanvaMerge::merge(CanvaMerge::baseFor(history, drawing({a, b})),
                                              drawing({a, b, c}), drawing({a, b}))
                                    .doc;
    EXPECT_EQ(ids(merged.elements), (QList<QUuid>{a.id, b.id, c.id}));
}
