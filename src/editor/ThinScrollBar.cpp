/*
 * Keeps two scroll bars in step: the source's range and value changes reach this bar, and a drag
 * here goes back to the source, which does the scrolling.
 */
#include "editor/ThinScrollBar.h"

ThinScrollBar::ThinScrollBar(QScrollBar *source, QWidget *parent)
    : QScrollBar(Qt::Vertical, parent)
    , m_source(source)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(barWidth);
    setThumbColor(QColor(0x8E, 0x8E, 0x93));
    connect(source, &QScrollBar::rangeChanged, this, &ThinScrollBar::follow);
    connect(source, &QScrollBar::valueChanged, this, &QScrollBar::setValue);
    // The two value connections do not loop, since a scroll bar emits valueChanged only when its
    // value differs.
    connect(this, &QScrollBar::valueChanged, source, &QScrollBar::setValue);
    follow();
}

void ThinScrollBar::follow()
{
    if (!m_source)
        return;
    setRange(m_source->minimum(), m_source->maximum());
    setPageStep(m_source->pageStep());
    setSingleStep(m_source->singleStep());
    setValue(m_source->value());
    setVisible(maximum() > minimum());
}

void ThinScrollBar::setThumbColor(const QColor &color)
{
    if (color == m_thumb)
        return;
    m_thumb = color;
    // The track is clear and the arrows take no room: only the thumb shows.
    ThinScrollBars::style(this, color);
}
