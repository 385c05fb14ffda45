#include "app/SelectionSummary.h"

#include "appearance/Animations.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/Counts.h"
#include "store/Store.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

SelectionSummary::Contents SelectionSummary::contents(const Store &store)
{
    Contents result;
    QList<Note> found;
    for (const QUuid &id : store.multiSelection()) {
        if (std::optional<Note> note = store.note(id))
            found.append(*note);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Note &a, const Note &b) { return a.updatedAt > b.updatedAt; });
    result.count = int(found.size());
    result.cards = found.mid(0, maxCards);
    return result;
}

SelectionSummary::SelectionSummary(Store &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_motion(new QVariantAnimation(this))
{
    m_motion->setStartValue(0.0);
    m_motion->setEndValue(1.0);
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
    connect(&m_store, &Store::multiSelectionChanged, this, &SelectionSummary::storeChanged);
    connect(&m_store, &Store::notesChanged, this, &SelectionSummary::storeChanged);
    storeChanged();
}

void SelectionSummary::storeChanged()
{
    const Contents shown = contents(m_store);
    if (shown.count != m_count && m_count >= 0 && isVisible()) {
        // Each card moves from where it stands now to its new place; a card
        // new to the pile fades in at its place.
        QHash<QUuid, qreal> start;
        for (auto it = m_places.cbegin(); it != m_places.cend(); ++it)
            start.insert(it.key(), shownPlace(it.key(), it.value()));
        m_startPlaces = start;
        m_progress = 0;
        Animation::apply(*m_motion, Animation::plumora());
        m_motion->start();
    }
    m_count = shown.count;
    m_places.clear();
    for (int i = 0; i < shown.cards.size(); ++i)
        m_places.insert(shown.cards.at(i).id, i);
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
    return Counts::selected(contents(m_store).count);
}

QString SelectionSummary::hint()
{
    return tr("Usa la barra in basso nell'elenco per spostarle, fissarle, aggiungere un tag, "
              "esportarle o eliminarle.");
}

void SelectionSummary::paintCard(QPainter &painter, const Note &note, const QPointF &centre,
                                 qreal place, qreal opacity) const
{
    const Palette palette = PaletteEnvironment::of(this);
    painter.save();
    painter.setOpacity(opacity);
    painter.translate(centre + cardOffset(place));
    painter.rotate(cardRotation(place));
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
    painter.setBrush(palette.paper);
    painter.drawRoundedRect(card, 14, 14);

    const QRectF inner = card.adjusted(14, 14, -14, -14);
    const QFont titleFont = Typography::cozy(14, QFont::DemiBold, FontStyle::Serif);
    const QFontMetricsF titleMetrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(palette.text);
    painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignTop,
                     titleMetrics.elidedText(note.displayTitle(), Qt::ElideRight, inner.width()));
    const QFont previewFont = Typography::system(11);
    const QFontMetricsF previewMetrics(previewFont);
    painter.setFont(previewFont);
    painter.setPen(palette.secondary);
    const qreal top = inner.top() + titleMetrics.height() + 6;
    const QRectF previewBox(inner.left(), top, inner.width(),
                            qMin(inner.bottom() - top, previewMetrics.lineSpacing() * 3));
    painter.setClipRect(previewBox.adjusted(0, 0, 0, 1));
    painter.drawText(previewBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, note.preview());
    painter.restore();
}

void SelectionSummary::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette.background);

    const Contents shown = contents(m_store);
    const QFont headingFont = Typography::cozy(22, QFont::DemiBold, FontStyle::Serif);
    const QFont hintFont = Typography::system(12);
    const QFontMetricsF headingMetrics(headingFont);
    const qreal hintWidth = qMin<qreal>(320, width() - 32);
    const QRectF hintBounds = QFontMetricsF(hintFont).boundingRect(
            QRectF(0, 0, hintWidth, 1000), Qt::AlignHCenter | Qt::TextWordWrap, hint());
    const qreal spacing = 18;
    const qreal total =
            pileHeight + spacing + headingMetrics.height() + spacing + hintBounds.height();
    qreal y = (height() - total) / 2;

    const QPointF pileCentre(width() / 2.0, y + pileHeight / 2);
    for (int i = 0; i < shown.cards.size(); ++i) {
        const QUuid id = shown.cards.at(i).id;
        const bool arriving = m_progress < 1 && !m_startPlaces.contains(id);
        paintCard(painter, shown.cards.at(i), pileCentre, shownPlace(id, i),
                  arriving ? m_progress : 1.0);
    }
    y += pileHeight + spacing;

    painter.setFont(headingFont);
    painter.setPen(palette.text);
    painter.drawText(QRectF(0, y, width(), headingMetrics.height()), Qt::AlignCenter,
                     Counts::selected(shown.count));
    y += headingMetrics.height() + spacing;

    painter.setFont(hintFont);
    painter.setPen(palette.secondary);
    painter.drawText(QRectF((width() - hintWidth) / 2, y, hintWidth, hintBounds.height()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hint());
}
