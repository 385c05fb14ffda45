/*
 * Lays out a wrapping, selectable label beside a button, in the two colours given at construction,
 * and sets the message, its accessible name and the bar's visibility in one call.
 */
#include "app/MessageBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

MessageBar::MessageBar(const QColor &background, const QColor &foreground,
                       const QString &buttonText, QWidget *parent)
    : QFrame(parent)
    , m_label(new QLabel(this))
    , m_button(new QPushButton(buttonText, this))
{
    // A child widget leaves its Window colour unpainted unless this is set.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::WindowText, foreground);
    setPalette(colours);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_button, 0, Qt::AlignVCenter);
}

QString MessageBar::text() const
{
    return m_label->text();
}

void MessageBar::tell(const std::optional<QString> &message, bool shown)
{
    // Without a message the label is emptied too, so text() returns no stale message.
    m_label->setText(message.value_or(QString()));
    m_label->setAccessibleName(message.value_or(QString()));
    setVisible(shown && message.has_value());
}
