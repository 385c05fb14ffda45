#pragma once

// The plain-text input that floats over a text element while it is typed,
// in the canvas font at the board's zoom. Escape or Ctrl+Return ends the
// edit, and so does the keyboard focus going elsewhere; Return alone breaks
// the line and Tab types a tab.

#include "canvas/CanvaModel.h"

#include <QPlainTextEdit>

class CanvaTextInput : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CanvaTextInput(QWidget *parent = nullptr);

    // The font size and the line height in view points, the colour and the
    // alignment; the text and the caret stay.
    void setLook(double fontSize, double lineHeight, const QColor &color, CanvaAlign align);
    // Replaces the text only when it differs, so the caret stays put.
    void setTextIfChanged(const QString &text);

Q_SIGNALS:
    void done();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applyLook();

    double m_fontSize = 24;
    double m_lineHeight = 30;
    QColor m_color;
    CanvaAlign m_align = CanvaAlign::Left;
};
