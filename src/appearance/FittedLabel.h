#pragma once

#include <QFont>
#include <QLabel>
#include <QStringList>

// A label of plain text that gives way before it cuts: a text too wide for
// its room first takes smaller sizes of its font, down to a least size,
// then wraps onto more lines, up to a most; only what still does not fit
// ends in an ellipsis. text() stays whole, and a cut text shows whole in a
// tooltip.
class FittedLabel : public QLabel
{
    Q_OBJECT

public:
    // The font and lines a text takes in a width.
    struct Fit
    {
        QFont font;
        QStringList lines;
        bool cut = false;
    };
    static Fit fit(const QString &text, const QFont &font, qreal leastPointSize, int mostLines,
                   int width);

    explicit FittedLabel(QWidget *parent = nullptr);

    // The size the font may shrink to, and how many lines the text may take.
    void setLeastPointSize(qreal size);
    qreal leastPointSize() const { return m_leastPointSize; }
    void setMostLines(int lines);

    // What the label shows in its present width.
    Fit shown() const;

    // The height the text takes in a width. The label keeps the height of
    // its present width as its own, so the rows around it make room for a
    // second line.
    int heightForWidth(int width) const override;
    void setText(const QString &text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refit();

    qreal m_leastPointSize = 0;
    int m_mostLines = 1;
};
