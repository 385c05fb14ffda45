/*
 * Builds the page on which the writing look is chosen and keeps it in step with the stored
 * settings. Clicks on the cards and the reset button write to Settings; the page's valueChanged
 * handler then moves the marks and relays the sample, so what is on screen is read back from the
 * store instead of being kept in the widgets. Each card pairs a sizeHint with a paintContent that
 * adds up the same paddings, fonts and gaps, and the two must change together. The sample
 * paragraph measures and paints through one shared layout routine for the same reason.
 */
#include "settings/WritingSettings.h"

#include "appearance/PaperColors.h"
#include "appearance/PaperViews.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "platform/Settings.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QtMath>

#include <cmath>

namespace {

constexpr qreal nameSize = 10.5;
constexpr qreal gap = 6;
constexpr qreal fontCardPadding = 12;
constexpr qreal paperCardPadding = 8;
constexpr qreal swatchHeight = 44;
constexpr qreal swatchRadius = 6;
constexpr qreal notepadMarginX = 9;
constexpr qreal sampleRadius = 12;
constexpr qreal samplePadding = 16;
constexpr qreal pressScale = 0.94;

// The name under a card's picture: shrunk down to 80 % to fit when allowed,
// then cut short.
void paintName(QPainter &painter, const QRectF &row, const QString &name, const QColor &color,
               bool mayShrink, const QWidget *widget)
{
    QFont font = Typography::system(nameSize);
    if (mayShrink) {
        // Tries 10.5, 10.25 and so on down to 8.5, since the next step, 8.25, lies under the limit
        // of 0.8 * 10.5 = 8.4. The 1e-9 keeps a size that lands on the limit from being lost to
        // rounding. If none fits, the font stays at the last size tried and the ellipsis does the
        // rest.
        for (qreal size = nameSize; size >= 0.8 * nameSize - 1e-9; size -= 0.25) {
            Typography::setSize(font, size);
            if (QFontMetricsF(font, widget).horizontalAdvance(name) <= row.width())
                break;
        }
    }
    // Measured again after the loop, so that the cut is worked out in the size the name is really
    // drawn in.
    const QFontMetricsF metrics(font, widget);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(row, Qt::AlignCenter, metrics.elidedText(name, Qt::ElideRight, row.width()));
}

// Measured at the full size even for names that get shrunk, so a card's height does not depend on
// how long its name is.
qreal nameHeight(const QWidget *widget)
{
    return QFontMetricsF(Typography::system(nameSize), widget).height();
}

// A button drawn as a link: accent text, underlined while the pointer is on it.
class LinkButton : public QAbstractButton
{
public:
    LinkButton(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setAccessibleName(text);
        setFont(Typography::system(SettingsFonts::body));
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the button when the pointer enters or leaves; the underline is decided
        // in paintEvent and would otherwise lag behind.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // The text is rounded up to whole pixels with 4 to spare each way. The fixed size policy makes
    // this the button's real size, so too small a hint would clip the text.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font(), this);
        return {qCeil(metrics.horizontalAdvance(text())) + 4, qCeil(metrics.height()) + 4};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The underline goes on a copy: calling setFont on the widget from within its own painting
        // would ask for yet another repaint.
        QFont shown = font();
        shown.setUnderline(underMouse() || hasFocus());
        painter.setFont(shown);
        QColor color = PaletteEnvironment::of(this).accent;
        if (isDown())
            color.setAlphaF(0.7);
        painter.setPen(color);
        painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

} // namespace

// ---------------------------------------------------------------------------

FontCard::FontCard(FontStyle design, const Settings &settings, QWidget *parent)
    : ChoiceCard(fontStyles.label(design), pressScale, settings, parent)
    , m_design(design)
{ }

// Twice the padding of 12, the sample, the gap of 6 and the name, the same stack that paintContent
// draws from the top down. The sample's font has to match the one used there, as fonts differ in
// height at the same size.
QSize FontCard::sizeHint() const
{
    const QFontMetricsF sample(Typography::cozy(24, QFont::DemiBold, m_design), this);
    return {100, qCeil(2 * fontCardPadding + sample.height() + gap + nameHeight(this))};
}

void FontCard::paintContent(QPainter &painter, const QRectF &bounds, const Palette &palette)
{
    const QColor ink = isSelected() ? palette.accent : palette.text;
    const QFont sample = Typography::cozy(24, QFont::DemiBold, m_design);
    const qreal sampleHeight = QFontMetricsF(sample, this).height();
    // Only 4 pixels are kept free at the sides, against 12 above and below, which leaves longer
    // names more room.
    const QRectF content = bounds.adjusted(4, fontCardPadding, -4, -fontCardPadding);
    painter.setFont(sample);
    painter.setPen(ink);
    painter.drawText(QRectF(content.left(), content.top(), content.width(), sampleHeight),
                     Qt::AlignCenter, QStringLiteral("Aa"));
    // Font names are not shrunk, unlike paper names: one that is too wide is cut with an ellipsis
    // at full size.
    paintName(painter,
              QRectF(content.left(), content.top() + sampleHeight + gap, content.width(),
                     nameHeight(this)),
              text(), ink, false, this);
}

// ---------------------------------------------------------------------------

PaperCard::PaperCard(PaperStyle paper, const Settings &settings, QWidget *parent)
    : ChoiceCard(paperStyles.label(paper), pressScale, settings, parent)
    , m_paper(paper)
    , m_settings(settings)
{ }

// 2 * 8 for the padding, 44 for the swatch and 6 for the gap make 66, plus the height of the name.
QSize PaperCard::sizeHint() const
{
    return {80, qCeil(2 * paperCardPadding + swatchHeight + gap + nameHeight(this))};
}

void PaperCard::paintContent(QPainter &painter, const QRectF &bounds, const Palette &palette)
{
    const QRectF content = bounds.adjusted(paperCardPadding, paperCardPadding, -paperCardPadding,
                                           -paperCardPadding);
    const QRectF swatch(content.left(), content.top(), content.width(), swatchHeight);
    // A paper may come without colours of its own; the fill and the letters then fall back to the
    // palette's paper and text. A paper that has them must bring at least five, as the letters use
    // the one at index 4.
    const auto colors = PaperColors::colors(m_paper);
    QPainterPath shape;
    shape.addRoundedRect(swatch, swatchRadius, swatchRadius);

    // Saved because the notepad's clip has to be gone before the letters and the border are drawn.
    // The clip itself keeps the margin inside the swatch's rounded corners.
    painter.save();
    painter.fillPath(shape, colors ? rgbColor(colors->front()) : palette.paper);
    if (m_paper == PaperStyle::Notepad) {
        painter.setClipPath(shape);
        PaperMargin::paint(painter, swatch, notepadMarginX);
    }
    painter.restore();

    // The writing font is read from the settings at each paint, so a new font shows here only once
    // the card is repainted; refreshMarks asks for that.
    painter.setFont(Typography::cozy(15, QFont::DemiBold, DisplayChoices::fontStyle(m_settings)));
    painter.setPen(colors ? rgbColor(colors->at(4)) : palette.text);
    painter.drawText(swatch, Qt::AlignCenter, QStringLiteral("Aa"));

    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.12), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide is centred on its path, so the outline is drawn half a pixel inside to stay
    // within the swatch, and its radius shrinks by the same half to 5.5 to follow the corner.
    painter.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), swatchRadius - 0.5,
                            swatchRadius - 0.5);

    paintName(painter,
              QRectF(content.left(), swatch.bottom() + gap, content.width(), nameHeight(this)),
              text(), isSelected() ? palette.accent : palette.text, true, this);
}

// ---------------------------------------------------------------------------

SampleParagraph::SampleParagraph(const Settings &settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
{
    // The sentence wraps, so its height follows from the width it is given; the policy tells the
    // layout to ask heightForWidth.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text());
}

QString SampleParagraph::text()
{
    return QCoreApplication::translate("WritingSettings",
                                       "Una tazza di tè, la pioggia sui vetri e un pensiero che "
                                       "finalmente trova le parole giuste.");
}

QFont SampleParagraph::sampleFont() const
{
    return Typography::cozy(Preferences::number(m_settings, Preferences::editorFontSize),
                            QFont::Normal, DisplayChoices::fontStyle(m_settings));
}

qreal SampleParagraph::lineSpacing() const
{
    return Preferences::number(m_settings, Preferences::lineSpacing);
}

// Breaks the sentence into lines for the given width and returns the height they take.
// heightForWidth and paintEvent both go through here, so the space reserved and the text drawn
// wrap alike. The spacing goes between lines and not after the last: three lines of 20 with a
// spacing of 6 bring y to 78, and 72 is returned.
qreal SampleParagraph::layOut(QTextLayout &layout, qreal width) const
{
    layout.setText(text());
    layout.setFont(sampleFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const qreal spacing = lineSpacing();
    qreal y = 0;
    layout.beginLayout();
    // createLine gives an invalid line once the text is used up, which ends the loop. Each line
    // gets its width before its height is read, because setting the width is what fills it with
    // text.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A widget narrower than its two paddings would give a negative width: 20 - 32 is -12, and
        // the line is laid out at 1 instead.
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height() + spacing;
    }
    layout.endLayout();
    return layout.lineCount() > 0 ? y - spacing : 0;
}

int SampleParagraph::heightForWidth(int width) const
{
    QTextLayout layout;
    // The padding comes off the width before wrapping and goes back onto the height: a widget 400
    // wide wraps its text at 368.
    return qCeil(layOut(layout, width - 2 * samplePadding) + 2 * samplePadding);
}

QSize SampleParagraph::sizeHint() const
{
    return {400, heightForWidth(400)};
}

void SampleParagraph::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), sampleRadius, sampleRadius);
    painter.fillPath(shape, palette.paper);
    QTextLayout layout;
    // Laid out anew from the settings at each paint; no layout is kept that could go stale after a
    // change.
    layOut(layout, width() - 2 * samplePadding);
    painter.setPen(palette.text);
    layout.draw(&painter, QPointF(samplePadding, samplePadding));
}

// ---------------------------------------------------------------------------

WritingSettings::WritingSettings(Settings &settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);

    auto *fonts = new SettingsSection(tr("Carattere"), {}, this);
    auto *fontGrid = new QGridLayout;
    fontGrid->setSpacing(10);
    int index = 0;
    // Three cards to a row: index 4 lands in row 1, column 1.
    for (FontStyle design : fontStyles.all()) {
        auto *card = new FontCard(design, settings, fonts);
        fontGrid->addWidget(card, index / 3, index % 3);
        // The click only stores the choice. The card's mark moves in the valueChanged handler, so
        // a font changed elsewhere is marked by the same path. The design is captured by value
        // because the loop variable is gone when the click comes.
        connect(card, &QAbstractButton::clicked, this, [this, design] {
            m_settings.setString(Preferences::fontStyle, fontStyles.raw(design));
        });
        m_fontCards.append(card);
        ++index;
    }
    fonts->body()->addLayout(fontGrid);
    column->addWidget(fonts);

    auto *papers = new SettingsSection(
            tr("Foglio"), tr("Il colore del foglio su cui scrivi, anche come una carta vera."),
            this);
    auto *paperGrid = new QGridLayout;
    paperGrid->setSpacing(10);
    index = 0;
    // Four cards to a row here, so index 5 lands in row 1, column 1. The stretch loop below has to
    // cover the same number of columns.
    for (PaperStyle paper : PaperColors::choices()) {
        auto *card = new PaperCard(paper, settings, papers);
        paperGrid->addWidget(card, index / 4, index % 4);
        connect(card, &QAbstractButton::clicked, this, [this, paper] {
            m_settings.setString(Preferences::paperStyle, paperStyles.raw(paper));
        });
        m_paperCards.append(card);
        ++index;
    }
    // Equal stretch shares the spare width evenly among the four columns.
    for (int gridColumn = 0; gridColumn < 4; ++gridColumn)
        paperGrid->setColumnStretch(gridColumn, 1);
    papers->body()->addLayout(paperGrid);
    column->addWidget(papers);

    auto *sizes = new SettingsSection(tr("Dimensioni"), {}, this);
    // This order is both the order on the page and the one sliders() hands out.
    m_sliders = {
            new SliderRow(
                    settings, Preferences::editorFontSize, tr("Grandezza testo"), 12, 24, 1,
                    [](double value) { return SliderRow::wholeNumber(value, " pt"); }, sizes),
            new SliderRow(
                    settings, Preferences::lineSpacing, tr("Interlinea"), 0, 14, 1,
                    [](double value) { return SliderRow::wholeNumber(value); }, sizes),
            new SliderRow(
                    settings, Preferences::editorWidth, tr("Larghezza del foglio"), 520, 1100, 20,
                    [](double value) { return SliderRow::wholeNumber(value, " px"); }, sizes),
    };
    for (SliderRow *row : std::as_const(m_sliders))
        sizes->addWidget(row);
    column->addWidget(sizes);

    auto *preview = new SettingsSection(tr("Anteprima"), {}, this);
    m_sample = new SampleParagraph(settings, preview);
    preview->addWidget(m_sample);
    column->addWidget(preview);

    auto *aids = new SettingsSection(tr("Mentre scrivi"), {}, this);
    const QList<std::pair<QString, QString>> toggles{
            {Preferences::linkTrigger,
             tr("Scrivere >> apre la ricerca per collegare un'altra nota")},
            {Preferences::autoList, tr("Gli elenchi continuano da soli andando a capo")},
            {Preferences::spellCheck, tr("Controllo ortografico")},
            {Preferences::showWordCount, tr("Conteggio parole sotto la nota")},
            {Preferences::showPreview, tr("Anteprima del testo nell'elenco")},
    };
    for (const auto &[key, label] : toggles)
        aids->addWidget(new SettingToggle(settings, key, label, aids));
    column->addWidget(aids);

    m_reset = new LinkButton(tr("Ripristina valori predefiniti"), this);
    // Changes the store alone; the marks and the sample are brought up to date by the handler
    // below.
    connect(m_reset, &QAbstractButton::clicked, this,
            [this] { Preferences::resetWriting(m_settings); });
    column->addWidget(m_reset, 0, Qt::AlignLeft);
    column->addStretch(1);

    // A new font passes both tests, as it moves a mark and also changes the sample. A new paper
    // passes the first only: the sample takes its paper from the palette when it paints, not from
    // the setting.
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == Preferences::fontStyle || key == Preferences::paperStyle) {
            refreshMarks();
        }
        if (key == Preferences::fontStyle || key == Preferences::editorFontSize
            || key == Preferences::lineSpacing) {
            // Font and spacing change the height the sample needs, so the layout has to ask for it
            // again. The update repaints it even when the size turns out the same.
            m_sample->updateGeometry();
            m_sample->update();
        }
    });
    // The handler runs on changes only, so the first marks are set by hand, once all the cards
    // exist.
    refreshMarks();
}

// Compares every card with the stored choice instead of tracking the one marked last, so it can be
// called at any time and gives the same result when repeated.
void WritingSettings::refreshMarks()
{
    const FontStyle design = DisplayChoices::fontStyle(m_settings);
    for (FontCard *card : std::as_const(m_fontCards))
        card->setSelected(card->design() == design);
    // The theme's own paper, which this tab never stores, marks no card.
    const PaperStyle paper = DisplayChoices::paperStyle(m_settings);
    for (PaperCard *card : std::as_const(m_paperCards)) {
        card->setSelected(card->paper() == paper);
        // The paper cards show "Aa" in the writing font.
        card->update();
    }
}
