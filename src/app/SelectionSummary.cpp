#include "app/SelectionSummary.h"

#include "appearance/Animations.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/Counts.h"
#include "store/Store.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

SelectionSummary::Contents SelectionSummary::contents(const Store &store)
{
    // The store keeps only live notes selected: their count is the set's.
    const QSet<QUuid> &selected = store.multiSelection();
    Contents result;
    result.count = int(selected.size());
    if (selected.size() * 4 >= store.notes().size()) {
        // Much of the library: the newest few are among the first notes read
        // from the latest updated, with no pass over the rest.
        store.visitLatest([&](const Note &note) {
            if (selected.contains(note.id))
                result.cards.append(note);
            return result.cards.size() < std::min<qsizetype>(maxCards, selected.size());
        });
        return result;
    }
    // A few notes: each is looked up, and the newest few of them kept whole.
    struct Dated
    {
        QDateTime updatedAt;
        QUuid id;
        qsizetype order;
    };
    QList<Dated> found;
    found.reserve(selected.size());
    for (const QUuid &id : selected) {
        if (const Note *note = store.findNote(id))
            found.append({note->updatedAt, id, found.size()});
    }
    const qsizetype shown = std::min<qsizetype>(maxCards, found.size());
    std::partial_sort(found.begin(), found.begin() + shown, found.end(),
                      [](const Dated &a, const Dated &b) {
                          if (a.updatedAt != b.updatedAt)
                              return a.updatedAt > b.updatedAt;
                          return a.order < b.order;
                      });
    for (qsizetype i = 0; i < shown; ++i)
        result.cards.append(*store.note(found.at(i).id));
    return result;
}

SelectionSummary::SelectionSummary(Store &store, const Settings &settings, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_settings(settings)
    , m_motion(new QVariantAnimation(this))
{
    // Every pixel is painted here, in the background's colour where there
    // is nothing else: what lies under the summary is not drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_motion->setStartValue(0.0);
    m_motion->setEndValue(1.0);
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // A step too small to see (the spring settling) draws nothing again.
        const qreal progress = std::round(value.toReal() * progressSteps) / progressSteps;
        if (progress == m_progress)
            return;
        m_progress = progress;
        // Only the pile and the heading move; the hint stays as it is.
        update(m_movingArea.isEmpty() ? rect() : m_movingArea);
    });
    // The heading settles on its count once the motion is over.
    connect(m_motion, &QAbstractAnimation::finished, this, [this] {
        m_progress = 1;
        update(m_movingArea.isEmpty() ? rect() : m_movingArea);
    });
    connect(&m_store, &Store::multiSelectionChanged, this, &SelectionSummary::storeChanged);
    // Only changes of the selected notes move the pile.
    connect(&m_store, &Store::notesUpdated, this, [this](const NotesChange &change) {
        const QSet<QUuid> &selected = m_store.multiSelection();
        if (change.kind == NotesChange::Kind::Reset
            || std::any_of(change.ids.cbegin(), change.ids.cend(),
                           [&](const QUuid &id) { return selected.contains(id); }))
            storeChanged();
    });
    storeChanged();
}

void SelectionSummary::storeChanged()
{
    m_contents = contents(m_store);
    const Contents &shown = m_contents;
    m_previews.clear();
    m_titles.clear();
    for (const Note &card : shown.cards) {
        m_previews.append(card.preview());
        m_titles.append(card.shownTitle());
    }
    if (shown.count != m_count && m_count >= 0 && m_seen && isVisible()) {
        // Each card moves from where it stands now to its new place; a card
        // new to the pile fades in at its place.
        QHash<QUuid, qreal> start;
        for (auto it = m_places.cbegin(); it != m_places.cend(); ++it)
            start.insert(it.key(), shownPlace(it.key(), it.value()));
        m_startPlaces = start;
        m_rollFrom = Counts::selected(m_count);
        m_rollUp = shown.count > m_count;
        m_progress = 0;
        Animation::apply(*m_motion, Animation::plumora(m_settings));
        m_motion->start();
    }
    m_count = shown.count;
    m_places.clear();
    for (int i = 0; i < shown.cards.size(); ++i)
        m_places.insert(shown.cards.at(i).id, i);
    // A selection that ends keeps the pictures of its pile: the same notes
    // selected again are not drawn and turned anew.
    if (!m_places.isEmpty()) {
        m_cardPictures.removeIf([this](const QHash<QUuid, CardPicture>::iterator &it) {
            return !m_places.contains(it.key());
        });
    }
    update();
}

qreal SelectionSummary::shownPlace(const QUuid &id, int index) const
{
    if (m_progress >= 1 || !m_startPlaces.contains(id))
        return index;
    const qreal from = m_startPlaces.value(id);
    return from + (index - from) * m_progress;
}

QString SelectionSummary::heading() const
{
    return Counts::selected(m_contents.count);
}

QString SelectionSummary::hint()
{
    return tr("Usa la barra in basso nell'elenco per spostarle, fissarle, aggiungere un tag, "
              "esportarle o eliminarle.");
}

QTransform SelectionSummary::placement(const QPointF &centre, qreal place)
{
    QTransform placed;
    placed.translate(centre.x() + cardOffset(place).x(), centre.y() + cardOffset(place).y());
    placed.rotate(cardRotation(place));
    return placed;
}

void SelectionSummary::paintCard(QPainter &painter, const QPixmap &picture, const QPointF &centre,
                                 qreal place, qreal opacity)
{
    const QSizeF pictureSize = picture.deviceIndependentSize();
    const QRectF pictureRect(QPointF(-pictureSize.width() / 2, -pictureSize.height() / 2),
                             pictureSize);
    const QTransform placed = placement(centre, place);
    // Qt's raster engine hands a turned picture of a hundred rows or more to
    // its thread pool and waits for it, and waking the pool costs this thread
    // more than drawing the card: the card is drawn in bands of fewer rows,
    // with no smoothing of the picture's edges, which are clear margin, so
    // that each row is one span.
    const QRectF bounds = placed.mapRect(pictureRect);
    const qreal band = 80 / std::max<qreal>(1, painter.device()->devicePixelRatioF());
    for (qreal top = bounds.top(); top < bounds.bottom(); top += band) {
        painter.save();
        painter.setClipRect(QRectF(bounds.left() - 1, top, bounds.width() + 2, band),
                            Qt::IntersectClip);
        painter.setOpacity(opacity);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setTransform(placed, true);
        painter.drawPixmap(pictureRect.topLeft(), picture);
        painter.restore();
    }
}

QPixmap SelectionSummary::cardPicture(qsizetype index) const
{
    const Palette palette = PaletteEnvironment::of(this);
    const Note &note = m_contents.cards.at(index);
    const CardLook look{m_titles.at(index), m_previews.at(index), palette.paper,
                        palette.text,       palette.secondary,    devicePixelRatioF()};
    const auto found = m_cardPictures.constFind(note.id);
    if (found != m_cardPictures.cend() && found->look == look)
        return found->picture;
    const QSizeF size = cardSize.grownBy(
            QMarginsF(cardShadowMargin, cardShadowMargin, cardShadowMargin, cardShadowMargin));
    QPixmap picture = blankCard(look.paper, look.pixelRatio);
    picture.detach();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(size.width() / 2, size.height() / 2);
    drawCardTexts(painter, look);
    painter.end();
    m_cardPictures.insert(note.id, {look, picture});
    return picture;
}

QPixmap SelectionSummary::blankCard(const QColor &paper, qreal pixelRatio) const
{
    const QSizeF size = cardSize.grownBy(
            QMarginsF(cardShadowMargin, cardShadowMargin, cardShadowMargin, cardShadowMargin));
    if (!m_blankCard.isNull() && m_blankCard.devicePixelRatio() == pixelRatio
        && m_blankPaper == paper)
        return m_blankCard;
    QPixmap blank((size * pixelRatio).toSize());
    blank.setDevicePixelRatio(pixelRatio);
    blank.fill(Qt::transparent);
    QPainter painter(&blank);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(size.width() / 2, size.height() / 2);
    drawBlankCard(painter, paper);
    painter.end();
    m_blankCard = blank;
    m_blankPaper = paper;
    return blank;
}

// The card centred on the painter's origin, without its texts.
void SelectionSummary::drawBlankCard(QPainter &painter, const QColor &paper)
{
    const QRectF card(-cardSize.width() / 2, -cardSize.height() / 2, cardSize.width(),
                      cardSize.height());
    // Soft shadow: black at 10 %, blurred 8 points, 3 points down.
    for (int i = 4; i >= 1; --i) {
        QColor shade = Qt::black;
        shade.setAlphaF(0.10 / 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        const qreal spread = 2.0 * i;
        painter.drawRoundedRect(
                card.translated(0, 3).adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                14 + spread / 2, 14 + spread / 2);
    }
    painter.setBrush(paper);
    painter.drawRoundedRect(card, 14, 14);
}

// The card's title and preview, centred on the painter's origin.
void SelectionSummary::drawCardTexts(QPainter &painter, const CardLook &look)
{
    const QRectF card(-cardSize.width() / 2, -cardSize.height() / 2, cardSize.width(),
                      cardSize.height());
    const QRectF inner = card.adjusted(14, 14, -14, -14);
    const QFont titleFont = Typography::cozy(14, QFont::DemiBold, FontStyle::Serif);
    const QFontMetricsF titleMetrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(look.text);
    painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignTop,
                     titleMetrics.elidedText(look.title, Qt::ElideRight, inner.width()));
    const QFont previewFont = Typography::system(11);
    const QFontMetricsF previewMetrics(previewFont);
    painter.setFont(previewFont);
    painter.setPen(look.secondary);
    const qreal top = inner.top() + titleMetrics.height() + 6;
    const QRectF previewBox(inner.left(), top, inner.width(),
                            qMin(inner.bottom() - top, previewMetrics.lineSpacing() * 3));
    painter.setClipRect(previewBox.adjusted(0, 0, 0, 1));
    painter.drawText(previewBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, look.preview);
}

void SelectionSummary::paintHeading(QPainter &painter, const QRectF &line, const QString &text)
{
    const bool rolling = m_motion->state() == QAbstractAnimation::Running && m_rollFrom != text;
    m_paintedHeading = rolling ? QString() : text;
    RollingText::paint(painter, line, Qt::AlignHCenter, text,
                       rolling ? RollingText::Step{m_rollFrom, m_rollUp, m_progress}
                               : RollingText::Step{text});
}

void SelectionSummary::hideEvent(QHideEvent *event)
{
    // Shown again, the summary appears at rest with what it shows then.
    m_seen = false;
    m_motion->stop();
    m_progress = 1;
    QWidget::hideEvent(event);
}

void SelectionSummary::paintEvent(QPaintEvent *event)
{
    m_seen = true;
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(event->rect(), palette.background);

    const Contents &shown = m_contents;
    const QFont headingFont = Typography::cozy(22, QFont::DemiBold, FontStyle::Serif);
    const QFont hintFont = Typography::system(12);
    const QFontMetricsF headingMetrics(headingFont);
    const qreal hintWidth = qMin<qreal>(320, width() - 32);
    if (m_hintBounds.first != hintWidth)
        m_hintBounds = {hintWidth, QFontMetricsF(hintFont).boundingRect(
                                           QRectF(0, 0, hintWidth, 1000),
                                           Qt::AlignHCenter | Qt::TextWordWrap, hint())};
    const QRectF &hintBounds = m_hintBounds.second;
    const qreal spacing = 18;
    const qreal total =
            pileHeight + spacing + headingMetrics.height() + spacing + hintBounds.height();
    qreal y = (height() - total) / 2;

    const QPointF pileCentre(width() / 2.0, y + pileHeight / 2);
    if (m_progress == 1) {
        paintRestingPile(painter, pileCentre);
    } else {
        for (int i = 0; i < shown.cards.size(); ++i) {
            const QUuid id = shown.cards.at(i).id;
            if (m_startPlaces.contains(id))
                paintCard(painter, cardPicture(i), pileCentre, shownPlace(id, i), 1.0);
            else
                paintArrivingCard(painter, cardPicture(i), pileCentre, i, m_progress);
        }
    }
    y += pileHeight + spacing;

    painter.setFont(headingFont);
    painter.setPen(palette.text);
    const QString heading = Counts::selected(shown.count);
    paintHeading(painter, QRectF(0, y, width(), headingMetrics.height()), heading);
    // The pile and the heading's words are all that move. The heading's
    // characters stay between the old words and the new ones, centred,
    // and the line clips them; a margin of a line's height takes in what
    // leans out of the words.
    if (m_headingWidth.heading != heading || m_headingWidth.from != m_rollFrom)
        m_headingWidth = {heading, m_rollFrom,
                          std::max(headingMetrics.horizontalAdvance(heading),
                                   headingMetrics.horizontalAdvance(m_rollFrom))};
    const qreal headingWidth = m_headingWidth.width + 2 * headingMetrics.height();
    m_movingArea = pileReach().translated(pileCentre.toPoint())
                   | QRectF(QPointF((width() - headingWidth) / 2, y),
                            QSizeF(headingWidth, headingMetrics.height()))
                             .toAlignedRect();
    y += headingMetrics.height() + spacing;

    // The hint stays as it is while the pile moves: laid out only when
    // its place is to be painted.
    const QRectF hintPlace((width() - hintWidth) / 2, y, hintWidth, hintBounds.height());
    if (!event->region().intersects(hintPlace.toAlignedRect()))
        return;
    painter.setFont(hintFont);
    painter.setPen(palette.secondary);
    painter.drawText(hintPlace, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hint());
}

QRect SelectionSummary::pileReach()
{
    static const QRect reach = [] {
        const QSizeF size = cardSize.grownBy(
                QMarginsF(cardShadowMargin, cardShadowMargin, cardShadowMargin, cardShadowMargin));
        const QRectF picture(QPointF(-size.width() / 2, -size.height() / 2), size);
        // A card moves between two places of the pile and passes its new
        // one by a little on the spring: a place beyond each end takes it in.
        QRectF bounds;
        for (qreal place = -1; place <= maxCards; place += 0.25)
            bounds |= placement(QPointF(), place).mapRect(picture);
        // And the pile's centre falls on a whole pixel.
        return bounds.toAlignedRect().adjusted(-2, -2, 2, 2);
    }();
    return reach;
}

void SelectionSummary::paintArrivingCard(QPainter &painter, const QPixmap &card,
                                         const QPointF &centre, int place, qreal opacity)
{
    TurnedCard &turned = m_turnedCards.at(place);
    const qreal ratio = devicePixelRatioF();
    if (turned.key != card.cacheKey() || turned.place != place
        || turned.picture.devicePixelRatio() != ratio) {
        const PilePicture made = picturePile({card}, place);
        turned = {card.cacheKey(), place, made.offset, made.picture};
    }
    // Laid where the pile at rest lays the card.
    painter.save();
    painter.setOpacity(opacity);
    painter.drawPixmap(centre + QPointF(turned.offset), turned.picture);
    painter.restore();
}

SelectionSummary::PilePicture SelectionSummary::picturePile(const QList<QPixmap> &cards,
                                                            int firstPlace) const
{
    QRectF bounds;
    for (int i = 0; i < cards.size(); ++i) {
        const QSizeF size = cards.at(i).deviceIndependentSize();
        bounds |= placement(QPointF(), firstPlace + i)
                          .mapRect(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size));
    }
    const QRect area = bounds.toAlignedRect();
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(area.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    if (!area.isEmpty()) {
        QPainter drawing(&picture);
        drawing.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < cards.size(); ++i)
            paintCard(drawing, cards.at(i), -QPointF(area.topLeft()), firstPlace + i, 1.0);
    }
    return {area.topLeft(), picture};
}

void SelectionSummary::paintRestingPile(QPainter &painter, const QPointF &centre)
{
    QList<QPixmap> cards;
    QList<qint64> keys;
    for (qsizetype i = 0; i < m_contents.cards.size(); ++i) {
        cards.append(cardPicture(i));
        keys.append(cards.constLast().cacheKey());
    }
    const qreal ratio = devicePixelRatioF();
    if (m_restingPile.keys != keys || m_restingPile.picture.devicePixelRatio() != ratio) {
        const PilePicture made = picturePile(cards, 0);
        m_restingPile = {keys, made.offset, made.picture};
    }
    // The pile's centre falls on a whole pixel as the turned cards did.
    painter.drawPixmap(centre + QPointF(m_restingPile.offset), m_restingPile.picture);
}