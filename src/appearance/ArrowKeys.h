#pragma once

// Controls that make one row, grid or set of tabs for the keys: the arrows
// move the focus between them, to the nearest one that way, and Space and
// Return press the one the keys are on, as ever.

#include <QList>

class QWidget;

namespace ArrowKeys {

void join(const QList<QWidget *> &controls);

template<typename Control>
void join(const QList<Control *> &controls)
{
    join(QList<QWidget *>(controls.cbegin(), controls.cend()));
}

} // namespace ArrowKeys
