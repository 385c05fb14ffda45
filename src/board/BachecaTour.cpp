/*
 * Runs a guided tour of the board as an overlay: it dims the page, leaves a hole over the part
 * being explained and places a card with the words beside it. showStep() drives it all: it stores
 * the step and its target, fills the card, then places it from the geometry that Tour::layout()
 * computes without touching a widget. That result stays in m_layout, which painting and the pulse
 * animation read until the next step or resize. The overlay doesn't change step by itself: buttons
 * and keys only emit skip, back and next, and a new showStep() call has to follow.
 */
#include "board/BachecaTour.h"

#include "appearance/CommandKeys.h"
#include "appearance/Contrast.h"
#include "appearance/Icons.h"
#include "appearance/KeyHelp.h"
#include "appearance/Typography.h"
#include "board/BoardLooks.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace Tour {

// Turns a plain number into a step, or into nothing when it is out of range. The check comes
// before the cast because icon() uses the step as an array index.
std::optional<TourStep> step(int raw)
{
    if (raw < 0 || raw >= stepCount)
        return std::nullopt;
    return TourStep(raw);
}

QString title(TourStep step)
{
    // There is no default label, so compilers that check switches over enums can point out a step
    // that has no title. A value outside the enumerators falls through to the empty string.
    switch (step) {
    case TourStep::Welcome:
        return QObject::tr("Benvenuto in Plumora");
    case TourStep::Create:
        return QObject::tr("Crea");
    case TourStep::Search:
        return QObject::tr("Cerca e filtra");
    case TourStep::Tools:
        return QObject::tr("Lavagna e PDF");
    case TourStep::Resume:
        return QObject::tr("Riprendi");
    case TourStep::Panels:
        return QObject::tr("Inbox, Fissate e Da fare");
    case TourStep::Board:
        return QObject::tr("Sezioni e cartelle");
    case TourStep::Views:
        return QObject::tr("Bacheca o Note");
    case TourStep::Done:
        return QObject::tr("Tutto qui!");
    }
    return {};
}

QString text(TourStep step)
{
    switch (step) {
    case TourStep::Welcome:
        return QObject::tr("Questa è la Bacheca: tutto il tuo archivio su una pagina. Ti mostro "
                           "come funziona in 30 secondi.");
    case TourStep::Create:
        return QObject::tr("Da qui crei una nota, una cartella o una sezione. Le sezioni "
                           "contengono cartelle, le cartelle contengono note.");
    case TourStep::Search:
        return QObject::tr("Cerca tra tutte le note. Con Filtri trovi solo quelle con allegati, "
                           "caselle da fare, tag o di un certo periodo. Tutte le note apre "
                           "l'elenco completo.");
    case TourStep::Tools:
        return QObject::tr("Una lavagna per schizzi e schemi, e i tuoi PDF da leggere, "
                           "evidenziare e annotare.");
    case TourStep::Resume:
        return QObject::tr("Le ultime note che hai toccato: un tocco e riprendi da dove eri.");
    case TourStep::Panels:
        return QObject::tr("Le note senza cartella, quelle fissate e quelle con caselle ancora "
                           "aperte. Trascina una nota su Fissate per fissarla.");
    case TourStep::Board:
        return QObject::tr("Ogni sezione è un riquadro con le sue cartelle. Tocca una cartella: "
                           "si apre sopra la Bacheca, con l'elenco e la nota da scrivere. "
                           "Trascina note e cartelle per riordinare.");
    case TourStep::Views:
        // Both key names go in with one arg() call, which replaces %1 and %2 in a single pass, so
        // a percent sign within the first name can't be taken for a placeholder.
        return QObject::tr("Qui in alto passi alla vista Note, con barra laterale ed elenco: è "
                           "la più comoda per scrivere a lungo. %1 Bacheca, %2 Note.")
                .arg(KeyHelp::name(CommandKeys::board), KeyHelp::name(CommandKeys::notes));
    case TourStep::Done:
        return QObject::tr("Le note tutorial sono nella sezione Inizia qui. Puoi rivedere il "
                           "tour quando vuoi dal menu Aiuto.");
    }
    return {};
}

QString icon(TourStep step)
{
    // The table is read by the step's number, so its order has to follow that of TourStep. A step
    // inserted in the middle needs its symbol at the same position here, or the later steps show
    // their neighbour's.
    static const char *const icons[stepCount] = {
            "hand.wave.fill",       "plus.circle.fill",         "magnifyingglass",
            "scribble.variable",    "clock.arrow.circlepath",   "tray.full.fill",
            "square.grid.2x2.fill", "rectangle.split.3x1.fill", "checkmark.seal.fill"};
    return QString::fromLatin1(icons[int(step)]);
}

// The two ends behave differently: going past the last step gives nothing, while going before the
// first stays at Welcome. From number 3, an offset of -5 gives -2 and so Welcome; from stepCount -
// 1, an offset of 1 gives nullopt.
std::optional<TourStep> moved(TourStep from, int offset)
{
    const int target = int(from) + offset;
    if (target > stepCount - 1)
        return std::nullopt;
    return target < 0 ? TourStep::Welcome : TourStep(target);
}

// These steps speak of the page as a whole. layout() also relies on this answer: it cuts no hole
// for them, even when a target is passed.
bool scrollsToTop(TourStep step)
{
    return step == TourStep::Welcome || step == TourStep::Views || step == TourStep::Done;
}

qreal pulseAt(qreal loop)
{
    // Folds one loop of the animation into a way out and a way back: 0.25 gives 0.5, 0.5 gives 1,
    // and 0.75 gives 0.5 again. Start and end are both 0, so the endless loop has no jump where it
    // restarts.
    const qreal way = loop < 0.5 ? loop * 2 : (1 - loop) * 2;
    return QEasingCurve(QEasingCurve::InOutSine).valueForProgress(std::clamp(way, 0.0, 1.0));
}

// Works in the overlay's own coordinates, with the origin at its top left, and depends only on its
// arguments. The returned width is that of the card's visible surface, without the shadow's margin
// that placeCard() adds.
CardLayout layout(TourStep step, std::optional<QRectF> target, QSizeF size)
{
    CardLayout result;
    if (target && !scrollsToTop(step)) {
        // The hole is 8 larger than the target on each side but stays 6 away from the overlay's
        // edges, so that the ring remains visible around a target that touches an edge.
        const QRectF grown = target->adjusted(-8, -8, 8, 8);
        const QRectF inner = QRectF(QPointF(0, 0), size).adjusted(6, 6, -6, -6);
        const QRectF cut = grown.intersected(inner);
        // A target lying wholly outside leaves an empty intersection. The uncut rectangle is kept
        // then, so the hole still has a position from which the card can be placed.
        result.hole = cut.isEmpty() ? grown : cut;
    }
    // At least 16 stay free on both sides: an overlay 300 wide allows a surface of 268 at most.
    result.width = std::min(size.width() - 32, cardWidth);
    const qreal w = result.width;
    // The order is the preference: below the hole, then above, then Center when neither side has
    // room. The card's real height isn't known yet, so assumedCardHeight stands in for it. Center
    // together with a hole is a case of its own, which placeCard() puts at the bottom.
    if (step == TourStep::Views)
        result.placement = Placement::TopLeft;
    else if (!result.hole)
        result.placement = Placement::Center;
    else if (size.height() > result.hole->bottom() + gap + assumedCardHeight)
        result.placement = Placement::Below;
    else if (result.hole->top() - gap > assumedCardHeight)
        result.placement = Placement::Above;
    else
        result.placement = Placement::Center;
    if (result.hole) {
        // Keeps the surface 16 inside the overlay. With w = 300 and a hole centred at 100, centerX
        // becomes 166. Since w is at most the overlay's width less 32, the lower limit never
        // exceeds the upper one.
        qreal x = std::max(result.hole->center().x(), w / 2 + 16);
        x = std::min(x, size.width() - 16 - w / 2);
        result.centerX = x;
    }
    if (result.placement == Placement::TopLeft) {
        // Arrow offsets count from the middle of the card, so this puts the tip 120 from the left
        // edge of a surface w wide.
        result.arrowOffset = 120 - w / 2;
    } else if (result.hole
               && (result.placement == Placement::Below || result.placement == Placement::Above)) {
        // Makes up for the shift of centerX, so the arrow still points at the hole: 100 - 166 =
        // -66. The limits keep the tip 24 from the card's sides, clear of the rounded corners;
        // with w = 300 the offset stays between -126 and 126.
        qreal offset = result.hole->center().x() - result.centerX;
        offset = std::max(offset, 24 - w / 2);
        offset = std::min(offset, w / 2 - 24);
        result.arrowOffset = offset;
    }
    return result;
}

} // namespace Tour

// The card's surface with its arrow: the content sits 12 pt inside the
// arrow's side.
class TourCard : public QWidget
{
public:
    explicit TourCard(QWidget *parent)
        : QWidget(parent)
    { }

    enum class Arrow { None, Up, Down };
    // Set by placeCard() together with arrowOffset. Changing these fields repaints nothing by
    // itself, and the layout's margins have to be changed along with the arrow, or the content no
    // longer matches surface().
    Arrow arrow = Arrow::None;
    qreal arrowOffset = 0;

    // The rounded body without shadow and arrow. The arrow takes its 10 from the body's own side,
    // so with Arrow::Up the body starts 22 below the widget's top and the tip stands at 12.
    QRectF surface() const
    {
        QRectF box = QRectF(rect()).adjusted(12, 12, -12, -12); // room for the shadow
        if (arrow == Arrow::Up)
            box.setTop(box.top() + 10);
        else if (arrow == Arrow::Down)
            box.setBottom(box.bottom() - 10);
        return box;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette palette = PaletteEnvironment::of(this);
        const QRectF box = surface();
        // Four faint layers overlap, so the shade is densest near the card and fades outwards. The
        // largest reaches 4 + 5 = 9 below the body, which fits in the 12 kept free by surface().
        for (int i = 4; i >= 1; --i) { // a soft shadow, offset downwards
            QColor shade(0, 0, 0, 10);
            painter.setPen(Qt::NoPen);
            painter.setBrush(shade);
            painter.drawRoundedRect(box.adjusted(-i, -i + 5, i, i + 5), 18 + i, 18 + i);
        }
        QPainterPath shape;
        shape.addRoundedRect(box, 18, 18);
        const qreal tip = box.center().x() + arrowOffset;
        if (arrow == Arrow::Up) {
            // The triangle's base lies 2 inside the body so that the two shapes overlap. United
            // into one path, they get a single outline, with no line drawn across the foot of the
            // arrow.
            QPainterPath point;
            point.moveTo(tip - 9, box.top() + 2);
            point.lineTo(tip, box.top() - 10);
            point.lineTo(tip + 9, box.top() + 2);
            point.closeSubpath();
            shape = shape.united(point);
        } else if (arrow == Arrow::Down) {
            QPainterPath point;
            point.moveTo(tip - 9, box.bottom() - 2);
            point.lineTo(tip, box.bottom() + 10);
            point.lineTo(tip + 9, box.bottom() - 2);
            point.closeSubpath();
            shape = shape.united(point);
        }
        painter.setBrush(palette.paper);
        QColor line = palette.divider;
        line.setAlphaF(0.6);
        painter.setPen(QPen(line, 0.5));
        painter.drawPath(shape);
    }
};

namespace {

// The progress dots: the current step long and in the accent.
class TourDots : public QWidget
{
public:
    explicit TourDots(QWidget *parent)
        : QWidget(parent)
    {
        // Room for nine dots: the long one is 16, and each of the other eight takes 6 plus a gap
        // of 5, 104 in all. The width is the same whichever dot is current, but it has to change
        // along with the number of steps.
        setFixedSize(16 + 8 * 11, 8);
    }
    // The number of the step; whoever sets it also has to call update(), as fillCard() does.
    int current = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette palette = PaletteEnvironment::of(this);
        qreal x = 0;
        for (int i = 0; i < Tour::stepCount; ++i) {
            const qreal w = i == current ? 16 : 6;
            painter.setPen(Qt::NoPen);
            painter.setBrush(i == current ? palette.accent : palette.divider);
            painter.drawRoundedRect(QRectF(x, 1, w, 6), 3, 3);
            x += w + 5;
        }
    }
};

// The badge of the step: its symbol in white on the accent.
class TourBadge : public QWidget
{
public:
    explicit TourBadge(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(32, 32);
    }
    QString symbol;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PaletteEnvironment::of(this).accent);
        painter.drawRoundedRect(QRectF(rect()), 9, 9);
        // The symbol's square of 18 is centred in the badge: 7 + 18 + 7 = 32.
        Icons::paint(painter, QRectF(7, 7, 18, 18), symbol, Qt::white);
    }
};

BoardButton::Look capsule(QColor fill, QColor ink)
{
    BoardButton::Look look;
    look.fill = fill;
    look.ink = ink;
    look.radius = 14;
    return look;
}

} // namespace

TourOverlay::TourOverlay(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Lets a click on the dimmed page bring the keyboard focus to the overlay, where
    // keyPressEvent() handles Return and Escape.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Tour della Bacheca"));
    buildCard();
    m_pulse = new QVariantAnimation(this);
    m_pulse->setStartValue(0.0);
    m_pulse->setEndValue(1.0);
    // Out and back, each way an ease-in-out of 1.1 s: the ring breathes
    // between rest and pulse.
    m_pulse->setDuration(2 * Tour::pulseWayMs);
    // Repeats until stopped; showEvent() and hideEvent() do the starting and stopping.
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_pulseValue = Tour::pulseAt(value.toReal());
        // Repaints only the surroundings of the hole, not the whole page on every tick. The margin
        // of 30 has to cover the halo at its widest: 9 beyond the hole, plus the scaling by 1.2 %,
        // which adds 6 per side to a hole 1000 wide.
        if (m_layout.hole)
            update(m_layout.hole->adjusted(-30, -30, 30, 30).toAlignedRect());
    });
}

// The ring breathes only while the tour is on screen.
void TourOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_pulse->start();
}

void TourOverlay::hideEvent(QHideEvent *event)
{
    // QWidget remembers the child that last had the focus even after the keys have moved on, which
    // is why the check below looks at the remembered widget and at hasFocus() separately.
    QWidget::hideEvent(event);
    m_pulse->stop();
    // The page shown again never hands the keys back to a button of the
    // closed tour.
    if (QWidget *kept = focusWidget(); kept && !kept->hasFocus())
        kept->clearFocus();
}

void TourOverlay::buildCard()
{
    m_cardBox = new TourCard(this);
    // Both members point to the same widget; m_cardBox is the one used to reach the arrow's
    // fields.
    m_card = m_cardBox;
    auto *column = new QVBoxLayout(m_cardBox);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    m_badge = new TourBadge(m_cardBox);
    header->addWidget(m_badge);
    m_title = new QLabel(m_cardBox);
    m_title->setFont(Typography::cozy(19, QFont::DemiBold, FontStyle::Serif));
    header->addWidget(m_title, 1);
    column->addLayout(header);

    m_text = new QLabel(m_cardBox);
    // Wrapping makes the text's height depend on the card's width, so placeCard() has to settle
    // the width before it asks for a height.
    m_text->setWordWrap(true);
    m_text->setFont(BoardLooks::font(13.5));
    column->addWidget(m_text);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(5);
    m_dots = new TourDots(m_cardBox);
    footer->addWidget(m_dots);
    // One flexible gap of at least 8 between the dots and the buttons.
    footer->addSpacerItem(
            new QSpacerItem(8, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    m_skip = new BoardButton({}, tr("Salta"), [](const Palette &palette) {
        return capsule(QColor(), palette.secondary);
    });
    // The casts to BoardButton here and in fillCard() hold because buildCard() creates all three
    // buttons as that type.
    static_cast<BoardButton *>(m_skip)->setMetrics(28, 4, 0, 12.5, QFont::Medium);
    m_back = new BoardButton({}, tr("Indietro"), [](const Palette &palette) {
        QColor fill = palette.card;
        fill.setAlphaF(0.8);
        return capsule(fill, palette.text);
    });
    static_cast<BoardButton *>(m_back)->setMetrics(28, 10, 0, 12.5);
    m_next = new BoardButton({}, tr("Avanti"), [](const Palette &palette) {
        return capsule(palette.accent, Contrast::inkOn(palette.accent));
    });
    static_cast<BoardButton *>(m_next)->setMetrics(28, 13, 0, 12.5);
    // The buttons keep their words' width: the card grows instead.
    for (QAbstractButton *button : {m_skip, m_back, m_next}) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        footer->addWidget(button);
    }
    // Nesting the row in the card's column also makes its widgets children of the card, which then
    // owns them.
    column->addLayout(footer);

    // The clicks are passed on as the overlay's own signals, the same route the keys take, so a
    // listener needn't tell one from the other.
    connect(m_skip, &QAbstractButton::clicked, this, &TourOverlay::skip);
    connect(m_back, &QAbstractButton::clicked, this, &TourOverlay::back);
    connect(m_next, &QAbstractButton::clicked, this, &TourOverlay::next);
}

// Shows the overlay at a step, whether it was hidden or already open. The target is in the
// overlay's coordinates; without one the page is dimmed with no hole.
void TourOverlay::showStep(TourStep step, std::optional<QRectF> target)
{
    m_step = step;
    m_target = target;
    // Filling comes before placing, because the card is measured from its new texts and from the
    // buttons this step shows.
    fillCard();
    placeCard();
    QWidget::show();
    raise();
    // Each step begins with the focus on the overlay itself, wherever it was before.
    setFocus(Qt::OtherFocusReason);
    // The whole overlay has to be repainted: the pulse refreshes only the area around the present
    // hole and would leave the former one standing.
    update();
}

void TourOverlay::fillCard()
{
    const Palette palette = PaletteEnvironment::of(this);
    // The symbol and the current dot are plain fields of classes private to this source, hence the
    // casts and the update() calls after them.
    static_cast<TourBadge *>(m_badge)->symbol = Tour::icon(m_step);
    m_badge->update();
    m_title->setText(Tour::title(m_step));
    QPalette ink = m_title->palette();
    ink.setColor(QPalette::WindowText, palette.text);
    m_title->setPalette(ink);
    QColor body = palette.text;
    body.setAlphaF(0.85);
    ink.setColor(QPalette::WindowText, body);
    m_text->setPalette(ink);
    m_text->setText(Tour::text(m_step));
    static_cast<TourDots *>(m_dots)->current = int(m_step);
    m_dots->update();
    // Welcome offers Skip and Next, the steps between offer all three, and Done only Next, here
    // labelled as the end. Hidden buttons take no room in the footer, so this also affects the
    // card's smallest width.
    m_skip->setVisible(m_step != TourStep::Done);
    m_back->setVisible(m_step != TourStep::Done && m_step != TourStep::Welcome);
    static_cast<BoardButton *>(m_next)->setTitle(m_step == TourStep::Welcome ? tr("Inizia")
                                                 : m_step == TourStep::Done  ? tr("Fine")
                                                                             : tr("Avanti"));
}

void TourOverlay::placeCard()
{
    m_layout = Tour::layout(m_step, m_target, QSizeF(size()));
    const qreal w = m_layout.width;
    auto *card = m_cardBox;
    card->arrow = m_layout.placement == Tour::Placement::Below
                                  || m_layout.placement == Tour::Placement::TopLeft
                          ? TourCard::Arrow::Up
                  : m_layout.placement == Tour::Placement::Above ? TourCard::Arrow::Down
                                                                 : TourCard::Arrow::None;
    // Set afresh on every call, so the correction made further down for a grown card doesn't add
    // up over several resizes.
    card->arrowOffset = m_layout.arrowOffset;
    const int arrowRoom = card->arrow == TourCard::Arrow::None ? 0 : 10;
    // The margin of 28 is 12 for the shadow and 16 of padding. The arrow's side gets 10 more,
    // matching what surface() takes away there, and this has to be set before the card is
    // measured.
    card->layout()->setContentsMargins(
            28, 28 + (card->arrow == TourCard::Arrow::Up ? arrowRoom : 0), 28,
            28 + (card->arrow == TourCard::Arrow::Down ? arrowRoom : 0));
    // The card grows past its usual width when its footer would not fit in
    // it, so that the buttons never cover the last dots.
    // The texts and the buttons shown just changed, in the rows too.
    for (QLayout *row : card->findChildren<QLayout *>())
        row->invalidate();
    card->layout()->invalidate();
    // The widget is 24 wider than the visible surface, 12 on each side for the shadow.
    const int outerWidth = std::max(qRound(w) + 24, card->layout()->minimumSize().width());
    card->setFixedWidth(outerWidth);
    // A layout with no height that depends on its width answers -1; the size hint serves then.
    const int outerHeight = card->layout()->heightForWidth(outerWidth) > 0
                                    ? card->layout()->heightForWidth(outerWidth)
                                    : card->sizeHint().height();
    card->setFixedHeight(outerHeight);
    // The visible column starts 12 pt (the shadow's margin) inside the widget.
    QPointF topLeft;
    // The fixed numbers convert between surface and widget. Below: the body begins 22 under the
    // widget's top, so subtracting 22 leaves exactly Tour::gap between hole and body. Above
    // mirrors this. Center with a hole puts the body's bottom 24 above the overlay's. TopLeft puts
    // the body's left edge and the arrow's tip at 16.
    switch (m_layout.placement) {
    case Tour::Placement::Below:
        topLeft = QPointF(m_layout.centerX - outerWidth / 2.0,
                          m_layout.hole->bottom() + Tour::gap - 12 - 12 + 2);
        break;
    case Tour::Placement::Above:
        topLeft = QPointF(m_layout.centerX - outerWidth / 2.0,
                          m_layout.hole->top() - Tour::gap + 12 + 12 - 2 - outerHeight);
        break;
    case Tour::Placement::Center:
        if (m_layout.hole)
            topLeft = QPointF((width() - outerWidth) / 2.0, height() - 24 + 12 - outerHeight);
        else
            topLeft = QPointF((width() - outerWidth) / 2.0, (height() - outerHeight) / 2.0);
        break;
    case Tour::Placement::TopLeft:
        topLeft = QPointF(16 - 12, 16 - 12);
        break;
    }
    if (outerWidth > qRound(w) + 24 && m_layout.placement != Tour::Placement::TopLeft) {
        // A grown card stays 16 pt inside the overlay; its arrow keeps
        // pointing at the hole.
        const qreal kept =
                std::clamp(topLeft.x(), 16.0 - 12, std::max(4.0, width() - outerWidth + 12 - 16.0));
        // The arrow moves back by as much as the card moved. With centerX 166 and an outer width
        // of 360, the card would start at -14 and is moved to 4; an offset of -66 becomes -84, and
        // the tip stays at 100.
        card->arrowOffset -= kept - topLeft.x();
        topLeft.setX(kept);
    }
    card->move(topLeft.toPoint());
    card->raise();
}

// Lays out again around the target last given to showStep(). The target itself isn't measured
// anew, so if the page moved it, showStep() has to be called with the new rectangle.
void TourOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void TourOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = PaletteEnvironment::of(this);
    QPainterPath dim;
    // With the odd-even rule the area inside both shapes counts as outside, which leaves the hole
    // undimmed.
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(QRectF(rect()));
    if (m_layout.hole)
        dim.addRoundedRect(*m_layout.hole, 18, 18);
    painter.fillPath(dim, QColor(0, 0, 0, qRound(255 * (palette.isDark ? 0.62 : 0.5))));
    if (m_layout.hole) {
        const qreal scale = 1 + 0.012 * m_pulseValue;
        const qreal glow = 6 + 10 * m_pulseValue;
        const QPointF centre = m_layout.hole->center();
        // Scales around the hole's centre instead of the overlay's corner. This comes after the
        // dimming is painted, so only the ring and its halo breathe while the hole keeps its size.
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        QColor halo = palette.accent;
        // Draws outlines from the outside in, stronger towards the hole. At rest glow is 6, giving
        // rings at 6, 4 and 2 with opacities of about 0.015, 0.046 and 0.077; at full pulse it
        // starts from 16.
        for (int i = int(glow); i > 0; i -= 2) {
            halo.setAlphaF(0.9 * 0.12 * (1 - qreal(i) / (glow + 1)));
            painter.setPen(QPen(halo, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(m_layout.hole->adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0),
                                    18 + i / 2.0, 18 + i / 2.0);
        }
        painter.setPen(QPen(palette.accent, 2.5));
        // The inset is half the pen's width, so the ring's outer edge follows the hole's edge
        // before scaling; the radius shrinks equally, 18 - 1.25 = 16.75.
        painter.drawRoundedRect(m_layout.hole->adjusted(1.25, 1.25, -1.25, -1.25), 16.75, 16.75);
    }
}

void TourOverlay::mousePressEvent(QMouseEvent *event)
{
    // The dimmed page and the hole take the click and do nothing.
    event->accept();
}

void TourOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT next();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape skips on the last step too, where the Skip button is hidden.
        Q_EMIT skip();
        return;
    }
    // Other keys that arrive here end here, instead of passing to the parent widget and acting on
    // the page beneath.
    event->accept();
}

bool TourOverlay::focusNextPrevChild(bool next)
{
    // Once closed, the keys leave the tour for the page.
    if (!isVisible())
        return QWidget::focusNextPrevChild(next);
    // Tab circles through the overlay and the buttons this step shows. QWidget hands Tab from a
    // child up to its parent, so this order also applies while a button has the focus.
    QList<QWidget *> stops{this};
    for (QAbstractButton *button : {m_skip, m_back, m_next}) {
        if (button->isVisibleTo(this) && button->isEnabled())
            stops.append(button);
    }
    // A focus widget outside the list gives -1, which counts as the overlay at position 0.
    const qsizetype at = std::max<qsizetype>(0, stops.indexOf(focusWidget()));
    // Going back adds size - 1 instead of subtracting 1, so the remainder never turns negative:
    // with three stops, backwards from 0 gives 2, the Next button.
    const qsizetype to = (at + (next ? 1 : stops.size() - 1)) % stops.size();
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
