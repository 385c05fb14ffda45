/*
 * Paints the board's panels, tiles, symbols, buttons and headings from the current palette, and
 * measures and wraps the text placed on them. Panels, tiles and symbols build a key from what
 * decides their appearance and hand a drawing function to one shared helper, which copies a
 * picture from the application-wide QPixmapCache or falls back to drawing directly. Because that
 * cache is shared, a key has to carry each value its drawing depends on, or one look would turn up
 * in place of another. The button and the heading paint themselves without the cache, and their
 * size hints repeat the arithmetic of their painting, so the two must change together.
 */
#include "board/BoardLooks.h"

#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/StillText.h"
#include "appearance/Typography.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QTextLayout>
#include <QtMath>

namespace BoardLooks {

QColor panelFill(const Palette &palette)
{
    if (!palette.isDark)
        return palette.paper;
    QColor fill = palette.card;
    // Replaces the card colour's own alpha instead of scaling it. The result is translucent (0.55
    // is about 140 of 255), which sends dark panels to the stroked branch of paintPanelInPlace().
    fill.setAlphaF(0.55);
    return fill;
}

QColor outline(const Palette &palette)
{
    QColor line = palette.divider;
    line.setAlphaF(palette.isDark ? 0.45 : 0.95);
    return line;
}

void paintPanelInPlace(QPainter &painter, const QRectF &rect, qreal radius, const Palette &palette,
                       std::optional<QColor> border, qreal borderWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor fill = panelFill(palette);
    // No border given means the shared outline; an invalid or fully transparent colour passed on
    // purpose means no outline at all.
    const QColor line = border.value_or(outline(palette));
    const bool outlined = line.isValid() && line.alpha() > 0 && borderWidth > 0;
    // The outline colour is laid over the whole panel and the fill over all but its rim, so this
    // works only when the fill is opaque. Through a translucent fill the outline colour would tint
    // the entire panel.
    if (outlined && fill.alpha() == 255) {
        // Two fills draw much faster than a stroked outline, and cards come
        // by the hundred.
        painter.setBrush(line);
        painter.drawRoundedRect(rect, radius, radius);
        painter.setBrush(fill);
        // The inner radius shrinks by the border width to keep the rim evenly thick round the
        // corners: radius 10 with a border of 0.5 gives 9.5.
        painter.drawRoundedRect(rect.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth),
                                radius - borderWidth, radius - borderWidth);
    } else {
        painter.setBrush(fill);
        painter.drawRoundedRect(rect, radius, radius);
        if (outlined) {
            // A stroke is centred on its path, so the path moves in by half the width and the
            // stroke's outer edge falls on rect. A border of 0.5 is drawn 0.25 inside.
            const qreal inset = borderWidth / 2;
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(line, borderWidth));
            painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset,
                                    radius - inset);
        }
    }
    painter.restore();
}

Tile tile(const Palette &palette, qreal hover, qreal darkHoverFill)
{
    // Linear blend from the resting to the hovered value. On a dark palette with darkHoverFill
    // 0.8, a hover of 0.5 gives a fill opacity of 0.55 + 0.25 * 0.5 = 0.675.
    const auto between = [hover](qreal rest, qreal hovered) {
        return rest + (hovered - rest) * hover;
    };
    Tile look;
    if (palette.isDark) {
        look.fill = palette.card;
        look.fill.setAlphaF(between(0.55, darkHoverFill));
    } else {
        look.fill = palette.paper;
        // Set for light palettes only; on dark ones the opacity stays at its default of 0 and
        // drawTile() skips the shadow, whatever radius and offset are set below.
        look.shadowOpacity = between(0.045, 0.08);
    }
    look.border = palette.divider;
    look.border.setAlphaF(between(0.5, 0.9));
    look.shadowRadius = between(4, 8);
    look.shadowDown = between(1, 3);
    return look;
}

namespace {

void drawTile(QPainter &painter, const QRectF &box, qreal radius, const Tile &tile)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (tile.shadowOpacity > 0) {
        // Three widening layers whose opacities add up to the shadow's.
        const QRectF under = box.translated(0, tile.shadowDown);
        constexpr int layers = 3;
        // The widest layer comes first and the narrower ones pile up on it, so the shadow is
        // darkest near the tile. With shadowRadius 4 the spreads are 2, 1.33 and 0.67. The upward
        // reach is halved, which lets the shadow hang below the tile.
        for (int i = layers; i >= 1; --i) {
            const qreal spread = tile.shadowRadius * i / (layers * 2.0);
            QColor shade(0, 0, 0);
            shade.setAlphaF(tile.shadowOpacity / layers);
            painter.setBrush(shade);
            painter.drawRoundedRect(under.adjusted(-spread, -spread / 2, spread, spread),
                                    radius + spread, radius + spread);
        }
    }
    painter.setBrush(tile.fill);
    painter.drawRoundedRect(box, radius, radius);
    if (tile.border.isValid() && tile.border.alpha() > 0 && tile.borderWidth > 0) {
        const qreal inset = tile.borderWidth / 2;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(tile.border, tile.borderWidth));
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius - inset,
                                radius - inset);
    }
    painter.restore();
}

// qFuzzyCompare compares relative to the size of its arguments and is useless next to zero, so
// both sides are moved up by 1. A coordinate of 0 then compares 1 with 1.
bool isWhole(qreal value)
{
    return qFuzzyCompare(value + 1, qRound(value) + 1.0);
}

// Lays the picture kept under key (a shape drawn in box, with margin around
// it for what it draws outside), drawing it first when the cache has none.
// A box that does not sit on whole pixels is drawn as it is, so that the
// picture looks the same as the drawing.
void layKept(QPainter &painter, const QRectF &box, const QMarginsF &margin, const QString &key,
             const std::function<void(QPainter &, const QRectF &)> &draw)
{
    const QTransform &transform = painter.deviceTransform();
    const QPointF at = transform.map(box.topLeft());
    // The position is tested in device coordinates, so a translated painter can still use a
    // picture when the sum lands on whole pixels. Anything beyond translation, such as scaling or
    // rotation, draws in place. The whole-size test is also what lets the callers round width and
    // height in their keys without mixing up two sizes.
    if (transform.type() > QTransform::TxTranslate || !isWhole(at.x()) || !isWhole(at.y())
        || !isWhole(box.width()) || !isWhole(box.height())) {
        draw(painter, box);
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A large picture would push the others out of the cache.
    constexpr qreal mostKeptPixels = 512 * 512;
    const QSizeF size = box.marginsAdded(margin).size();
    // The limit is 262144 device pixels, margins included. At ratio 1 a 600 by 400 panel with a
    // margin of 1 takes 602 * 402 = 242004 and is kept; one of 700 by 400 takes 282204 and is
    // drawn each time.
    if (size.width() * size.height() * ratio * ratio > mostKeptPixels) {
        draw(painter, box);
        return;
    }
    // The ratio belongs in the key because the same box needs a different number of pixels on a
    // denser screen.
    const QString keyAtRatio = key + QStringLiteral("@") + QString::number(ratio);
    QPixmap picture;
    if (!QPixmapCache::find(keyAtRatio, &picture)) {
        picture = QPixmap((size * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        // The box moves to the margin's corner, leaving room on the picture for what is drawn
        // outside it; the copy below is shifted back by the same margin. The new painter starts
        // with default settings, so draw must set whatever pen, brush and hints it needs.
        draw(onPicture, QRectF(QPointF(margin.left(), margin.top()), box.size()));
        // Painting has to finish before the pixmap is shared with the cache. If the cache does not
        // take it, the local copy is still drawn below.
        onPicture.end();
        QPixmapCache::insert(keyAtRatio, picture);
    }
    painter.drawPixmap(box.topLeft() - QPointF(margin.left(), margin.top()), picture);
}

} // namespace

// The hidden function is asked at every paint, so the overlay keeps no scroll state and needs a
// repaint when the row scrolls. Both it and look.under are called without a check for being empty,
// so callers must supply them.
FadedEnds::FadedEnds(QWidget *row, std::function<Hidden()> hidden, Look look)
    : QWidget(row)
    , m_hidden(std::move(hidden))
    , m_look(std::move(look))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FadedEnds::paintEvent(QPaintEvent *)
{
    const Hidden hidden = m_hidden();
    if (!hidden.before && !hidden.after)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = PaletteEnvironment::of(this);
    const QColor under = m_look.under(palette);
    // The same colour at zero alpha, so that only the opacity changes along the fade and not the
    // hue.
    QColor clear = under;
    clear.setAlphaF(0);
    const QRectF row = rect();
    const qreal mid = row.center().y();
    const auto fadeBand = [&](const QRectF &band, QPointF from, QPointF to) {
        QLinearGradient gradient(from, to);
        gradient.setColorAt(0, clear);
        // The last stop is at 0.6 and the colour continues flat from there to the edge. With a
        // fade of 32 the chips are covered after 19.2 points, leaving 12.8 of plain colour, enough
        // for the 10 point chevron at its default inset of 1.
        gradient.setColorAt(0.6, under);
        painter.fillRect(band, gradient);
    };
    if (hidden.before) {
        const QRectF band(row.left(), row.top(), m_look.fade, row.height());
        fadeBand(band, band.topRight(), band.topLeft());
        Icons::paint(painter, QRectF(row.left() + m_look.chevronInset, mid - 5, 10, 10),
                     QStringLiteral("chevron.left"), palette.secondary);
    }
    if (hidden.after) {
        const QRectF band(row.right() - m_look.fade, row.top(), m_look.fade, row.height());
        fadeBand(band, band.topLeft(), band.topRight());
        Icons::paint(painter, QRectF(row.right() - 10 - m_look.chevronInset, mid - 5, 10, 10),
                     QStringLiteral("chevron.right"), palette.secondary);
    }
}

void paintTile(QPainter &painter, const QRectF &box, qreal radius, const Tile &tile)
{
    // Cards of one size share one picture of their tile, drawn once.
    const int margin = qCeil(tile.shadowRadius / 2 + tile.shadowDown) + 1;
    // Lists everything drawTile() reads, so a field added to Tile and painted there has to be
    // added here too. Each step of a hover animation has its own values and thus its own picture.
    const QString key = QStringLiteral("board.tile:%1x%2:%3:%4:%5:%6:%7:%8:%9")
                                .arg(qRound(box.width()))
                                .arg(qRound(box.height()))
                                .arg(radius)
                                .arg(quint64(tile.fill.rgba64()))
                                .arg(tile.border.isValid() ? quint64(tile.border.rgba64()) : 0)
                                .arg(tile.borderWidth)
                                .arg(tile.shadowOpacity)
                                .arg(tile.shadowRadius)
                                .arg(tile.shadowDown);
    layKept(painter, box, QMarginsF(margin, margin, margin, margin), key,
            [&](QPainter &on, const QRectF &at) { drawTile(on, at, radius, tile); });
}

void paintPanel(QPainter &painter, const QRectF &rect, qreal radius, const Palette &palette,
                std::optional<QColor> border, qreal borderWidth)
{
    // Qt hands the antialiased fills of a panel's height to its thread pool
    // on every paint; the copy of a kept picture is a plain one.
    const QColor line = border.value_or(outline(palette));
    // Lengths in 64ths of a pixel: whole numbers are written much faster.
    const QString key = QStringLiteral("board.panel:%1x%2:%3:%4:%5:%6")
                                .arg(qRound(rect.width()))
                                .arg(qRound(rect.height()))
                                .arg(qRound(radius * 64))
                                .arg(quint64(panelFill(palette).rgba64()))
                                .arg(line.isValid() ? quint64(line.rgba64()) : 0)
                                .arg(qRound(borderWidth * 64));
    // A thin outline is drawn as a hairline, which may reach the pixels
    // just outside the panel.
    layKept(painter, rect, QMarginsF(1, 1, 1, 1), key, [&](QPainter &on, const QRectF &at) {
        paintPanelInPlace(on, at, radius, palette, border, borderWidth);
    });
}

void paintSymbol(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &color)
{
    const QString key = QStringLiteral("board.symbol:%1:%2x%3:%4")
                                .arg(symbol)
                                .arg(qRound(rect.width()))
                                .arg(qRound(rect.height()))
                                .arg(quint64(color.rgba64()));
    // There is no margin here, so whatever a symbol draws outside rect is cut off in the kept
    // picture.
    layKept(painter, rect, QMarginsF(), key,
            [&](QPainter &on, const QRectF &at) { Icons::paint(on, at, symbol, color); });
}

void popUpMenu(QMenu *menu, QWidget *owner, const QPoint &globalPos, std::function<void()> left)
{
    // With owner as the context object the connection goes when the owner is destroyed, so left()
    // cannot run on a dead widget. The connection also lasts as long as the menu: popping the same
    // menu up again through here would add a second one. Nothing here deletes the menu.
    QObject::connect(menu, &QMenu::aboutToHide, owner, [owner, left = std::move(left)] {
        if (!owner->rect().contains(owner->mapFromGlobal(QCursor::pos())))
            left();
    });
    menu->popup(globalPos);
}

namespace {

// The first lines of the text at the width, each as its text range.
QList<std::pair<int, int>> wrappedLines(const QString &text, const QFont &font, qreal width,
                                        int maxLines)
{
    QList<std::pair<int, int>> lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides where the line breaks, so it must be set before the range is read and
        // before the next line is created.
        line.setLineWidth(width);
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    return lines;
}

} // namespace

int lineCount(const QString &text, const QFont &font, qreal width, int maxLines)
{
    // Empty text still counts as one line, and the result below is never less than 1, so a height
    // computed from it always has room for a line.
    if (text.isEmpty())
        return 1;
    // One line when it fits: the common case, without a layout.
    if (QFontMetricsF(font).horizontalAdvance(text) <= width)
        return 1;
    return std::max<int>(1, wrappedLines(text, font, width, maxLines).size());
}

QStringList wrappedText(const QString &text, const QFont &font, qreal width, int maxLines)
{
    const QFontMetricsF metrics(font);
    const QList<std::pair<int, int>> lines = wrappedLines(text, font, width, maxLines);
    QStringList shown;
    for (int i = 0; i < lines.size(); ++i) {
        const bool last = i == lines.size() - 1;
        const int start = lines[i].first;
        // The last line takes all the remaining text, not just its own range, so that elidedText()
        // sees the overflow and adds the ellipsis. With ranges 0 to 9 and 10 to 18 and a limit of
        // two lines, the second is everything from 10 on; if that fits, it stays whole.
        QString line = last ? text.mid(start) : text.mid(start, lines[i].second);
        line = line.trimmed();
        if (last)
            line = metrics.elidedText(line, Qt::ElideRight, width);
        shown.append(line);
    }
    return shown;
}

// Only the width of box limits the text. Lines run down from its top by the font's line spacing
// and may pass its bottom, so the caller picks maxLines to suit the height.
void paintWrapped(QPainter &painter, const QRectF &box, const QString &text, const QFont &font,
                  int maxLines)
{
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    qreal y = box.top();
    for (const QString &line : wrappedText(text, font, box.width(), maxLines)) {
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}

QFont font(qreal pointSize, int weight)
{
    QFont font;
    Typography::setSize(font, pointSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace BoardLooks

BoardButton::BoardButton(const QString &symbol, const QString &title, Styler styler,
                         QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_styler(std::move(styler))
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    // Focus comes by the Tab key alone; a click leaves the keyboard focus where it was, for
    // example in a text field.
    setFocusPolicy(Qt::TabFocus);
    KeyFocus::marksItself(this);
    // A button with a symbol alone is named by whoever places it, for what it does.
    setAccessibleName(title);
}

void BoardButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void BoardButton::setTitle(const QString &title)
{
    if (title == text())
        return;
    setText(title);
    // The accessible name follows the title, so a name set from outside is replaced whenever the
    // title really changes.
    setAccessibleName(title);
    updateGeometry();
}

void BoardButton::setStyler(Styler styler)
{
    m_styler = std::move(styler);
    // A styler can add or drop a badge, which changes the width in sizeHint(), so the layout must
    // be told as well as the painting.
    updateGeometry();
    update();
}

void BoardButton::setMetrics(qreal height, qreal padding, qreal symbolSize, qreal titleSize,
                             int titleWeight)
{
    m_height = height;
    m_padding = padding;
    m_symbolSize = symbolSize;
    m_titleSize = titleSize;
    m_titleWeight = titleWeight;
    updateGeometry();
}

// Asks the styler afresh on each call, for both measuring and painting, so nothing has to be reset
// when the palette changes. Without a styler the default look has no fill, border or badge.
BoardButton::Look BoardButton::look() const
{
    return m_styler ? m_styler(PaletteEnvironment::of(this)) : Look{};
}

// Padding on both sides plus the parts present, with gaps of 5 between them. With the default
// metrics a lone symbol gives 22 + 17.5 = 39.5, so 40 by 36; a title 40 wide makes it 22 + 17.5 +
// 5 + 40 = 84.5, so 85.
QSize BoardButton::sizeHint() const
{
    const QFontMetricsF metrics(BoardLooks::font(m_titleSize, m_titleWeight));
    qreal width = 2 * m_padding;
    if (!m_symbol.isEmpty())
        width += m_symbolSize * 1.25;
    if (!text().isEmpty())
        width += (m_symbol.isEmpty() ? 0 : 5) + metrics.horizontalAdvance(text());
    const Look current = look();
    if (!current.badge.isEmpty()) {
        const QFontMetricsF badge(BoardLooks::font(11, QFont::Bold));
        width += 5 + badge.horizontalAdvance(current.badge) + 10;
    }
    return QSize(qCeil(width), qCeil(m_height));
}

void BoardButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look current = look();
    QRectF box = QRectF(rect());
    if (current.fill.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(current.fill);
        painter.drawRoundedRect(box, current.radius, current.radius);
    }
    if (current.border.isValid() && current.borderWidth > 0) {
        const qreal inset = current.borderWidth / 2;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(current.border, current.borderWidth));
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), current.radius - inset,
                                current.radius - inset);
    }
    if (KeyFocus::shows(this))
        KeyFocus::paint(painter, box, current.radius, PaletteEnvironment::of(this), current.fill);
    // Set after the fill, border and focus mark are painted, so a disabled button fades only its
    // symbol, title and badge.
    if (!isEnabled())
        painter.setOpacity(0.4);
    const QSize hint = sizeHint();
    // Centres the content as a block when the layout makes the button wider than its hint: at
    // width 100 with a hint of 40 the content starts at 30 + 11 = 41.
    qreal x = (width() - hint.width()) / 2.0 + m_padding;
    const qreal mid = height() / 2.0;
    if (!m_symbol.isEmpty()) {
        const qreal side = m_symbolSize * 1.25;
        Icons::paint(painter, QRectF(x, mid - side / 2, side, side), m_symbol, current.ink);
        x += side + 5;
    }
    if (!text().isEmpty()) {
        const QFont titleFont = BoardLooks::font(m_titleSize, m_titleWeight);
        painter.setFont(titleFont);
        painter.setPen(current.ink);
        const qreal advance = StillText::width(titleFont, text());
        StillText::paint(painter, QRectF(x, 0, advance + 1, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
        x += advance + 5;
    }
    if (!current.badge.isEmpty()) {
        const QFont badgeFont = BoardLooks::font(11, QFont::Bold);
        const qreal advance = StillText::width(badgeFont, current.badge) + 10;
        // The capsule is 16 high with corners of 8, so the minimum width of 16 turns a very short
        // badge into a circle instead of a squeezed oval.
        const QRectF capsule(x, mid - 8, std::max<qreal>(advance, 16), 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(current.badgeFill);
        painter.drawRoundedRect(capsule, 8, 8);
        painter.setFont(badgeFont);
        painter.setPen(current.badgeInk);
        StillText::paint(painter, capsule, Qt::AlignCenter, current.badge);
    }
}

BoardHeading::BoardHeading(const QString &title, const QString &symbol, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_symbol(symbol)
{
    setAccessibleName(title);
    // The height stays at the hint while the width may follow the layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize BoardHeading::sizeHint() const
{
    QFont font = BoardLooks::font(12, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    const QFontMetricsF metrics(font);
    // The 20 is the 14 point symbol and a gap of 6, the same offset at which paintEvent() starts
    // the title. The capitals and the letter spacing are measured because they are drawn; the
    // title itself keeps its case for title() and the accessible name.
    return QSize(qCeil(20 + metrics.horizontalAdvance(m_title.toUpper())),
                 qCeil(metrics.height() + 2));
}

void BoardHeading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = PaletteEnvironment::of(this);
    Icons::paint(painter, QRectF(0, (height() - 14) / 2.0, 14, 14), m_symbol, palette.secondary);
    QFont font = BoardLooks::font(12, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    painter.setFont(font);
    painter.setPen(palette.secondary);
    painter.drawText(QRectF(20, 0, width() - 20, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     m_title.toUpper());
}
