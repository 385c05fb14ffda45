#pragma once

#include <QPointer>
#include <QWidget>

// Lets a widget go that may still be running a call of its own: a click, a
// key, a menu, a write it set going. Its holder forgets it first, so that
// whatever hiding it sets going (its text committed as it loses the
// keyboard, say) finds it gone; it is hidden at once and deleted once the
// event loop is back.
template<typename Widget>
void letGo(Widget *&holder)
{
    Widget *widget = holder;
    holder = nullptr;
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

template<typename Widget>
void letGo(QPointer<Widget> &holder)
{
    Widget *widget = holder.data();
    holder.clear();
    letGo(widget);
}
