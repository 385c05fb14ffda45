/*
 * Builds the style panel, one titled box of controls for each CanvaStyleRow, and keeps it in step
 * with the session. A click or slider move hands the session a small function that changes one
 * field of the style; the marks come back the other way, when refresh() reads the session's shown
 * style and row flags. Controls draw only when CanvaPanel::paints() lets them, so whatever alters
 * their look has to be reported through changed() or invalidate(). The constructor creates the
 * rows first, then calls restyle() and refresh(), which work on the lists those rows filled.
 */
#include "canvas/CanvaStylePanel.h"

#include "appearance/ArrowKeys.h"
#include "canvas/CanvaOverlay.h"
#include "canvas/CanvaSession.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize swatchSize(24, 24);
constexpr QSize optionSize(34, 28);
constexpr QSize chipSize(38, 28);
constexpr QSize actionSize(38, 30);
constexpr int sliderSteps = 1000; // the slider's resolution, continuous to the eye

// The scroll area of the rows: the wheel scrolls it only when the rows do
// not fit, else it goes on to the board.
class RowScroll : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        // A maximum of 0 means there is nothing to scroll. Ignoring the event lets Qt offer it to
        // the parent widget.
        if (verticalScrollBar()->maximum() == 0)
            event->ignore();
        else
            QScrollArea::wheelEvent(event);
    }
};

// The opacity slider leaves the wheel to the board, and paints into the
// panel's picture like the other controls.
class OpacitySlider : public QSlider
{
public:
    using QSlider::QSlider;

protected:
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }
    void paintEvent(QPaintEvent *event) override
    {
        if (CanvaPanel::paints(this))
            QSlider::paintEvent(event);
    }
};

// The title of a row, painted into the panel's picture.
class RowTitle : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (CanvaPanel::paints(this))
            QLabel::paintEvent(event);
    }
};

} // namespace

// ----- Swatches and choices -----

CanvaSwatchButton::CanvaSwatchButton(std::optional<quint32> color, CanvaPanel *panel)
    : QAbstractButton(panel)
    , m_panel(panel)
    , m_color(color)
{
    setFixedSize(swatchSize);
    // Reachable with Tab, but a mouse click does not take the keyboard focus from where it was.
    setFocusPolicy(Qt::TabFocus);
    setCheckable(true);
    // A swatch without a colour stands for no fill, and is named by that instead of by a colour.
    if (color) {
        setAccessibleName(CanvaStyleChoices::colorName(*color));
        setToolTip(CanvaStyleChoices::colorName(*color));
    } else {
        setToolTip(tr("Trasparente"));
        setAccessibleName(tr("Trasparente"));
    }
}

void CanvaSwatchButton::setMarked(bool marked)
{
    // The checked state is set before the early return because a click toggles it on a checkable
    // button without touching m_marked. Only a real change of the mark asks for a repaint.
    setChecked(marked);
    if (marked == m_marked)
        return;
    m_marked = marked;
    CanvaPanel::changed(this);
}

void CanvaSwatchButton::paintEvent(QPaintEvent *)
{
    if (!CanvaPanel::paints(this))
        return;
    const bool dark = m_panel->isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // In the 24 pixel swatch the square runs from 2 to 22. The ring of a marked swatch is centred
    // on 1 and 23 with a pen 2 wide, so it fills the border from 0 to 2 and from 22 to 24 without
    // covering the colour.
    const QRectF square = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (m_color) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(CanvaPalette::shown(*m_color, dark));
        painter.drawRoundedRect(square, 4, 4);
    } else {
        // No colour is drawn as a single diagonal stroke; its end points are fixed and fit the 24
        // pixel size set in the constructor.
        QPen cross(QColor(255, 0, 0, 179), 1.2);
        painter.setPen(cross);
        painter.drawLine(QPointF(3, 21), QPointF(21, 3));
    }
    painter.setBrush(Qt::NoBrush);
    if (m_marked) {
        painter.setPen(QPen(CanvaOverlay::accent(), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    } else {
        // A ring the panel's own darkness cannot swallow.
        painter.setPen(QPen(CanvaLook::softOutline(dark), 1));
        // The half pixel inset puts the one pixel pen fully inside the square, from 2 to 3, rather
        // than astride its edge.
        painter.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}

CanvaChoiceButton::CanvaChoiceButton(Face face, const QString &content, const QString &help,
                                     QSize size, CanvaPanel *panel)
    : QAbstractButton(panel)
    , m_panel(panel)
    , m_face(face)
    , m_content(content)
{
    setFixedSize(size);
    setFocusPolicy(Qt::TabFocus);
    if (face == Face::Label)
        setText(content);
    // The help text wins as accessible name, and a label falls back on its own content. A symbol
    // without help gets no name here, so its creator has to set one, as the options helper in the
    // panel's constructor does.
    if (!help.isEmpty()) {
        setToolTip(help);
        setAccessibleName(help);
    } else if (face == Face::Label) {
        setAccessibleName(content);
    }
}

void CanvaChoiceButton::setMarked(bool marked)
{
    // Made checkable at the first marking rather than in the constructor, so buttons that are
    // never marked, such as the actions, stay plain push buttons.
    setCheckable(true);
    setChecked(marked);
    if (marked == m_marked)
        return;
    m_marked = marked;
    CanvaPanel::changed(this);
}

void CanvaChoiceButton::paintEvent(QPaintEvent *)
{
    if (!CanvaPanel::paints(this))
        return;
    const bool dark = m_panel->isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_marked ? CanvaLook::chosenBackground(dark)
                              : CanvaLook::choiceBackground(dark));
    painter.drawRoundedRect(rect(), 7, 7);
    const QColor ink = m_marked ? CanvaLook::chosenInk(dark) : CanvaLook::ink(dark);
    if (m_face == Face::Symbol) {
        CanvaLook::paintSymbol(painter, rect(), m_content, ink, 12);
        return;
    }
    // A copy of the widget's font, so the size and weight apply to this drawing alone.
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter, m_content);
}

// ----- The panel -----

CanvaStylePanel::CanvaStylePanel(CanvaSession &session, QWidget *parent)
    : CanvaPanel(12, parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("CanvaStylePanel"));
    setAccessibleName(tr("Stile"));
    setFixedWidth(panelWidth);
    m_scroll = new RowScroll(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A hidden bar still keeps its range and value: RowScroll reads the range to decide about the
    // wheel, and the value signal below reports scrolling.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // The card shows through; no style sheet, whose style would make every
    // row slow to paint at each frame of the board.
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content = new QWidget(m_scroll);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(12);
    // Ties the content's smallest and largest size to what the layout needs, so it shrinks when
    // rows are hidden instead of keeping their space.
    m_column->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_scroll->setWidget(m_content);
    m_content->setAutoFillBackground(false); // the scroll area turned it on
    // Scrolling moves the rows without any control changing, so the panel's picture has to be
    // renewed from here.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CanvaPanel::invalidate);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    // Wraps a change of style into a slot for clicked. The true makes each click an undo step of
    // its own, unlike the slider, which passes false while it is dragged.
    const auto set = [this](auto mutation) {
        return [this, mutation] {
            m_session.changeStyle(true, mutation);
        };
    };

    QList<QWidget *> strokes;
    for (const quint32 color : CanvaStyleChoices::strokes) {
        auto *swatch = new CanvaSwatchButton(color, this);
        connect(swatch, &QAbstractButton::clicked, this,
                set([color](CanvaStyle &style) { style.stroke = color; }));
        m_strokes.append(swatch);
        strokes.append(swatch);
    }
    addRow(CanvaStyleRow::Stroke, strokes);

    QList<QWidget *> fills;
    // The list begins with no colour, so the first swatch clears the fill. With the five fills
    // that makes six swatches, as many as the strokes.
    for (const std::optional<quint32> color :
         QList<std::optional<quint32>>{std::nullopt}
                 + QList<std::optional<quint32>>(CanvaStyleChoices::fills.begin(),
                                                 CanvaStyleChoices::fills.end())) {
        auto *swatch = new CanvaSwatchButton(color, this);
        connect(swatch, &QAbstractButton::clicked, this,
                set([color](CanvaStyle &style) { style.fill = color; }));
        m_fills.append(swatch);
        fills.append(swatch);
    }
    addRow(CanvaStyleRow::Background, fills);

    // Builds one row of symbol buttons. The index ties everything together: symbols, names and the
    // value captured by mutationOf(i) must be in the same order, and refresh() later compares
    // button i with entry i of the same table. A choice added or moved in one of them has to be
    // added or moved in all.
    const auto options = [this](QList<CanvaChoiceButton *> &into, const QStringList &symbols,
                                const QStringList &names, auto mutationOf) {
        QList<QWidget *> widgets;
        for (qsizetype i = 0; i < symbols.size(); ++i) {
            CanvaChoiceButton *button = choice(CanvaChoiceButton::Face::Symbol, symbols[i],
                                               QString(), optionSize, mutationOf(i));
            // Given here because choice() receives an empty help text, which also leaves these
            // buttons without a tooltip.
            button->setAccessibleName(names[i]);
            into.append(button);
            widgets.append(button);
        }
        return widgets;
    };
    addRow(CanvaStyleRow::FillStyle,
           options(m_fillStyles, {u"line.diagonal"_s, u"number"_s, u"square.fill"_s},
                   {tr("Tratteggio"), tr("Tratteggio incrociato"), tr("Pieno")}, [](qsizetype i) {
                       return [fill = CanvaCases::fills[size_t(i)]](CanvaStyle &style) {
                           style.fillStyle = fill;
                       };
                   }));
    addRow(CanvaStyleRow::Width,
           options(m_widths, {u"minus"_s, u"line.3.horizontal.decrease"_s, u"equal"_s},
                   {tr("Sottile"), tr("Medio"), tr("Spesso")}, [](qsizetype i) {
                       // The value is read from the table now and captured: index 2 is "Spesso"
                       // and sets a width of 4.
                       return [width = CanvaStyleChoices::widths[size_t(i)]](CanvaStyle &style) {
                           style.strokeWidth = width;
                       };
                   }));
    addRow(CanvaStyleRow::Roughness,
           options(m_roughness, {u"line.diagonal"_s, u"scribble"_s, u"scribble.variable"_s},
                   {tr("Preciso"), tr("A mano"), tr("Molto a mano")}, [](qsizetype i) {
                       return [level = CanvaStyleChoices::roughness[size_t(i)]](CanvaStyle &style) {
                           style.roughness = level;
                       };
                   }));
    addRow(CanvaStyleRow::LineShape,
           options(m_shapes,
                   {u"line.diagonal"_s, u"point.topleft.down.curvedto.point.bottomright.up"_s},
                   {tr("Dritta"), tr("Curva")}, [](qsizetype i) {
                       // There is no table behind this row: index 0 is straight and index 1 is
                       // curved, the same test refresh() uses to mark them.
                       return [curved = i == 1](CanvaStyle &style) {
                           style.curved = curved;
                       };
                   }));

    QList<QWidget *> sizes;
    const QStringList sizeLabels{u"S"_s, u"M"_s, u"L"_s, u"XL"_s};
    // Labels and textSizes go in pairs, so "L" at index 2 sets 34. The two must stay equally long.
    for (qsizetype i = 0; i < sizeLabels.size(); ++i) {
        const double size = CanvaStyleChoices::textSizes[size_t(i)];
        CanvaChoiceButton *chip =
                choice(CanvaChoiceButton::Face::Label, sizeLabels[i], QString(), chipSize,
                       [size](CanvaStyle &style) { style.fontSize = size; });
        m_sizes.append(chip);
        sizes.append(chip);
    }
    addRow(CanvaStyleRow::TextSize, sizes);
    addRow(CanvaStyleRow::Align,
           options(m_aligns, {u"text.alignleft"_s, u"text.aligncenter"_s, u"text.alignright"_s},
                   {tr("A sinistra"), tr("Al centro"), tr("A destra")}, [](qsizetype i) {
                       return [align = CanvaCases::aligns[size_t(i)]](CanvaStyle &style) {
                           style.align = align;
                       };
                   }));

    m_opacity = new OpacitySlider(Qt::Horizontal, this);
    m_opacity->setAccessibleName(CanvaStyleRows::title(CanvaStyleRow::Opacity));
    // Runs from 100 to 1000, that is from 0.1 to 1. It is set before valueChanged is connected,
    // since raising the minimum above the slider's initial 0 moves the value to 100 and would
    // otherwise change the style during construction.
    m_opacity->setRange(int(CanvaStyleChoices::minOpacity * sliderSteps), sliderSteps);
    m_opacity->setFocusPolicy(Qt::TabFocus);
    // The panel's width less the column's two side margins of 12.
    m_opacity->setFixedWidth(panelWidth - 24);
    m_opacity->setAttribute(Qt::WA_MacSmallSize);
    // Every value while dragged applies at once; the whole drag is one undo
    // step, taken at the press. A click beside the handle is a step alone.
    for (const auto signal : {&QSlider::sliderPressed, &QSlider::sliderReleased})
        connect(m_opacity, signal, this, &CanvaPanel::invalidate);
    connect(m_opacity, &QSlider::sliderPressed, this, [this] { m_session.beginStep(); });
    connect(m_opacity, &QSlider::sliderReleased, this, [this] { m_session.endStep(); });
    connect(m_opacity, &QSlider::valueChanged, this, &CanvaPanel::invalidate);
    connect(m_opacity, &QSlider::valueChanged, this, [this](int value) {
        // While the handle is held the flag is false, so the change belongs to the step opened at
        // the press. Moves by keyboard or beside the handle pass true. A value of 250 becomes an
        // opacity of 0.25.
        m_session.changeStyle(!m_opacity->isSliderDown(),
                              [opacity = double(value) / sliderSteps](CanvaStyle &style) {
                                  style.opacity = opacity;
                              });
    });
    addRow(CanvaStyleRow::Opacity, {m_opacity});

    struct Action
    {
        QString symbol;
        QString help;
        std::function<void()> run;
    };
    // These act on the session's selection and not on the style, so they bypass changeStyle().
    // Their row is visible only when the selection flag is set.
    const QList<Action> actions{
            {u"square.3.layers.3d.bottom.filled"_s, tr("Porta in fondo"),
             [this] {
                 m_session.reorder(false);
             }},
            {u"square.3.layers.3d.top.filled"_s, tr("Porta in primo piano"),
             [this] {
                 m_session.reorder(true);
             }},
            {u"plus.square.on.square"_s, tr("Duplica"),
             [this] {
                 m_session.duplicateSelection();
             }},
            {u"trash"_s, tr("Elimina"),
             [this] {
                 m_session.deleteSelection();
             }},
    };
    QList<QWidget *> chips;
    for (const Action &action : actions) {
        auto *chip = new CanvaChoiceButton(CanvaChoiceButton::Face::Symbol, action.symbol,
                                           action.help, actionSize, this);
        connect(chip, &QAbstractButton::clicked, this, action.run);
        chips.append(chip);
    }
    addRow(CanvaStyleRow::Actions, chips);

    connect(this, &CanvaPanel::darkChanged, this, &CanvaStylePanel::restyle);
    // Has to come after the rows are built, because it colours the titles that addRow() collected.
    // The refresh() that follows sets the first marks and hides the rows that do not apply.
    restyle();
    refresh();
}

CanvaChoiceButton *CanvaStylePanel::choice(CanvaChoiceButton::Face face, const QString &content,
                                           const QString &help, QSize size,
                                           std::function<void(CanvaStyle &)> mutation)
{
    auto *button = new CanvaChoiceButton(face, content, help, size, this);
    connect(button, &QAbstractButton::clicked, this,
            [this, mutation = std::move(mutation)] { m_session.changeStyle(true, mutation); });
    return button;
}

QWidget *CanvaStylePanel::addRow(CanvaStyleRow row, const QList<QWidget *> &controls)
{
    // The arrows move within a row of colours or choices.
    QList<QAbstractButton *> buttons;
    // The slider is not a button, so the opacity row hands over an empty list.
    for (QWidget *control : controls) {
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            buttons.append(button);
    }
    ArrowKeys::join(buttons);
    auto *box = new QWidget(m_content);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *title = new RowTitle(CanvaStyleRows::title(row), box);
    QFont font = title->font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    title->setFont(font);
    m_titles.append(title);
    column->addWidget(title);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    // At these gaps six swatches take 6 × 24 + 5 × 5 = 169 pixels and the four text sizes 4 × 38 +
    // 3 × 4 = 164.
    line->setSpacing(row == CanvaStyleRow::Stroke || row == CanvaStyleRow::Background ? 5 : 4);
    for (QWidget *control : controls) {
        // The controls were created as children of the panel. Moving them into the box lets them
        // hide with their row and lets buttons() find them as direct children; their pointer to
        // the panel is unaffected.
        control->setParent(box);
        line->addWidget(control);
    }
    line->addStretch(1);
    column->addLayout(line);
    // Boxes stack in the order of the addRow() calls, so the constructor has to make those calls
    // in the order of CanvaStyleRow. The map serves for lookup and does not decide the position.
    m_column->addWidget(box);
    m_rows.insert(row, box);
    return box;
}

void CanvaStylePanel::restyle()
{
    // A label takes its text colour from the palette, which has to be set again whenever the panel
    // turns dark or light.
    for (QLabel *title : std::as_const(m_titles)) {
        QPalette colours = title->palette();
        colours.setColor(QPalette::WindowText, CanvaLook::secondary(isDark()));
        title->setPalette(colours);
    }
    invalidate();
}

void CanvaStylePanel::refresh()
{
    const CanvaStyle shown = m_session.shownStyle();
    const CanvaStyleRows flags = m_session.styleRows();
    // Both remembered values are empty before the first call, and an empty optional equals no
    // value, so the first refresh always goes through.
    if (m_shown == shown && m_shownRows == flags)
        return;
    // Which rows show depends on the flags and on whether there is a fill, not on which fill.
    // Going from a red fill to a green one only moves the mark; going from no fill to red also
    // brings up the fill style row.
    const bool rowsChanged = !m_shown || !m_shownRows || m_shownRows != flags
                             || m_shown->fill.has_value() != shown.fill.has_value();
    m_shown = shown;
    m_shownRows = flags;

    for (CanvaSwatchButton *swatch : std::as_const(m_strokes))
        swatch->setMarked(swatch->color() == shown.stroke);
    // Two empty optionals compare equal, so the swatch without a colour is marked when the style
    // has no fill.
    for (CanvaSwatchButton *swatch : std::as_const(m_fills))
        swatch->setMarked(swatch->color() == shown.fill);
    for (qsizetype i = 0; i < m_fillStyles.size(); ++i)
        m_fillStyles[i]->setMarked(CanvaCases::fills[size_t(i)] == shown.fillStyle);
    // An exact comparison: an element with a width of 3 leaves all three choices unmarked.
    for (qsizetype i = 0; i < m_widths.size(); ++i)
        m_widths[i]->setMarked(CanvaStyleChoices::widths[size_t(i)] == shown.strokeWidth);
    for (qsizetype i = 0; i < m_roughness.size(); ++i)
        m_roughness[i]->setMarked(CanvaStyleChoices::roughness[size_t(i)] == shown.roughness);
    for (qsizetype i = 0; i < m_shapes.size(); ++i)
        m_shapes[i]->setMarked((i == 1) == shown.curved);
    // Sizes need only be within half a unit: 24.3 marks "M", while 28 marks none.
    for (qsizetype i = 0; i < m_sizes.size(); ++i)
        m_sizes[i]->setMarked(CanvaStyleChoices::isTextSize(CanvaStyleChoices::textSizes[size_t(i)],
                                                            shown.fontSize));
    for (qsizetype i = 0; i < m_aligns.size(); ++i)
        m_aligns[i]->setMarked(CanvaCases::aligns[size_t(i)] == shown.align);
    // During a drag the slider already holds this value and is left alone. Otherwise its signals
    // are blocked, since valueChanged would send the value back to the session as a new change;
    // that also silences the connected invalidate(), which is why it is called by hand. An opacity
    // under 0.1 is shown at the slider's minimum without altering the style.
    if (const int value = qRound(shown.opacity * sliderSteps); value != m_opacity->value()) {
        // An undo brings the value back from outside: the panel's picture
        // shows the slider where it now is.
        const QSignalBlocker quiet(m_opacity);
        m_opacity->setValue(value);
        invalidate();
    }
    if (!rowsChanged)
        return;
    const QList<CanvaStyleRow> shownRows = flags.rows(shown);
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setVisible(shownRows.contains(it.key()));
    // The content takes its new size first, then the layout around the panel is told that the size
    // hint may have changed.
    m_content->adjustSize();
    updateGeometry();
    invalidate();
}

void CanvaStylePanel::fitHeight(int maximum)
{
    // Rows may just have been shown or hidden, so the pending layout is settled before the height
    // is read.
    m_column->activate();
    const int natural = m_content->sizeHint().height();
    // With rows 420 high and a maximum of 600 the panel is 420 and nothing scrolls; with a maximum
    // of 300 it is 300 and the wheel scrolls the rest.
    setFixedHeight(std::min(natural, maximum));
}

QStringList CanvaStylePanel::shownTitles() const
{
    QStringList titles;
    for (int i = 0; i <= int(CanvaStyleRow::Actions); ++i) {
        const auto row = CanvaStyleRow(i);
        // isHidden() tells whether the row itself was hidden, so the answer holds even while the
        // whole panel is not on screen, where isVisible() would be false for every row.
        if (m_rows.value(row) && !m_rows.value(row)->isHidden())
            titles.append(CanvaStyleRows::title(row));
    }
    return titles;
}

QList<QAbstractButton *> CanvaStylePanel::buttons(CanvaStyleRow row) const
{
    // The order is that in which addRow() moved the controls into the box, left to right. The
    // opacity row gives an empty list, as does a row that was never added.
    QWidget *box = m_rows.value(row);
    return box ? box->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly)
               : QList<QAbstractButton *>();
}
