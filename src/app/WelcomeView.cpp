/*
 * Lays out and paints the screen shown while no note is open, a fixed-look card that starts a note
 * through Store::newNote(). EmptyDetailView owns one HomeWelcome, which places its card by hand in
 * cardRect(). HomeWelcome also paints the background and the card's shadow, because a child widget
 * cannot paint outside its own rectangle. The card, its shadow and the logo are kept in static
 * objects shared by all instances, so this code belongs on the GUI thread, after the application
 * object exists. prepare() can fill the shadow and the logo ahead of the first showEvent(), which
 * starts the entrance.
 */
#include "app/WelcomeView.h"

#include "appearance/Animations.h"
#include "appearance/BandedFill.h"
#include "appearance/Brand.h"
#include "appearance/Icons.h"
#include "appearance/ShadowPieces.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "store/Store.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <optional>

namespace {

// The card's own colours: the same in light and dark themes.
constexpr quint32 cardTop = 0x23252F;
constexpr quint32 cardBottom = 0x15161D;
constexpr quint32 quoteInk = 0xEFEBE4;
constexpr quint32 coral = 0xF08D6E;
constexpr quint32 buttonInk = 0x1B1C24;
// Used for the card's outline and for its shadow, and CardShadowLook::inset grows with it, so the
// three stay in step when it changes.
constexpr qreal cardRadius = 24;

// The dark card: gradient fill with a faint inner edge.
class WelcomeCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The card is the same on every welcome screen of a size: drawn once.
        static QPixmap drawn;
        const qreal ratio = devicePixelRatioF();
        // The static picture holds one look, keyed by pixel size and ratio: a card of 620 by 500
        // points at ratio 1.5 needs 930 by 750 pixels. A resize or a move to a screen of another
        // ratio draws it anew. The inner painter ends with this block, before the picture is used
        // as a source below.
        if (drawn.size() != size() * ratio || drawn.devicePixelRatio() != ratio) {
            drawn = QPixmap(size() * ratio);
            drawn.setDevicePixelRatio(ratio);
            drawn.fill(Qt::transparent);
            QPainter picture(&drawn);
            // A tall shape: filled in bands, on this thread.
            BandedFill::inBands(picture, QRectF(rect()), [&] { paintCard(picture); });
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, drawn);
    }

private:
    void paintCard(QPainter &painter) const
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        QPainterPath shape;
        shape.addRoundedRect(box, cardRadius, cardRadius);
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        fill.setColorAt(0, rgbColor(cardTop));
        fill.setColorAt(1, rgbColor(cardBottom));
        painter.fillPath(shape, fill);
        QColor edge = Qt::white;
        edge.setAlphaF(0.07);
        painter.setPen(QPen(edge, 1));
        // A pen 1 point wide straddles its path, so the path is pulled in by half a point to keep
        // the whole line inside the box. The radius shrinks by the same half, which keeps the line
        // parallel to the filled corner.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), cardRadius - 0.5,
                                cardRadius - 0.5);
    }
};

// Paints a soft shadow under a rounded shape by stacking faint, growing
// copies of it: black at the given opacity, spread over blur points, dy down.
void paintSoftShadow(QPainter &painter, const QRectF &shape, qreal radius, qreal opacity,
                     qreal blur, qreal dy)
{
    constexpr int steps = 12;
    painter.save();
    painter.setPen(Qt::NoPen);
    const QRectF base = shape.translated(0, dy);
    // Goes from the largest copy to the smallest. With opacity 0.35 the outermost gets an alpha of
    // about 0.005 and the innermost about 0.058. The twelve add up to about 0.38 and, laid over
    // one another, darken the middle by about 0.32, near the opacity asked for. Each copy grows by
    // half its spread per side, so a blur of 30 reaches 15 points out.
    for (int i = steps; i >= 1; --i) {
        const qreal spread = blur * i / steps;
        QColor color = Qt::black;
        color.setAlphaF(opacity * 2.0 / steps * (1.0 - qreal(i - 1) / steps));
        painter.setBrush(color);
        painter.drawRoundedRect(base.adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                                radius + spread / 2, radius + spread / 2);
    }
    painter.restore();
}

// The card's soft shadow: black at 35 %, blurred 30 points, 14 points down,
// drawn once around a small card and laid around the card in pieces.
struct CardShadowLook
{
    static constexpr qreal opacity = 0.35;
    static constexpr qreal blur = 30;
    static constexpr qreal dy = 14;
    // 15 points of spread and one to spare: 16. A larger blur widens this by itself, so the pieces
    // do not cut the shadow off.
    static constexpr int reach = int(blur / 2) + 1; // beyond the card moved down
    static constexpr int inset = int(cardRadius) + 8; // past the curve of its corners
};

// Moves the shape back up first, since paintSoftShadow() moves it down again; the two cancel out
// and the shadow lies centred on the shape passed in. Serves both as the drawing function of the
// pieces and as the direct way in HomeWelcome::paintEvent().
void paintCardShadow(QPainter &painter, const QRectF &shape)
{
    // The shape is the card already moved down.
    paintSoftShadow(painter, shape.translated(0, -CardShadowLook::dy), cardRadius,
                    CardShadowLook::opacity, CardShadowLook::blur, CardShadowLook::dy);
}

// Built at the first call and then kept, so what HomeWelcome::prepare() draws is what later paint
// events use.
ShadowPieces &cardShadow()
{
    static ShadowPieces pieces(CardShadowLook::reach, CardShadowLook::inset, paintCardShadow);
    return pieces;
}

// The logo of the card, 74 points, over its own shadow.
class WelcomeLogo : public QWidget
{
public:
    // Hides QWidget::size() within this class: here the name means the edge of the logo, not the
    // widget's dimensions.
    static constexpr qreal size = 74;
    static constexpr qreal shadowRoom = 16;
    // 106 by 90 points, with room at the sides and below but none above. The shadow's shape starts
    // 4 points inside the logo, moves down 8 and spreads 8, so it spans from 4 to 86 points in
    // height and stays within the widget.
    static constexpr QSize extent{int(size + 2 * shadowRoom), int(size + shadowRoom)};

    explicit WelcomeLogo(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(extent);
    }

    // Drawn once per look into a picture shared by every welcome screen,
    // which the entrance then only moves.
    static const QPixmap &picture(qreal ratio, bool dark)
    {
        static std::optional<std::pair<qreal, bool>> drawnFor;
        static QPixmap drawn;
        // Only the last look is kept, and an empty drawnFor differs from every pair, so the first
        // call draws. The returned reference is to the shared picture, whose content changes when
        // a call asks for another ratio or darkness; use it at once.
        if (drawnFor != std::pair(ratio, dark)) {
            drawn = QPixmap(extent * ratio);
            drawn.setDevicePixelRatio(ratio);
            drawn.fill(Qt::transparent);
            QPainter picture(&drawn);
            picture.setRenderHint(QPainter::Antialiasing);
            const QRectF square((extent.width() - size) / 2, 0, size, size);
            paintSoftShadow(picture, square.adjusted(4, 4, -4, -4), size * 0.2, 0.45, 16, 8);
            AppLogo::paint(picture, square, dark, BrandArt::standard());
            drawnFor = std::pair(ratio, dark);
        }
        return drawn;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, picture(devicePixelRatioF(), PaletteEnvironment::of(this).isDark));
    }
};

// The short coral rule between the brand and the quotation.
class WelcomeRule : public QWidget
{
public:
    explicit WelcomeRule(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(46, 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor color = rgbColor(coral);
        color.setAlphaF(0.5);
        painter.fillRect(QRectF(0, 0, 46, 1.5), color);
    }
};

} // namespace

WelcomeNewNoteButton::WelcomeNewNoteButton(QWidget *parent)
    : QPushButton(tr("Nuova nota"), parent)
{
    setCursor(Qt::PointingHandCursor);
    setFont(Typography::system(13, QFont::DemiBold));
    setFlat(true);
}

QSize WelcomeNewNoteButton::sizeHint() const
{
    // Margins of 16 at the sides and 9 above and below, a square icon as high as the font and a
    // gap of 6. With a font height of 16 and a text 70 wide this gives 124 by 34. paintEvent()
    // repeats the icon size and the gap, so change them together.
    const QFontMetrics metrics(font());
    const int iconSize = metrics.height();
    return {16 + iconSize + 6 + metrics.horizontalAdvance(text()) + 16, 9 + metrics.height() + 9};
}

void WelcomeNewNoteButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QColor fill = rgbColor(coral);
    if (isDown())
        fill = fill.darker(108);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);

    const QFontMetrics metrics(font());
    const qreal iconSize = metrics.height();
    const qreal contentWidth = iconSize + 6 + metrics.horizontalAdvance(text());
    // Icon and text are centred as one group, so a button wider than its hint gains equal room on
    // both sides.
    qreal x = box.center().x() - contentWidth / 2;
    const QColor ink = rgbColor(buttonInk);
    Icons::paint(painter, QRectF(x, box.center().y() - iconSize / 2, iconSize, iconSize),
                 QStringLiteral("square.and.pencil"), ink);
    x += iconSize + 6;
    painter.setFont(font());
    painter.setPen(ink);
    painter.drawText(QRectF(x, box.top(), box.right() - x, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

HomeWelcome::HomeWelcome(Store &store, const ShellServices &services, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_card(new WelcomeCard(this))
{
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 44, 0, 36);
    column->setSpacing(0);

    column->addWidget(new WelcomeLogo(m_card), 0, Qt::AlignHCenter);
    column->addSpacing(14);
    auto *wordmark = new Wordmark(30, false, m_card);
    // The card is dark in every theme, so the wordmark reads it as dark.
    PaletteEnvironment::set(wordmark, Palette::qDark());
    column->addWidget(wordmark, 0, Qt::AlignHCenter);

    column->addSpacing(26);
    column->addWidget(new WelcomeRule(m_card), 0, Qt::AlignHCenter);
    column->addSpacing(26);

    // The service may be unset, which counts as having no quotation. The labels are made either
    // way, so quoteLabel() and authorLabel() do not return null; without a quotation they are
    // hidden and take no room, leaving the fixed gaps of 26 and 34 between rule and button.
    const std::optional<WelcomeQuote> quote = services.quote ? services.quote() : std::nullopt;
    m_quote = new QLabel(m_card);
    m_quote->setObjectName(QStringLiteral("welcomeQuote"));
    m_quote->setWordWrap(true);
    m_quote->setAlignment(Qt::AlignHCenter);
    m_quote->setTextFormat(Qt::RichText);
    QFont quoteFont = Typography::cozy(21, QFont::Normal, FontStyle::Serif);
    quoteFont.setItalic(true);
    m_quote->setFont(quoteFont);
    // Padding to six digits keeps the leading zeros of a colour, without which the style sheet
    // would read another colour or none. Here it gives "#efebe4".
    m_quote->setStyleSheet(QStringLiteral("color: #%1;").arg(quoteInk, 6, 16, QLatin1Char('0')));
    m_author = new QLabel(m_card);
    m_author->setObjectName(QStringLiteral("welcomeAuthor"));
    m_author->setAlignment(Qt::AlignHCenter);
    QFont authorFont = Typography::system(12.5, QFont::DemiBold);
    authorFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    m_author->setFont(authorFont);
    m_author->setStyleSheet(QStringLiteral("color: #%1;").arg(coral, 6, 16, QLatin1Char('0')));
    // The label reads rich text, so the quotation is escaped, or a "<" in it would start a tag. It
    // is also filled in last, so a "%1" inside it is not taken for a placeholder.
    if (quote) {
        // Extra leading of 5 points between the lines of the quotation.
        m_quote->setText(QStringLiteral("<p style=\"line-height:%1px\">%2</p>")
                                 .arg(QFontMetrics(quoteFont).lineSpacing() + 5)
                                 .arg(quotedText(quote->text).toHtmlEscaped()));
        m_author->setText(quote->author.toUpper());
    }
    m_quote->setVisible(quote.has_value());
    m_author->setVisible(quote.has_value());
    auto *quoteBlock = new QVBoxLayout;
    quoteBlock->setContentsMargins(48, 0, 48, 0);
    quoteBlock->setSpacing(14);
    quoteBlock->addWidget(m_quote);
    quoteBlock->addWidget(m_author);
    column->addLayout(quoteBlock);

    column->addSpacing(34);
    m_button = new WelcomeNewNoteButton(m_card);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    // The store is held by reference and has to outlive this widget.
    connect(m_button, &QPushButton::clicked, this, [this] { m_store.newNote(); });
}

void HomeWelcome::prepare(qreal pixelRatio, bool dark)
{
    // The card's own picture is not made here: it depends on the card's size and is drawn at its
    // first paint.
    cardShadow().prepare(pixelRatio);
    WelcomeLogo::picture(pixelRatio, dark);
}

QString HomeWelcome::quotedText(const QString &text)
{
    return QStringLiteral("\u201C") + text + QStringLiteral("\u201D");
}

QRect HomeWelcome::cardRect() const
{
    // A view 1000 wide gives a card of 620 at x 190; one 500 wide gives 436 at x 32. Below 64 the
    // width is held at 0 rather than turning negative. A wrapped quotation makes a narrower card
    // taller, hence the height for this width. In a view lower than the card, y is negative and
    // the card is cut at top and bottom alike.
    const int available = qMax(0, width() - int(2 * outerMargin));
    const int cardWidth = qMin(int(maxCardWidth), available);
    const int cardHeight = m_card->layout()->hasHeightForWidth()
                                   ? m_card->layout()->heightForWidth(cardWidth)
                                   : m_card->sizeHint().height();
    return {(width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight};
}

qreal HomeWelcome::entranceProgress() const
{
    return Animation::fadeProgress(this);
}

void HomeWelcome::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_card->setGeometry(cardRect());
}

void HomeWelcome::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placed before the entrance starts, as that works from a picture of the card in its place.
    m_card->setGeometry(cardRect());
    // The card and its shadow rise into place as they fade in over the
    // backdrop, drawn once into a picture for the whole entrance. On a page
    // that fades in from a picture of itself the card is at rest in it.
    if (!Animation::underStillFade(this))
        Animation::slideInStill(this, PaletteEnvironment::of(this).background,
                                {QEasingCurve(QEasingCurve::OutCubic), entranceMs, false},
                                int(entranceOffset));
}

void HomeWelcome::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PaletteEnvironment::of(this).background);
    // The pieces and paintCardShadow() both expect the card's rectangle already moved down. When
    // it does not fit the pieces, the shadow is painted whole at each paint event instead.
    const QRect shape = m_card->geometry().translated(0, int(CardShadowLook::dy));
    if (ShadowPieces &shadow = cardShadow(); shadow.fits(shape)) {
        shadow.paint(painter, shape, devicePixelRatioF());
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    paintCardShadow(painter, QRectF(shape));
}

EmptyDetailView::EmptyDetailView(Store &store, const ShellServices &services, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_services(services)
{
    // The layout has to exist before rebuild(), which adds the screen to it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void EmptyDetailView::rebuild()
{
    // Null at the first call, which delete accepts. Deleting a widget also takes it out of its
    // layout. The old screen goes at once, so pointers from welcome() or its accessors must not be
    // kept across this call.
    delete m_welcome;
    m_welcome = new HomeWelcome(m_store, m_services, this);
    layout()->addWidget(m_welcome);
}
