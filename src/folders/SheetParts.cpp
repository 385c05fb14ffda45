/*
 * Makes the labels, buttons and painted surfaces that sheets are put together from. The SheetParts
 * functions write the given colours into style sheets and pixmaps once, so those widgets keep them
 * until they are set again. SheetColumn and InsetDivider instead ask for the palette at each
 * paint, while RoundedPanel and FaceButton paint the fill they were last given. A FaceButton is
 * built in order: construct it, fill row(), then call seal() so that clicks on the content reach
 * the button.
 */
#include "folders/SheetParts.h"

#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/Typography.h"
#include "appearance/WindowSheet.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QString colorName(const QColor &color)
{
    // The form with alpha keeps translucent colours intact in a style sheet: black at alpha 128
    // becomes "#80000000".
    return color.name(QColor::HexArgb);
}

} // namespace

QString SheetParts::indented(const QString &name, int depth)
{
    // Depth 2 gives six spaces; a negative depth counts as 0.
    return QString(3 * std::max(depth, 0), QLatin1Char(' ')) + name;
}

QString SheetParts::menuText(const QString &name)
{
    QString text = name;
    // replace changes the string in place, hence the copy. "Casa & Orto" becomes "Casa && Orto",
    // which Qt shows with a single "&" instead of reading it as a shortcut mark.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void SheetParts::addMenuHeader(QMenu *menu, const QString &text)
{
    // In a menu that is still empty this line does not show, as QMenu collapses leading separators
    // by default.
    menu->addSeparator();
    QAction *header = menu->addAction(menuText(text));
    header->setEnabled(false);
    QFont font = header->font();
    font.setBold(true);
    header->setFont(font);
}

QLabel *SheetParts::label(const QString &text, qreal size, QFont::Weight weight,
                          const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Typography::system(size, weight));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colorName(color)));
    // By default QLabel guesses the format, and a name such as "<b>x</b>" would be shown as bold
    // text instead of as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *SheetParts::caption(const QString &text, const Palette &palette, QWidget *parent)
{
    QLabel *caption = label(text, 11, QFont::Bold, palette.secondary, parent);
    // The font is read back from the label so that its size and weight stay and the spacing alone
    // is added. Capitals have to come from the caller; the text is not changed here.
    QFont font = caption->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    caption->setFont(font);
    return caption;
}

QLabel *SheetParts::title(const QString &text, qreal size, const Palette &palette, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    title->setTextFormat(Qt::PlainText);
    title->setFont(Typography::cozy(size, QFont::DemiBold, FontStyle::Serif));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(colorName(palette.text)));
    return title;
}

QLabel *SheetParts::symbol(const QString &name, const QColor &color, qreal size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    setSymbol(label, name, color, size);
    return label;
}

void SheetParts::setSymbol(QLabel *label, const QString &name, const QColor &color, qreal size)
{
    // The pixmap is made for the label's pixel ratio at this moment; a later change of ratio needs
    // another call.
    label->setPixmap(Icons::pixmap(name, color, size, label->devicePixelRatioF()));
    // A picture beside its words: the symbol's name is no text for a reader.
    label->setProperty(symbolProperty, name);
}

QWidget *SheetParts::symbolLine(const QString &symbol, const QColor &color, qreal size,
                                QLabel *text, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(SheetParts::symbol(symbol, color, size, line), 0, Qt::AlignTop);
    // The line becomes the owner of text and deletes it along with itself, whatever parent it had
    // before.
    text->setParent(line);
    row->addWidget(text, 1);
    return line;
}

QPushButton *SheetParts::plainButton(const QString &text, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    // In a dialog an auto-default button becomes the default once it has the focus, and Return
    // would then press it.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: "
                                         "transparent; padding: 4px 8px; }")
                                  .arg(colorName(color)));
    return button;
}

void SheetParts::dismiss(QWidget *widget, bool accepted)
{
    QWidget *window = WindowSheet::host(widget);
    // Only a dialog can pass on accepted; any other window is just closed, with the same outcome
    // for both values.
    if (auto *dialog = qobject_cast<QDialog *>(window))
        accepted ? dialog->accept() : dialog->reject();
    else
        window->close();
}

SheetColumn::SheetColumn(int width, int spacing, QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(width);
    m_column = new QVBoxLayout(this);
    // The padding comes out of the fixed width: a column of 400 leaves 364 for its content.
    m_column->setContentsMargins(18, 18, 18, 18);
    m_column->setSpacing(spacing);
}

void SheetColumn::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    for (QPushButton *button : findChildren<QPushButton *>()) {
        if (button->isDefault()) {
            // setDefault returns at once when the value is unchanged, so it has to go off before
            // it can go on again. Only the second call, made with the dialog now around the
            // button, registers it there.
            button->setDefault(false);
            button->setDefault(true);
        }
    }
}

void SheetColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), colors().list);
}

RoundedPanel::RoundedPanel(QColor fill, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
    , m_radius(radius)
{ }

void RoundedPanel::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void RoundedPanel::setStroke(const QColor &stroke, qreal width)
{
    m_stroke = stroke;
    m_strokeWidth = width;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the path moves in by half the stroke: a stroke of 2 on a
    // panel 100 wide runs from 1 to 99, and its outer half is not cut off at the widget's edge.
    const qreal inset = m_strokeWidth / 2;
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Width 0 needs NoPen, because a QPen of width 0 still draws a line one pixel wide.
    painter.setPen(m_strokeWidth > 0 && m_stroke.alpha() > 0 ? QPen(m_stroke, m_strokeWidth)
                                                             : QPen(Qt::NoPen));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(area, m_radius, m_radius);
}

FaceButton::FaceButton(QMenu *menu, const QColor &fill, qreal minimumHeight, QWidget *parent)
    : QPushButton(parent)
    , m_fill(fill)
{
    if (menu)
        setMenu(menu);
    setAutoDefault(false);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    KeyFocus::marksItself(this);
    setMinimumHeight(int(minimumHeight));
    // The vertical policy is Fixed, so a layout gives the button the height of sizeHint, neither
    // more nor less.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(12, 0, 12, 0);
    m_row->setSpacing(10);
}

QSize FaceButton::sizeHint() const
{
    // The button has no text of its own, so the size comes from the row: content 30 high with a
    // minimum of 44 gives 44, and taller content makes the face grow.
    return m_row->sizeHint().expandedTo(QSize(0, minimumHeight()));
}

void FaceButton::seal()
{
    // Reaches the widgets present at the time of the call, nested ones included. One added to the
    // row later takes its own clicks until seal() is called again.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FaceButton::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void FaceButton::setStroke(const QColor &stroke, qreal width)
{
    m_stroke = stroke;
    m_strokeWidth = width;
    update();
}

void FaceButton::paintEvent(QPaintEvent *)
{
    // The row inside draws the content; the face is only its ground.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_strokeWidth / 2;
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // The radius is limited to half the height: a face 20 high gets 10 and becomes a capsule, one
    // 44 high gets 12. QPushButton's own painting is not called, so its frame and menu arrow do
    // not appear.
    const qreal radius = std::min<qreal>(12, area.height() / 2);
    painter.setPen(m_strokeWidth > 0 && m_stroke.alpha() > 0 ? QPen(m_stroke, m_strokeWidth)
                                                             : QPen(Qt::NoPen));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(area, radius, radius);
    if (KeyFocus::shows(this))
        KeyFocus::paint(painter, area, radius, PaletteEnvironment::of(this));
}

InsetDivider::InsetDivider(qreal inset, QWidget *parent)
    : QWidget(parent)
    , m_inset(inset)
{
    setFixedHeight(1);
}

void InsetDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The rule starts at the inset and runs to the far edge: an inset of 40 in a width of 300
    // fills 40 to 300.
    painter.fillRect(QRectF(m_inset, 0, width() - m_inset, 1),
                     PaletteEnvironment::of(this).divider);
}
