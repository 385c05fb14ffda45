#include "canvas/CanvaPanels.h"

#include "appearance/Icons.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int shadowPad = 12;
constexpr int shadowDrop = 3;

QColor rgb(quint32 value, double opacity = 1)
{
    QColor colour = QColor::fromRgb(value);
    colour.setAlphaF(float(opacity));
    return colour;
}

// Three passes of a box blur over the alpha of a premultiplied black
// picture, rows then columns: close enough to a soft shadow.
void blurAlpha(QImage &image, int reach)
{
    const int w = image.width(), h = image.height();
    QList<int> line;
    const auto pass = [&](int count, int length, auto at) {
        line.resize(length);
        for (int n = 0; n < count; ++n) {
            for (int i = 0; i < length; ++i)
                line[i] = qAlpha(*at(n, i));
            int sum = 0;
            for (int i = -reach; i <= reach; ++i)
                sum += line[std::clamp(i, 0, length - 1)];
            for (int i = 0; i < length; ++i) {
                *at(n, i) = qRgba(0, 0, 0, sum / (2 * reach + 1));
                sum += line[std::min(i + reach + 1, length - 1)] - line[std::max(i - reach, 0)];
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(h, w, [&](int y, int x) { return reinterpret_cast<QRgb *>(image.scanLine(y)) + x; });
        pass(w, h, [&](int x, int y) { return reinterpret_cast<QRgb *>(image.scanLine(y)) + x; });
    }
}

} // namespace

namespace CanvaLook {

QColor ink(bool dark)
{
    return rgb(dark ? 0xE8E4DC : 0x1E1E1E);
}

QColor secondary(bool dark)
{
    return rgb(dark ? 0x9C978F : 0x6B6B6B);
}

QColor panelFill(bool dark)
{
    return rgb(dark ? 0x232329 : 0xFFFFFF);
}

QColor chosenInk(bool dark)
{
    // Deep indigo on the light tint; on a dark panel, where the tint is
    // faint, a pale lavender that reads on it.
    return rgb(dark ? 0xCFCDFF : 0x4A47B1);
}

QColor chosenBackground(bool dark)
{
    return rgb(0xE0DFFF, dark ? 0.25 : 1);
}

QColor choiceBackground(bool dark)
{
    return rgb(dark ? 0x9C978F : 0x6B6B6B, 0.08);
}

QColor softOutline(bool dark)
{
    return dark ? QColor(255, 255, 255, 31) : QColor(0, 0, 0, 26);
}

namespace {

// Draws the symbol centred in rect, from the icon font or as lines.
void drawSymbol(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &color,
                double size)
{
    // The icon font draws its glyphs a little smaller than their em.
    QRectF box(0, 0, size * 1.3, size * 1.3);
    box.moveCenter(rect.center());
    const bool drawn = symbol == u"square" || symbol == u"diamond" || symbol == u"scribble"
                       || symbol == u"equal";
    if (!drawn) {
        Icons::paint(painter, box, symbol, color);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const QPointF c = rect.center();
    QPen pen(color, std::max(1.2, s / 9));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (symbol == u"square") {
        painter.drawRoundedRect(QRectF(c.x() - s * 0.42, c.y() - s * 0.42, s * 0.84, s * 0.84),
                                s * 0.12, s * 0.12);
    } else if (symbol == u"diamond") {
        const double r = s * 0.55;
        painter.drawPolygon(QPolygonF(
                {c + QPointF(0, -r), c + QPointF(r, 0), c + QPointF(0, r), c + QPointF(-r, 0)}));
    } else if (symbol == u"equal") {
        painter.drawLine(c + QPointF(-s * 0.42, -s * 0.18), c + QPointF(s * 0.42, -s * 0.18));
        painter.drawLine(c + QPointF(-s * 0.42, s * 0.18), c + QPointF(s * 0.42, s * 0.18));
    } else {
        // A loose hand-drawn wave.
        QPainterPath wave(c + QPointF(-s * 0.5, s * 0.1));
        wave.cubicTo(c + QPointF(-s * 0.3, -s * 0.5), c + QPointF(-s * 0.05, -s * 0.1),
                     c + QPointF(0, s * 0.1));
        wave.cubicTo(c + QPointF(s * 0.05, s * 0.4), c + QPointF(s * 0.3, s * 0.2),
                     c + QPointF(s * 0.5, -s * 0.3));
        painter.drawPath(wave);
    }
    painter.restore();
}

} // namespace

void paintSymbol(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &color,
                 double size)
{
    // The panels repaint whenever the board below does: each symbol is
    // drawn once into a picture and then only copied.
    const qreal ratio = painter.device()->devicePixelRatio();
    const double side = std::ceil(size * 1.6);
    const QString key = u"canva-symbol:%1:%2:%3:%4"_s.arg(symbol, color.name(QColor::HexArgb))
                                .arg(size)
                                .arg(ratio);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = Icons::painted(side, ratio, [&](QPainter &into) {
            drawSymbol(into, QRectF(0, 0, side, side), symbol, color, size);
        });
        QPixmapCache::insert(key, picture);
    }
    QRectF target(0, 0, side, side);
    target.moveCenter(rect.center());
    painter.drawPixmap(target.topLeft(), picture);
}

void paintCard(QPainter &painter, const QRectF &rect, double radius, bool dark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(dark ? Qt::NoPen : QPen(QColor(0, 0, 0, 15), 1));
    painter.setBrush(panelFill(dark));
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

QImage cardShadow(QSizeF size, double radius, bool dark, qreal devicePixelRatio)
{
    const QSize pixels =
            ((size + QSizeF(2 * shadowPad, 2 * shadowPad)) * devicePixelRatio).toSize();
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter painter(&shadow);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, dark ? 128 : 31));
        painter.drawRoundedRect(QRectF(QPointF(shadowPad, shadowPad), size), radius, radius);
    }
    blurAlpha(shadow, std::max(1, qRound(3 * devicePixelRatio)));
    shadow.setDevicePixelRatio(devicePixelRatio);
    return shadow;
}

QPointF shadowOrigin()
{
    return {-shadowPad, -shadowPad + shadowDrop};
}

} // namespace CanvaLook

// ----- CanvaPanel -----

CanvaPanel::CanvaPanel(double radius, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
{
    setCursor(Qt::ArrowCursor);
}

CanvaPanel *CanvaPanel::panelOf(const QWidget *control)
{
    for (QWidget *current = control->parentWidget(); current; current = current->parentWidget()) {
        if (auto *panel = qobject_cast<CanvaPanel *>(current))
            return panel;
    }
    return nullptr;
}

bool CanvaPanel::paints(const QWidget *control)
{
    const CanvaPanel *panel = panelOf(control);
    return !panel || !panel->m_cached || panel->m_capturing;
}

void CanvaPanel::changed(QWidget *control)
{
    if (CanvaPanel *panel = panelOf(control))
        panel->invalidate();
    else
        control->update();
}

void CanvaPanel::invalidate()
{
    m_stale = true;
    // The picture is taken as the board paints below the panel.
    if (m_cached && parentWidget() && !isWindow())
        parentWidget()->update(geometry());
    else
        update();
}

void CanvaPanel::prepare()
{
    const qreal ratio = devicePixelRatioF();
    if (!m_cached || size().isEmpty() || (!m_stale && m_picture.size() == size() * ratio))
        return; // a panel not laid out yet has nothing to keep
    // Without the window's background, so the rounded corners stay clear.
    m_picture = QPixmap(size() * ratio);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    m_capturing = true;
    render(&m_picture, QPoint(), QRegion(), QWidget::DrawChildren);
    m_capturing = false;
    m_stale = false;
}

void CanvaPanel::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT darkChanged();
    invalidate();
}

void CanvaPanel::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    if (parentWidget() && !isWindow() && isVisible())
        parentWidget()->update(shadowArea());
}

void CanvaPanel::moveWithShadow(QPoint place)
{
    if (place == pos())
        return;
    QWidget *board = isWindow() ? nullptr : parentWidget();
    const QRect before = shadowArea();
    move(place);
    if (board && isVisible())
        board->update(QRegion(before) + shadowArea());
}

QRect CanvaPanel::shadowArea() const
{
    return geometry().adjusted(-shadowPad, -shadowPad, shadowPad, shadowPad + shadowDrop);
}

const QImage &CanvaPanel::shadow(qreal devicePixelRatio)
{
    const QSizeF wanted = (QSizeF(size()) + QSizeF(24, 24)) * devicePixelRatio;
    if (m_shadow.isNull() || m_shadowDark != m_dark || m_shadow.size() != wanted.toSize()
        || m_shadow.devicePixelRatio() != devicePixelRatio) {
        m_shadow = CanvaLook::cardShadow(size(), m_radius, m_dark, devicePixelRatio);
        m_shadowDark = m_dark;
    }
    return m_shadow;
}

void CanvaPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_capturing) {
        CanvaLook::paintCard(painter, rect(), m_radius, m_dark);
        return;
    }
    painter.setOpacity(m_opacity);
    if (!m_cached || m_picture.isNull())
        CanvaLook::paintCard(painter, rect(), m_radius, m_dark);
    else
        painter.drawPixmap(QPointF(0, 0), m_picture);
}

void CanvaPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    invalidate();
}

void CanvaPanel::wheelEvent(QWheelEvent *event)
{
    // The board below takes it, also when it comes from a control of the
    // panel that left it.
    QWidget *board = isWindow() ? nullptr : parentWidget();
    if (!board) {
        event->ignore();
        return;
    }
    QWheelEvent onBoard(mapToParent(event->position()), event->globalPosition(),
                        event->pixelDelta(), event->angleDelta(), event->buttons(),
                        event->modifiers(), event->phase(), event->inverted(), event->source());
    QCoreApplication::sendEvent(board, &onBoard);
    event->setAccepted(onBoard.isAccepted());
}

// ----- CanvaSymbolButton -----

CanvaSymbolButton::CanvaSymbolButton(const QString &symbol, const QString &help, QSize size,
                                     double symbolSize, CanvaPanel *panel)
    : QAbstractButton(panel)
    , m_panel(panel)
    , m_symbol(symbol)
    , m_size(size)
    , m_symbolSize(symbolSize)
{
    setFixedSize(size);
    setToolTip(help);
    setAccessibleName(help);
    setFocusPolicy(Qt::TabFocus);
}

void CanvaSymbolButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    CanvaPanel::changed(this);
}

void CanvaSymbolButton::setOn(bool on)
{
    // Accessibility reads the state as checked; a click that toggled it
    // is set right here as well.
    setCheckable(true);
    setChecked(on);
    if (on == m_on)
        return;
    m_on = on;
    CanvaPanel::changed(this);
}

void CanvaSymbolButton::setBadge(std::optional<QChar> badge)
{
    m_badge = badge;
    CanvaPanel::changed(this);
}

void CanvaSymbolButton::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    setText(label);
    CanvaPanel::changed(this);
}

void CanvaSymbolButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        CanvaPanel::changed(this);
}

void CanvaSymbolButton::paintEvent(QPaintEvent *)
{
    if (!CanvaPanel::paints(this))
        return;
    const bool dark = m_panel->isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    const QRectF area = rect();
    if (m_on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(CanvaLook::chosenBackground(dark));
        painter.drawRoundedRect(area, 8, 8);
    }
    const QColor ink = m_on ? CanvaLook::chosenInk(dark) : CanvaLook::ink(dark);
    if (!m_label.isEmpty()) {
        QFont font = this->font();
        font.setPixelSize(12);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(area, Qt::AlignCenter, m_label);
    } else {
        CanvaLook::paintSymbol(painter, area, m_symbol, ink, m_symbolSize);
    }
    if (m_badge) {
        QFont font = this->font();
        font.setPixelSize(8);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(CanvaLook::secondary(dark));
        painter.drawText(area.adjusted(2, 2, -2, -2), Qt::AlignRight | Qt::AlignBottom,
                         QString(*m_badge));
    }
}
