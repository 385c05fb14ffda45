/*
 * Paints the header, metric tiles, titled panels and empty-list line of the dashboard by hand,
 * along with the card, bar and font helpers they share. The setters store text, mirror it into the
 * accessible name or description and schedule a repaint; the paint events then derive the palette,
 * fonts and positions afresh. No measurement is cached, so size hints and painting agree only
 * because both go through the same font functions and spacing constants. A change to the vertical
 * stack of a paint event therefore has to be made in the matching size function too.
 */
#include "dashboard/DashboardCards.h"

#include "appearance/Icons.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace DashboardStyle {

QFont font(qreal size, QFont::Weight weight, qreal letterSpacing)
{
    QFont result = Typography::system(size, weight);
    // Zero leaves the spacing of the typography font untouched instead of overwriting it with an
    // absolute value.
    if (letterSpacing != 0)
        result.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return result;
}

QFont mono(qreal size, QFont::Weight weight, qreal letterSpacing)
{
    QFont result = Typography::cozy(size, weight, FontStyle::Mono);
    if (letterSpacing != 0)
        result.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return result;
}

void paintCard(QPainter &painter, const QRectF &rect, const Palette &palette)
{
    constexpr qreal radius = 12;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.paper);
    painter.drawRoundedRect(rect, radius, radius);
    // A pen is centred on its path, so a one point border needs the path half a point inside the
    // edge to stay within the rectangle. The radius shrinks by the same half, 12 to 11.5, which
    // keeps the corners of border and fill concentric.
    painter.setPen(QPen(palette.divider, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    painter.restore();
}

void paintBar(QPainter &painter, const QRectF &track, qreal fillWidth, const QColor &fill,
              const Palette &palette)
{
    const qreal radius = track.height() / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.card);
    painter.drawRoundedRect(track, radius, radius);
    // A zero or negative fill leaves the bare track, and a fill wider than the track is cut to it
    // below.
    if (fillWidth > 0) {
        painter.setBrush(fill);
        const QRectF bar(track.topLeft(),
                         QSizeF(std::min(fillWidth, track.width()), track.height()));
        // The horizontal radius shrinks with a very short fill so the two ends never overlap: on a
        // track 10 high, a fill 4 wide gets radii of 2 by 5.
        painter.drawRoundedRect(bar, std::min(radius, bar.width() / 2), radius);
    }
    painter.restore();
}

qreal lineHeight(const QFont &font)
{
    // This is ascent plus descent, rounded up, without the leading between lines. Wrapped text is
    // measured with lineSpacing() instead.
    return std::ceil(QFontMetricsF(font).height());
}

SharedLine shareLine(qreal leadingWanted, qreal trailingWanted, qreal available)
{
    // A row narrower than its margins can pass a negative width, which counts as no room at all.
    available = std::max<qreal>(0, available);
    if (leadingWanted + trailingWanted <= available)
        return {leadingWanted, trailingWanted};
    // From here on the two texts do not fit, and the shares returned add up to exactly the
    // available width. With 100 available, wishes of 80 and 30 give 70 and 30, wishes of 30 and 90
    // give 30 and 70, and wishes of 70 and 60 give 50 each.
    const qreal half = available / 2;
    if (trailingWanted <= half)
        return {available - trailingWanted, trailingWanted};
    if (leadingWanted <= half)
        return {leadingWanted, available - leadingWanted};
    return {half, half};
}

} // namespace DashboardStyle

using namespace DashboardStyle;

// ----- Header -----

namespace {

QFont titleFont()
{
    return font(26, QFont::Bold);
}

QFont statusFont()
{
    return mono(10.5, QFont::DemiBold, 0.8);
}

constexpr qreal headerSpacing = 3;
constexpr qreal dotSize = 6;
constexpr qreal dotGap = 6;

} // namespace

DashboardHeader::DashboardHeader(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(tr("Dashboard"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString DashboardHeader::statusText(const QTime &time, const QLocale &locale)
{
    return tr("DATI LOCALI · AGGIORNATI %1").arg(locale.toString(time, QLocale::ShortFormat));
}

void DashboardHeader::setStatus(const QString &status)
{
    // The height of the header comes from its fonts and not from this text, so a repaint is enough
    // and the layout is left alone.
    m_status = status;
    setAccessibleDescription(status);
    update();
}

QSize DashboardHeader::sizeHint() const
{
    // The same stack that paintEvent draws: title line, gap, status line. The width of 320 is only
    // a preference, as the minimum width is zero.
    const qreal height = lineHeight(titleFont()) + headerSpacing + lineHeight(statusFont());
    return QSize(320, int(std::ceil(height)));
}

QSize DashboardHeader::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void DashboardHeader::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal titleHeight = lineHeight(titleFont());
    painter.setFont(titleFont());
    painter.setPen(palette.text);
    painter.drawText(QRectF(0, 0, width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     tr("Dashboard"));

    const QRectF statusRow(0, titleHeight + headerSpacing, width(), lineHeight(statusFont()));
    // This constructor ignores alpha and gives an opaque colour, so the opacity is set separately.
    // The green is fixed and does not follow the palette.
    QColor green(0x34C759);
    green.setAlphaF(0.85f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(green);
    painter.drawEllipse(QRectF(0, statusRow.center().y() - dotSize / 2, dotSize, dotSize));
    painter.setFont(statusFont());
    painter.setPen(palette.secondary);
    // The text starts 12 points in, after the dot of 6 and the gap of 6.
    painter.drawText(statusRow.adjusted(dotSize + dotGap, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, m_status);
}

// ----- Metric tile -----

namespace {

QFont tileTitleFont()
{
    return mono(10, QFont::DemiBold, 1);
}

QFont tileDetailFont()
{
    return font(10.5);
}

QFont valueFont(qreal size)
{
    return mono(size, QFont::DemiBold);
}

// Used both between the rows of a tile and between its icon and title.
constexpr qreal tileSpacing = 6;
constexpr qreal tileIconSize = 10.5;
constexpr int tileDetailLines = 3; // a longer detail is cut after the third line

// The detail's lines at a width: one when it fits, else as many as wrapping
// at word boundaries takes, up to the most a tile shows.
int detailLineCount(const QString &detail, qreal width)
{
    const QFontMetricsF metrics(tileDetailFont());
    // A width of zero or less leaves nothing to wrap in and counts as one line, so the height
    // stays sensible before the tile has been laid out.
    if (metrics.horizontalAdvance(detail) <= width || width <= 0)
        return 1;
    // The rectangle is practically endless in height, so only the width decides where lines break.
    const QRectF wrapped = metrics.boundingRect(QRectF(0, 0, width, 1e6),
                                                Qt::AlignLeft | Qt::TextWordWrap, detail);
    // Rounding up makes good a measured height that falls short of a whole number of line
    // spacings. Taking off 0.01 first absorbs floating point noise: a ratio of 2.004 stays at 2
    // lines instead of becoming 3.
    const int lines = int(std::ceil(wrapped.height() / metrics.lineSpacing() - 0.01));
    return std::clamp(lines, 1, tileDetailLines);
}

} // namespace

MetricTile::MetricTile(const QString &title, const QString &icon, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_icon(icon)
{
    setAccessibleName(title);
    // The height is not negotiable for a layout, but it follows from the width, because a narrower
    // tile may wrap its detail.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MetricTile::setValue(const QString &value, const QString &detail)
{
    if (value == m_value && detail == m_detail)
        return;
    // Has to be compared before m_detail is overwritten. Only the detail can change the height of
    // the tile; a new value needs no more than a repaint, since its row keeps a constant height.
    const bool sameDetail = detail == m_detail;
    m_value = value;
    m_detail = detail;
    setAccessibleDescription(value + QStringLiteral(", ") + detail);
    if (!sameDetail)
        updateGeometry(); // a longer detail may take another line
    update();
}

qreal MetricTile::fittedValueSize(const QString &value, qreal width)
{
    const qreal natural = QFontMetricsF(valueFont(valueSize)).horizontalAdvance(value);
    // The second test covers an empty value, which has no width and would otherwise divide by zero
    // below.
    if (natural <= width || natural <= 0)
        return valueSize;
    // The first guess assumes that width grows in proportion to size. A value 200 wide at size 24
    // in a width of 150 gives a scale of 0.75 and size 18; one 400 wide stops at the smallest
    // scale, 0.6, which is size 14.4.
    const qreal scale = std::max(smallestValueScale, width / natural);
    // Font sizes are not exactly linear; step down until the text fits.
    qreal size = valueSize * scale;
    // Each step takes off half a point but lands on the smallest size instead of passing it, so
    // the loop ends. A value still too wide at that size is returned as it is, and paintEvent
    // elides it.
    while (size > valueSize * smallestValueScale
           && QFontMetricsF(valueFont(size)).horizontalAdvance(value) > width)
        size = std::max(valueSize * smallestValueScale, size - 0.5);
    return size;
}

QSize MetricTile::sizeHint() const
{
    const int width = 150;
    return QSize(width, heightForWidth(width));
}

bool MetricTile::hasHeightForWidth() const
{
    return true;
}

int MetricTile::heightForWidth(int width) const
{
    // The width left for the detail is computed as in paintEvent, so the lines reserved here are
    // the lines drawn there.
    const int lines = detailLineCount(m_detail, width - 2 * padding);
    // The value row is counted at the full value size even when the value is drawn smaller, so
    // tiles of equal width differ in height only through their detail lines.
    const qreal height = 2 * padding + lineHeight(tileTitleFont()) + tileSpacing
                         + lineHeight(valueFont(valueSize)) + tileSpacing
                         + lines * QFontMetricsF(tileDetailFont()).lineSpacing();
    return int(std::ceil(height));
}

QSize MetricTile::minimumSizeHint() const
{
    // The width can shrink to the two paddings alone, while the height is the one for the
    // preferred width, not for that minimum.
    return QSize(int(2 * padding), sizeHint().height());
}

void MetricTile::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCard(painter, QRectF(rect()), palette);
    const QRectF inner = QRectF(rect()).adjusted(padding, padding, -padding, -padding);

    // The top of the current row; it moves down by the height of each row plus the spacing.
    qreal y = inner.top();
    const qreal titleHeight = lineHeight(tileTitleFont());
    Icons::paint(
            painter,
            QRectF(inner.left(), y + (titleHeight - tileIconSize) / 2, tileIconSize, tileIconSize),
            m_icon, palette.accent);
    painter.setFont(tileTitleFont());
    painter.setPen(palette.secondary);
    const QRectF titleRect(inner.left() + tileIconSize + tileSpacing, y,
                           inner.width() - tileIconSize - tileSpacing, titleHeight);
    painter.drawText(
            titleRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(tileTitleFont()).elidedText(m_title, Qt::ElideRight, titleRect.width()));
    y += titleHeight + tileSpacing;

    const qreal valueHeight = lineHeight(valueFont(valueSize));
    // The shrunk value is centred in a row of full height, so the detail below does not move when
    // the value changes size.
    const QFont fitted = valueFont(fittedValueSize(m_value, inner.width()));
    painter.setFont(fitted);
    painter.setPen(palette.text);
    painter.drawText(QRectF(inner.left(), y, inner.width(), valueHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(fitted).elidedText(m_value, Qt::ElideRight, inner.width()));
    y += valueHeight + tileSpacing;

    painter.setFont(tileDetailFont());
    painter.setPen(palette.secondary);
    const QFontMetricsF detailMetrics(tileDetailFont());
    // Must use the same count as heightForWidth. With several lines the text rectangle is exactly
    // that many line spacings high, and drawText clips to it, which is what cuts the text after
    // the third line.
    const int lines = detailLineCount(m_detail, inner.width());
    if (lines == 1) {
        painter.drawText(QRectF(inner.left(), y, inner.width(), lineHeight(tileDetailFont())),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         detailMetrics.elidedText(m_detail, Qt::ElideRight, inner.width()));
    } else {
        // Too long for one line at this width: wrapped, never cut mid-figure.
        painter.drawText(
                QRectF(inner.left(), y, inner.width(), lines * detailMetrics.lineSpacing()),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_detail);
    }
}

// ----- Panel -----

namespace {

QFont panelTitleFont()
{
    return mono(10, QFont::DemiBold, 1);
}

QFont panelTrailingFont()
{
    return mono(10);
}

qreal panelTitleHeight()
{
    // The row has to hold both fonts; the constructor reserves this height and paintEvent draws in
    // it.
    return std::max(lineHeight(panelTitleFont()), lineHeight(panelTrailingFont()));
}

} // namespace

DashboardPanel::DashboardPanel(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_content(content)
{
    auto *layout = new QVBoxLayout(this);
    const int inset = int(padding);
    // The title row is painted and is no child widget, so the top margin keeps the content clear
    // of it: padding, row height and spacing, rounded up.
    layout->setContentsMargins(inset, int(std::ceil(padding + panelTitleHeight() + spacing)), inset,
                               inset);
    // Adding the content to the layout makes it a child of the panel, which then deletes it.
    // m_content is only a plain pointer to it.
    layout->addWidget(content);
    updateAccessibleName();
}

void DashboardPanel::setTrailing(const std::optional<QString> &trailing)
{
    if (trailing == m_trailing)
        return;
    // No value removes the note. The note shares the fixed title row, so it never affects the
    // layout.
    m_trailing = trailing;
    updateAccessibleName();
    update();
}

void DashboardPanel::updateAccessibleName()
{
    // The note is painted and not a widget of its own, so assistive tools learn of it only through
    // this name.
    setAccessibleName(m_trailing ? m_title + QStringLiteral(", ") + *m_trailing : m_title);
}

void DashboardPanel::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCard(painter, QRectF(rect()), palette);
    const QRectF row(padding, padding, width() - 2 * padding, panelTitleHeight());
    const QFontMetricsF titleMetrics(panelTitleFont());
    const QFontMetricsF trailingMetrics(panelTrailingFont());
    // Holding back 8 points keeps title and note apart even when both are cut. In a panel 200 wide
    // the row is 172 and 164 are shared: a title wanting 120 beside a note wanting 70 gets 94.
    // Without a note the title may use all 164.
    const SharedLine widths = shareLine(
            titleMetrics.horizontalAdvance(m_title),
            m_trailing ? trailingMetrics.horizontalAdvance(*m_trailing) : 0, row.width() - 8);
    if (m_trailing) {
        painter.setFont(panelTrailingFont());
        painter.setPen(palette.accent);
        painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter,
                         trailingMetrics.elidedText(*m_trailing, Qt::ElideRight, widths.trailing));
    }
    painter.setFont(panelTitleFont());
    painter.setPen(palette.secondary);
    painter.drawText(QRectF(row.left(), row.top(), widths.leading, row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, widths.leading));
}

// ----- Empty line -----

namespace {

QFont emptyFont()
{
    return font(12);
}

constexpr qreal emptyPadding = 6;

} // namespace

EmptyLine::EmptyLine(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setAccessibleName(text);
    // A narrow panel wraps the text onto more lines instead of cutting it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize EmptyLine::sizeHint() const
{
    // The preferred width holds the whole text on one line, rounded up so that a fraction of a
    // point does not force a wrap.
    const int width = int(std::ceil(QFontMetricsF(emptyFont()).horizontalAdvance(m_text)));
    return QSize(width, heightForWidth(width));
}

QSize EmptyLine::minimumSizeHint() const
{
    // One line and its padding; the width may go down to zero because the text wraps.
    return QSize(0, int(std::ceil(lineHeight(emptyFont()) + 2 * emptyPadding)));
}

int EmptyLine::heightForWidth(int width) const
{
    // The width is kept at 1 or more so there is always a rectangle to wrap in. The height of
    // 10000 leaves the text free to grow downwards.
    const QRectF text = QFontMetricsF(emptyFont())
                                .boundingRect(QRectF(0, 0, std::max(1, width), 10000),
                                              Qt::TextWordWrap, m_text);
    // An empty text still takes the height of one line.
    return int(std::ceil(std::max(text.height(), lineHeight(emptyFont())) + 2 * emptyPadding));
}

void EmptyLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(emptyFont());
    painter.setPen(PaletteEnvironment::of(this).secondary);
    // The padding is vertical only, so the text lines up with the leading edge of the widget. The
    // wrap flag has to match heightForWidth, or the lines drawn would differ from the height
    // reserved.
    painter.drawText(QRectF(rect()).adjusted(0, emptyPadding, 0, -emptyPadding),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
}
