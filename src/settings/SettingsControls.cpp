/*
 * Provides the sections, rows and cards from which the settings pages are put together. A bound
 * control does not hold its setting: a user action writes to Settings, and the control reads the
 * key again when valueChanged names it, so two controls on one key stay in step. While they read
 * back, the slider, the check box, the pop-up menu and the segment group have their signals
 * blocked, so showing a value is not mistaken for choosing it. Tone colours and card fills are
 * looked up from PaletteEnvironment when something is painted.
 */
#include "settings/SettingsControls.h"

#include "appearance/AccessibleRoles.h"
#include "appearance/ButtonStyles.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "model/DisplayChoices.h"
#include "platform/Settings.h"
#include "settings/Preferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal sectionRadius = 14;
constexpr int sectionPadding = 16;
// Fixed widths for the name and the value make the sliders of stacked rows start and end at the
// same place.
constexpr int sliderLabelWidth = 150;
constexpr int sliderValueWidth = 52;

// The rounded card behind a section's controls.
class SectionCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), sectionRadius, sectionRadius);
        painter.fillPath(shape, withOpacity(PaletteEnvironment::of(this).paper, 0.6));
    }
};

// Lets the wheel scroll the page past a slider or a pop-up menu instead of
// changing it, unless the control has the keyboard focus.
class WheelGuard : public QObject
{
public:
    // The control is the guard's parent and deletes it, so callers create one and drop the
    // pointer. StrongFocus leaves out focus by wheel; otherwise turning the wheel could give the
    // control the focus and so get past the guard.
    explicit WheelGuard(QWidget *control)
        : QObject(control)
    {
        control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cast relies on the filter being installed on a widget only, which the constructor
        // ensures.
        if (event->type() != QEvent::Wheel || static_cast<QWidget *>(watched)->hasFocus())
            return false;
        event->ignore(); // on to the page that scrolls
        // Returning true keeps the event from the control, while the ignored state lets Qt offer
        // it to the parent widget. Both are needed for the page to scroll.
        return true;
    }
};

// One segment of a segmented control: the chosen one on the selected colour
// with its text in the accent.
class SegmentButton : public QAbstractButton
{
public:
    SegmentButton(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        KeyFocus::marksItself(this);
        setFont(Typography::system(SettingsFonts::body));
    }

    QSize sizeHint() const override
    {
        // Measured in the demi-bold of the chosen state, so a segment keeps its width when it is
        // chosen. A text 40 wide gives 68 and is raised to 84; one 70 wide gives 98.
        const QFontMetricsF metrics(Typography::system(SettingsFonts::body, QFont::DemiBold));
        return {std::max(84, qCeil(metrics.horizontalAdvance(text())) + 28),
                qCeil(metrics.height()) + 10};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette palette = PaletteEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // Half a pixel of inset puts the one pixel outline on pixel centres and keeps it inside
        // the widget.
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor fill = isChecked() ? palette.selected : withOpacity(palette.card, 0.7);
        painter.setPen(QPen(isChecked() ? palette.accent : withOpacity(palette.divider, 0.9), 1));
        painter.setBrush(isDown() ? fill.darker(108) : fill);
        painter.drawRoundedRect(bounds, 7, 7);
        painter.setFont(Typography::system(SettingsFonts::body,
                                           isChecked() ? QFont::DemiBold : QFont::Normal));
        painter.setPen(isChecked() ? palette.accent : palette.text);
        painter.drawText(bounds, Qt::AlignCenter, text());
        if (KeyFocus::shows(this))
            KeyFocus::paint(painter, bounds, 7, palette);
    }
};

} // namespace

// ---------------------------------------------------------------------------

QColor toneColor(Tone tone, const Palette &palette)
{
    // Problem is a fixed orange; the other tones follow the palette passed in. A value that no
    // case handles gets the plain text colour.
    switch (tone) {
    case Tone::Text:
        return palette.text;
    case Tone::Secondary:
        return palette.secondary;
    case Tone::Accent:
        return palette.accent;
    case Tone::Problem:
        return rgbColor(0xFF9500);
    }
    return palette.text;
}

ToneLabel::ToneLabel(const QString &text, Tone tone, qreal points, QWidget *parent)
    : QLabel(text, parent)
    , m_tone(tone)
{
    setFont(Typography::system(points));
    setTextFormat(Qt::PlainText);
    applyTone();
}

void ToneLabel::setTone(Tone tone)
{
    m_tone = tone;
    applyTone();
}

void ToneLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A new parent can bring another palette, so it counts like a palette change. applyTone()
    // itself causes a PaletteChange and comes back here once; the colour then matches and the
    // second call returns early.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyTone();
}

void ToneLabel::paintEvent(QPaintEvent *event)
{
    // A new palette of the window's does not always come with a palette
    // event of Qt's (another window may have given the same colours
    // already), so the tone is checked again whenever the label is drawn.
    applyTone();
    QLabel::paintEvent(event);
}

void ToneLabel::applyTone()
{
    // Compared with the colour in the widget's palette rather than with the last tone, so this
    // also notices when something else has changed the label's palette.
    const QColor color = toneColor(m_tone, PaletteEnvironment::of(this));
    // Setting the colour is itself a palette change; only a new colour is set.
    if (palette().color(QPalette::WindowText) == color)
        return;
    // Only the text roles are the label's own; the rest keeps following the
    // window.
    QPalette own;
    own.setColor(QPalette::WindowText, color);
    own.setColor(QPalette::Text, color);
    setPalette(own);
}

// ---------------------------------------------------------------------------

SymbolView::SymbolView(const QString &symbol, Tone tone, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_tone(tone)
{
    // Rounded up so that a fractional size is not cut off: 13.5 gives a square of 14.
    setFixedSize(qCeil(size), qCeil(size));
}

void SymbolView::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolView::setDescription(const QString &words)
{
    // The symbol is only painted, so a screen reader has nothing to read from it; the same words
    // serve the reader and the pointer.
    setAccessibleName(words);
    setToolTip(words);
}

void SymbolView::setTone(Tone tone)
{
    m_tone = tone;
    update();
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Icons::paint(painter, QRectF(rect()), m_symbol,
                 toneColor(m_tone, PaletteEnvironment::of(this)));
}

// ---------------------------------------------------------------------------

SettingsSection::SettingsSection(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(2);
    m_title = new ToneLabel(title, ToneLabel::Tone::Text, 16, this);
    // The section titles keep the serif whatever the writing font is.
    m_title->setFont(Typography::cozy(16, QFont::DemiBold, FontStyle::Serif));
    heading->addWidget(m_title);
    // Without a subtitle no label is made, so the heading does not keep an empty line and its
    // spacing.
    if (!subtitle.isEmpty()) {
        m_subtitle =
                new ToneLabel(subtitle, ToneLabel::Tone::Secondary, SettingsFonts::callout, this);
        m_subtitle->setWordWrap(true);
        heading->addWidget(m_subtitle);
    }
    column->addLayout(heading);

    auto *card = new SectionCard(this);
    // This layout belongs to the card, so widgets added to it become children of the card, even if
    // they were created with the section as their parent.
    m_body = new QVBoxLayout(card);
    m_body->setContentsMargins(sectionPadding, sectionPadding, sectionPadding, sectionPadding);
    m_body->setSpacing(10);
    column->addWidget(card);
    setAccessibleName(title);
}

void SettingsSection::addWidget(QWidget *widget)
{
    m_body->addWidget(widget);
}

QString SettingsSection::title() const
{
    return m_title->text();
}

// ---------------------------------------------------------------------------

SliderRow::SliderRow(Settings &settings, const QString &key, const QString &label, double minimum,
                     double maximum, double step, Format format, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_key(key)
    , m_minimum(minimum)
    , m_step(step)
    , m_format(std::move(format))
    , m_slider(new QSlider(Qt::Horizontal, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *name = new ToneLabel(label, ToneLabel::Tone::Text, SettingsFonts::body, this);
    name->setFixedWidth(sliderLabelWidth);
    row->addWidget(name);

    // The slider counts steps, not units of the setting. With a minimum of 12, a maximum of 24 and
    // a step of 0.5 it runs from 0 to 24, and position 8 means 16. The step must not be zero, and
    // the range should be a whole number of steps: 0 to 10 by 4 would round 2.5 up to 3 and let
    // the slider store 12.
    m_slider->setRange(0, int(std::lround((maximum - minimum) / step)));
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setAccessibleName(label);
    new WheelGuard(m_slider);
    name->setBuddy(m_slider);
    row->addWidget(m_slider, 1);

    m_value = new ToneLabel(QString(), ToneLabel::Tone::Secondary, SettingsFonts::caption, this);
    m_value->setFixedWidth(sliderValueWidth);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_value);

    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        const double value = m_minimum + position * m_step;
        // A stored value between two steps stays until the slider moves off it.
        if (std::lround((Preferences::number(m_settings, m_key) - m_minimum) / m_step) != position)
            m_settings.setDouble(m_key, value);
    });
    // The value text is set only in refresh(), so after a move of the slider it follows when
    // Settings reports the key, just as for a change made elsewhere.
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString &changed) {
        if (changed == m_key)
            refresh();
    });
    refresh();
}

QString SliderRow::valueText() const
{
    return m_value->text();
}

QString SliderRow::wholeNumber(double value, const QString &unit)
{
    // Cuts off the fraction instead of rounding, so 16.9 is shown as 16.
    const double whole = std::trunc(value);
    return QString::number(qint64(whole)) + unit;
}

void SliderRow::refresh()
{
    const double value = Preferences::number(m_settings, m_key);
    // The slider rounds to a step and clamps to its range, while the text below shows the value as
    // stored. Without the blocker, the position of an out-of-range value would be written back
    // over it.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(int(std::lround((value - m_minimum) / m_step)));
    m_value->setText(m_format(value));
    m_slider->setAccessibleDescription(m_value->text());
}

// ---------------------------------------------------------------------------

SettingToggle::SettingToggle(Settings &settings, const QString &key, const QString &text,
                             QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_key(key)
    , m_box(new QCheckBox(text, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_box->setFont(Typography::system(SettingsFonts::body));
    row->addWidget(m_box);
    row->addStretch(1);
    // Set before the signal is connected, so showing a default does not store it as if the user
    // had chosen it.
    m_box->setChecked(Preferences::flag(m_settings, m_key));
    connect(m_box, &QCheckBox::toggled, this, [this](bool on) { m_settings.setBool(m_key, on); });
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString &changed) {
        if (changed != m_key)
            return;
        // Keeps a change that came from Settings from being written straight back through toggled.
        const QSignalBlocker quiet(m_box);
        m_box->setChecked(Preferences::flag(m_settings, m_key));
    });
}

// ---------------------------------------------------------------------------

SettingChoice::SettingChoice(Settings &settings, const QString &key, const QString &label,
                             const QList<Item> &items, Look look, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_key(key)
    , m_items(items)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *name = new ToneLabel(label, ToneLabel::Tone::Text, SettingsFonts::body, this);
    row->addWidget(name);
    // Either the pop-up menu or the segment group is built, never both. currentIndex(), segments()
    // and refresh() check which one exists.
    if (look == Look::PopUp) {
        m_popUp = new QComboBox(this);
        m_popUp->setFont(Typography::system(SettingsFonts::body));
        m_popUp->setAccessibleName(label);
        // Readers name it by its label and tell the choice as its value.
        AccessibleRoles::set(m_popUp, QAccessible::ComboBox);
        for (const Item &item : m_items)
            m_popUp->addItem(item.text);
        m_popUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        new WheelGuard(m_popUp);
        name->setBuddy(m_popUp);
        row->addWidget(m_popUp);
        // Unlike currentIndexChanged, activated comes only from the user, and also when the
        // current entry is picked again. Picking the entry shown as the default therefore stores
        // it.
        connect(m_popUp, &QComboBox::activated, this, &SettingChoice::choose);
    } else {
        m_segments = new QButtonGroup(this);
        m_segments->setExclusive(true);
        auto *segments = new QHBoxLayout;
        segments->setSpacing(4);
        for (int i = 0; i < m_items.size(); ++i) {
            auto *segment = new SegmentButton(m_items.at(i).text, this);
            segment->setAccessibleName(m_items.at(i).text);
            segment->setAccessibleDescription(label);
            // The id is the index into m_items, so idClicked can feed choose() directly and
            // checkedId() can serve as the current index.
            m_segments->addButton(segment, i);
            // The arrows move between the segments and choose, as between
            // radio buttons.
            segment->setAutoExclusive(true);
            segments->addWidget(segment);
        }
        row->addLayout(segments);
        connect(m_segments, &QButtonGroup::idClicked, this, &SettingChoice::choose);
    }
    row->addStretch(1);
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString &changed) {
        if (changed == m_key)
            refresh();
    });
    refresh();
}

int SettingChoice::currentIndex() const
{
    if (m_popUp)
        return m_popUp->currentIndex();
    // Like an empty pop-up selection, a group without a checked segment gives -1.
    return m_segments->checkedId();
}

void SettingChoice::choose(int index)
{
    // An index without an item, such as the -1 of no selection, changes nothing.
    if (index < 0 || index >= m_items.size())
        return;
    m_settings.setValue(m_key, m_items.at(index).value);
    // A click has already moved the mark; reading the setting again makes the control show what is
    // really stored, even if no change is reported.
    refresh();
}

QList<QAbstractButton *> SettingChoice::segments() const
{
    return m_segments ? m_segments->buttons() : QList<QAbstractButton *>();
}

int SettingChoice::storedIndex() const
{
    // Returns the first item with an equal value, or -1, so items should have distinct values.
    const auto indexOf = [this](const QJsonValue &value) -> int {
        for (int i = 0; i < m_items.size(); ++i) {
            const QJsonValue &candidate = m_items.at(i).value;
            // Numbers compare by value, whatever type wrote them.
            if (candidate == value
                || (candidate.isDouble() && value.isDouble()
                    && candidate.toDouble() == value.toDouble()))
                return i;
        }
        return -1;
    };
    const int stored = indexOf(m_settings.value(m_key));
    // The default is used only when the key is missing. A stored value that matches no item gives
    // -1 instead, so the control does not claim a default that is not in force. For the trash, a
    // stored 14 shows no choice, while a missing key falls back to 30 and index 1.
    if (stored >= 0 || m_settings.contains(m_key))
        return stored;
    return indexOf(Preferences::fallback(m_key));
}

void SettingChoice::refresh()
{
    const int index = storedIndex();
    if (m_popUp) {
        const QSignalBlocker quiet(m_popUp);
        // An index of -1 clears the selection.
        m_popUp->setCurrentIndex(index);
        return;
    }
    const QSignalBlocker quiet(m_segments);
    // An exclusive group would keep its checked button: for a value of no
    // segment, none is shown chosen.
    m_segments->setExclusive(false);
    for (QAbstractButton *segment : m_segments->buttons())
        segment->setChecked(m_segments->id(segment) == index);
    // Exclusivity has to come back before the next click, or a second segment could be checked
    // beside the first.
    m_segments->setExclusive(true);
}

// ---------------------------------------------------------------------------

SettingStepper::SettingStepper(Settings &settings, const QString &key, int minimum, int maximum,
                               int step, Text text, const QString &subject, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_key(key)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_step(step)
    , m_text(std::move(text))
    , m_label(new ToneLabel(QString(), ToneLabel::Tone::Text, SettingsFonts::body, this))
    , m_minus(new QToolButton(this))
    , m_plus(new QToolButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_label);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    m_minus->setText(QStringLiteral("−"));
    m_plus->setText(QStringLiteral("+"));
    m_minus->setAccessibleName(tr("Diminuisci %1").arg(subject));
    m_plus->setAccessibleName(tr("Aumenta %1").arg(subject));
    for (QToolButton *button : {m_minus, m_plus}) {
        button->setFont(Typography::system(SettingsFonts::body, QFont::DemiBold));
        button->setFixedSize(24, 22);
        buttons->addWidget(button);
    }
    row->addLayout(buttons);
    row->addStretch(1);
    // The label has its font by now, and its width is fixed before the first text is shown.
    fitLabel();
    connect(m_minus, &QToolButton::clicked, this, [this] { move(-1); });
    connect(m_plus, &QToolButton::clicked, this, [this] { move(+1); });
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString &changed) {
        if (changed == m_key)
            refresh();
    });
    refresh();
}

QString SettingStepper::text() const
{
    return m_label->text();
}

void SettingStepper::move(int direction)
{
    // Starts from the stored value, not from the shown text, and steps are counted from that value
    // rather than from a grid. With 1 to 240 by 5, 25 goes to 30, 1 goes to 6, and 238 stops at
    // 240, from where the next step down is 235.
    const int value = Preferences::integer(m_settings, m_key);
    const int next = std::clamp(value + direction * m_step, m_minimum, m_maximum);
    // At either end the clamped value equals the old one and nothing is written. The label is not
    // touched here; it follows when Settings reports the key.
    if (next != value)
        m_settings.setInt(m_key, next);
}

// The label is as wide as the widest value's text, so the buttons beside it
// stay under the pointer while it clicks through the range.
void SettingStepper::fitLabel()
{
    const QFontMetricsF metrics(m_label->font());
    qreal widest = 0;
    // Every value is measured because digits can differ in width, so the largest number need not
    // have the widest text. The cost grows with the range, since m_text is called once for each
    // value.
    for (int value = m_minimum; value <= m_maximum; ++value)
        widest = std::max(widest, metrics.horizontalAdvance(m_text(value)));
    const QMargins margins = m_label->contentsMargins();
    // QLabel's margin() applies on both sides, hence twice; the contents margins are given for
    // each side.
    m_label->setFixedWidth(qCeil(widest) + 2 * m_label->margin() + margins.left()
                           + margins.right());
}

void SettingStepper::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The fixed width was measured in the old font, so it has to be worked out again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitLabel();
}

void SettingStepper::refresh()
{
    m_label->setText(m_text(Preferences::integer(m_settings, m_key)));
    // The stepper carries the whole text as its accessible name, so the name changes with the
    // value.
    setAccessibleName(m_label->text());
}

// ---------------------------------------------------------------------------

ChoiceCard::ChoiceCard(const QString &name, qreal pressScale, const Settings &settings,
                       QWidget *parent)
    : QAbstractButton(parent)
    , m_press(new BouncyPress(this, pressScale, settings))
{
    setText(name);
    setAccessibleName(name);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    KeyFocus::marksItself(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChoiceCard::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF bounds = QRectF(rect());
    // Applied before anything is drawn, so its effect on the painter covers the fill, the content,
    // the selection ring and the focus mark alike.
    m_press->applyTo(painter, bounds);
    if (!isEnabled())
        painter.setOpacity(0.45);

    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    painter.fillPath(shape, isSelected() ? palette.selected : withOpacity(palette.card, 0.4));
    // The content lies over the fill and under the ring. It gets the same painter, so a pen, brush
    // or font it leaves behind carries on below; the ring sets its own pen and brush for that
    // reason.
    paintContent(painter, bounds, palette);
    if (isSelected()) {
        constexpr qreal line = 1.5;
        // A pen is centred on its path, so the path moves in by half the line, 0.75. The outer
        // edge of the ring then meets the card's edge, and the radius shrinks by the same 0.75 to
        // keep the corners parallel.
        const QRectF inside = bounds.adjusted(line / 2, line / 2, -line / 2, -line / 2);
        painter.setPen(QPen(palette.accent, line));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inside, radius - line / 2, radius - line / 2);
    }
    if (KeyFocus::shows(this))
        KeyFocus::paint(painter, bounds, radius, palette);
}
