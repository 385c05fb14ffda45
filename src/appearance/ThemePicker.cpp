/*
 * Draws a row of theme cards, each with a small picture of a window in its theme, and writes the
 * chosen theme to the settings. A click does not mark its card: the picker stores the id, and the
 * settings' change signal brings it back to mark the matching card, so a change made elsewhere
 * shows here in the same way. Each card keeps a mark level from 0 to 1 that its colours and border
 * are drawn from, and eases it when the change comes inside an animation transaction.
 */
#include "appearance/ThemePicker.h"

#include "appearance/AccessibleRoles.h"
#include "appearance/Contrast.h"
#include "appearance/Icons.h"
#include "appearance/Typography.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// Mixes channel by channel, opacity included: t of 0 gives from, 1 gives to.
QColor blend(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

void bar(QPainter &painter, qreal x, qreal y, qreal length, qreal thickness, const QColor &color)
{
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(x, y, length, thickness), thickness / 2, thickness / 2);
    painter.fillPath(capsule, color);
}

// The size hints, the room for the name and the painting all work from these, so a change here
// keeps measure and drawing in step.
constexpr qreal previewHeight = 46;
constexpr qreal cardPadding = 8;
constexpr qreal cardSpacing = 7;
constexpr qreal symbolSize = 11;
constexpr qreal symbolGap = 4;

} // namespace

ThemePreview::ThemePreview(const Palette &palette, std::optional<Palette> second, QWidget *parent)
    : QWidget(parent)
    , m_palette(palette)
    , m_second(std::move(second))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(previewHeight));
}

// Widths are shares of the area while heights are fixed numbers, so the rows suit a height near
// previewHeight and do not shrink with a lower area.
void ThemePreview::paintMiniature(QPainter &painter, const QRectF &area, const Palette &p)
{
    const qreal w = area.width();
    const qreal h = area.height();
    const QRectF strip(area.left(), area.top(), 0.3 * w, h);
    painter.fillRect(strip, p.sidebar);
    qreal y = strip.top() + 5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(p.accent);
    painter.drawEllipse(QRectF(strip.left() + 5, y, 5, 5));
    y += 5 + 3;
    bar(painter, strip.left() + 5, y, 0.18 * w, 2.5, Contrast::faded(p.text, 0.75));
    for (int i = 0; i < 2; ++i) {
        y += 2.5 + 3;
        bar(painter, strip.left() + 5, y, 0.18 * w, 2.5, Contrast::faded(p.secondary, 0.5));
    }

    const QRectF page(strip.right(), area.top(), w - strip.width(), h);
    painter.fillRect(page, p.background);
    const QRectF panel = page.adjusted(4, 4, -4, -4);
    painter.fillRect(panel, p.paper);
    const qreal left = panel.left() + 6;
    qreal top = panel.top() + 6;
    bar(painter, left, top, 0.28 * w, 3.5, p.text);
    top += 3.5 + 3;
    bar(painter, left, top, 0.45 * w, 2.2, Contrast::faded(p.secondary, 0.6));
    top += 2.2 + 3;
    bar(painter, left, top, 0.38 * w, 2.2, Contrast::faded(p.secondary, 0.6));
    // The accent bar sits 6 above the panel's lower edge, but never closer than 3 to the line
    // above it. At a height of 46 the panel ends at 42 and the last line starts at 21.7, so the
    // larger of 26.9 and 31 puts the bar at 31.
    const qreal accentTop = std::max(top + 2.2 + 3, panel.bottom() - 6 - 5);
    bar(painter, left, accentTop, 0.16 * w, 5, p.accent);
}

// Shared by the preview widget and the cards. With a second palette the picture is drawn twice in
// the same place, and the second shows only below the diagonal from the top right to the bottom
// left corner.
void ThemePreview::paint(QPainter &painter, const QRectF &area, const Palette &palette,
                         const std::optional<Palette> &second)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(area, 8, 8);
    painter.setClipPath(rounded);
    paintMiniature(painter, area, palette);
    if (second) {
        QPainterPath lower;
        lower.moveTo(area.topRight());
        lower.lineTo(area.bottomRight());
        lower.lineTo(area.bottomLeft());
        lower.closeSubpath();
        // Intersecting keeps the rounded corners; replacing the clip would let the second picture
        // fill the square corner at the bottom right.
        painter.setClipPath(lower, Qt::IntersectClip);
        paintMiniature(painter, area, *second);
    }
    // Drops the clip before the outline is drawn, which would otherwise be cut by the triangle.
    painter.restore();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.12), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel in, so that the pen of width 1 falls wholly inside the area; the radius shrinks
    // from 8 to 7.5 to match.
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    painter.restore();
}

void ThemePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_palette, m_second);
}

ThemeCard::ThemeCard(const Option &option, QWidget *parent)
    : QAbstractButton(parent)
    , m_option(option)
    , m_animation(new QVariantAnimation(this))
{
    setText(option.name);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Readers hear the cards as a choice of one, the marked card checked;
    // only the picker marks a card.
    setCheckable(true);
    AccessibleRoles::set(this, QAccessible::RadioButton);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_markLevel = value.toReal();
        update();
    });
}

// A checkable button would toggle itself on a click. Left empty, the click only emits clicked, and
// the checked state changes through setMarked() alone.
void ThemeCard::nextCheckState() { }

void ThemeCard::setMarked(bool marked, const std::optional<Motion> &motion)
{
    setChecked(marked);
    // A repeated mark has nothing to do once the level has settled. While the animation still runs
    // it goes on, so that a call without motion can end it at once.
    if (marked == m_marked && m_animation->state() != QAbstractAnimation::Running)
        return;
    m_marked = marked;
    const qreal target = marked ? 1 : 0;
    // Stopped first, or a running animation would overwrite the level set below.
    m_animation->stop();
    if (!motion) {
        m_markLevel = target;
        update();
        return;
    }
    Animation::apply(*m_animation, *motion);
    // Starts from the level shown now, not from 0 or 1: a card unmarked at 0.4 goes from 0.4 back
    // to 0 without a jump.
    m_animation->setStartValue(m_markLevel);
    m_animation->setEndValue(target);
    m_animation->start();
}

// Tries sizes from 12 down to 9 in steps of 0.25 and takes the first that fits; a name too wide
// even at 9 is cut with an ellipsis. The weight follows m_marked, so the same name may come out
// smaller on the marked card. The width returned is that of the text as drawn, which the painting
// needs to centre the row.
ThemeCard::FittedName ThemeCard::fittedName(qreal available) const
{
    constexpr qreal size = 12;
    constexpr qreal step = 0.25;
    QFont font = Typography::system(size, m_marked ? QFont::DemiBold : QFont::Normal);
    // Font sizes round when the text is laid out, so the size that fits is
    // found by measuring rather than by the ratio of the widths.
    for (qreal scaled = size; scaled >= 0.75 * size - 1e-9; scaled -= step) {
        Typography::setSize(font, scaled);
        const qreal width = QFontMetricsF(font, this).horizontalAdvance(m_option.name);
        if (width <= available)
            return {font, m_option.name, width};
    }
    Typography::setSize(font, 0.75 * size);
    const QFontMetricsF metrics(font, this);
    const QString elided = metrics.elidedText(m_option.name, Qt::ElideRight, available);
    return {font, elided, metrics.horizontalAdvance(elided)};
}

// What the padding, the icon and its gap leave: a card 106 wide has 106 - 16 - 11 - 4 = 75 for the
// name.
qreal ThemeCard::nameRoom() const
{
    return width() - 2 * cardPadding - symbolSize - symbolGap;
}

QSize ThemeCard::sizeHint() const
{
    // Measured in the weight of a marked card, so that marking a card does not change its hint.
    const QFontMetricsF metrics(Typography::system(12, QFont::DemiBold), this);
    const qreal row = std::max<qreal>(metrics.height(), symbolSize);
    const qreal width = symbolSize + symbolGap + metrics.horizontalAdvance(m_option.name);
    return {qCeil(std::max<qreal>(width, 90) + 2 * cardPadding),
            qCeil(previewHeight + cardSpacing + row + 2 * cardPadding)};
}

QSize ThemeCard::minimumSizeHint() const
{
    // Narrower than the hint, down to 76, which leaves 45 for the name; fittedName() then shrinks
    // or cuts it.
    return {qCeil(60 + 2 * cardPadding), sizeHint().height()};
}

void ThemeCard::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF bounds = QRectF(rect());

    QPainterPath card;
    card.addRoundedRect(bounds, 12, 12);
    painter.fillPath(card, palette.paper);

    const QRectF content = bounds.adjusted(cardPadding, cardPadding, -cardPadding, -cardPadding);
    const QRectF preview(content.left(), content.top(), content.width(), previewHeight);
    // The previews use the fixed light and dark palettes, so they look the same whatever theme the
    // card itself is drawn in. Any other id gets the split picture of both.
    if (m_option.id == u"light")
        ThemePreview::paint(painter, preview, Palette::qLight(), std::nullopt);
    else if (m_option.id == u"dark")
        ThemePreview::paint(painter, preview, Palette::qDark(), std::nullopt);
    else
        ThemePreview::paint(painter, preview, Palette::qLight(), Palette::qDark());

    // The icon and the name, centred.
    const QColor ink = blend(palette.text, palette.accent, m_markLevel);
    const FittedName name = fittedName(nameRoom());
    const QFontMetricsF metrics(name.font, this);
    const qreal rowTop = preview.bottom() + cardSpacing;
    const qreal rowHeight = std::max<qreal>(metrics.height(), symbolSize);
    const qreal left = content.center().x() - (symbolSize + symbolGap + name.width) / 2;
    Icons::paint(painter,
                 QRectF(left, rowTop + (rowHeight - symbolSize) / 2, symbolSize, symbolSize),
                 m_option.icon, ink);
    painter.setPen(ink);
    painter.setFont(name.font);
    // The extra 1 in width is slack, so that rounding in the text layout does not clip the last
    // letter.
    painter.drawText(QRectF(left + symbolSize + symbolGap, rowTop, name.width + 1, rowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, name.text);

    // The border grows from 1 to 2 with the mark. It is inset by half its width and its radius
    // reduced by as much, so the stroke stays inside the card and its outer edge keeps the radius
    // of 12.
    const qreal border = 1 + m_markLevel;
    const QColor line = blend(palette.divider, palette.accent, m_markLevel);
    const QRectF inside = bounds.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(line, border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inside, 12 - border / 2, 12 - border / 2);
}

ThemePicker::ThemePicker(Settings &settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (const ThemeCard::Option &option : options()) {
        auto *card = new ThemeCard(option, this);
        row->addWidget(card, 1, Qt::AlignVCenter);
        m_cards.append(card);
        // The id is captured by value, because the list being looped over is gone once the
        // constructor ends.
        connect(card, &QAbstractButton::clicked, this, [this, id = option.id] { choose(id); });
    }
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == Themed::themeKey)
            refresh();
    });
    // Comes after the loop, since it marks the cards in m_cards; the signal above reports later
    // changes only.
    refresh();
}

void ThemePicker::choose(const QString &themeID)
{
    // The marked card and every window that reads the setting ease over to
    // the choice together.
    const Animation::Transaction change({QEasingCurve(QEasingCurve::InOutQuad), 250, false});
    // Themed and refresh() look up the current transaction when valueChanged reaches them, so the
    // setting has to be written while change is still alive.
    m_settings.setString(Themed::themeKey, themeID);
}

// The ids are what gets stored, so each must be one that Palette::resolve() and current()
// understand. The names are translated when the list is built.
QList<ThemeCard::Option> ThemePicker::options()
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("ThemePicker", text);
    };
    return {{QStringLiteral("auto"), tr("Automatico"), QStringLiteral("circle.lefthalf.filled")},
            {QStringLiteral("light"), tr("Chiaro"), QStringLiteral("sun.max")},
            {QStringLiteral("dark"), tr("Scuro"), QStringLiteral("moon")}};
}

// Reduces any stored theme id to one of the three cards: "sumi" gives "dark", while "washi" or an
// unknown id gives "light". The scheme passed to resolve() has no effect here, as it matters only
// for "auto", which has already returned.
QString ThemePicker::current(const Settings &settings)
{
    const QString id = settings.stringValue(Themed::themeKey, Themed::defaultTheme);
    if (id == u"auto" || id == u"light" || id == u"dark")
        return id;
    return Palette::resolve(id, ColorScheme::Light).isDark ? QStringLiteral("dark")
                                                           : QStringLiteral("light");
}

void ThemePicker::refresh()
{
    const QString marked = current(m_settings);
    // Read once for all cards, so the old mark fades out with the same motion as the new one fades
    // in; with no transaction both change at once.
    const std::optional<Motion> motion = Animation::Transaction::current();
    for (ThemeCard *card : std::as_const(m_cards))
        card->setMarked(card->themeID() == marked, motion);
}
