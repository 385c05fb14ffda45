/*
 * Provides a hand-painted button of symbol and text, and labels for plain and shortened text. The
 * button's size comes from labelSize() and its picture from paintLabel(); both take all they need
 * as arguments and must agree on the symbol's size and the gap. Setters that affect the size call
 * updateGeometry(), after which sizeHint() measures again if one of its inputs differs. The
 * shortening label lets a layout squeeze it and then cuts its text to the room it got.
 */
#include "notelist/ListButtons.h"

#include "appearance/ButtonStyles.h"
#include "appearance/Icons.h"
#include "appearance/StillText.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

ListButton::ListButton(const QString &symbol, const QString &text, Look look, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_look(look)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(text);
}

// One symbol takes as much room as another, so exchanging them needs a repaint but no new layout.
void ListButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

// An invalid colour stands for the palette's secondary colour, picked in paintEvent().
void ListButton::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

// A valid size overrides the measured one in sizeHint(); an invalid one brings measuring back.
void ListButton::setFixedFrame(QSize size)
{
    m_frame = size;
    updateGeometry();
}

void ListButton::setPadding(qreal padding)
{
    m_padding = padding;
    updateGeometry();
}

void ListButton::setPointSize(qreal size, int weight)
{
    m_pointSize = size;
    m_weight = weight;
    updateGeometry();
    update();
}

void ListButton::setPressScale(qreal scale, const Settings &settings)
{
    m_press = new BouncyPress(this, scale, settings);
}

// Layouts ask for this often and measuring text is costly, so the last result is kept along with
// the values it came from. Whatever else comes to influence labelSize() must join Measured, or an
// outdated size would be returned.
QSize ListButton::sizeHint() const
{
    if (m_frame.isValid())
        return m_frame;
    const Measured label{m_symbol, text(), m_pointSize, m_weight, m_padding};
    if (m_measuredLabel != label || !m_measuredSize.isValid()) {
        m_measuredLabel = label;
        m_measuredSize = labelSize(m_symbol, label.text,
                                   Typography::system(m_pointSize, QFont::Weight(m_weight)),
                                   m_pointSize, m_padding);
    }
    return m_measuredSize;
}

// For a point size of 12, padding 8 and a text 40.4 wide: 16 + 14 for the symbol + 40.4 + 5 for
// the gap = 75.4, rounded up to 76. The gap counts only when both parts are there; the height is
// the font's plus 10, even without text.
QSize ListButton::labelSize(const QString &symbol, const QString &text, const QFont &font,
                            qreal pointSize, qreal padding)
{
    const QFontMetricsF metrics(font);
    qreal width = 2 * padding;
    if (!symbol.isEmpty())
        width += pointSize + 2;
    if (!text.isEmpty())
        width += metrics.horizontalAdvance(text) + (symbol.isEmpty() ? 0 : 5);
    return {int(std::ceil(width)), int(std::ceil(metrics.height() + 10))};
}

void ListButton::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (m_press)
        m_press->applyTo(painter, bounds);
    const bool pressed = isDown();
    if (m_look == Look::Header && pressed) {
        QPainterPath capsule;
        capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
        QColor fill = palette.card;
        fill.setAlphaF(0.8);
        painter.fillPath(capsule, fill);
    }
    QColor colour = m_color.isValid() ? m_color : palette.secondary;
    // While a header button is down, this wins even over a colour given with setColor().
    if (m_look == Look::Header && pressed)
        colour = palette.text;
    paintLabel(painter, bounds, m_symbol, text(),
               Typography::system(m_pointSize, QFont::Weight(m_weight)), m_pointSize, colour);
}

// Centres symbol and text as one block, so padding plays no part here. In bounds 100 wide, a
// symbol of 14, a gap of 5 and a text of 40 make 59: the symbol starts at 20.5 and the text at
// 39.5. A block wider than the bounds sticks out equally on both sides.
void ListButton::paintLabel(QPainter &painter, const QRectF &bounds, const QString &symbol,
                            const QString &text, const QFont &font, qreal pointSize,
                            const QColor &colour)
{
    const QFontMetricsF metrics(font);
    const qreal symbolSize = symbol.isEmpty() ? 0 : pointSize + 2;
    const qreal textWidth = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
    const qreal gap = (symbolSize > 0 && textWidth > 0) ? 5 : 0;
    qreal x = bounds.center().x() - (symbolSize + gap + textWidth) / 2;
    if (symbolSize > 0) {
        Icons::paint(painter,
                     QRectF(x, bounds.center().y() - symbolSize / 2, symbolSize, symbolSize),
                     symbol, colour);
        x += symbolSize + gap;
    }
    if (textWidth > 0) {
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRectF(x, bounds.top(), textWidth + 1, bounds.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    label->setText(text);
    return label;
}

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    // The widths below are measured on the raw text, which matches what is shown only if no markup
    // is interpreted.
    setTextFormat(Qt::PlainText);
}

// QLabel would claim the width of its whole text and keep a layout from narrowing it. This asks
// for an ellipsis and one pixel at most; a label that needs less, such as an empty one, keeps its
// smaller width.
QSize ElidedLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    return {std::min(whole.width(), fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) + 1),
            whole.height()};
}

// Compares with the same rectangle paintEvent() draws in, so the tooltip appears when the text is
// really cut.
bool ElidedLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

bool ElidedLabel::event(QEvent *event)
{
    // A shortened text shows whole in a tooltip, unless the label has its own.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (isElided())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // Handled here in both cases; a label with a tooltip of its own goes on to QLabel instead.
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRect room = contentsRect();
    // A text with line breaks is drawn directly as a single line, where the flag turns each break
    // into a space, and does not go through StillText.
    if (text().contains(u'\n')) {
        painter.drawText(room, int(alignment()) | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
        return;
    }
    // The label repaints with every count it shows: its texts are laid out
    // once and kept.
    StillText::paint(painter, room, alignment(),
                     StillText::elided(font(), text(), room.width()).shown);
}
