/*
 * Measures and paints the rows of the note list: note cards, the subfolder heading, group headers
 * and the line of an empty group. For a card, paint gets the note's facts from keptCard, takes its
 * momentary state from the marks function, and paintCard lays ground, stripe, check box, texts and
 * badge over one another. Finished texts, check boxes and selected grounds are kept as pictures
 * under keys that hold what they were drawn from, so scrolling mostly copies pixels. Store signals
 * drop kept cards and settings changes drop kept heights. The heights added up in cardHeight must
 * match the steps drawTexts takes down the card.
 */
#include "notelist/NoteCardDelegate.h"

#include "appearance/Contrast.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/StillText.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/Counts.h"
#include "model/Pastels.h"
#include "model/RelativeDate.h"
#include "notelist/NoteCardList.h"
#include "notelist/NoteListModel.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

namespace {

// Both keys are read in compact and showsPreview, and the constructor watches the same two to know
// when the kept heights are stale.
const QString showPreviewKey = QStringLiteral("showPreview");
const QString compactListKey = QStringLiteral("compactList");

// Multiplies the alpha the colour already has, so a translucent colour gets fainter still: alpha
// 0.5 faded by 0.5 gives 0.25.
QColor faded(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// The room the check box takes before the texts, with its gap.
constexpr qreal checkRoom = 18 + 10;

// cardHeight adds this twice and textsArea takes it off twice. Both must use the same figure, or
// the texts no longer fill the card they were measured for.
qreal verticalPadding(bool compact)
{
    return compact ? 8 : 11;
}

// The two lines of a preview in a width: the first as it breaks, the rest
// for the second line.
struct PreviewLines
{
    // Both strings are trimmed, so the space at the break shows neither at the end of one line nor
    // at the start of the next.
    QString first;
    // Empty when the whole text fits the first line. Otherwise it is all the remaining text, not
    // yet cut to a width.
    QString rest;
};

struct PreviewKey
{
    QString text;
    QFont font;
    // The width in quarters of a pixel, so that widths closer than the eye can tell share an
    // entry: 200.1 and 200.0 both give 800.
    int quarterPixels = 0;
    bool operator==(const PreviewKey &) const = default;
};

// Must hash no field that the equality leaves out, or equal keys could land in different buckets
// and the kept entry would be missed.
size_t qHash(const PreviewKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.text, key.font, key.quarterPixels);
}

// Laying a preview out is most of drawing a card: where it breaks is kept
// for the cards drawn most recently.
const PreviewLines &previewLines(const QString &text, const QFont &font, qreal width)
{
    // A full hash is emptied at once instead of tracking which entries are oldest; the cards on
    // screen fill it again as they are drawn. The reference returned points into this hash, so it
    // holds only until the next call.
    constexpr qsizetype keptPreviews = 2048;
    thread_local QHash<PreviewKey, PreviewLines> kept;
    const PreviewKey key{text, font, qRound(width * 4)};
    auto found = kept.constFind(key);
    if (found != kept.cend())
        return *found;
    if (kept.size() >= keptPreviews)
        kept.clear();
    QTextLayout layout(text, font);
    QTextOption option;
    // A word wider than the line, such as a long address, is broken inside instead of running past
    // the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    PreviewLines lines;
    if (first.isValid()) {
        // The width comes from the key, not from the argument, so the break does not depend on
        // which of the widths sharing the entry came first.
        first.setLineWidth(key.quarterPixels / 4.0);
        lines.first = text.mid(first.textStart(), first.textLength()).trimmed();
        // The rest starts exactly where the first line stopped. With 30 characters in the first
        // line, it is the text from index 30 on.
        lines.rest = text.mid(first.textStart() + first.textLength()).trimmed();
    }
    layout.endLayout();
    return *kept.insert(key, lines);
}

// The two lines of the preview: the first as it breaks, the second cut
// with an ellipsis when the text goes on.
void paintPreview(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font)
{
    // The reference is used up before anything here asks for another preview, which could empty or
    // move the kept entries.
    const PreviewLines &lines = previewLines(text, font, rect.width());
    if (lines.first.isEmpty() && lines.rest.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    // The 2 between the lines is the same 2 that cardHeight and drawTexts add to two line heights.
    const qreal lineHeight = metrics.height() + 2;
    StillText::paint(painter, QRectF(rect.left(), rect.top(), rect.width(), metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, lines.first);
    if (!lines.rest.isEmpty())
        StillText::paint(
                painter,
                QRectF(rect.left(), rect.top() + lineHeight, rect.width(), metrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                StillText::elided(font, lines.rest, rect.width()).shown);
}

} // namespace

// Positions enter as quarters of a pixel, never as coordinates, so boxes on different rows share
// one picture.
size_t qHash(const NoteCardDelegate::CheckBox &box, size_t seed) noexcept
{
    return qHashMulti(seed, box.ring, box.dot, box.quarterX, box.quarterY, box.ratio);
}

// The size goes in as two numbers, and the place of the card is left out because paintGround uses
// pictures only on whole pixels, where place changes nothing.
size_t qHash(const NoteCardDelegate::Ground &ground, size_t seed) noexcept
{
    return qHashMulti(seed, ground.pixels.width(), ground.pixels.height(), ground.colour,
                      ground.ratio);
}

// Hashes the fields most likely to tell cards apart. Leaving out others, such as the colours and
// the ratio, costs at most a collision as long as the equality compares them; hashing one that the
// equality ignores would break lookups.
size_t qHash(const NoteCardDelegate::CardTexts &texts, size_t seed) noexcept
{
    return qHashMulti(seed, texts.title, texts.preview, texts.date, texts.tags, texts.where.text,
                      int(texts.where.kind), texts.quarterTrailing, texts.pixels.width(),
                      texts.pixels.height(), texts.pinned);
}

// The fonts of the cards and the group rows, made once: a font made anew
// looks its glyph engine up again, which at every row of a long list costs
// more than the drawing itself.
struct NoteCardDelegate::Fonts
{
    QFont title = Typography::system(14, QFont::Medium);
    QFont compactTitle = Typography::system(13.5, QFont::Medium);
    QFont preview = Typography::system(12.5);
    QFont meta = Typography::system(11);
    QFont chip = Typography::system(10, QFont::DemiBold);
    QFont badge = Typography::system(9.5, QFont::Bold);
    // Letter spacing can't be given in the call that makes the font, so a small function sets it
    // before the font becomes a const member.
    QFont heading = [] {
        QFont font = Typography::system(10.5, QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
        return font;
    }();
    QFont groupName = Typography::system(13, QFont::DemiBold);
};

// The marks function may be empty: paint then uses default marks. The clock starts as the system's
// in UTC and can be replaced through setNow.
NoteCardDelegate::NoteCardDelegate(Store &store, const Settings &settings,
                                   std::function<NoteCardMarks(const QUuid &)> marks,
                                   QObject *parent)
    : QStyledItemDelegate(parent)
    , m_store(store)
    , m_settings(settings)
    , m_marks(std::move(marks))
    , m_now([] { return QDateTime::currentDateTimeUtc(); })
    , m_fonts(std::make_unique<const Fonts>())
{
    // Both settings change what cardHeight adds up, so both kept heights go back to -1, which
    // means not measured yet.
    connect(&settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == compactListKey || key == showPreviewKey)
            m_heights[0] = m_heights[1] = -1;
    });
    // A changed note costs only its own card, where the signals below empty them all, because
    // folders, sections and the selection can alter the place named on cards whose notes did not
    // change.
    connect(&store, &Store::notesUpdated, this, &NoteCardDelegate::forget);
    // A card names where its note lives unless the list shows that place.
    for (const auto signal :
         {&Store::foldersChanged, &Store::sectionsChanged, &Store::sidebarSelectionChanged})
        connect(&store, signal, this, [this] { m_cards.clear(); });
}

void NoteCardDelegate::setNow(std::function<QDateTime()> now)
{
    // The cards go with the old clock because each remembers the second its date was worded for.
    // If the new clock gave that same second, paintTexts would keep the old wording.
    m_now = std::move(now);
    m_cards.clear();
}

// Defined here because Fonts is complete only in this source, and the unique_ptr needs the
// complete type to delete it.
NoteCardDelegate::~NoteCardDelegate() = default;

const QFont &NoteCardDelegate::titleFont(bool compact) const
{
    // The reference points into m_fonts, which lives as long as the delegate, so callers may hold
    // it while they draw.
    return compact ? m_fonts->compactTitle : m_fonts->title;
}

// Cards inside a group pass true and are compact whatever the setting says; for the others the
// setting decides, off when it was never stored.
bool NoteCardDelegate::compact(bool forced) const
{
    return forced || m_settings.boolValue(compactListKey, false);
}

// A compact card has no preview even when the preview setting is on. Heights, kept cards and
// drawing all ask here, so they agree on whether the two lines exist.
bool NoteCardDelegate::showsPreview(bool forced) const
{
    return !compact(forced) && m_settings.boolValue(showPreviewKey, true);
}

// Adds up the lines of a card, for each of the two forms once. With font heights of 17 for the
// title, 15 for the preview and 17 for the last line, a full card is 22 + 17 + 5 + 32 + 5 + 1 + 17
// = 99. Any step changed here has to change in drawTexts too.
qreal NoteCardDelegate::cardHeight(bool forcedCompact) const
{
    // A reference into the array, so that setting it below is what keeps the height. Slot 1 is for
    // cards forced compact, slot 0 for those that follow the setting.
    qreal &kept = m_heights[forcedCompact ? 1 : 0];
    if (kept >= 0)
        return kept;
    const bool isCompact = compact(forcedCompact);
    const qreal spacing = isCompact ? 3 : 5;
    qreal height = 2 * verticalPadding(isCompact) + QFontMetricsF(titleFont(isCompact)).height();
    if (showsPreview(forcedCompact))
        height += spacing + 2 * QFontMetricsF(m_fonts->preview).height() + 2;
    height += spacing + 1 + metaHeight();
    // Rounded up so a fraction of a pixel adds room instead of cutting into the last line.
    kept = std::ceil(height);
    return kept;
}

// The last line holds both plain text and chips, and a chip is 4 taller than its text, so the
// taller of the two decides. paintMeta centres everything on half of this height.
qreal NoteCardDelegate::metaHeight() const
{
    return std::max(QFontMetricsF(m_fonts->meta).height(),
                    QFontMetricsF(m_fonts->chip).height() + 4);
}

// The width is passed through from the option; only the height is worked out. Each case must leave
// the room its painting method uses.
QSize NoteCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto kind = NoteListRow::Kind(index.data(NoteListModel::KindRole).toInt());
    const int width = option.rect.width();
    switch (kind) {
    case NoteListRow::Kind::Note:
        return {width, int(cardHeight(false) + rowSpacing)};
    case NoteListRow::Kind::GroupNote:
        return {width, int(cardHeight(true) + 4)};
    case NoteListRow::Kind::SubfolderHeading: {
        // A heading below notes gets 16 of air above it, one at the very top 4. The text is
        // aligned to the bottom of the row, so the difference shows above it.
        const bool afterNotes = index.row() > 0;
        return {width, int((afterNotes ? 16 : 4) + 2 + QFontMetricsF(m_fonts->heading).height())};
    }
    case NoteListRow::Kind::GroupHeader:
        return {width, int(16 + QFontMetricsF(m_fonts->groupName).height() + 4)};
    case NoteListRow::Kind::GroupEmpty:
        return {width, int(8 + QFontMetricsF(m_fonts->meta).height() + 4)};
    }
    // A kind without a case of its own takes no height and so does not show.
    return {width, 0};
}

// The indent moves the left edge alone, so cards of every depth end at the same right edge. The
// gap between rows is taken off the bottom and belongs to the row above it.
QRectF NoteCardDelegate::cardRect(const QRect &row, int depth)
{
    return QRectF(row).adjusted(listPadding + depth * indentStep, 0, -listPadding, -rowSpacing);
}

// As soon as the check box starts to show, the texts take their final width and then only slide.
// In a card 300 wide the area is 272; at half shown it is 244 wide and starts at 28 instead of 14,
// at fully shown it starts at 42. A width that changed with each frame would make paintTexts draw
// a new picture each time.
QRectF NoteCardDelegate::textsArea(const QRectF &card, bool compact, qreal checkShown)
{
    const qreal padding = verticalPadding(compact);
    QRectF area = card.adjusted(14, padding, -14, -padding);
    if (checkShown <= 0)
        return area;
    // Taken before setLeft, which moves the left edge alone and would change the width read
    // afterwards.
    const qreal besideBox = area.width() - checkRoom;
    area.setLeft(area.left() + checkRoom * std::min<qreal>(checkShown, 1));
    area.setWidth(besideBox);
    return area;
}

// Boils a moment of the slide down to the steps in which it can be seen: opacity in 256ths, the
// box's travel in quarters of a device pixel, the texts' in whole ones. Half shown at ratio 2
// gives a travel of 28 pixels and so 128, 128, 112, 28.
NoteCardDelegate::CheckSlide NoteCardDelegate::checkSlide(qreal checkShown, qreal ratio)
{
    const qreal shown = std::clamp(checkShown, 0.0, 1.0);
    const qreal travel = checkRoom * shown * ratio;
    // A painter's opacity is kept in 256 steps, cut or rounded.
    return {{int(shown * 256), qRound(shown * 256), qRound(travel * 4), qRound(travel)}};
}

// Sits left of the open button with 8 between them: in a header ending at 300, the pin spans 242
// to 262 and the open button 270 to 290. paintGroupHeader draws the pin at this centre and ends
// the name before it.
QRectF NoteCardDelegate::pinButtonRect(const QRect &row, int depth)
{
    // The same 2 come off the bottom as in paintGroupHeader, so the button is centred on the
    // header that is drawn, not on the row.
    const QRectF header = cardRect(row, depth).adjusted(0, 0, 0, -2);
    return {header.right() - 10 - 20 - 8 - 20, header.center().y() - 10, 20, 20};
}

QRectF NoteCardDelegate::openButtonRect(const QRect &row, int depth)
{
    const QRectF header = cardRect(row, depth).adjusted(0, 0, 0, -2);
    return {header.right() - 10 - 20, header.center().y() - 10, 20, 20};
}

void NoteCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const auto row = index.data(NoteListModel::RowRole).value<NoteListRow>();
    // The methods below change pen, brush, font and hints without putting them back; the restore
    // at the end does it for all the cases.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    switch (row.kind) {
    case NoteListRow::Kind::Note:
    case NoteListRow::Kind::GroupNote: {
        const bool grouped = row.kind == NoteListRow::Kind::GroupNote;
        const Palette palette = PaletteEnvironment::of(option.widget);
        // Null when the store no longer has the note. The row then stays blank.
        if (KeptCard *card = keptCard(row.id, palette, showsPreview(grouped))) {
            NoteCardMarks marks = m_marks ? m_marks(row.id) : NoteCardMarks{};
            // A card inside a group takes no part in checking and carries no badge, and it is
            // selected when its note is the store's selected one, whatever the marks say.
            if (grouped) {
                marks.checkable = marks.checked = false;
                marks.checkShown = marks.checkedShown = 0;
                marks.paneBadge = 0;
                marks.selected = m_store.selectedNoteID() == row.id;
            }
            paintCard(*painter, option, row.id, *card, row.depth, grouped, marks, palette);
        }
        break;
    }
    case NoteListRow::Kind::SubfolderHeading:
        paintHeading(*painter, option);
        break;
    case NoteListRow::Kind::GroupHeader:
        // The row carries only an id, so the folder is looked up at each painting, and nothing is
        // drawn when it is gone.
        if (const std::optional<Folder> folder = m_store.folder(row.id))
            paintGroupHeader(*painter, option, *folder, row.depth,
                             index.data(NoteListModel::OpenRole).toBool());
        break;
    case NoteListRow::Kind::GroupEmpty: {
        const Palette palette = PaletteEnvironment::of(option.widget);
        painter->setFont(m_fonts->meta);
        painter->setPen(palette.secondary);
        painter->drawText(cardRect(option.rect, row.depth), Qt::AlignCenter, tr("Vuota"));
        break;
    }
    }
    painter->restore();
}

// Later steps cover earlier ones, so the ground comes first and the badge last. The kept card is
// taken by plain reference because paintTexts renews its date and its picture.
void NoteCardDelegate::paintCard(QPainter &painter, const QStyleOptionViewItem &option,
                                 const QUuid &noteID, KeptCard &kept, int depth, bool forcedCompact,
                                 const NoteCardMarks &marks, const Palette &palette) const
{
    const bool isCompact = compact(forcedCompact);
    const QRectF card = cardRect(option.rect, depth);
    // The list eases the hover fill in and out; elsewhere it follows the pointer.
    const auto *list = qobject_cast<const NoteCardList *>(option.widget);
    const qreal hover = list ? list->hoverAmount(noteID)
                             : (option.state.testFlag(QStyle::State_MouseOver) ? 1.0 : 0.0);

    // Background and folder stripe.
    if (marks.selected) {
        // Selection wins over hover: a selected card shows no hover fill, even with the pointer
        // over it.
        paintGround(painter, card, palette.selected);
    } else if (hover > 0) {
        // Easing in and out, the one card under the pointer is filled as it goes.
        QPainterPath shape;
        shape.addRoundedRect(card, 10, 10);
        painter.fillPath(shape, faded(palette.card, 0.6 * hover));
    }
    // The keys move the open note: its card shows where they are.
    if (m_store.selectedNoteID() == noteID && KeyFocus::shows(option.widget))
        KeyFocus::paint(painter, card, 10, palette);
    // Set only when the note's folder has a colour. The 10 left free above and below keep the
    // stripe clear of the card's rounded corners.
    if (kept.stripe) {
        const QRectF stripe(card.left() + 3, card.top() + 10, 3, card.height() - 20);
        QPainterPath capsule;
        capsule.addRoundedRect(stripe, 1.5, 1.5);
        painter.fillPath(capsule, *kept.stripe);
    }

    const qreal checkShown = std::clamp(marks.checkShown, 0.0, 1.0);
    if (checkShown > 0) {
        // The box comes in from the leading edge, fading, and the texts
        // make room for it as it comes.
        const QRectF resting = textsArea(card, isCompact, 0);
        // At a quarter shown the box stands 28 * 0.75 = 21 left of its resting place. It starts
        // where the texts rest without a box, the very room textsArea frees.
        const QRectF box(resting.left() - checkRoom * (1 - checkShown), resting.top() + 2, 18, 18);
        // Saved around the box because setting the opacity, here and again for the dot, would
        // otherwise carry over to the texts and the badge.
        painter.save();
        painter.setOpacity(checkShown);
        paintCheckBox(painter, box, marks.checked, std::clamp(marks.checkedShown, 0.0, 1.0),
                      palette);
        painter.restore();
    }
    const QRectF content = textsArea(card, isCompact, checkShown);
    // The badge sits in the top trailing corner: the texts keep clear of it.
    const QRectF badgeDisc(card.right() - 6 - 16, card.top() + 6, 16, 16);
    // A length from the left edge of the texts, not a position. In a card ending at 300 the disc
    // starts at 278, so with the texts from 14 to 286 the title row ends at 274 and the length is
    // 260 instead of 272. The lines below the title keep the full width.
    const qreal trailing =
            marks.paneBadge > 0 ? std::min(content.right(), badgeDisc.left() - 4) - content.left()
                                : content.width();
    paintTexts(painter, content, trailing, kept, palette, forcedCompact);

    // Zero stands for no badge. Its number is drawn straight onto the card, outside the kept
    // picture of the texts, so a change of badge colour needs no new picture.
    if (marks.paneBadge > 0) {
        const QRectF &disc = badgeDisc;
        painter.setPen(Qt::NoPen);
        const QColor fill = marks.badgeActive ? palette.accent : palette.secondary;
        painter.setBrush(fill);
        painter.drawEllipse(disc);
        painter.setFont(m_fonts->badge);
        // The ink is chosen from the fill, as the disc changes between the accent and the
        // secondary colour.
        painter.setPen(Contrast::inkOn(fill));
        painter.drawText(disc, Qt::AlignCenter, QString::number(marks.paneBadge));
    }
}

// Copies a kept picture of the rounded rectangle when the card covers whole device pixels, else
// fills the path directly. At ratio 1.25 a card at x 8 starts on pixel 10 and can use the picture;
// at x 10 it starts at 12.5 and can't, since a copy there would be resampled.
void NoteCardDelegate::paintGround(QPainter &painter, const QRectF &card,
                                   const QColor &colour) const
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QPointF origin = painter.transform().map(card.topLeft()) * ratio;
    const QSizeF pixels = card.size() * ratio;
    // A card that does not stand on whole pixels is filled where it stands.
    if (painter.transform().type() > QTransform::TxTranslate
        || origin != QPointF(std::round(origin.x()), std::round(origin.y()))
        || pixels != QSizeF(pixels.toSize())) {
        QPainterPath shape;
        shape.addRoundedRect(card, 10, 10);
        painter.fillPath(shape, colour);
        return;
    }
    // No position in the key: on whole pixels the same size, colour and ratio give the same
    // picture anywhere.
    const Ground key{pixels.toSize(), colour.rgba(), ratio};
    auto found = m_grounds.constFind(key);
    if (found == m_grounds.cend()) {
        if (m_grounds.size() >= 16)
            m_grounds.clear();
        QPixmap picture(key.pixels);
        // With the ratio set on the picture, the drawing below uses the card's own units and
        // radius, not pixels.
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter drawing(&picture);
        // The new painter starts with its own hints, so the caller's are passed on and the corners
        // come out as smooth as when filled directly.
        drawing.setRenderHints(painter.renderHints());
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(), card.size()), 10, 10);
        drawing.fillPath(shape, colour);
        // Ended before the picture goes into the hash, because a pixmap still being painted on is
        // copied in full instead of shared.
        drawing.end();
        found = m_grounds.insert(key, picture);
    }
    painter.drawPixmap(card.topLeft(), *found);
}

// The dot and the opacity come as arguments so the same drawing serves the screen and the kept
// pictures. It may leave the painter's opacity changed, so a caller who goes on drawing has to
// save and restore.
void NoteCardDelegate::drawCheckBox(QPainter &painter, const QRectF &box, const QColor &ring,
                                    qreal dot, const QColor &fill, qreal opacity)
{
    painter.setPen(QPen(ring, 1.5));
    painter.setBrush(Qt::NoBrush);
    // The 1.5 wide stroke is centred on its path, so the path is drawn in by half of it and the
    // ring's outer edge touches the box: 16.5 + 1.5 = 18.
    painter.drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
    if (dot <= 0)
        return;
    // The dot grows from a fifth of its size, fading in.
    const qreal side = 12 * (0.2 + 0.8 * dot);
    QRectF filled(0, 0, side, side);
    filled.moveCenter(box.center());
    // Setting the opacity replaces the one before, so the caller's is multiplied in. At dot 0.5
    // the circle is 12 * 0.6 = 7.2 wide and at half of the caller's opacity.
    painter.setOpacity(opacity * dot);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(filled);
}

// A box at rest, empty or with a full dot, is copied from a kept picture. The picture is made for
// the quarter of a pixel the box stands on, which keeps its slide smooth with at most 16 positions
// per look.
void NoteCardDelegate::paintCheckBox(QPainter &painter, const QRectF &box, bool checked, qreal dot,
                                     const Palette &palette) const
{
    // The ring follows the checked state at once, while the dot follows its own amount and may
    // still be growing or shrinking.
    const QColor ring = checked ? palette.accent : faded(palette.secondary, 0.5);
    // A dot on its way in or out is drawn as it grows.
    if (painter.transform().type() > QTransform::TxTranslate || (dot > 0 && dot < 1)) {
        drawCheckBox(painter, box, ring, dot, palette.accent, painter.opacity());
        return;
    }
    // Where the box stands in the device's pixels: the whole pixel and the
    // quarter beyond it.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QPointF origin = painter.transform().map(box.topLeft());
    // At ratio 1.5 a box at 10.3 stands at 15.45 pixels, which is 62 quarters: whole pixel 15 and
    // 2 quarters beyond.
    const QPointF quarters(std::round(origin.x() * ratio * 4), std::round(origin.y() * ratio * 4));
    // Floor, not a plain cast, keeps the quarter between 0 and 3 left of zero as well: -1 quarters
    // give pixel -1 and quarter 3.
    const QPoint whole(int(std::floor(quarters.x() / 4)), int(std::floor(quarters.y() / 4)));
    // Only a full dot or none gets this far, so the dot enters the key as its colour, or as 0 when
    // there is none.
    const CheckBox key{ring.rgba(), dot > 0 ? palette.accent.rgba() : 0,
                       int(quarters.x()) - whole.x() * 4, int(quarters.y()) - whole.y() * 4, ratio};
    // Room around the box in the picture, in pixels, for its smoothed edge.
    constexpr int margin = 2;
    auto found = m_checkBoxes.constFind(key);
    if (found == m_checkBoxes.cend()) {
        if (m_checkBoxes.size() >= 64)
            m_checkBoxes.clear();
        // The one pixel beyond the margins takes the shift of up to three quarters. At ratio 1 a
        // box of 18 gets a picture of 18 + 4 + 1 = 23.
        const QSize pixels(int(std::ceil(box.width() * ratio)) + 2 * margin + 1,
                           int(std::ceil(box.height() * ratio)) + 2 * margin + 1);
        QPixmap picture(pixels);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter drawing(&picture);
        drawing.setRenderHints(painter.renderHints());
        const QPointF inside(margin + key.quarterX / 4.0, margin + key.quarterY / 4.0);
        // Drawn at full opacity: the painter's own is applied when the picture is copied, so one
        // picture serves the whole fade.
        drawCheckBox(drawing, QRectF(inside / ratio, box.size()), ring, dot, palette.accent, 1);
        drawing.end();
        found = m_checkBoxes.insert(key, picture);
    }
    // The picture lands on whole pixels, its box where the box stands.
    const QPointF corner = (QPointF(whole) - QPointF(margin, margin)) / ratio;
    // The corner is where the picture goes after the painter's translation, so the translation,
    // which is origin less the box's corner, is taken off again.
    painter.drawPixmap(box.topLeft() + corner - origin, *found);
}

// Looks for the finished texts in three steps: the card's own last picture, then the pictures
// shared under equal texts, and last a new drawing. On a painter that scales or turns, the texts
// are drawn directly and nothing is kept.
void NoteCardDelegate::paintTexts(QPainter &painter, const QRectF &content, qreal trailing,
                                  KeptCard &card, const Palette &palette, bool forcedCompact) const
{
    const bool isCompact = compact(forcedCompact);
    const bool preview = showsPreview(forcedCompact);
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QDateTime now = m_now();
    // The date is worded again only when the clock's second has changed, so several paintings
    // within one second share it. When the wording comes out the same, the kept picture still
    // fits.
    if (const qint64 second = now.toSecsSinceEpoch(); second != card.dateSecond) {
        card.date = RelativeDate::text(card.updatedAt, now);
        card.dateSecond = second;
    }
    // Everything drawTexts reads that can differ between cards has to be in here. A value left out
    // would let a card show a picture drawn for another value.
    CardTexts texts{card.title,
                    preview ? card.preview : QString(),
                    card.date,
                    isCompact ? card.tags.mid(0, 1) : card.tags,
                    card.where,
                    {palette.text.rgba(), palette.secondary.rgba(), palette.accent.rgba()},
                    palette.isDark,
                    card.pinned,
                    card.attached,
                    isCompact,
                    preview,
                    qRound(trailing * 4),
                    (content.size() * ratio).toSize(),
                    ratio};
    // Whole pixels from the painter's origin: the picture lands on them.
    const QPointF origin = painter.transform().map(content.topLeft());
    // The move that puts the texts on the nearest whole pixel. At ratio 2 an origin of 10.3 is
    // 20.6 pixels, rounded to 21, which is 10.5, so the shift is 0.2.
    const QPointF shift =
            QPointF(std::round(origin.x() * ratio), std::round(origin.y() * ratio)) / ratio
            - origin;
    const bool plain = painter.transform().type() <= QTransform::TxTranslate;
    // Texts without any room make an empty size, for which no useful picture can be made.
    if (!plain || texts.pixels.isEmpty()) {
        drawTexts(painter, content, texts, palette);
        return;
    }
    // The picture starts a margin before the texts, so its corner goes back by the same amount.
    const QPointF corner = content.topLeft() + shift - QPointF(pictureMargin, pictureMargin);
    // The card drawn as last time: its picture, with no texts hashed.
    if (!card.picture.isNull() && card.pictured == texts) {
        painter.drawPixmap(corner, card.picture);
        return;
    }
    auto found = m_pictures.constFind(texts);
    if (found == m_pictures.cend()) {
        if (m_pictures.size() >= keptPictures) {
            // The cards let go of theirs too: no more pictures are held.
            m_pictures.clear();
            // Pixmaps share their pixels, so one still held by a card would keep the memory in use
            // after the hash is emptied. The cards themselves stay, as the one being drawn is
            // among them.
            for (KeptCard &kept : m_cards)
                kept.picture = QPixmap();
        }
        // Room around the texts for what leans out: the slanted pin.
        const QRectF area(QPointF(-pictureMargin, -pictureMargin),
                          content.size().grownBy(QMarginsF(pictureMargin, pictureMargin,
                                                           pictureMargin, pictureMargin)));
        QPixmap picture((area.size() * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter drawing(&picture);
        drawing.setRenderHints(painter.renderHints());
        // Past the margin, the texts start at zero in the picture, wherever on the list the card
        // stands.
        drawing.translate(pictureMargin, pictureMargin);
        drawTexts(drawing, QRectF(QPointF(), content.size()), texts, palette);
        drawing.end();
        found = m_pictures.insert(texts, picture);
    }
    // Set together with the picture: the quick check above trusts that the two belong to each
    // other.
    card.pictured = texts;
    card.picture = *found;
    painter.drawPixmap(corner, *found);
}

// Finds the card's facts or reads them from the store. The pointer goes into m_cards and holds
// until a card is added or removed there. The preview is read only once a caller wants it, so
// compact lists do not pay for it.
NoteCardDelegate::KeptCard *NoteCardDelegate::keptCard(const QUuid &noteID, const Palette &palette,
                                                       bool wantsPreview) const
{
    // The kept card holds colours taken from the palette, such as the stripe and the place's tint.
    // When these two or the dark flag differ, the card is built anew.
    const std::array<QRgb, 2> colours{palette.accent.rgba(), palette.secondary.rgba()};
    auto found = m_cards.find(noteID);
    const bool kept = found != m_cards.end() && found->colouredFor == colours
                      && found->darkFor == palette.isDark;
    if (kept && (found->previewRead || !wantsPreview))
        return &*found;
    const Note *note = m_store.findNote(noteID);
    if (!note)
        return nullptr;
    // The card is good except for a preview nobody wanted before, so that alone is added.
    if (kept) {
        found->preview = previewOf(*note);
        found->previewRead = true;
        return &*found;
    }
    if (found == m_cards.end()) {
        // Checked only when a card is added; rebuilding one in place does not make the hash grow.
        // Emptying it leaves the iterator useless, and the insert gives a new one.
        if (m_cards.size() >= keptCards)
            m_cards.clear();
        found = m_cards.insert(noteID, {});
    }
    KeptCard &card = *found;
    // A rebuilt card starts from nothing, so no picture, date or stripe of the old colours stays
    // behind.
    card = KeptCard{};
    card.title = note->shownTitle();
    if (wantsPreview) {
        card.preview = previewOf(*note);
        card.previewRead = true;
    }
    card.updatedAt = note->updatedAt;
    // Three tags at most; a compact card later takes just the first of them.
    card.tags = note->tags.mid(0, 3);
    card.where = location(m_store, *note, palette);
    if (note->folderID) {
        const std::optional<Folder> folder = m_store.folder(*note->folderID);
        if (folder && folder->color)
            card.stripe = palette.folderColor(int(*folder->color));
    }
    card.pinned = note->pinned;
    card.attached = !note->attachments().isEmpty();
    card.colouredFor = colours;
    card.darkFor = palette.isDark;
    return &card;
}

// Kept previews are left alone here, as previewOf itself finds out whether its note's text has
// changed. A removed card is built again at its next painting.
void NoteCardDelegate::forget(const NotesChange &change)
{
    if (change.kind == NotesChange::Kind::Reset) {
        m_cards.clear();
        return;
    }
    for (const QUuid &id : change.ids)
        m_cards.remove(id);
}

QString NoteCardDelegate::previewOf(const Note &note) const
{
    // A preview is made from the document when there is one, else from the
    // body. The same buffers hold the same text: the kept copy holds them,
    // so a change can only come in others.
    const Note::HeldBody source = note.rich ? Note::HeldBody{QString(), note.rich->paras, true}
                                            : Note::HeldBody{note.heldBody().own, {}, false};
    // Compares where the buffers are and how long, not their contents, so the check costs the same
    // for a note of any length. It holds up because the kept copy keeps its buffers alive: a freed
    // address can't come back with other text.
    const auto same = [&source](const Note::HeldBody &kept) {
        return kept.follows == source.follows && kept.own.constData() == source.own.constData()
               && kept.own.size() == source.own.size()
               && kept.paras.constData() == source.paras.constData()
               && kept.paras.size() == source.paras.size();
    };
    const auto found = m_previews.constFind(note.id);
    if (found != m_previews.cend() && same(found->first))
        return found->second;
    if (m_previews.size() >= keptPreviews)
        m_previews.clear();
    const QString preview = note.preview();
    // Replaces the note's earlier entry and with it lets go of the old buffers.
    m_previews.insert(note.id, {source, preview});
    return preview;
}

// Draws from the texts' key and the palette, and goes down the card in the steps cardHeight added
// up. In that example of 99, the title takes 17, the preview starts at 22 and the last line at 60,
// leaving its 17 within the 77 between the paddings.
void NoteCardDelegate::drawTexts(QPainter &painter, const QRectF &content, const CardTexts &texts,
                                 const Palette &palette) const
{
    const qreal spacing = texts.compact ? 3 : 5;

    // Title row: the title, then the paper clip and the slanted pin.
    const QFont &title = titleFont(texts.compact);
    const QFontMetricsF titleMetrics(title);
    // Now a position: the right end of the title row. It is taken from the rounded key so that
    // cards sharing a picture would also have drawn the same one.
    qreal trailing = content.left() + texts.quarterTrailing / 4.0;
    const qreal symbolSize = 11;
    const qreal titleTop = content.top();
    const QRectF titleLine(content.left(), titleTop, content.width(), titleMetrics.height());
    if (texts.pinned) {
        const QRectF pin(trailing - symbolSize, titleLine.center().y() - symbolSize / 2, symbolSize,
                         symbolSize);
        painter.save();
        // The origin is moved to the pin's centre first, so the rotation turns the pin on the spot
        // and not around the card's corner.
        painter.translate(pin.center());
        painter.rotate(30);
        Icons::paint(painter, pin.translated(-pin.center()), QStringLiteral("pin.fill"),
                     palette.accent);
        painter.restore();
        // Each symbol takes 11 and a gap of 6 from the title. With a row of 260, pin and clip
        // leave 226, and the title gets 222 after a last gap of 4.
        trailing -= symbolSize + 6;
    }
    if (texts.attached) {
        Icons::paint(painter,
                     QRectF(trailing - symbolSize, titleLine.center().y() - symbolSize / 2,
                            symbolSize, symbolSize),
                     QStringLiteral("paperclip"), palette.secondary);
        trailing -= symbolSize + 6;
    }
    painter.setFont(title);
    painter.setPen(palette.text);
    // Held at zero for cards so narrow that the symbols use up the row.
    const qreal titleWidth = std::max<qreal>(0, trailing - 4 - content.left());
    StillText::paint(painter, QRectF(content.left(), titleTop, titleWidth, titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     StillText::elided(title, texts.title, titleWidth).shown);
    qreal y = titleLine.bottom() + spacing;

    if (texts.showsPreview) {
        painter.setPen(palette.secondary);
        // Two lines are set aside even for a short or empty preview, so the last line stands at
        // the same height on cards of one form.
        const qreal previewHeight = 2 * QFontMetricsF(m_fonts->preview).height() + 2;
        paintPreview(painter, QRectF(content.left(), y, content.width(), previewHeight),
                     texts.preview, m_fonts->preview);
        y += previewHeight + spacing;
    }
    paintMeta(painter, QRectF(content.left(), y + 1, content.width(), content.bottom() - y - 1),
              texts, palette);
}

// Names the first that applies: folder, then section, then Inbox. An empty result means there is
// nothing to name, either because the list already shows that place or because the folder or
// section can't be found.
NoteLocation NoteCardDelegate::location(const Store &store, const Note &note,
                                        const Palette &palette)
{
    const std::optional<SidebarItem> scope = store.sidebarSelection();
    if (note.folderID) {
        if (note.folderID == store.currentFolderID())
            return {};
        const std::optional<Folder> folder = store.folder(*note.folderID);
        if (!folder)
            return {};
        const std::optional<int> color =
                folder->color ? std::optional<int>(int(*folder->color)) : std::nullopt;
        NoteLocation location{NoteLocation::Kind::Folder, folder->name, palette.folderColor(color),
                              false};
        if (folder->parentID) {
            // One level up at most: a folder Work in Projects reads "Projects › Work", whatever
            // lies above Projects. Without a parent to be found, the folder's name stands alone.
            if (const std::optional<Folder> parent = store.folder(*folder->parentID)) {
                location.text = parent->name + QStringLiteral(" \u203A ") + folder->name;
                location.cutAtHead = true;
            }
        }
        return location;
    }
    if (note.sectionID) {
        const std::optional<Notebook> section = store.section(*note.sectionID);
        if (!section || scope == SidebarItem::section(section->id))
            return {};
        return {NoteLocation::Kind::Section, section->name,
                rgbColor(Pastels::pastel(int(section->color)).ink), false};
    }
    if (note.isInbox() && scope != SidebarItem::unfiled())
        return {NoteLocation::Kind::Inbox, tr("Inbox"), palette.secondary, false};
    return {};
}

// Gives chips their room first, but only what is left after the place's lead and a reserved part
// of its name. Chips are taken in order up to the first that does not fit, even if a later one
// would: without a place, a room of 100 takes a chip of 60 and stops at the next of 50.
NoteMetaLayout NoteMetaLayout::of(qreal room, qreal placeLead, qreal nameWidth,
                                  const QList<qreal> &chipWidths)
{
    NoteMetaLayout layout;
    const bool hasPlace = placeLead > 0;
    // A name shorter than the reserve sets aside just its own width, leaving more to the chips.
    const qreal placeKept = hasPlace ? placeLead + std::min(nameWidth, keptNameRoom) + gap : 0;
    qreal chipsWidth = 0;
    for (const qreal width : chipWidths) {
        const qreal needed = chipsWidth + (layout.chips > 0 ? gap : 0) + width;
        if (needed > room - placeKept)
            break;
        chipsWidth = needed;
        ++layout.chips;
    }
    // The name gets all that the chips left over, which can be more than was reserved. Zero when
    // even the lead does not fit.
    if (hasPlace)
        layout.nameRoom =
                std::max<qreal>(0, room - chipsWidth - (layout.chips > 0 ? gap : 0) - placeLead);
    return layout;
}

void NoteCardDelegate::paintMeta(QPainter &painter, const QRectF &line, const CardTexts &texts,
                                 const Palette &palette) const
{
    constexpr qreal gap = NoteMetaLayout::gap;
    constexpr qreal symbolSize = 10;
    constexpr qreal widestChip = 90;
    const QFontMetricsF metrics(m_fonts->meta);
    const QColor colour = faded(palette.secondary, 0.85);
    // Measured from the top with metaHeight, not from the height of the line passed in, so
    // rounding left at the bottom does not move the text.
    const qreal middle = line.top() + metaHeight() / 2;
    const auto textBox = [&](qreal x, qreal width) {
        return QRectF(x, middle - metrics.height() / 2, width, metrics.height());
    };
    painter.setFont(m_fonts->meta);
    painter.setPen(colour);

    // The date, always whole.
    const QString &date = texts.date;
    const qreal dateWidth = StillText::width(m_fonts->meta, date);
    StillText::paint(painter, textBox(line.left(), dateWidth + 1), Qt::AlignLeft | Qt::AlignVCenter,
                     date);
    qreal x = line.left() + dateWidth + gap;

    const NoteLocation &where = texts.where;
    const bool hasPlace = where.kind != NoteLocation::Kind::None;
    const QString dot = tr("·");
    const qreal dotWidth = StillText::width(m_fonts->meta, dot);
    const QFontMetricsF chipMetrics(m_fonts->chip);
    const QStringList &tags = texts.tags;
    QList<qreal> chipWidths;
    // The text plus 6 on either side, up to 90: a tag 100 wide would need 112, gets 90 and is cut
    // to the 78 inside.
    for (const QString &tag : tags)
        chipWidths.append(std::min<qreal>(StillText::width(m_fonts->chip, tag) + 12, widestChip));
    // The lead is the dot, a gap, the symbol and 4 before the name. A lead of zero tells the
    // layout that there is no place.
    const NoteMetaLayout layout = NoteMetaLayout::of(
            line.right() - x, hasPlace ? dotWidth + gap + symbolSize + 4 : 0,
            hasPlace ? StillText::width(m_fonts->meta, where.text) : 0, chipWidths);

    // The chips at the trailing end, in tag order.
    const qreal chipHeight = chipMetrics.height() + 4;
    qreal right = line.right();
    painter.setFont(m_fonts->chip);
    // Drawn from the last chip leftwards, each ending a gap before the one drawn previously, so
    // they read in tag order and end flush at the right.
    for (int i = layout.chips - 1; i >= 0; --i) {
        const QString &tag = tags.at(i);
        const QRectF pill(right - chipWidths.at(i), middle - chipHeight / 2, chipWidths.at(i),
                          chipHeight);
        const QColor tint = palette.tagColor(tag);
        QPainterPath capsule;
        capsule.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        painter.fillPath(capsule, faded(tint, 0.15));
        painter.setPen(tint);
        StillText::paint(painter, pill.adjusted(6, 0, -6, 0), Qt::AlignCenter,
                         StillText::elided(m_fonts->chip, tag, pill.width() - 12).shown);
        right = pill.left() - gap;
    }
    if (!hasPlace)
        return;

    // The place: "·", its symbol and its name.
    painter.setFont(m_fonts->meta);
    // The chips changed both font and pen, so the ones of the line are set again.
    painter.setPen(colour);
    StillText::paint(painter, textBox(x, dotWidth + 1), Qt::AlignLeft | Qt::AlignVCenter, dot);
    x += dotWidth + gap;
    const QString symbol = where.kind == NoteLocation::Kind::Folder ? QStringLiteral("folder.fill")
                           : where.kind == NoteLocation::Kind::Section
                                   ? QStringLiteral("book.closed.fill")
                                   : QStringLiteral("tray");
    Icons::paint(painter, QRectF(x, middle - symbolSize / 2, symbolSize, symbolSize), symbol,
                 where.kind == NoteLocation::Kind::Inbox ? colour : where.color);
    x += symbolSize + 4;
    // Too little room for a readable name: the dot and the symbol stand alone.
    if (layout.nameRoom <= 8)
        return;
    // A folder's path gives way at its head, keeping the folder's own name.
    const Qt::TextElideMode cut = where.cutAtHead ? Qt::ElideLeft : Qt::ElideRight;
    StillText::paint(painter, textBox(x, layout.nameRoom), Qt::AlignLeft | Qt::AlignVCenter,
                     StillText::elided(m_fonts->meta, where.text, layout.nameRoom, cut).shown);
}

void NoteCardDelegate::paintHeading(QPainter &painter, const QStyleOptionViewItem &option) const
{
    const Palette palette = PaletteEnvironment::of(option.widget);
    painter.setFont(m_fonts->heading);
    painter.setPen(palette.secondary);
    // The 10 beyond the list's padding line the heading up with the chevrons of group headers at
    // depth 0.
    const QRectF rect = QRectF(option.rect).adjusted(listPadding + 10, 0, -listPadding - 10, -2);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignBottom, tr("SOTTOCARTELLE"));
}

// Lays chevron, folder symbol, name and count from the left, and the pin and open buttons from the
// right. The name is cut to what remains between them.
void NoteCardDelegate::paintGroupHeader(QPainter &painter, const QStyleOptionViewItem &option,
                                        const Folder &folder, int depth, bool open) const
{
    const Palette palette = PaletteEnvironment::of(option.widget);
    const bool hovering = option.state.testFlag(QStyle::State_MouseOver);
    const QRectF header = cardRect(option.rect, depth).adjusted(0, 0, 0, -2);
    QPainterPath shape;
    shape.addRoundedRect(header, 11, 11);
    // A folder without a colour takes the first pastel for its fill, while its symbol gets the
    // palette's answer for no colour.
    const int colorIndex = folder.color ? int(*folder.color) : 0;
    // Open counts before hover, so an open header keeps its stronger fill with the pointer over
    // it.
    painter.fillPath(shape, faded(rgbColor(Pastels::pastel(colorIndex).hex),
                                  open ? 0.22 : (hovering ? 0.16 : 0.10)));

    const qreal middle = header.center().y();
    qreal x = header.left() + 10;
    painter.save();
    const QRectF chevron(x, middle - 6, 12, 12);
    painter.translate(chevron.center());
    // A quarter turn makes the right-pointing chevron point down when the group is open.
    painter.rotate(open ? 90 : 0);
    Icons::paint(painter, chevron.translated(-chevron.center()).adjusted(1, 1, -1, -1),
                 QStringLiteral("chevron.right"), palette.secondary);
    painter.restore();
    x += 12 + 8;
    const std::optional<int> color =
            folder.color ? std::optional<int>(int(*folder.color)) : std::nullopt;
    Icons::paint(painter, QRectF(x, middle - 7, 14, 14), QStringLiteral("folder.fill"),
                 palette.folderColor(color));
    x += 14 + 8;

    const QRectF pin = pinButtonRect(option.rect, depth);
    const QFont &name = m_fonts->groupName;
    const QFontMetricsF nameMetrics(name);
    const QString count = Counts::number(m_store.noteCount(folder.id));
    const QFont &countFont = m_fonts->meta;
    const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(count);
    // In a header from 0 to 300 the name starts at 52 and the pin at 242. With a count 14 wide,
    // 242 - 8 - 14 - 8 - 52 = 160 are left. The pin's room is kept even while it is hidden, so the
    // name does not change length as the pointer comes.
    const qreal nameRoom = std::max<qreal>(0, pin.left() - 8 - countWidth - 8 - x);
    const QString shown = nameMetrics.elidedText(folder.name, Qt::ElideRight, nameRoom);
    painter.setFont(name);
    painter.setPen(palette.text);
    painter.drawText(QRectF(x, header.top(), nameRoom, header.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shown);
    // Moves on by the width of the name as shown, so the count follows a short name closely
    // instead of standing at the end of its room.
    x += nameMetrics.horizontalAdvance(shown) + 8;
    painter.setFont(countFont);
    painter.setPen(palette.secondary);
    painter.drawText(QRectF(x, header.top(), countWidth + 1, header.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, count);

    // A pinned folder shows its filled pin at all times; another shows the outline just while the
    // pointer is over the header.
    if (folder.pinned || hovering) {
        painter.save();
        painter.translate(pin.center());
        painter.rotate(30);
        Icons::paint(painter, QRectF(-6, -6, 12, 12),
                     folder.pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"),
                     folder.pinned ? palette.accent : palette.secondary);
        painter.restore();
    }
    // The symbol is drawn 3 inside its button on each side, 14 wide in a button of 20.
    if (hovering)
        Icons::paint(painter, openButtonRect(option.rect, depth).adjusted(3, 3, -3, -3),
                     QStringLiteral("arrow.right.circle"), palette.secondary);
}
