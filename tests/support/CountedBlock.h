#pragma once

#include <QPainter>
#include <QWidget>

// A block of one colour with a smoothed white spot near its foot (which
// shows a picture drawn off the pixel grid), counting how often it is drawn.
class CountedBlock : public QWidget
{
public:
    CountedBlock(QWidget *parent, const QColor &color)
        : QWidget(parent)
        , m_color(color)
    { }

    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter painter(this);
        painter.fillRect(rect(), m_color);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(6.3, height() - 31.7, 23.4, 17.9));
    }

private:
    QColor m_color;
};
