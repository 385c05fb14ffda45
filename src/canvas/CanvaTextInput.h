#pragma once

// The plain-text input that floats over a text element while it is typed,
// in the canvas font at the board's zoom and with the drawn text's line
// height, so that its lines lie where they are drawn. Escape or Ctrl+Return ends the
// edit, and so does the keyboard focus going elsewhere; Return alone breaks
// the line and Tab types a tab. The editing keys with Ctrl stay here rather
// than reaching the menus' shortcuts.

#include "canvas/CanvaModel.h"

#include <QTextEdit>

class QKeyEvent;

class CanvaTextInput : public QTextEdit
{
    Q_OBJECT

public:
    explicit CanvaTextInput(QWidget *parent = nullptr);

    // The font size and the line height in view points, the colour and the
    // alignment; the text and the caret stay.
    void setLook(double fontSize, double lineHeight, const QColor &color, CanvaAlign align);
    // Replaces the text only when it differs, so the caret stays put.
    void setTextIfChanged(const QString &text);
    // Where the first line's baseline lies, in view points from the top of
    // the input: the board puts the input so that it meets the baseline of
    // the text as drawn.
    double firstBaseline() const;
    // Whether the key press is one of the Ctrl commands of the drawing
    // editor (undo, redo, duplicate, select all, zoom), which win over the
    // menus' shortcuts on the board and in this input alike.
    static bool isEditorCommand(const QKeyEvent *event);

Q_SIGNALS:
    void done();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applyLook();

    double m_fontSize = 24;
    double m_lineHeight = 30;
    QColor m_color;
    CanvaAlign m_align = CanvaAlign::Left;
};
