#pragma once

#include <QTextEdit>

// The note's title: a plain field whose text wraps onto further lines and
// whose height follows its text, up to a few lines. Return asks for the body instead of a line.
class TitleField : public QTextEdit
{
    Q_OBJECT

public:
    explicit TitleField(QWidget *parent = nullptr);

    // Replaces the text only when it differs, keeping the caret where it was.
    void showTitle(const QString &title);
    // Shows another note's title, the caret at its start and nothing to undo.
    void showAnotherTitle(const QString &title);
    // A low sheet keeps the title to one line, scrolled sideways as typed.
    void setOneLine(bool oneLine);
    bool isOneLine() const { return lineWrapMode() == QTextEdit::NoWrap; }
    // The height the title takes on as many lines as it wraps to at its
    // width, whether or not it wraps now.
    int wrappedHeight() const;
    // The lines the field grows to at most; a longer title scrolls in them.
    static constexpr int mostLines = 5;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void submitted();
    void edited(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();
    int tallest() const;

    bool m_showing = false;
};
