#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

// Where a question goes over its window so that it leaves in view what the
// user was just writing: the text up to the caret where there is room, the
// caret's line at least. A box over the middle of the window would hide a
// short note entirely, as if its words were gone.
class QuestionPlacement
{
public:
    // The place being written in, in global coordinates.
    struct Writing
    {
        QRect text; // the visible part of the field with the keyboard focus
        QRect caretLine; // the caret's line across that field; empty when unknown
    };

    // The field with the keyboard focus in window, when there is one.
    static std::optional<Writing> writingIn(const QWidget *window);
    // The top-left corner for a box of the given size over window (both in
    // global coordinates) that keeps writing in view.
    static QPoint topLeft(QSize box, const QRect &window, const Writing &writing);
    // Moves box, not yet shown, to keep the writing in window in view; with
    // nothing being written there it keeps its usual place.
    static void place(QWidget *box, const QWidget *window);

    static constexpr int gap = 12;
};
