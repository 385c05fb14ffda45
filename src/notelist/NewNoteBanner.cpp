/*
 * Draws a wide button that creates a note and tells where the note will go, in the colour of that
 * place. place() turns the store's sidebar selection into a tint and a name, and both the painting
 * and the accessible description take them from there, so the two agree. Changes of the selection,
 * folders or sections refresh both. The pointer's coming and going runs one animation, whose
 * amount from 0 to 1 drives the whole hover look.
 */
#include "notelist/NewNoteBanner.h"

#include "appearance/CommandKeys.h"
#include "appearance/Icons.h"
#include "appearance/KeyHelp.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "store/Store.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// The hover look comes in and goes with an ease-out of this length.
constexpr int hoverMs = 150;

} // namespace

NewNoteBanner::NewNoteBanner(Store &store, QWidget *parent)
    : QAbstractButton(parent)
    , m_store(store)
    , m_hover(new QVariantAnimation(this))
{
    // The fill, the border and the scale come in and go together.
    m_hover->setDuration(hoverMs);
    m_hover->setEasingCurve(QEasingCurve::OutCubic);
    // The amount is kept in a member because painting reads it, and so does hoverTo() when it has
    // to turn around halfway.
    connect(m_hover, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverAmount = value.toReal();
        update();
    });
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(KeyHelp::help(tr("Crea una nuova nota qui"), CommandKeys::newNote));
    setAccessibleName(tr("Nuova nota"));
    connect(this, &QAbstractButton::clicked, this, [this] { m_store.requestNewNote(); });
    // The description is stored text and has to be set anew, while the picture asks place() again
    // on each repaint.
    const auto follow = [this] {
        setAccessibleDescription(placeText());
        update();
    };
    connect(&store, &Store::sidebarSelectionChanged, this, follow);
    connect(&store, &Store::foldersChanged, this, follow);
    connect(&store, &Store::sectionsChanged, this, follow);
    // Sets the first description, before any signal has come.
    follow();
}

// No selection counts as all notes. A folder that the store doesn't find gives the accent colour
// and an empty name.
NewNoteBanner::Place NewNoteBanner::place(const Store &store, const Palette &palette)
{
    const SidebarItem scope = store.sidebarSelection().value_or(SidebarItem::all());
    switch (scope.kind) {
    case SidebarItem::Kind::Folder: {
        const std::optional<Folder> folder = store.folder(scope.id);
        if (!folder)
            return {palette.accent, {}};
        // The folder's colour becomes a plain number for the palette, and a folder without one
        // passes none on, leaving the choice of tint to folderColor().
        const std::optional<int> color =
                folder->color ? std::optional<int>(int(*folder->color)) : std::nullopt;
        return {palette.folderColor(color), folder->name};
    }
    case SidebarItem::Kind::Tag:
        return {palette.tagColor(scope.tag), QStringLiteral("#") + scope.tag};
    case SidebarItem::Kind::Pinned:
        return {QColor(217, 154, 62), tr("Fissate")};
    case SidebarItem::Kind::Unfiled:
        return {QColor(91, 141, 184), QStringLiteral("Inbox")};
    // These kinds point at no single folder or tag, so they share the last return: the name is
    // that of the unfiled notes, but the tint is the accent.
    case SidebarItem::Kind::Section:
    case SidebarItem::Kind::All:
    case SidebarItem::Kind::Recent:
        break;
    }
    return {palette.accent, QStringLiteral("Inbox")};
}

QString NewNoteBanner::placeText() const
{
    return tr("in %1").arg(place(m_store, PaletteEnvironment::of(this)).name);
}

// The height is the 28 of the symbol's tile with 8 above and 8 below, 44 in all.
QSize NewNoteBanner::sizeHint() const
{
    return {280, 28 + 16};
}

void NewNoteBanner::enterEvent(QEnterEvent *event)
{
    hoverTo(1);
    QAbstractButton::enterEvent(event);
}

void NewNoteBanner::leaveEvent(QEvent *event)
{
    hoverTo(0);
    QAbstractButton::leaveEvent(event);
}

// Starts from the amount reached so far, so a pointer that leaves at 0.4 makes the look fade from
// 0.4 to 0 without a jump. The running animation is stopped first, and nothing starts if the
// amount is already there.
void NewNoteBanner::hoverTo(qreal amount)
{
    m_hover->stop();
    if (qFuzzyCompare(m_hoverAmount, amount))
        return;
    m_hover->setStartValue(m_hoverAmount);
    m_hover->setEndValue(amount);
    m_hover->start();
}

void NewNoteBanner::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    const Place where = place(m_store, palette);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is stroked along the edge of the shape, half of its width outside it; the inset
    // of 1 leaves room for that.
    QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal hover = std::clamp(m_hoverAmount, 0.0, 1.0);
    // Blends from the look at rest to the look under the pointer: halfway, the fill's opacity is
    // 0.09 + 0.07 * 0.5 = 0.125.
    const auto between = [hover](qreal away, qreal over) {
        return away + (over - away) * hover;
    };
    if (hover > 0) {
        const qreal scale = between(1.0, 1.01);
        // Moving the origin to the centre and back makes the banner grow evenly on all sides;
        // scaling alone would push it right and down.
        painter.translate(bounds.center());
        painter.scale(scale, scale);
        painter.translate(-bounds.center());
    }
    QPainterPath shape;
    shape.addRoundedRect(bounds, 12, 12);
    // The opacity is set on a copy, as the tile below needs the tint in its full strength.
    QColor fill = where.tint;
    fill.setAlphaF(between(0.09, 0.16));
    painter.fillPath(shape, fill);
    QColor line = where.tint;
    line.setAlphaF(between(0.28, 0.55));
    QPen border(line, 1);
    // Dashes can't be blended into a solid line, so the border switches at the halfway point. The
    // pattern counts in pen widths, here 1: 4 drawn, 3 left open.
    if (hover < 0.5)
        border.setDashPattern({4, 3});
    painter.strokePath(shape, border);

    const QRectF content = bounds.adjusted(10, 8, -10, -8);
    const QRectF tile(content.left(), content.center().y() - 14, 28, 28);
    QPainterPath tileShape;
    tileShape.addRoundedRect(tile, 8, 8);
    painter.fillPath(tileShape, where.tint);
    Icons::paint(painter, tile.adjusted(7, 7, -7, -7), QStringLiteral("square.and.pencil"),
                 Qt::white);

    const QString keys = KeyHelp::name(CommandKeys::newNote);
    const QFont keyFont = Typography::system(10.5, QFont::DemiBold);
    const QFontMetricsF keyMetrics(keyFont);
    // The cap is laid out from the right edge, with 6 beside the keys and 3 above and below them.
    // Keys 20 wide make a cap of 32.
    const QRectF cap(content.right() - keyMetrics.horizontalAdvance(keys) - 12,
                     content.center().y() - keyMetrics.height() / 2 - 3,
                     keyMetrics.horizontalAdvance(keys) + 12, keyMetrics.height() + 6);
    QPainterPath capShape;
    capShape.addRoundedRect(cap, 5, 5);
    painter.fillPath(capShape, palette.card);
    painter.setFont(keyFont);
    painter.setPen(palette.secondary);
    painter.drawText(cap, Qt::AlignCenter, keys);

    const qreal textLeft = tile.right() + 10;
    // The text gets what lies between tile and cap, and never less than 0 in a narrow banner. At a
    // width of 280 with keys 20 wide, the tile ends at 39, the text starts at 49, the cap starts
    // at 237, and 237 - 4 - 49 = 184 is left.
    const qreal textWidth = std::max<qreal>(0, cap.left() - 4 - textLeft);
    const QFont first = Typography::system(13, QFont::DemiBold);
    const QFont second = Typography::system(11);
    const qreal firstHeight = QFontMetricsF(first).height();
    const qreal secondHeight = QFontMetricsF(second).height();
    // The two lines and the 1 between them are centred as one block.
    const qreal top = content.center().y() - (firstHeight + 1 + secondHeight) / 2;
    painter.setFont(first);
    painter.setPen(palette.text);
    painter.drawText(QRectF(textLeft, top, textWidth, firstHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, tr("Nuova nota"));
    painter.setFont(second);
    painter.setPen(palette.secondary);
    // The place's name can be of any length, so this line ends in an ellipsis when it doesn't fit.
    painter.drawText(QRectF(textLeft, top + firstHeight + 1, textWidth, secondHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(second).elidedText(tr("in %1").arg(where.name), Qt::ElideRight,
                                                      textWidth));
}
