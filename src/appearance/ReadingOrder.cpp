#include "appearance/ReadingOrder.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTextEdit>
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

// A text, a list or a stock compound control keeps the widgets inside it
// (the cells of a table in a note, an edited line) to itself.
bool ownsItsParts(const QWidget *widget)
{
    return qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
           || qobject_cast<const QAbstractItemView *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget)
           || qobject_cast<const QComboBox *>(widget);
}

// Set on a scrolling area that left its Tab to the controls it held.
const char *const gaveTabProperty = "readingOrderGaveTab";

// Whether the chain is being linked: a scrolling area found to hold
// controls then stops being a stop of its own.
enum class Linking { No, Yes };

void collect(const QWidget *parent, QList<QWidget *> &into, Linking linking)
{
    for (QWidget *child : shownChildren(parent)) {
        if (qobject_cast<QMenu *>(child))
            continue;
        QList<QWidget *> inside;
        if (!ownsItsParts(child))
            collect(child, inside, linking);
        // A page that scrolls is no stop of its own when it holds controls:
        // the keys go to them, and it scrolls to show each one. Showing a
        // page without controls later, it is a stop again, which the keys
        // scroll.
        auto *area = qobject_cast<QScrollArea *>(child);
        if (area && !inside.isEmpty() && takesTab(area)) {
            if (linking == Linking::Yes) {
                area->setFocusPolicy(Qt::FocusPolicy(area->focusPolicy() & ~Qt::TabFocus));
                area->setProperty(gaveTabProperty, true);
            }
        } else if (area && inside.isEmpty() && area->property(gaveTabProperty).toBool()) {
            if (linking == Linking::Yes) {
                area->setFocusPolicy(Qt::FocusPolicy(area->focusPolicy() | Qt::TabFocus));
                area->setProperty(gaveTabProperty, false);
            }
            into.append(area);
        } else if (takesTab(child)) {
            into.append(child);
        }
        into.append(inside);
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
    collect(root, found, Linking::No);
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

void settleFocus(QWidget *root)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !root->isAncestorOf(focus))
        return;
    // A control's own parts (an edited line, a cell of a text's table) keep it.
    const QList<QWidget *> stops = controls(root);
    for (QWidget *inside = focus; inside && inside != root; inside = inside->parentWidget()) {
        if (stops.contains(inside))
            return;
    }
    if (QWidget *first = firstShown(root))
        first->setFocus(Qt::TabFocusReason);
}

bool moveWithin(QWidget *scope, bool forward)
{
    // Where each shown control and the focus lie in the scope's reading
    // order: the focus may be on a widget that is no stop of Tab.
    const QList<QWidget *> order = shownWidgets(scope);
    QList<qsizetype> places;
    for (QWidget *control : controls(scope)) {
        if (control->isVisible() && control->isEnabled())
            places.append(order.indexOf(control));
    }
    if (places.isEmpty())
        return false;
    std::sort(places.begin(), places.end());
    const qsizetype focus = order.indexOf(QApplication::focusWidget());
    qsizetype next = forward ? places.first() : places.last();
    if (focus >= 0) {
        if (forward) {
            const auto after = std::upper_bound(places.cbegin(), places.cend(), focus);
            if (after != places.cend())
                next = *after;
        } else {
            const auto before = std::lower_bound(places.cbegin(), places.cend(), focus);
            if (before != places.cbegin())
                next = *(before - 1);
        }
    }
    order.at(next)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void apply(QWidget *window)
{
    if (!window || qobject_cast<QMenu *>(window))
        return;
    QList<QWidget *> order;
    collect(window, order, Linking::Yes);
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
