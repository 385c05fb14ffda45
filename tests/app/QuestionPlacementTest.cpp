#include "app/QuestionPlacement.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase
{
    const char *name = "";
    QRect text;
    QRect caretLine;
    QPoint expected;
};

class QuestionPlacementRules : public ::testing::TestWithParam<PlacementCase>
{
};

// A 400×130 box over a 1200×800 window, whose middle puts it at (400, 335).
TEST_P(QuestionPlacementRules, KeepsTheWritingInView)
{
    const PlacementCase &c = GetParam();
    const QRect window(0, 0, 1200, 800);
    const QSize box(400, 130);
    const QPoint at = QuestionPlacement::topLeft(box, window, {c.text, c.caretLine});
    EXPECT_EQ(at, c.expected);
    EXPECT_TRUE(window.contains(QRect(at, box)));
    if (!c.caretLine.isEmpty()) {
        EXPECT_FALSE(QRect(at, box).intersects(c.caretLine));
    }
}

INSTANTIATE_TEST_SUITE_P(
        App, QuestionPlacementRules,
        ::testing::Values(
                // A short note in the editor column: the box goes right under it.
                PlacementCase{"shortNoteGoesAboveTheBox", QRect(630, 300, 450, 400),
                              QRect(630, 340, 450, 20), QPoint(400, 372)},
                // A long note down to the bottom: the box moves over the list.
                PlacementCase{"longNoteKeepsTheBoxBesideIt", QRect(630, 100, 450, 600),
                              QRect(630, 680, 450, 20), QPoint(218, 335)},
                // The editor fills the window and the caret is near its end:
                // the caret's line, at least, stays in view.
                PlacementCase{"fullWindowKeepsTheCaretLine", QRect(50, 50, 1100, 700),
                              QRect(50, 700, 1100, 20), QPoint(400, 558)},
                PlacementCase{"writingAwayFromTheMiddleLeavesTheBoxThere", QRect(50, 50, 300, 100),
                              QRect(50, 60, 300, 20), QPoint(400, 335)},
                PlacementCase{"noCaretAndNoRoomLeavesTheBoxInTheMiddle", QRect(0, 0, 1200, 800),
                              QRect(), QPoint(400, 335)}),
        [](const auto &info) { return std::string(info.param.name); });

} // namespace
