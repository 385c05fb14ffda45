#include "app/SelectionSummary.h"

#include "app/ShellStore.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/Counts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

SelectionSummary::Contents SelectionSummary::contents(const ShellStore &store)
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

SelectionSummary::SelectionSummary(ShellStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    connect(&m_store, &ShellStore::changed, this, qOverload<>(&QWidget::update));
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
                                 int index) const
{
    const Palette palette = PaletteEnvironment::of(this);
    painter.save();
    painter.translate(centre + cardOffset(index));
    painter.rotate(cardRotation(index));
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
    for (int i = 0; i < shown.cards.size(); ++i)
        paintCard(painter, shown.cards.at(i), pileCentre, i);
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
