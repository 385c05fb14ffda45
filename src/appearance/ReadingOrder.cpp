#include "appearance/ReadingOrder.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

bool takesTab(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

// The shown child widgets of parent in reading order: in rows of widgets
// whose heights overlap, rows from the top, each row from the left.
QList<QWidget *> shownChildren(const QWidget *parent)
{
    QList<QWidget *> children;
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && !child->isHidden())
            children.append(child);
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    QList<QWidget *> ordered;
    ordered.reserve(children.size());
    qsizetype rowStart = 0;
    int rowBottom = 0;
    for (qsizetype at = 0; at <= children.size(); ++at) {
        const bool ends =
                at == children.size() || (at > rowStart && children[at]->y() >= rowBottom);
        if (ends) {
            std::stable_sort(children.begin() + rowStart, children.begin() + at,
                             [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
            for (qsizetype index = rowStart; index < at; ++index)
                ordered.append(children[index]);
            rowStart = at;
        }
        if (at < children.size()) {
            const QRect box = children[at]->geometry();
            rowBottom = at == rowStart ? box.bottom() + 1 : std::max(rowBottom, box.bottom() + 1);
        }
    }
    return ordered;
}

void collect(const QWidget *parent, QList<QWidget *> &into)
{
    for (QWidget *child : shownChildren(parent)) {
        if (qobject_cast<QMenu *>(child))
            continue;
        const bool control = takesTab(child);
        if (control)
            into.append(child);
        // A stock control's parts are its own; a scrolling area holds controls.
        if (!control || qobject_cast<QAbstractScrollArea *>(child))
            collect(child, into);
    }
}

void collectShown(const QWidget *parent, QList<QWidget *> &into)
{
    for (QWidget *child : shownChildren(parent)) {
        into.append(child);
        collectShown(child, into);
    }
}

// The keys start on a popover's first control, unless it chose one itself.
void enterPopover(QWidget *popover)
{
    if (!popover || !popover->isVisible())
        return;
    const QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == popover || popover->isAncestorOf(focus)))
        return;
    if (QWidget *first = ReadingOrder::firstShown(popover))
        first->setFocus(Qt::PopupFocusReason);
}

class TabWatcher : public QObject
{
public:
    explicit TabWatcher(QObject *parent)
        : QObject(parent)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *shown = static_cast<QWidget *>(watched);
            if (shown->windowType() == Qt::Popup && !qobject_cast<QMenu *>(shown)
                && !shown->inherits("QComboBoxPrivateContainer"))
                QTimer::singleShot(0, shown,
                                   [popover = QPointer<QWidget>(shown)] { enterPopover(popover); });
        }
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                ReadingOrder::apply(static_cast<QWidget *>(watched)->window());
        }
        return false;
    }
};

} // namespace

namespace ReadingOrder {

QList<QWidget *> controls(const QWidget *root)
{
    QList<QWidget *> found;
    collect(root, found);
    return found;
}

QList<QWidget *> shownWidgets(const QWidget *root)
{
    QList<QWidget *> found;
    collectShown(root, found);
    return found;
}

QWidget *firstShown(const QWidget *root)
{
    for (QWidget *control : controls(root)) {
        if (control->isVisible() && control->isEnabled())
            return control;
    }
    return nullptr;
}

void apply(QWidget *window)
{
    if (!window || qobject_cast<QMenu *>(window))
        return;
    const QList<QWidget *> order = controls(window);
    for (qsizetype at = 1; at < order.size(); ++at)
        QWidget::setTabOrder(order[at - 1], order[at]);
}

void install()
{
    static TabWatcher *installed = nullptr;
    if (!installed && qApp)
        installed = new TabWatcher(qApp);
}

} // namespace ReadingOrder
