/*
 * Moves the keyboard focus between joined controls with the arrow keys. One event filter,
 * installed on each control of the list, catches the arrows, has nearest pick a control by where
 * it lies on the screen, and focuses it.
 */
#include "appearance/ArrowKeys.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <limits>

namespace {

// The nearest shown control from `from` in the direction of the key: first
// those level with it that way, then any that way at all.
QWidget *nearest(const QWidget *from, const QList<QPointer<QWidget>> &controls, int key)
{
    // Global coordinates, so controls with different parents can be compared.
    const QRect origin(from->mapToGlobal(QPoint()), from->size());
    const bool across = key == Qt::Key_Left || key == Qt::Key_Right;
    QWidget *best = nullptr;
    qint64 bestScore = std::numeric_limits<qint64>::max();
    for (QWidget *control : controls) {
        if (!control || control == from || !control->isVisible() || !control->isEnabled())
            continue;
        const QRect box(control->mapToGlobal(QPoint()), control->size());
        const QPoint step = box.center() - origin.center();
        const int along = across ? step.x() : step.y();
        const int aside = across ? step.y() : step.x();
        const bool ahead = (key == Qt::Key_Right || key == Qt::Key_Down) ? along > 0 : along < 0;
        if (!ahead)
            continue;
        // Level means sharing at least two pixel rows (or columns): with origin on rows 0 to 19, a
        // box from row 18 is level, one from row 19 is not.
        const bool level = across ? (box.top() < origin.bottom() && origin.top() < box.bottom())
                                  : (box.left() < origin.right() && origin.left() < box.right());
        // The lowest score wins. Distance along the key's direction counts 1024 times that aside,
        // so 100 along and 5 aside give 102405; a control that is not level gets 2^40 more and
        // loses to one that is. Equal scores keep the earlier in the list.
        const qint64 score =
                (level ? 0 : qint64(1) << 40) + qint64(std::abs(along)) * 1024 + std::abs(aside);
        if (score < bestScore) {
            bestScore = score;
            best = control;
        }
    }
    return best;
}

class ArrowFilter : public QObject
{
public:
    ArrowFilter(const QList<QWidget *> &controls, QObject *parent)
        : QObject(parent)
    {
        for (QWidget *control : controls) {
            m_controls.append(control);
            control->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrows may carry the keypad modifier, as they do on macOS; with Shift or another
        // modifier the key stays the control's own.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            break;
        default:
            return false;
        }
        QWidget *next = nearest(static_cast<QWidget *>(watched), m_controls, key->key());
        if (next) {
            const bool forward = key->key() == Qt::Key_Right || key->key() == Qt::Key_Down;
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        }
        // At an end the keys stay where they are.
        return true;
    }

private:
    // Guarded pointers: a control deleted later reads as null and is skipped by nearest.
    QList<QPointer<QWidget>> m_controls;
};

} // namespace

void ArrowKeys::join(const QList<QWidget *> &controls)
{
    if (controls.isEmpty())
        return;
    // The filter is owned by the first control's parent, which must be set by now. Controls added
    // to the row later are not joined.
    new ArrowFilter(controls, controls.first()->parentWidget());
}
