/*
 * Builds a question dialog and the buttons it paints itself. The caller sets the texts, adds the
 * answers and calls ask(), which opens the sheet without blocking. A click, Escape or a close then
 * leads to answer(), which records the button, emits buttonClicked() and only after that finishes
 * the dialog: rejected for the cancel answer, accepted for the others.
 */
#include "appearance/QuestionSheet.h"

#include "appearance/Contrast.h"
#include "appearance/KeyFocus.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "appearance/WindowSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int sheetWidth = 400;
constexpr int answerHeight = 30;
constexpr int answerPadding = 16;
constexpr qreal answerRadius = 8;

} // namespace

SheetAnswerButton::SheetAnswerButton(const QString &text, bool destructive, QWidget *parent)
    : QPushButton(text, parent)
    , m_destructive(destructive)
{
    setFont(Typography::system(13, destructive ? QFont::DemiBold : QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    KeyFocus::marksItself(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor SheetAnswerButton::destructiveFill()
{
    // A red deep enough for white words to read on it.
    return QColor(196, 43, 28);
}

QColor SheetAnswerButton::destructiveInk()
{
    return Contrast::inkOn(destructiveFill());
}

QSize SheetAnswerButton::sizeHint() const
{
    // Words 40 pixels wide need 72 with their padding and get the least width, 84; words of 100
    // get 132.
    return {std::max(84, fontMetrics().horizontalAdvance(text()) + 2 * answerPadding),
            answerHeight};
}

void SheetAnswerButton::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen 1 pixel wide lies half on each side of its path, so the half-pixel inset puts the
    // border on whole pixels and keeps it inside the widget.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(face, answerRadius, answerRadius);
    QColor fill = m_destructive ? destructiveFill() : palette.card;
    // darker(115) divides the brightness by 1.15: the red's 196 falls to about 170 while pressed.
    if (isDown())
        fill = m_destructive ? fill.darker(115) : palette.selected;
    painter.fillPath(shape, fill);
    if (!m_destructive) {
        painter.setPen(QPen(palette.divider, 1));
        painter.drawPath(shape);
    }
    painter.setPen(m_destructive ? destructiveInk() : palette.text);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (KeyFocus::shows(this))
        KeyFocus::paint(painter, QRectF(rect()), answerRadius, palette, fill);
}

QuestionSheet::QuestionSheet(QWidget *over)
    : QDialog(over)
    , m_title(new QLabel(this))
    , m_message(new QLabel(this))
    , m_answers(new QHBoxLayout)
{
    setObjectName(QStringLiteral("questionSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(sheetWidth);
    const Palette palette = PaletteEnvironment::of(over);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(8);
    // Plain text shows a name holding markup, such as <b>, as it was written.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(Typography::system(15, QFont::DemiBold));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFont(Typography::system(13));
    QPalette secondary = m_message->palette();
    secondary.setColor(QPalette::WindowText, palette.secondary);
    m_message->setPalette(secondary);
    // Hidden, the label takes no room in the column until setInformativeText() gives it words.
    m_message->hide();
    column->addWidget(m_title);
    column->addWidget(m_message);
    column->addSpacing(10);
    m_answers->setSpacing(8);
    // The stretch is item 0 of the row: it pushes the answers to the right, and addButton() counts
    // on it being there.
    m_answers->addStretch(1);
    column->addLayout(m_answers);
}

void QuestionSheet::setText(const QString &text)
{
    m_title->setText(text);
    setWindowTitle(text);
    setAccessibleName(text);
}

QString QuestionSheet::text() const
{
    return m_title->text();
}

void QuestionSheet::setInformativeText(const QString &text)
{
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
    setAccessibleDescription(text);
}

QString QuestionSheet::informativeText() const
{
    return m_message->text();
}

QPushButton *QuestionSheet::addButton(const QString &text, Role role)
{
    auto *button = new SheetAnswerButton(text, role == Role::Destructive, this);
    button->setAccessibleName(text);
    // Return answers with the cancel answer wherever the focus is among them.
    button->setAutoDefault(false);
    if (role == Role::Cancel) {
        m_cancel = button;
        button->setDefault(true);
        // "Annulla" comes first, the answers that act after it.
        m_answers->insertWidget(1, button);
    } else {
        m_answers->addWidget(button);
    }
    // Listed in the order of adding, which may not be the order shown: a cancel answer added last
    // is still drawn first.
    m_buttons.append(button);
    connect(button, &QPushButton::clicked, this, [this, button] { answer(button); });
    return button;
}

void QuestionSheet::ask()
{
    // A sheet kept for another question must not report the answer to the previous one.
    m_clicked = nullptr;
    WindowSheet::adopt(this);
    open();
}

void QuestionSheet::answer(QPushButton *button)
{
    // Set before the signal, so that a slot can already read clickedButton().
    m_clicked = button;
    Q_EMIT buttonClicked(button);
    // The base class's reject() is named outright: the override would find the sheet still visible
    // and call answer() again without end.
    button == m_cancel ? QDialog::reject() : accept();
}

void QuestionSheet::reject()
{
    // Escape, or the window closed under the sheet: the cancel answer.
    if (m_cancel && isVisible()) {
        answer(m_cancel);
        return;
    }
    // With no cancel answer, or while the sheet is hidden, the dialog is rejected without
    // buttonClicked().
    QDialog::reject();
}

void QuestionSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PaletteEnvironment::of(this).list);
}
