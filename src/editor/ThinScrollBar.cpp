#include "editor/ThinScrollBar.h"

namespace {

QString rgba(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.alpha());
}

} // namespace

ThinScrollBar::ThinScrollBar(QScrollBar *source, QWidget *parent)
    : QScrollBar(Qt::Vertical, parent)
    , m_source(source)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(barWidth);
    setThumbColor(QColor(0x8E, 0x8E, 0x93));
    connect(source, &QScrollBar::rangeChanged, this, &ThinScrollBar::follow);
    connect(source, &QScrollBar::valueChanged, this, &QScrollBar::setValue);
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
    setStyleSheet(QStringLiteral(
                          "QScrollBar:vertical { background: transparent; width: %1px; margin: 0; }"
                          "QScrollBar::handle:vertical { background: %2; border-radius: %3px;"
                          " min-height: 28px; }"
                          "QScrollBar::handle:vertical:hover,"
                          " QScrollBar::handle:vertical:pressed { background: %4; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                          " { height: 0; border: none; background: none; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                          " { background: none; }")
                          .arg(barWidth)
                          .arg(rgba(color, 0.35))
                          .arg(barWidth / 2)
                          .arg(rgba(color, 0.6)));
}
