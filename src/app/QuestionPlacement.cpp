#include "app/QuestionPlacement.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include <array>

namespace {

QRect globalRect(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QRect boxAt(QPoint topLeft, QSize box)
{
    return QRect(topLeft, box);
}

} // namespace

std::optional<QuestionPlacement::Writing> QuestionPlacement::writingIn(const QWidget *window)
{
    const QWidget *focus = QApplication::focusWidget();
    if (!window || !focus || focus->window() != window || !focus->isVisible())
        return std::nullopt;
    Writing writing;
    writing.text = globalRect(focus).intersected(globalRect(window));
    const QRect caret = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    if (caret.height() > 0) {
        const QRect global(focus->mapToGlobal(caret.topLeft()), caret.size());
        writing.caretLine =
                QRect(writing.text.left(), global.top(), writing.text.width(), global.height())
                        .intersected(writing.text);
    }
    return writing;
}

QPoint QuestionPlacement::topLeft(QSize box, const QRect &window, const Writing &writing)
{
    const QPoint centred(window.left() + (window.width() - box.width()) / 2,
                         window.top() + (window.height() - box.height()) / 2);
    // The text written so far: from the field's top down to the caret's line.
    const QRect written = writing.caretLine.isEmpty()
                                  ? writing.text
                                  : QRect(QPoint(writing.text.left(), writing.text.top()),
                                          QPoint(writing.text.right(), writing.caretLine.bottom()));
    const auto fits = [&](QPoint at) {
        return window.contains(boxAt(at, box));
    };
    const auto clearOf = [&](QPoint at, const QRect &kept) {
        return fits(at) && !boxAt(at, box).intersects(kept);
    };
    const std::array<QPoint, 5> aroundText{
            centred,
            QPoint(centred.x(), written.bottom() + 1 + gap), // below
            QPoint(written.left() - gap - box.width(), centred.y()), // to the left
            QPoint(written.right() + 1 + gap, centred.y()), // to the right
            QPoint(centred.x(), written.top() - gap - box.height()), // above
    };
    for (const QPoint at : aroundText) {
        if (clearOf(at, written))
            return at;
    }
    if (writing.caretLine.isEmpty())
        return centred;
    // No room beside all of it: the caret's line, at least, stays in view.
    const std::array<QPoint, 2> aroundCaret{
            QPoint(centred.x(), writing.caretLine.bottom() + 1 + gap),
            QPoint(centred.x(), writing.caretLine.top() - gap - box.height()),
    };
    for (const QPoint at : aroundCaret) {
        if (clearOf(at, writing.caretLine))
            return at;
    }
    return centred;
}

void QuestionPlacement::place(QWidget *box, const QWidget *window)
{
    // What led to the question may have changed the window, a message bar
    // shown over the editor, say: the text is looked for where it now is.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const std::optional<Writing> writing = writingIn(window);
    if (!box || !writing)
        return;
    box->move(topLeft(box->sizeHint(), globalRect(window), *writing));
}
