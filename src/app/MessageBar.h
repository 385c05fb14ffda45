#pragma once

#include <QFrame>

#include <optional>

class QLabel;
class QPushButton;

// A bar across the top of the main window that tells one message, in fixed
// colours whatever the theme, with one button beside it. The message can be
// selected and is what assistive tools read.
class MessageBar : public QFrame
{
    Q_OBJECT

public:
    QString text() const;

protected:
    MessageBar(const QColor &background, const QColor &foreground, const QString &buttonText,
               QWidget *parent);

    QPushButton *button() const { return m_button; }
    // Shows the message, or hides the bar when there is none to show.
    void tell(const std::optional<QString> &message, bool shown = true);

private:
    QLabel *m_label;
    QPushButton *m_button;
};
