#include "appearance/ColumnRule.h"

#include "appearance/Theme.h"

#include <QPainter>

ColumnRule::ColumnRule(QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(1);
}

void ColumnRule::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(0.6);
    painter.fillRect(rect(), PaletteEnvironment::of(this).divider);
}
