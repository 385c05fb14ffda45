/*
 * Paints the sidebar's lines and works out where their parts lie. For each line, paint() takes the
 * entry from the model and the current row state from a callback, and paintEntry hands both to the
 * painter for that kind. The painters start from body() and share chevronArea and plusArea with
 * whoever else asks for those places, so what is drawn and what is reported agree. Offsets that
 * appear both in a painter and in an area function have to be changed together.
 */
#include "sidebar/SidebarDelegate.h"

#include "appearance/Brand.h"
#include "appearance/Contrast.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/StillText.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/Counts.h"
#include "sidebar/SidebarCountRolls.h"
#include "sidebar/SidebarHover.h"
#include "sidebar/SidebarModel.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

using Kind = SidebarEntry::Kind;

QFont font(qreal size, QFont::Weight weight, qreal tracking = 0)
{
    QFont result = Typography::system(size, weight);
    if (tracking > 0)
        result.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return result;
}

void fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color)
{
    // A fully transparent fill is the normal case for a row at rest, so nothing is drawn for it.
    if (color.alpha() == 0)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, radius, radius);
}

void strokeRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color)
{
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// A chevron pointing right when folded, down when open.
void paintChevron(QPainter &painter, const QRectF &area, qreal size, bool folded,
                  const QColor &color)
{
    painter.save();
    // The origin moves to the middle of the area so that the quarter turn spins the chevron in
    // place; about the corner it would swing out of its area.
    painter.translate(area.center());
    if (!folded)
        painter.rotate(90);
    Icons::paint(painter, QRectF(-size / 2, -size / 2, size, size), QStringLiteral("chevron.right"),
                 color);
    painter.restore();
}

// Text from x on the row's middle line, cut with an ellipsis before limit.
qreal paintText(QPainter &painter, const QFont &textFont, const QString &text, qreal x, qreal limit,
                const QRectF &row, const QColor &color)
{
    // In a narrow list the limit can lie left of x; the room is then 0 and not negative.
    const auto [shown, width] = StillText::elided(textFont, text, std::max<qreal>(0, limit - x));
    painter.setFont(textFont);
    painter.setPen(color);
    // One pixel wider than measured, so rounding does not clip the last letter. The width returned
    // is without it, and callers use it to place what follows the text.
    StillText::paint(painter, QRectF(x, row.top(), width + 1, row.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, shown);
    return width;
}

// The count ending at right, rolling while the line's count changes;
// returns the width taken from the right edge.
qreal paintCount(QPainter &painter, const QFont &countFont, const QString &text, qreal right,
                 const QRectF &row, const QColor &color,
                 const std::optional<RollingText::Step> &step, const SidebarRowState &state)
{
    // An empty text with a step is a count rolling away, say from 1 to 0: it is still painted, but
    // the width returned is that of the new, empty text, so the title gets the room at once.
    if (text.isEmpty() && !step)
        return 0;
    const qreal width = StillText::width(countFont, text);
    const QRectF box(right - width - 1, row.top(), width + 2, row.height());
    // The box fits the new number; 40 more pixels on the left leave room for a wider old one while
    // it rolls, as from 100 to 99.
    const QRectF line = box.adjusted(-40, 0, 0, 0);
    // Skips the drawing when this part is not being shown, yet the width is still returned,
    // because the place of the title depends on it.
    if (state.shows(line)) {
        painter.setFont(countFont);
        painter.setPen(color);
        RollingText::paint(painter, line, Qt::AlignRight, text,
                           step.value_or(RollingText::Step{text}));
    }
    return width;
}

std::optional<RollingText::Step> countStep(const SidebarEntry &entry, const SidebarRowState &state)
{
    // With nothing rolling, this avoids building the entry's key for each line painted.
    if (state.countSteps.isEmpty())
        return std::nullopt;
    const auto found = state.countSteps.constFind(entry.key());
    if (found == state.countSteps.cend())
        return std::nullopt;
    return *found;
}

// The count's font: smaller on a section's header.
QFont countFont(Kind kind)
{
    return kind == Kind::SectionHeader ? font(10.5, QFont::Normal) : font(11, QFont::Normal);
}

qreal paintCount(QPainter &painter, const SidebarEntry &entry, const SidebarRowState &state,
                 qreal right, const QRectF &row, const QColor &color)
{
    return paintCount(painter, countFont(entry.kind), SidebarCountRolls::text(entry.count), right,
                      row, color, countStep(entry, state), state);
}

// A section header is matched by its section id and other lines by their item. A line with
// neither, such as a title, does not light up.
bool hovering(const SidebarEntry &entry, const SidebarRowState &state)
{
    if (!state.hoverKey)
        return false;
    if (entry.kind == Kind::SectionHeader)
        return *state.hoverKey == SidebarHover::sectionKey(entry.id);
    return entry.item && *state.hoverKey == SidebarHover::rowKey(*entry.item);
}

void paintRow(QPainter &painter, const QRectF &line, const SidebarEntry &entry,
              const SidebarRowState &state, int row, const Palette &palette)
{
    const QRectF r = SidebarDelegate::body(entry, line.toAlignedRect());
    const bool folderRow = entry.kind == Kind::Folder;
    // Only folders are indented, by one step per level of depth.
    const qreal indent = folderRow ? entry.depth * SidebarDelegate::indentStep : 0;
    const bool selected =
            state.selectionShown && SidebarDelegate::isSelected(entry, state.selection);
    const qreal targeted = state.dropRow == row ? state.insideShown : 0;
    // A nested row's background begins after its indent, which leaves the tree guide on the bare
    // list.
    const QRectF back = r.adjusted(indent > 0 ? indent + 7 : 0, 0, 0, 0);
    // Selection wins over everything else. Otherwise the stronger of hover (0.4) and drop (up to
    // 0.7) is taken: on a hovered row a drop half faded in gives 0.35, so 0.4 stays, and the fill
    // grows only once the drop passes that.
    QColor fill = Qt::transparent;
    if (selected)
        fill = palette.selected;
    else if (targeted > 0 || hovering(entry, state))
        fill = Contrast::faded(palette.selected,
                               std::max(hovering(entry, state) ? 0.4 : 0.0, 0.7 * targeted));
    fillRounded(painter, back, 8, fill);
    const QColor tint = entry.tint.resolve(palette);
    // The tinted bar at the left edge would fall outside the background of an indented row, so it
    // is left out there.
    if (selected && indent == 0)
        fillRounded(painter, QRectF(r.left() + 1, r.center().y() - 8, 3, 16), 1.5, tint);
    if (targeted > 0)
        strokeRounded(painter, back, 8, Contrast::faded(palette.accent, 0.6 * targeted));

    // The guide is drawn from the row's own top left corner, hence the shifted painter.
    if (folderRow && state.shows(QRectF(r.left(), r.top(), indent + 10, r.height()))) {
        painter.save();
        painter.translate(r.topLeft());
        TreeGuide::Shape guide{entry.depth, 16,           SidebarDelegate::indentStep,
                               0,           std::nullopt, entry.trail};
        TreeGuide::paint(painter, r.height(), guide, entry.guide.resolve(palette));
        painter.restore();
    }

    // x moves right past each part as it is placed, while right, further down, moves left; the
    // title gets what remains between them.
    qreal x = r.left() + indent + 10;
    if (folderRow) {
        const QRectF chevron = SidebarDelegate::chevronArea(entry, line.toAlignedRect());
        if (entry.hasKids && state.shows(chevron))
            paintChevron(painter, chevron, 9, entry.collapsed, palette.secondary);
        // The chevron's column is kept even for a folder without children, so icons at the same
        // depth line up.
        x += 12 + 8;
    }
    const QRectF iconArea(x + 1.5, r.center().y() - 7.5, 15, 15);
    if (state.shows(iconArea))
        Icons::paint(painter, iconArea, entry.icon, tint);
    x += 18 + 8;

    // The count and the pin come before the title because their widths decide where it is cut.
    // With the row ending at 200, right starts at 190; a count 14 wide brings it to 168, a pin to
    // 154, and the title ends at 150.
    qreal right = r.right() - 10;
    const qreal countWidth = paintCount(painter, entry, state, right, r,
                                        selected ? palette.accent : palette.secondary);
    if (countWidth > 0)
        right -= countWidth + 8;
    if (folderRow && entry.pinned) {
        painter.save();
        // Moved to the pin's centre first, so that it tilts in place within its 10 pixels.
        painter.translate(right - 5, r.center().y());
        painter.rotate(30);
        Icons::paint(painter, QRectF(-5, -5, 10, 10), QStringLiteral("pin.fill"),
                     palette.secondary);
        painter.restore();
        right -= 10 + 4;
    }
    const QFont title = font(13, selected ? QFont::Medium : QFont::Normal);
    if (state.shows(QRectF(x, r.top(), right - 4 - x, r.height())))
        paintText(painter, title, entry.title, x, right - 4, r, palette.text);
    // The insertion line covers the 3 pixels just above this row's top edge, so it lies in the
    // strip of the line before. A repaint of this row alone would miss it.
    if (state.dropRow == row && state.lineShown > 0) {
        const QRectF lineRect(r.left() + indent + 8, r.top() - 1.5 - 1.5,
                              r.width() - indent - 8 - 8, 3);
        fillRounded(painter, lineRect, 1.5, Contrast::faded(palette.accent, state.lineShown));
    }
}

// The trash shows no hover, selection or drop mark, so unlike paintRow it needs neither the row
// number nor a fill.
void paintTrash(QPainter &painter, const QRectF &line, const SidebarEntry &entry,
                const SidebarRowState &state, const Palette &palette)
{
    const QRectF r = SidebarDelegate::body(entry, line.toAlignedRect());
    qreal x = r.left() + 10;
    Icons::paint(painter, QRectF(x + 1.5, r.center().y() - 7.5, 15, 15), entry.icon,
                 palette.secondary);
    x += 18 + 8;
    const qreal right = r.right() - 10;
    const qreal countWidth = paintCount(painter, entry, state, right, r, palette.secondary);
    paintText(painter, font(13, QFont::Normal), entry.title, x, right - countWidth - 8, r,
              palette.text);
}

void paintGroupTitle(QPainter &painter, const QRectF &line, const SidebarEntry &entry,
                     const Palette &palette)
{
    const QRectF r = SidebarDelegate::body(entry, line.toAlignedRect());
    // Of the title's 36 pixels, 18 above and 4 below stay free, which leaves 14 for the text.
    const QRectF inner = r.adjusted(10, 18, -10, -4);
    const QFont titleFont = font(10.5, QFont::DemiBold, 0.8);
    // The 20 kept free at the right make room for the chevron, which takes 14 after the text, or
    // for the plus, whose area begins 16 before the inner edge.
    const qreal width = paintText(painter, titleFont, entry.title, inner.left(), inner.right() - 20,
                                  inner, Contrast::faded(palette.secondary, 0.85));
    if (entry.kind == Kind::TagsTitle)
        paintChevron(painter, QRectF(inner.left() + width + 4, inner.top(), 10, inner.height()), 8,
                     entry.collapsed, Contrast::faded(palette.secondary, 0.7));
    // The area is 16 square and the icon 12, so there is more to hit than is drawn.
    if (entry.kind == Kind::SectionsTitle)
        Icons::paint(painter,
                     SidebarDelegate::plusArea(line.toAlignedRect()).adjusted(2, 2, -2, -2),
                     QStringLiteral("plus"), palette.secondary);
}

void paintSectionHeader(QPainter &painter, const QRectF &line, const SidebarEntry &entry,
                        const SidebarRowState &state, int row, const Palette &palette)
{
    const QRectF whole = SidebarDelegate::body(entry, line.toAlignedRect());
    // The top 10 pixels of the body are space to the line before. The coloured bar leaves them
    // out, while the drop outline further down goes around the whole body.
    const QRectF bar = whole.adjusted(0, 10, 0, 0);
    const bool targeted = state.dropRow == row && state.dropZone != FolderDrop::Zone::None;
    const QColor color = entry.tint.resolve(palette);
    fillRounded(painter, bar, 8,
                Contrast::faded(color, hovering(entry, state) || targeted ? 0.351 : 0.243));
    const QRectF chevron = SidebarDelegate::chevronArea(entry, line.toAlignedRect());
    if (state.shows(chevron))
        paintChevron(painter, chevron, 9, entry.collapsed, palette.secondary);
    qreal x = bar.left() + 6 + 12 + 8;
    fillRounded(painter, QRectF(x, bar.center().y() - 7, 4, 14), 2, color);
    x += 4 + 8;
    qreal right = bar.right() - 10;
    // The count stands in for the notes out of sight, so an open section shows none and its title
    // runs further right.
    if (entry.collapsed) {
        const std::optional<RollingText::Step> step = countStep(entry, state);
        // Formatted directly, because SidebarCountRolls::text gives an empty string below 1 and a
        // folded section shows its zero. For the same reason a step that starts from an empty text
        // is made to start from "0": going from 0 to 3 rolls "0" into "3".
        const QString text = Counts::number(entry.count);
        right -= paintCount(painter, countFont(entry.kind), text, right, bar, palette.secondary,
                            step ? std::optional(RollingText::Step{
                                    step->from.isEmpty() ? QStringLiteral("0") : step->from,
                                    step->up, step->progress})
                                 : std::nullopt,
                            state)
                 + 4;
    }
    if (state.shows(QRectF(x, bar.top(), right - 4 - x, bar.height())))
        paintText(painter, font(10.5, QFont::Bold, 1.2), entry.title, x, right - 4, bar, color);
    if (targeted)
        strokeRounded(painter, whole, 6, Contrast::faded(palette.accent, 0.6));
}

void paintNoSectionHeader(QPainter &painter, const QRectF &line, const SidebarEntry &entry,
                          const SidebarRowState &state, int row, const Palette &palette)
{
    const QRectF whole = SidebarDelegate::body(entry, line.toAlignedRect());
    // 14 above and 4 below come off the body's 34, leaving a line of 16, the height of the
    // chevron's area.
    const QRectF inner = whole.adjusted(6, 14, -10, -4);
    const bool targeted = state.dropRow == row && state.dropZone != FolderDrop::Zone::None;
    paintChevron(painter, SidebarDelegate::chevronArea(entry, line.toAlignedRect()), 9,
                 entry.collapsed, palette.secondary);
    qreal x = inner.left() + 12 + 8;
    fillRounded(painter, QRectF(x, inner.center().y() - 6, 2, 12), 1, entry.tint.resolve(palette));
    x += 2 + 8;
    paintText(painter, font(10.5, QFont::DemiBold, 1.2), entry.title, x, inner.right(), inner,
              targeted ? palette.text : palette.secondary);
    if (targeted)
        strokeRounded(painter, whole, 6, Contrast::faded(palette.accent, 0.6));
}

void paintNewFolder(QPainter &painter, const QRectF &line, const SidebarEntry &entry,
                    const SidebarRowState &state, int row, const Palette &palette)
{
    const QRectF r = SidebarDelegate::body(entry, line.toAlignedRect());
    const QRectF inner = r.adjusted(28, 5, -4, -5);
    // Coloured by the row under the pointer and not by hovering(), which knows only section
    // headers and lines with an item.
    const QColor color = state.pointerRow == row ? entry.tint.resolve(palette) : palette.secondary;
    Icons::paint(painter, QRectF(inner.left() + 3, inner.center().y() - 6, 12, 12),
                 QStringLiteral("plus"), color);
    paintText(painter, font(12.5, QFont::Normal), entry.title, inner.left() + 18 + 8, inner.right(),
              inner, color);
}

} // namespace

// The state is passed as a function and not as a value, so that each paint sees the view as it is
// at that moment.
SidebarDelegate::SidebarDelegate(std::function<SidebarRowState()> state, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_state(std::move(state))
{ }

// The full height of a line, including the empty strip under it that body() takes off again. A
// number changed here needs its partner there, or the drawn part grows or shrinks by the
// difference.
int SidebarDelegate::heightOf(SidebarEntry::Kind kind)
{
    switch (kind) {
    case Kind::Row:
    case Kind::Trash:
        return int(rowHeight) + 2;
    case Kind::Folder:
        return int(rowHeight) + 1;
    case Kind::SectionsTitle:
    case Kind::TagsTitle:
        return 36;
    case Kind::SectionHeader:
        return 10 + int(rowHeight) + 1;
    case Kind::NewFolder:
        return 26 + 1;
    case Kind::NoSectionHeader:
        // 14 above the text, 16 for it, 4 below and 1 of empty strip: 35.
        return 14 + 16 + 4 + 1;
    }
    return int(rowHeight);
}

// The part of a line that is drawn: the sides come in by the padding, and the bottom by the line's
// height less its drawn height. For a new folder line that is 27 - 26 = 1, for the header without
// a section 35 - 34 = 1.
QRectF SidebarDelegate::body(const SidebarEntry &entry, const QRect &rect)
{
    const qreal gap = heightOf(entry.kind) - [&] {
        switch (entry.kind) {
        case Kind::Row:
        case Kind::Trash:
        case Kind::Folder:
            return rowHeight;
        case Kind::SectionHeader:
            return 10 + rowHeight;
        case Kind::NewFolder:
            return 26.0;
        case Kind::NoSectionHeader:
            return 34.0;
        // The two titles have no strip below them, so the gap is 0 and the body keeps the full
        // height.
        default:
            return qreal(heightOf(entry.kind));
        }
    }();
    return QRectF(rect).adjusted(sidePadding, 0, -sidePadding, -gap);
}

// The place of the fold chevron, used for drawing it. An empty rectangle means the line has none
// here, as for a folder without children.
QRectF SidebarDelegate::chevronArea(const SidebarEntry &entry, const QRect &rect)
{
    const QRectF r = body(entry, rect);
    switch (entry.kind) {
    case Kind::Folder:
        if (!entry.hasKids)
            return {};
        return QRectF(r.left() + entry.depth * indentStep + 10, r.center().y() - 8, 12, 16);
    case Kind::SectionHeader:
        // Centred in the bar below the top 10 pixels, where paintSectionHeader draws, and not in
        // the whole body.
        return QRectF(r.left() + 6, r.top() + 10 + (r.height() - 10) / 2 - 8, 12, 16);
    case Kind::NoSectionHeader:
        return QRectF(r.left() + 6, r.top() + 14, 12, 16);
    default:
        return {};
    }
}

// The area a count can touch while it changes. It takes the wider of the old and new texts: going
// from 100 to 99, the new one alone would leave part of the old digits outside.
QRectF SidebarDelegate::countArea(const SidebarEntry &entry, const QRect &rect, const QString &from)
{
    QRectF r = body(entry, rect);
    if (entry.kind == Kind::SectionHeader)
        r.setTop(r.top() + 10);
    const QFont shown = countFont(entry.kind);
    const qreal width = std::max(StillText::width(shown, from),
                                 StillText::width(shown, SidebarCountRolls::text(entry.count)));
    // A pixel of room on either side, as the count is drawn.
    return QRectF(r.right() - 10 - width - 2, r.top(), width + 4, r.height());
}

QRectF SidebarDelegate::plusArea(const QRect &rect)
{
    // Built without an entry, but equal to the body of a title line, whose gap is 0. The 16 pixel
    // square starts 1 above the title's 14 pixel text and ends 1 below, so both share a middle.
    const QRectF r = QRectF(rect).adjusted(sidePadding, 0, -sidePadding, 0);
    return QRectF(r.right() - 10 - 16, r.top() + 18 - 1, 16, 16);
}

// No selection stands for SidebarItem::all(), so the line with that item is then the selected one.
// Whether the selection is shown at all is left to the caller.
bool SidebarDelegate::isSelected(const SidebarEntry &entry,
                                 const std::optional<SidebarItem> &selection)
{
    if (!entry.item)
        return false;
    return selection.value_or(SidebarItem::all()) == *entry.item;
}

void SidebarDelegate::paintEntry(QPainter &painter, const QRectF &rect, const SidebarEntry &entry,
                                 const SidebarRowState &state, int row, const Palette &palette)
{
    // The painters leave their pen, brush and font behind; restoring keeps these from reaching the
    // next line.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // There is no default: a kind added to the enum draws nothing until it has a case here, and it
    // needs one in heightOf and body as well.
    switch (entry.kind) {
    case Kind::Row:
    case Kind::Folder:
        paintRow(painter, rect, entry, state, row, palette);
        break;
    case Kind::Trash:
        paintTrash(painter, rect, entry, state, palette);
        break;
    case Kind::SectionsTitle:
    case Kind::TagsTitle:
        paintGroupTitle(painter, rect, entry, palette);
        break;
    case Kind::SectionHeader:
        paintSectionHeader(painter, rect, entry, state, row, palette);
        break;
    case Kind::NoSectionHeader:
        paintNoSectionHeader(painter, rect, entry, state, row, palette);
        break;
    case Kind::NewFolder:
        paintNewFolder(painter, rect, entry, state, row, palette);
        break;
    }
    painter.restore();
}

void SidebarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const auto entry = index.data(SidebarModel::EntryRole).value<SidebarEntry>();
    const Palette palette = PaletteEnvironment::of(qobject_cast<const QWidget *>(option.widget));
    // The state is asked for again for every line painted, so the callback should stay cheap.
    paintEntry(*painter, option.rect, entry, m_state(), index.row(), palette);
    // The line the keys move through.
    if ((option.state & QStyle::State_HasFocus) && KeyFocus::visible())
        KeyFocus::paint(*painter, body(entry, option.rect), 8, palette);
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Reads just the kind, which is enough for the height, instead of fetching the whole entry for
    // each line measured.
    const auto kind = SidebarEntry::Kind(index.data(SidebarModel::KindRole).toInt());
    // Every line is as wide as the list.
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // Without a view to measure, the width falls back to 200; the height depends on the kind
    // alone.
    return {view ? view->viewport()->width() : 200, heightOf(kind)};
}
