#include "appearance/ColumnRule.h"

#include "appearance/BandedFill.h"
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
    // As tall as the window: filled in bands, on this thread.
    const QColor divider = PaletteEnvironment::of(this).divider;
    BandedFill::inBands(painter, QRectF(rect()), [&] { painter.fillRect(rect(), divider); });
}
