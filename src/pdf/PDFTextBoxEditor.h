#pragma once

// The in-place editor of a text box: plain text over the page, in the box's
// font at the view's zoom, that grows with what is typed.

#include <QTextEdit>

#include <functional>

class PDFTextBoxEditor : public QTextEdit
{
    Q_OBJECT

public:
    explicit PDFTextBoxEditor(QWidget *parent = nullptr);

    // Return and Enter go here first; true when handled.
    std::function<bool()> onReturn;
    // Where the text stands: insets from the left and top edges, and the
    // width its lines align in.
    void setTextArea(qreal left, qreal top, qreal width);
    void setTextAlignment(Qt::Alignment alignment);
    void setTextColor(const QColor &color);

Q_SIGNALS:
    // Escape.
    void cancelled();
    // The editor lost the keyboard to something else the user chose.
    void ended();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
