#pragma once

#include "appearance/ThinScrollBars.h"

#include <QColor>
#include <QPointer>
#include <QScrollBar>

// A thin vertical scroll bar in the palette's colours: a rounded thumb on a
// clear track, without arrows. It mirrors the scroll bar of another area, so
// it can stand beside that area instead of inside it, and it hides itself
// while there is nothing to scroll.
class ThinScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    static constexpr int barWidth = ThinScrollBars::barWidth;

    explicit ThinScrollBar(QScrollBar *source, QWidget *parent = nullptr);

    // The thumb's colour; it is drawn stronger under the pointer.
    void setThumbColor(const QColor &color);
    QColor thumbColor() const { return m_thumb; }

private:
    void follow();

    QPointer<QScrollBar> m_source;
    QColor m_thumb;
};
