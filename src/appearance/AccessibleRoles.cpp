/*
 * Describes widgets to screen readers where the toolkit's own description does not suffice. The
 * public calls record a role, an expanded flag or a popover, and factory() reads these when Qt
 * asks for a widget's description and picks the class to build. Those classes read the widget
 * afresh at each question, so a change needs only an event to tell readers to ask again. Qt keeps
 * a description once made, so set() and the first setPopover() for a button drop it after
 * recording. Events are sent only while accessibility is active.
 */
#include "appearance/AccessibleRoles.h"

#include "appearance/KeyFocus.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

namespace {

// Both are dynamic properties, so the marks live and die with the widget. An absent value has a
// meaning of its own: no role given, or not expandable at all.
const char *const roleProperty = "accessibleRole";
const char *const expandedProperty = "accessibleExpanded";

// Keyed by the opener's address. An entry may hold null, after its popover died or when none was
// given; the button then still counts as an opener, only a collapsed one.
QHash<const QObject *, QPointer<QWidget>> &popovers()
{
    static QHash<const QObject *, QPointer<QWidget>> byOpener;
    return byOpener;
}

class RoleAccessible : public QAccessibleWidget
{
public:
    RoleAccessible(QWidget *widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    { }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        // A name set on the widget wins; the visible text is the fallback, without its mnemonic
        // mark, so "&Save" is read as "Save".
        if (kind == QAccessible::Name && text.isEmpty())
            if (auto *button = qobject_cast<QAbstractButton *>(widget()))
                text = button->text().remove(u'&');
        return text;
    }

    // A button shown as a tab is selected while it is checked.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Only a widget that setExpanded() was called on is expandable; expanded and collapsed are
        // then kept opposite.
        if (const QVariant expanded = widget()->property(expandedProperty); expanded.isValid()) {
            state.expandable = true;
            state.expanded = expanded.toBool();
            state.collapsed = !state.expanded;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(widget());
            button && button->isCheckable()) {
            // The same checked button is told in two ways: as selected for a tab or a list item,
            // as checked for other roles. The toggled handler in set() tests for the same two
            // roles, so extend both together.
            if (role() == QAccessible::PageTab || role() == QAccessible::ListItem) {
                state.selectable = true;
                state.selected = button->isChecked();
            } else {
                state.checkable = true;
                state.checked = button->isChecked();
            }
        }
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        // Actions other than a press, such as setting the focus, are left to the base class, as is
        // a press on a role that does not offer one.
        if (name != pressAction() || !pressable()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(widget())) {
            button->click();
            return;
        }
        // A widget that is no button has no click(), so it gets the Return key as if typed and has
        // to act on it in its own key handling. The event is delivered before sendEvent() returns,
        // so it can live on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(widget(), &press);
    }

private:
    // The role decides, not the class: a plain widget described as a button can be pressed, while
    // a button described as a list item offers no press. actionNames() and doAction() both ask
    // here, so what is offered is also carried out.
    bool pressable() const
    {
        return role() == QAccessible::Button || role() == QAccessible::PageTab
               || role() == QAccessible::RadioButton;
    }
};

// A button with the popover it opens as its last child while that is shown.
class OpenerAccessible : public QAccessibleWidget
{
public:
    explicit OpenerAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    { }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            text = button()->text().remove(u'&');
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.expandable = true;
        // Taken from the popover's visibility at the time of the question; setExpanded() has no
        // influence on an opener.
        state.expanded = shownPopover() != nullptr;
        state.collapsed = !state.expanded;
        state.pressed = button()->isDown();
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

    // The shown popover comes after the button's own children: with two of them it has index 2,
    // with none index 0. childCount(), child() and indexOfChild() have to agree on this place, or
    // readers would get lost walking the tree.
    int childCount() const override
    {
        return QAccessibleWidget::childCount() + (shownPopover() ? 1 : 0);
    }
    QAccessibleInterface *child(int index) const override
    {
        if (QWidget *popover = shownPopover(); popover && index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(popover);
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (QWidget *popover = shownPopover(); popover && child && child->object() == popover)
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    QWidget *shownPopover() const
    {
        // A missing entry, a dead popover and a hidden one all come out as null.
        QWidget *popover = popovers().value(object());
        return popover && popover->isVisible() ? popover : nullptr;
    }
};

// A drop-down list named by its label, as readers name every other control,
// with the choice shown as its value and the list it drops as its child.
class LabelledComboAccessible : public QAccessibleWidget
{
public:
    explicit LabelledComboAccessible(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    { }

    QString text(QAccessible::Text kind) const override
    {
        // Only the value is answered here; the name stays with the base class, so the current
        // choice is not read as the control's name.
        if (kind == QAccessible::Value)
            return box()->currentText();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.collapsed = !state.expanded;
        return state;
    }

    // The list is the single child whether or not it is dropped down, and other inner widgets are
    // not told. child() and indexOfChild() follow the same rule, answering null and -1 for
    // anything else.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        // Pressing and showing the menu do the same: both drop the list.
        if (name == showMenuAction() || name == pressAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
};

// Tells readers when the popover of a button opens or closes.
class PopoverWatch : public QObject
{
public:
    // Owned by the popover it watches, so it goes with it and needs no deleting. The opener may
    // die first, hence the guarded pointer.
    PopoverWatch(QAbstractButton *opener, QWidget *popover)
        : QObject(popover)
        , m_opener(opener)
    {
        popover->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && m_opener
            && QAccessible::isActive()) {
            QAccessible::State changed;
            // In a change event the flags name what has changed, not the new values. Both are set
            // because opening and closing each flip the two; a reader then asks state() for the
            // outcome.
            changed.expanded = true;
            changed.collapsed = true;
            QAccessibleStateChangeEvent folded(m_opener, changed);
            QAccessible::updateAccessibility(&folded);
        }
        // The popover still has to handle the event itself.
        return false;
    }

private:
    QPointer<QAbstractButton> m_opener;
};

// A plain widget that hands its focus to another, such as the page of a
// scrolling text: the control it stands for has the keys and says so, the
// page does not say it too.
class ProxiedAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        state.focusable = false;
        return state;
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    // Asked before the role, so a button with a popover is described as an opener even if set()
    // gave it another role.
    if (popovers().contains(widget)) {
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return new OpenerAccessible(button);
    }
    const QVariant role = widget->property(roleProperty);
    if (!role.isValid()) {
        // Qt asks for the widget's own class first and then for its base classes, so the name
        // "QWidget" comes up only when no nearer class had a description. Null passes the question
        // on to the other factories.
        if (className == QLatin1String("QWidget") && widget->focusProxy())
            return new ProxiedAccessible(widget);
        return nullptr;
    }
    if (auto *box = qobject_cast<QComboBox *>(widget); box && role.toInt() == QAccessible::ComboBox)
        return new LabelledComboAccessible(box);
    return new RoleAccessible(widget, QAccessible::Role(role.toInt()));
}

void installFactory()
{
    // The initialiser of a static runs once, so however many widgets are described, the factory is
    // installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// A widget's description is made at the first change it announces, even in
// its constructor: one made before the widget was described here is dropped,
// and the next question makes it anew.
void forgetDescription(QObject *object)
{
    // The query makes a description if there was none, which is then dropped too. Call this after
    // recording the change, and do not hold on to an interface of the object across it.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void AccessibleRoles::set(QWidget *widget, QAccessible::Role role)
{
    installFactory();
    // Read before the property is written: it tells a first call from a change of role, and the
    // connection below is made only at the first. A second one would announce each toggle twice.
    const bool described = widget->property(roleProperty).isValid();
    widget->setProperty(roleProperty, int(role));
    forgetDescription(widget);
    // A button tells that it is checked by itself; a tab or an item of a
    // list is told selected.
    auto *button = qobject_cast<QAbstractButton *>(widget);
    if (described || !button)
        return;
    QObject::connect(button, &QAbstractButton::toggled, button, [button] {
        // The role is looked up at each toggle, so a later set() with another role takes effect
        // without a new connection.
        const int role = button->property(roleProperty).toInt();
        if (!QAccessible::isActive()
            || (role != int(QAccessible::PageTab) && role != int(QAccessible::ListItem)))
            return;
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent selected(button, changed);
        QAccessible::updateAccessibility(&selected);
    });
}

void AccessibleRoles::setExpanded(QWidget *widget, bool expanded)
{
    const QVariant before = widget->property(expandedProperty);
    widget->setProperty(expandedProperty, expanded);
    // The first call only records the starting state, and repeating a value is silent: unset to
    // false says nothing, false to true is announced. RoleAccessible alone reads the flag, so the
    // widget also needs a role from set() for it to be told.
    if (before.isValid() && before.toBool() != expanded && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent folded(widget, changed);
        QAccessible::updateAccessibility(&folded);
    }
}

void AccessibleRoles::nameFieldButtons(QLineEdit *field)
{
    // Covers the buttons the field has at this moment, so call it after its actions are added. A
    // button without a default action keeps the name it has.
    for (QToolButton *button : field->findChildren<QToolButton *>()) {
        KeyFocus::setPointerOnly(button);
        if (QAction *action = button->defaultAction())
            button->setAccessibleName(action->text());
    }
}

void AccessibleRoles::setPopover(QAbstractButton *opener, QWidget *popover)
{
    installFactory();
    const QObject *key = opener;
    const bool described = popovers().contains(key);
    // The entry is removed with the button, since a later object at the same address would
    // otherwise be taken for an opener. Only the address is captured, because the object is
    // already being destroyed when the signal comes.
    if (!described)
        QObject::connect(opener, &QObject::destroyed, opener, [key] { popovers().remove(key); });
    popovers().insert(key, popover);
    // Needed once, to replace a description made before the button was an opener. OpenerAccessible
    // looks in the map at each question, so another popover later needs no new one.
    if (!described)
        forgetDescription(opener);
    // Each call adds a watch, so pass a popover once. With null the button remains an opener with
    // nothing to show.
    if (popover)
        new PopoverWatch(opener, popover);
}
