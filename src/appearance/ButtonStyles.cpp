/*
 * Draws two push buttons by hand and shrinks a button's drawing while it is held. BouncyPress
 * turns the pressed and released signals into an animated factor and asks for a repaint at each
 * step; the button's paintEvent lays that factor on its painter before drawing. QuietButton works
 * this way, while CozyButton scales at once by isDown(). Both look the palette up at each paint,
 * but CozyButton's shadow holds its own colour and has to be refreshed apart.
 */
#include "appearance/ButtonStyles.h"

#include "appearance/Animations.h"
#include "appearance/Contrast.h"
#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

BouncyPress::BouncyPress(QAbstractButton *button, qreal scale, const Settings &settings)
    : QObject(button)
    , m_button(button)
    , m_scale(scale)
    , m_settings(settings)
    , m_animation(new QVariantAnimation(this))
{
    // The factor is stored before the repaint is asked for, so the next paint reads the new one.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_current = value.toReal();
        if (m_button)
            m_button->update();
    });
    connect(button, &QAbstractButton::pressed, this, [this] { animateTo(m_scale); });
    connect(button, &QAbstractButton::released, this, [this] { animateTo(1); });
}

void BouncyPress::animateTo(qreal target)
{
    // Starting from the present factor keeps a quick click smooth: released at 0.985, the drawing
    // grows from there to 1 without first jumping to the full press.
    m_animation->stop();
    Animation::apply(*m_animation, Animation::plumoraQuick(m_settings));
    m_animation->setStartValue(m_current);
    m_animation->setEndValue(target);
    m_animation->start();
}

void BouncyPress::applyTo(QPainter &painter, const QRectF &rect) const
{
    scaleAbout(painter, rect, m_current);
}

void BouncyPress::scaleAbout(QPainter &painter, const QRectF &rect, qreal factor)
{
    // The painter applies the last transform first: the centre moves to the origin, the drawing
    // shrinks, then it moves back. A rect from 0 to 100 with a factor of 0.97 ends at 1.5 and
    // 98.5. The change stays on the painter, so call this before drawing whatever should shrink.
    const QPointF centre = rect.center();
    painter.translate(centre);
    painter.scale(factor, factor);
    painter.translate(-centre);
}

namespace {

QFont cozyFont()
{
    return Typography::system(13, QFont::DemiBold);
}

constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 8;

} // namespace

CozyButton::CozyButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setFont(cozyFont());
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover, false);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(6 * 2); // Qt's radius spans the whole blur; ours is its half
    shadow->setOffset(0, 2);
    setGraphicsEffect(shadow);
    updateShadow();
}

QSize CozyButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * horizontalPadding,
            metrics.height() + 2 * verticalPadding};
}

void CozyButton::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    if (isDown())
        BouncyPress::scaleAbout(painter, bounds, 0.97);
    // Disabled, the capsule fades to a grey one, its words still legible.
    QColor fill = isEnabled() ? palette.accent : palette.secondary;
    // Disabled is asked first, so it wins over a press.
    fill.setAlphaF(!isEnabled() ? 0.35 : isDown() ? 0.8 : 1.0);
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, fill);
    QColor ink = isEnabled() ? Contrast::inkOn(palette.accent) : QColor(Qt::white);
    ink.setAlphaF(isEnabled() ? 1.0 : 0.8);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(bounds, Qt::AlignCenter, text());
}

void CozyButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        updateShadow();
    QPushButton::changeEvent(event);
}

void CozyButton::showEvent(QShowEvent *event)
{
    updateShadow();
    QPushButton::showEvent(event);
}

void CozyButton::updateShadow()
{
    // The widget owns its effect and deletes it when another is set, so the shadow is looked up
    // each time and may be gone.
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(graphicsEffect());
    if (!shadow)
        return;
    // A disabled button does not stand out from the sheet.
    shadow->setEnabled(isEnabled());
    QColor color = PaletteEnvironment::of(this).accent;
    color.setAlphaF(0.3);
    shadow->setColor(color);
}

namespace {

constexpr qreal quietRadius = 7;
constexpr int quietPadding = 14;
constexpr int quietSymbolGap = 6;

} // namespace

QuietButton::QuietButton(const QString &text, const Settings &settings, QWidget *parent)
    : QPushButton(text, parent)
    , m_press(new BouncyPress(this, 0.97, settings))
{
    setFont(Typography::system(13));
    setCursor(Qt::PointingHandCursor);
    // Brings a repaint when the pointer enters or leaves, which the underMouse() fill in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    setAutoDefault(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QuietButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    // A symbol widens the size hint, so the layout has to ask again; the repaint covers a swap
    // that leaves the size unchanged.
    updateGeometry();
    update();
}

QSize QuietButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The symbol's square is as high as the text. This sum has to match contentWidth in
    // paintEvent, or the content no longer keeps its padding.
    const int symbol = m_symbol.isEmpty() ? 0 : metrics.height() + quietSymbolGap;
    return {metrics.horizontalAdvance(text()) + symbol + 2 * quietPadding, metrics.height() + 12};
}

void QuietButton::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // A one-pixel pen is centred on its path, so half a pixel of inset keeps the whole edge inside
    // the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    m_press->applyTo(painter, bounds);
    const qreal opacity = isEnabled() ? 1.0 : 0.45;
    QColor fill = withOpacity(palette.card, 0.8);
    if (isEnabled() && (isDown() || underMouse()))
        fill = isDown() ? palette.selected : withOpacity(palette.selected, 0.6);
    painter.setPen(QPen(withOpacity(palette.divider, opacity), 1));
    painter.setBrush(withOpacity(fill, opacity));
    painter.drawRoundedRect(bounds, quietRadius, quietRadius);

    const QColor ink = withOpacity(isEnabled() ? palette.text : palette.secondary, opacity);
    const QFontMetricsF metrics(font());
    const qreal symbolSide = m_symbol.isEmpty() ? 0 : metrics.height();
    const qreal contentWidth = metrics.horizontalAdvance(text())
                               + (m_symbol.isEmpty() ? 0 : symbolSide + quietSymbolGap);
    // Symbol and words are centred as one group. In a button 111 wide, with words of 60 and a text
    // height of 17, the content is 83 and starts at 55.5 - 41.5 = 14; the words then start at 14 +
    // 23 = 37.
    qreal left = bounds.center().x() - contentWidth / 2;
    if (!m_symbol.isEmpty()) {
        const QRectF symbol(left, bounds.center().y() - symbolSide / 2, symbolSide, symbolSide);
        Icons::paint(painter, symbol.adjusted(1, 1, -1, -1), m_symbol, ink);
        left += symbolSide + quietSymbolGap;
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRectF(left, bounds.top(), bounds.right() - left, bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    // The window has this attribute once focus was moved by keyboard, so a mere click shows no
    // ring.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(palette.accent, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(1.5, 1.5, -1.5, -1.5), quietRadius - 1,
                                quietRadius - 1);
    }
}
