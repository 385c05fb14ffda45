#pragma once

#include "appearance/KeyFocus.h"
#include "appearance/ReadingOrder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

// What a keyboard and screen reader user meets under a window: every control
// a pointer could use must be named in words and reachable with Tab.
namespace KeyboardAccess {

// A name a reader would spell out as a symbol's name ("magnifyingglass",
// "folder.fill") rather than say what the control does.
inline bool isSymbolName(const QString &name)
{
    static const QRegularExpression dotted(QStringLiteral("^[a-z0-9]+(\\.[a-z0-9]+)+$"));
    static const QStringList bare{QStringLiteral("magnifyingglass"), QStringLiteral("paperclip"),
                                  QStringLiteral("xmark"),           QStringLiteral("plus"),
                                  QStringLiteral("minus"),           QStringLiteral("folder"),
                                  QStringLiteral("trash"),           QStringLiteral("tray"),
                                  QStringLiteral("ellipsis"),        QStringLiteral("gearshape")};
    return dotted.match(name).hasMatch() || bare.contains(name);
}

inline bool clickable(const QWidget *widget)
{
    return widget->testAttribute(Qt::WA_SetCursor)
           && widget->cursor().shape() == Qt::PointingHandCursor;
}

// Whether a pointer user can act on the widget: stock controls, and custom
// ones that show the hand over them.
inline bool interactive(const QWidget *widget)
{
    if (qobject_cast<const QScrollBar *>(widget))
        return false;
    if (auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return !text->isReadOnly();
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
           || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget)
           || qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QTabBar *>(widget)
           || qobject_cast<const QAbstractItemView *>(widget) || clickable(widget);
}

// A button of a group of buttons that check is reached as radio buttons
// are: Tab comes to one of them, the arrows move between them.
inline bool reachedThroughItsGroup(const QWidget *widget)
{
    auto *button = qobject_cast<const QAbstractButton *>(widget);
    if (!button || !button->isCheckable())
        return false;
    QList<QAbstractButton *> group;
    if (button->group())
        group = button->group()->buttons();
    else if (button->autoExclusive() && button->parentWidget())
        group = button->parentWidget()->findChildren<QAbstractButton *>(QString(),
                                                                        Qt::FindDirectChildrenOnly);
    return std::any_of(group.cbegin(), group.cend(), [](const QAbstractButton *other) {
        return other->isCheckable() && (other->focusPolicy() & Qt::TabFocus);
    });
}

// Whether the pointer passes through the widget or one of its ancestors
// below root: such a widget only draws.
inline bool decorative(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *at = widget; at && at != root; at = at->parentWidget()) {
        if (at->testAttribute(Qt::WA_TransparentForMouseEvents))
            return true;
    }
    return false;
}

inline QString describe(const QWidget *widget, const QString &name)
{
    QString where;
    if (const QWidget *parent = widget->parentWidget())
        where = QStringLiteral(" in %1").arg(
                QString::fromLatin1(parent->metaObject()->className()));
    return QStringLiteral("%1 \"%2\" named \"%3\"%4")
            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), name,
                 where);
}

// The interactive controls shown under root (root included) that a reader
// cannot name, or that Tab never reaches while they are enabled; and the
// items of lists and custom views shown without a name. Each fault reads as
// its class, object name and accessible name, then what is wrong.
inline QStringList faults(QWidget *root)
{
    QStringList found;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    const QList<QWidget *> tabStops = ReadingOrder::controls(root->window());
    const QSet<QWidget *> stops(tabStops.cbegin(), tabStops.cend());
    for (QWidget *widget : std::as_const(widgets)) {
        if (!widget->isVisible() || widget->window() != root->window()
            || decorative(widget, root->window()) || qobject_cast<QMenu *>(widget))
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        // What Tab comes to must say what it is as well.
        const bool reached = widget->isEnabled() && stops.contains(widget);
        if (interactive(widget) || reached) {
            const QString name = face ? face->text(QAccessible::Name) : QString();
            if (name.trimmed().isEmpty() || isSymbolName(name))
                found.append(describe(widget, name) + QStringLiteral(": no name in words"));
            if (widget->isEnabled() && !(widget->focusPolicy() & Qt::TabFocus)
                && !reachedThroughItsGroup(widget) && !KeyFocus::isPointerOnly(widget))
                found.append(describe(widget, name) + QStringLiteral(": Tab never reaches it"));
        }
        // Items a view draws itself: each one shown must say what it is.
        if (!face)
            continue;
        const int items = std::min(face->childCount(), 200);
        for (int index = 0; index < items; ++index) {
            QAccessibleInterface *item = face->child(index);
            if (!item || item->object() || item->state().invisible)
                continue;
            const QAccessible::Role role = item->role();
            if (role == QAccessible::Cell || role == QAccessible::ListItem
                || role == QAccessible::TreeItem || role == QAccessible::Button
                || role == QAccessible::CheckBox || role == QAccessible::RadioButton
                || role == QAccessible::PageTab) {
                const QString name = item->text(QAccessible::Name);
                if (name.trimmed().isEmpty() || isSymbolName(name))
                    found.append(describe(widget, QString())
                                 + QStringLiteral(": item %1 (role %2) named \"%3\"")
                                           .arg(index)
                                           .arg(int(role))
                                           .arg(name));
            }
        }
    }
    return found;
}

} // namespace KeyboardAccess
