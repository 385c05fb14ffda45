#include "appearance/FittedLabel.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

namespace {

// The lines a text wraps onto in a width, the last of the most lines
// taking the rest of the text with an ellipsis.
FittedLabel::Fit wrapped(const QString &text, const QFont &font, int mostLines, int width)
{
    FittedLabel::Fit result;
    result.font = font;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<std::pair<int, int>> spans;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    const QFontMetricsF metrics(font);
    for (qsizetype i = 0; i < spans.size() && i < mostLines; ++i) {
        const bool last = i == mostLines - 1 && spans.size() > mostLines;
        const QString piece = last ? text.mid(spans.at(i).first).trimmed()
                                   : text.mid(spans.at(i).first, spans.at(i).second).trimmed();
        const QString shown = metrics.elidedText(piece, Qt::ElideRight, width);
        result.cut = result.cut || shown != piece;
        result.lines.append(shown);
    }
    return result;
}

} // namespace

FittedLabel::Fit FittedLabel::fit(const QString &text, const QFont &font, qreal leastPointSize,
                                  int mostLines, int width)
{
    QFont sized = font;
    const qreal full = font.pointSizeF() > 0 ? font.pointSizeF() : 0;
    const qreal least = std::min(full, leastPointSize > 0 ? leastPointSize : full);
    // Half a point at a time, down to the least size, on one line.
    for (qreal size = full; size >= least - 0.01; size -= 0.5) {
        if (size > 0)
            sized.setPointSizeF(size);
        if (QFontMetricsF(sized).horizontalAdvance(text) <= width)
            return {sized, {text}, false};
        if (full <= 0)
            break;
    }
    return wrapped(text, sized, std::max(1, mostLines), width);
}

FittedLabel::FittedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void FittedLabel::setLeastPointSize(qreal size)
{
    m_leastPointSize = size;
    refit();
    update();
}

void FittedLabel::setMostLines(int lines)
{
    m_mostLines = lines;
    refit();
    update();
}

FittedLabel::Fit FittedLabel::shown() const
{
    return fit(text(), font(), m_leastPointSize, m_mostLines, contentsRect().width());
}

int FittedLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const Fit fitted = fit(text(), font(), m_leastPointSize, m_mostLines,
                           width - margins.left() - margins.right());
    const QFontMetricsF metrics(fitted.font);
    const qsizetype lines = std::max<qsizetype>(1, fitted.lines.size());
    // One line keeps the height of the full font, so the row does not jump.
    const qreal height = lines == 1 ? QFontMetricsF(font()).height()
                                    : metrics.height() + (lines - 1) * metrics.lineSpacing();
    return int(std::ceil(height)) + margins.top() + margins.bottom();
}

QSize FittedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())))
                      + margins.left() + margins.right();
    return {width, minimumHeight() > 0 ? minimumHeight() : heightForWidth(width)};
}

QSize FittedLabel::minimumSizeHint() const
{
    // It may take any width: it shrinks, wraps and at last elides.
    return {QFontMetrics(font()).horizontalAdvance(QStringLiteral("\u2026")) + 1,
            sizeHint().height()};
}

void FittedLabel::setText(const QString &text)
{
    if (text == this->text())
        return;
    QLabel::setText(text);
    refit();
}

void FittedLabel::refit()
{
    // Until laid out, the label asks for its text's one line.
    const int wanted = heightForWidth(width() > 0 ? width() : sizeHint().width());
    if (wanted != minimumHeight())
        setFixedHeight(wanted);
}

void FittedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // A new width may take another number of lines.
    if (event->size().width() != event->oldSize().width())
        refit();
}

void FittedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refit();
}

bool FittedLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (shown().cut)
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void FittedLabel::paintEvent(QPaintEvent *)
{
    const Fit fitted = shown();
    QPainter painter(this);
    painter.setFont(fitted.font);
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetricsF metrics(fitted.font);
    const QRectF room = contentsRect();
    const qreal block =
            fitted.lines.size() <= 1
                    ? metrics.height()
                    : metrics.height() + (fitted.lines.size() - 1) * metrics.lineSpacing();
    qreal top = room.top();
    if (alignment() & Qt::AlignVCenter)
        top += (room.height() - block) / 2;
    else if (alignment() & Qt::AlignBottom)
        top = room.bottom() - block;
    for (const QString &line : fitted.lines) {
        painter.drawText(QRectF(room.left(), top, room.width(), metrics.height()),
                         int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
        top += metrics.lineSpacing();
    }
}
