/*
 * Builds two rows of round swatches, one for the text colour and one for the highlighter, and
 * applies the one clicked. The state passed to the constructor decides which swatches are marked
 * and is not read again, so a panel shows the selection as it was when built. Each swatch carries
 * an attribute key and an optional palette index; its click hands both to choose(), which sets
 * them through the controller's engine and then calls the close callback.
 */
#include "editor/ColorPalettePanel.h"

#include "appearance/ArrowKeys.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/RichDoc.h"
#include "richtext/NoteTextCoordinator.h"
#include "richtext/RichCommands.h"
#include "richtext/RichText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

ColorSwatch::ColorSwatch(std::optional<QColor> fill, bool current, const QString &help,
                         QWidget *parent)
    : QAbstractButton(parent)
    , m_fill(fill)
    , m_current(current)
{
    setToolTip(help);
    setAccessibleName(help);
    setFixedSize(26, 26);
    setCheckable(true);
    setChecked(current);
    // Half of the 26-pixel side, so the focus outline is a circle like the swatch.
    KeyFocus::setRadius(this, 13);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the swatch but a click does not focus it, so clicking leaves the keyboard focus
    // where it was.
    setFocusPolicy(Qt::TabFocus);
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.6);
    if (m_fill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_fill);
        painter.drawEllipse(QRectF(2, 2, 22, 22));
        if (m_current) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(palette.accent, 2));
            // A pen 2 wide on this circle covers the band from 0 to 2 pixels in from the edge, so
            // the ring just meets the disc, which starts at 2, and stays inside the widget.
            painter.drawEllipse(QRectF(1, 1, 24, 24));
        }
        return;
    }
    // Without a fill the sign stands in for the disc. It has an outline even when not current,
    // since nothing else would show the swatch's round edge.
    Icons::paint(painter, QRectF(6, 6, 14, 14), QStringLiteral("nosign"), palette.secondary);
    painter.setBrush(Qt::NoBrush);
    if (m_current) {
        painter.setPen(QPen(palette.accent, 2));
        painter.drawEllipse(QRectF(1, 1, 24, 24));
    } else {
        painter.setPen(QPen(palette.divider, 1));
        painter.drawEllipse(QRectF(0.5, 0.5, 25, 25));
    }
}

ColorPalettePanel::ColorPalettePanel(EditorController *controller, const RichState &state,
                                     std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("ColorPalettePanel"));
    // Read once here, so the headings and the "Automatico" fill keep these colours, while the
    // swatches look up the palette at each paint for their rings.
    const Palette palette = PaletteEnvironment::of(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    const auto heading = [&](const QString &text) {
        auto *label = new QLabel(text, this);
        label->setFont(Typography::system(11, QFont::DemiBold));
        QColor ink = palette.text;
        ink.setAlphaF(0.75f);
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, ink);
        label->setPalette(colours);
        column->addWidget(label);
    };
    const auto row = [&](QList<ColorSwatch *> &swatches) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        for (ColorSwatch *swatch : swatches)
            line->addWidget(swatch);
        // The stretch takes the spare width and keeps the swatches together at the left.
        line->addStretch(1);
        column->addLayout(line);
    };
    const auto add = [this](QList<ColorSwatch *> &into, std::optional<QColor> fill, bool current,
                            const QString &help, int key, std::optional<int> value) {
        auto *swatch = new ColorSwatch(fill, current, help, this);
        // The key and value are copied into the handler, because they are parameters of a call
        // that has long returned when the click comes.
        connect(swatch, &QAbstractButton::clicked, this,
                [this, key, value] { choose(key, value); });
        into.append(swatch);
    };

    heading(tr("Colore del testo"));
    // "Automatico" shows the theme's text colour but carries no value. It comes first, so palette
    // colour i stands at position i + 1: a state of 2 marks the fourth swatch of the row.
    add(m_text, palette.text, !state.color, tr("Automatico"), RichText::rColor, std::nullopt);
    for (int i = 0; i < int(RichPalette::text.size()); ++i)
        add(m_text, rgbColor(RichPalette::text[size_t(i)]), state.color == i,
            RichPalette::textName(i), RichText::rColor, i);
    row(m_text);

    heading(tr("Evidenziatore"));
    add(m_highlight, std::nullopt, !state.highlight, tr("Nessuno"), RichText::rHigh, std::nullopt);
    for (int i = 0; i < int(RichPalette::highlight.size()); ++i) {
        QColor fill = rgbColor(RichPalette::highlight[size_t(i)]);
        // Only the swatch is softened; the click passes the index, not this translucent colour.
        fill.setAlphaF(0.75f);
        add(m_highlight, fill, state.highlight == i, RichPalette::highlightName(i), RichText::rHigh,
            i);
    }
    row(m_highlight);
    // The arrows move along a row; Tab goes from one row to the other.
    ArrowKeys::join(m_text);
    ArrowKeys::join(m_highlight);
}

void ColorPalettePanel::choose(int key, std::optional<int> value)
{
    // The controller is a guarded pointer that turns null when it is destroyed, and it may have no
    // engine. The choice is then dropped, but the panel still closes.
    if (m_controller && m_controller->engine)
        m_controller->engine->commands().setRunAttribute(key, value);
    if (m_close)
        m_close();
}
