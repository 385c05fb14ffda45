/*
 * Draws the focus tools' controls and turns clicks and typing into values. FocusButton,
 * ProgressTrack and BarDivider look up the palette at each repaint, while NumberField and
 * FocusPanel restyle when a palette change arrives. In ChoiceRow and NumberField a user's action
 * stores the new value first and then emits a signal; setSelection and setValue store without one,
 * so an owner can feed a changed setting back without a loop. ClockLabel measures and paints its
 * text with the same fixed digit cells.
 */
#include "focus/FocusControls.h"

#include "appearance/Contrast.h"
#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/LetGo.h"
#include "appearance/PopoverFrame.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

QColor inkColour(FocusButton::Ink ink, const Palette &palette)
{
    switch (ink) {
    case FocusButton::Ink::Text:
        return palette.text;
    case FocusButton::Ink::Secondary:
        return palette.secondary;
    case FocusButton::Ink::Accent:
        return palette.accent;
    case FocusButton::Ink::OnAccent:
        return Contrast::inkOn(palette.accent);
    }
    return palette.text;
}

QColor fillColour(FocusButton::Fill fill, const Palette &palette)
{
    switch (fill) {
    case FocusButton::Fill::None:
        return Qt::transparent;
    case FocusButton::Fill::Accent:
        return palette.accent;
    case FocusButton::Fill::AccentTint: {
        QColor tint = palette.accent;
        tint.setAlphaF(0.16f);
        return tint;
    }
    case FocusButton::Fill::Card:
        return palette.card;
    }
    return Qt::transparent;
}

// sizeHint and paintEvent both take their font from here; if they differed, the text would be
// clipped or off centre.
QFont buttonFont(qreal size)
{
    return Typography::system(size, QFont::DemiBold);
}

constexpr int symbolTextGap = 6;

} // namespace

FocusButton::FocusButton(const QString &text, const Look &look, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(look)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button but a click does not focus it, so clicking a tool leaves the keyboard
    // focus, and a field's caret, where it was.
    setFocusPolicy(Qt::TabFocus);
    // A button with a symbol alone is named by whoever places it.
    KeyFocus::marksItself(this);
}

FocusButton::Look FocusButton::accentCapsule(qreal textSize, int horizontalPadding,
                                             int verticalPadding)
{
    Look look;
    look.shape = Shape::Capsule;
    look.fill = Fill::Accent;
    look.ink = Ink::OnAccent;
    look.textSize = textSize;
    look.horizontalPadding = horizontalPadding;
    look.verticalPadding = verticalPadding;
    return look;
}

void FocusButton::setLook(const Look &look)
{
    m_look = look;
    updateGeometry();
    update();
}

// A non-empty fixed size wins outright and ignores the text. Otherwise the content is measured and
// padded on both sides: text 40 wide with a 12.5 symbol gives 40 + 13 + 6 = 59, and paddings of 10
// make it 79.
QSize FocusButton::sizeHint() const
{
    if (!m_look.fixed.isEmpty())
        return m_look.fixed;
    const QFontMetrics metrics(buttonFont(m_look.textSize));
    int width = metrics.horizontalAdvance(text());
    int height = metrics.height();
    if (!m_look.symbol.isEmpty()) {
        const int symbol = int(std::ceil(m_look.symbolSize));
        width += symbol + (text().isEmpty() ? 0 : symbolTextGap);
        height = std::max(height, symbol);
    }
    return {width + 2 * m_look.horizontalPadding, height + 2 * m_look.verticalPadding};
}

void FocusButton::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    // The two factors multiply, so a button disabled while held down is drawn at 0.4 × 0.7 = 0.28.
    qreal opacity = isEnabled() ? 1.0 : 0.4;
    if (isDown())
        opacity *= 0.7;
    painter.setOpacity(opacity);

    if (m_look.fill != Fill::None) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fillColour(m_look.fill, palette));
        switch (m_look.shape) {
        case Shape::Capsule:
            painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
            break;
        case Shape::Rounded:
            painter.drawRoundedRect(area, 8, 8);
            break;
        case Shape::Circle: {
            // The circle takes the shorter side and sits in the middle, so a stretched button
            // still shows a circle and not an ellipse.
            const qreal side = std::min(area.width(), area.height());
            painter.drawEllipse(
                    QRectF(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side)));
            break;
        }
        case Shape::None:
            break;
        }
    }
    if (KeyFocus::shows(this))
        KeyFocus::paint(painter, area, 6, palette);

    const QColor ink = inkColour(m_look.ink, palette);
    const QFont font = buttonFont(m_look.textSize);
    const QFontMetricsF metrics(font);
    const qreal textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const qreal symbolWidth = m_look.symbol.isEmpty() ? 0 : m_look.symbolSize;
    const qreal gap = (textWidth > 0 && symbolWidth > 0) ? symbolTextGap : 0;
    // Symbol, gap and text are centred as one block. With a symbol of 12, the gap of 6 and text of
    // 40 in a button 78 wide, the block starts at 39 - 29 = 10 and the text at 28.
    qreal x = area.center().x() - (textWidth + symbolWidth + gap) / 2;
    if (symbolWidth > 0) {
        Icons::paint(painter,
                     QRectF(x, area.center().y() - symbolWidth / 2, symbolWidth, symbolWidth),
                     m_look.symbol, ink);
        x += symbolWidth + gap;
    }
    if (textWidth > 0) {
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(x, area.top(), textWidth + 1, area.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
    }
}

ChoiceRow::ChoiceRow(const QList<int> &values, Label label, QWidget *parent)
    : QWidget(parent)
    , m_label(std::move(label))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    setValues(values);
}

void ChoiceRow::setValues(const QList<int> &values)
{
    // Equal values keep their chips, but a row without chips goes on, so the constructor still
    // builds the layout's stretch for an empty list.
    if (values == m_values && !m_chips.isEmpty())
        return;
    auto *row = static_cast<QHBoxLayout *>(layout());
    // The chip whose click brought new values is still in its click.
    for (FocusButton *chip : std::exchange(m_chips, {})) {
        row->removeWidget(chip);
        letGo(chip);
    }
    m_values = values;
    for (const int value : values) {
        auto *chip = new FocusButton(m_label(value), {}, this);
        // The selection is set before the signal goes out, so a listener sees the new choice.
        // Nothing is touched after the signal, since a listener may replace the chips.
        connect(chip, &QAbstractButton::clicked, this, [this, value] {
            setSelection(value);
            Q_EMIT chosen(value);
        });
        row->addWidget(chip);
        m_chips.append(chip);
    }
    row->addStretch(1);
    // A stretch from the last build would pile up: keep only the newest.
    for (int i = row->count() - 2; i >= 0; --i) {
        if (row->itemAt(i)->spacerItem())
            delete row->takeAt(i);
    }
    restyle();
}

// There is no early return for an unchanged value: clicking the chosen chip makes Qt uncheck it
// before clicked is sent, and the restyle sets the check back.
void ChoiceRow::setSelection(int value)
{
    m_selection = value;
    restyle();
}

FocusButton *ChoiceRow::chip(int value) const
{
    const qsizetype index = m_values.indexOf(value);
    return index < 0 ? nullptr : m_chips.at(index);
}

void ChoiceRow::restyle()
{
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        const bool chosen = m_values.at(i) == m_selection;
        FocusButton::Look look;
        look.shape = FocusButton::Shape::Capsule;
        look.fill = chosen ? FocusButton::Fill::Accent : FocusButton::Fill::Card;
        look.ink = chosen ? FocusButton::Ink::OnAccent : FocusButton::Ink::Text;
        m_chips.at(i)->setLook(look);
        m_chips.at(i)->setCheckable(true);
        m_chips.at(i)->setChecked(chosen);
    }
}

NumberField::NumberField(int minimum, int maximum, int step, const QString &unit, QWidget *parent)
    : QWidget(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_step(step)
    , m_value(minimum)
{
    FocusButton::Look stepLook;
    stepLook.shape = FocusButton::Shape::Circle;
    stepLook.fill = FocusButton::Fill::Card;
    stepLook.symbolSize = 12;
    stepLook.fixed = QSize(30, 30);
    stepLook.symbol = QStringLiteral("minus");
    m_minus = new FocusButton(QString(), stepLook, this);
    m_minus->setAccessibleName(tr("Meno"));
    stepLook.symbol = QStringLiteral("plus");
    m_plus = new FocusButton(QString(), stepLook, this);
    m_plus->setAccessibleName(tr("Più"));

    m_edit = new QLineEdit(this);
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setFont(Typography::system(17, QFont::DemiBold));
    m_edit->setFixedWidth(70);
    m_edit->setFrame(false);
    m_unit = new QLabel(this);
    m_unit->setFont(Typography::system(12.5));
    setUnit(unit);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_minus);
    row->addWidget(m_edit);
    row->addWidget(m_plus);
    row->addWidget(m_unit);
    row->addStretch(1);

    // Each button clamps only at the end it moves towards: with a minimum of 5 and a step of 10,
    // minus goes from 12 to 5. At the limit the value stays, yet the signal is still sent.
    connect(m_minus, &QAbstractButton::clicked, this,
            [this] { userSets(std::max(m_minimum, m_value - m_step)); });
    connect(m_plus, &QAbstractButton::clicked, this,
            [this] { userSets(std::min(m_maximum, m_value + m_step)); });
    // textEdited reports the user's edits but not setText, so showValue and the rewriting in typed
    // do not come back as input.
    connect(m_edit, &QLineEdit::textEdited, this, &NumberField::typed);
    connect(m_edit, &QLineEdit::editingFinished, this, &NumberField::commit);

    restyle();
    showValue();
}

void NumberField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void NumberField::restyle()
{
    const Palette palette = PaletteEnvironment::of(this);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; "
                                         "border: none; border-radius: 8px; padding: 6px 0; }")
                                  .arg(palette.card.name(), palette.text.name()));
    QPalette colours = m_unit->palette();
    colours.setColor(QPalette::WindowText, palette.secondary);
    m_unit->setPalette(colours);
}

void NumberField::setUnit(const QString &unit)
{
    m_unit->setText(unit);
}

void NumberField::setValue(int value)
{
    assign(value);
}

QString NumberField::numbersOnly(const QString &text)
{
    QString kept;
    // Read as UCS-4 so that a character stored as a surrogate pair is judged and kept whole. Signs
    // such as ½ pass here and are turned down by readNumber: "1½a" becomes "1½", which gives no
    // number.
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isNumber(c))
            kept += QString::fromUcs4(&c, 1);
    }
    return kept;
}

std::optional<qint64> NumberField::readNumber(const QString &digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    qint64 number = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt; // another script's digits or a number sign
        number = number * 10 + (c.unicode() - u'0');
        // Checked after each digit, so the 64-bit sum cannot overflow however long the text is: it
        // stays within ten times the largest int plus nine.
        if (number > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return number;
}

// Only the user's typing reaches here, so showing a value never writes it
// back. A number inside the range is taken at once; one outside it may be
// the start of a longer one ("3" on the way to "300"), so it waits for
// Return or the focus leaving.
void NumberField::typed(const QString &text)
{
    const QString digits = numbersOnly(text);
    if (digits != text) {
        // setText leaves the caret at the end, so its place is worked out first, moved back by as
        // many characters as were dropped: "3a0" with the caret after the a becomes "30" with the
        // caret at 1.
        const int caret = int(
                std::max<qsizetype>(0, m_edit->cursorPosition() - (text.size() - digits.size())));
        m_edit->setText(digits);
        m_edit->setCursorPosition(caret);
    }
    const std::optional<qint64> number = readNumber(digits);
    if (number && *number >= m_minimum && *number <= m_maximum)
        userSets(int(*number));
}

void NumberField::commit()
{
    // A number inside the range was already sent while typing, so the comparison keeps it from
    // being sent twice. With a range of 1 to 180, 300 becomes 180. Empty or unreadable text sets
    // nothing, and showValue puts the current value back.
    if (const std::optional<qint64> number = readNumber(m_edit->text())) {
        const int clamped = int(std::clamp<qint64>(*number, m_minimum, m_maximum));
        if (clamped != m_value)
            userSets(clamped);
    }
    showValue();
}

// Stores before it emits: a listener that answers with setValue of the same number finds it
// already there, and assign returns without touching the text or the caret.
void NumberField::userSets(int value)
{
    assign(value);
    Q_EMIT valueEdited(value);
}

void NumberField::assign(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    // The text stays as typed while it reads as the value.
    const QString text = m_edit->text();
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    bool reads = false;
    // toInt alone would accept surrounding spaces, hence the pattern. Typing 030 gives 30, which
    // the text already reads as, so it and the caret stay; a step from 30 to 35 finds text that
    // differs and rewrites it.
    const int shown = decimal.match(text).hasMatch() ? text.toInt(&reads) : 0;
    if (!(reads && shown == value))
        showValue();
}

void NumberField::showValue()
{
    m_edit->setText(QString::number(m_value));
}

ProgressTrack::ProgressTrack(int width, int height, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(width, height);
    // The mouse passes through to the widget beneath, so a track placed on a button does not
    // swallow its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressTrack::setValue(double value)
{
    const double clamped = std::clamp(value, 0.0, 1.0);
    if (clamped == m_value)
        return;
    m_value = clamped;
    update();
}

void ProgressTrack::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF area = rect();
    const qreal radius = area.height() / 2;
    painter.setBrush(palette.divider);
    painter.drawRoundedRect(area, radius, radius);
    if (m_value > 0) {
        painter.setBrush(palette.accent);
        painter.drawRoundedRect(
                QRectF(area.topLeft(), QSizeF(area.width() * m_value, area.height())), radius,
                radius);
    }
}

void FocusPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void FocusPanel::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), PaletteEnvironment::of(this).paper);
}

// The frame's parent is the anchor's window, which need not have the anchor's palette, so that
// palette is handed over explicitly. The panel dies with the popover, so a caller that keeps the
// returned pointer needs a guarded one.
QWidget *Popover::show(QWidget *panel, QWidget *anchor)
{
    auto *popover = new PopoverFrame(anchor->window());
    const Palette palette = PaletteEnvironment::of(anchor);
    PaletteEnvironment::set(popover, palette);
    popover->setFill(palette.paper);
    popover->setPanel(panel);
    // Above the anchor, its arrow on the bottom edge pointing at it.
    popover->popUp(anchor, PopoverFrame::Side::Above);
    return panel;
}

qreal ClockLabel::digitWidth() const
{
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

// Characters other than digits keep their own width: with digit cells of 8 and a colon of 3, 24:59
// and 11:11 both need 4 × 8 + 3 = 35, so the layout does not move as the clock runs.
QSize ClockLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal digit = digitWidth();
    qreal width = 0;
    for (const QChar c : text())
        width += c.isDigit() ? digit : metrics.horizontalAdvance(c);
    const QMargins margins = contentsMargins();
    return QSize(int(std::ceil(width)) + margins.left() + margins.right(),
                 int(std::ceil(metrics.height())) + margins.top() + margins.bottom());
}

void ClockLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    const qreal digit = digitWidth();
    const QRect area = contentsRect();
    const qreal used = sizeHint().width() - contentsMargins().left() - contentsMargins().right();
    qreal x = area.left();
    if (alignment() & Qt::AlignHCenter)
        x += (area.width() - used) / 2;
    else if (alignment() & Qt::AlignRight)
        x += area.width() - used;
    // Drawing at a point places the baseline, so the line is centred by hand: an area 20 high, a
    // line of 16 and an ascent of 12 give 2 + 12 = 14 below the top.
    const qreal baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    for (const QChar c : text()) {
        const qreal advance = metrics.horizontalAdvance(c);
        const qreal cell = c.isDigit() ? digit : advance;
        // A digit narrower than its cell is centred in it: one 4 wide in a cell of 8 is moved 2 to
        // the right.
        painter.drawText(QPointF(x + (cell - advance) / 2, baseline), QString(c));
        x += cell;
    }
}

BarDivider::BarDivider(QWidget *parent, Qt::Orientation orientation)
    : QWidget(parent)
{
    // An upright divider has a fixed size; a lying one fixes only its height, so the layout
    // decides how wide it is.
    if (orientation == Qt::Vertical)
        setFixedSize(1, 16);
    else
        setFixedHeight(1);
}

void BarDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PaletteEnvironment::of(this).divider);
}
