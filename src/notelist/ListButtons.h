#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>

#include <functional>

class BouncyPress;
class QPainter;
class Settings;

// A small button that draws itself: a system symbol or a text, over a
// capsule that shows only while pressed (the header's buttons) or not at
// all, optionally shrinking while held (the bulk bar's buttons). Its text
// and tooltip are plain text.
class ListButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Look {
        Header, // capsule in the card colour while pressed, text colour while pressed
        Plain, // only the symbol or text
    };

    ListButton(const QString &symbol, const QString &text, Look look, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol);
    QString symbol() const { return m_symbol; }
    // The colour of the label; an invalid colour takes the palette's secondary.
    void setColor(const QColor &color);
    void setFixedFrame(QSize size);
    // The room left and right of the label when no frame is fixed.
    void setPadding(qreal padding);
    qreal padding() const { return m_padding; }
    void setPointSize(qreal size, int weight);
    // Shrinks to scale while held, with the settings' quick spring.
    void setPressScale(qreal scale, const Settings &settings);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The label as the button draws it, for views that draw a button in
    // each of their rows instead of holding one: the room a label of the
    // symbol and text in the font takes with padding left and right, and
    // the label drawn in colour, centred in bounds. pointSize is the font's,
    // which sets the symbol's size.
    static QSize labelSize(const QString &symbol, const QString &text, const QFont &font,
                           qreal pointSize, qreal padding);
    static void paintLabel(QPainter &painter, const QRectF &bounds, const QString &symbol,
                           const QString &text, const QFont &font, qreal pointSize,
                           const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    Look m_look;
    QColor m_color;
    QSize m_frame;
    qreal m_padding = 8;
    qreal m_pointSize = 12;
    int m_weight = 600;
    BouncyPress *m_press = nullptr;
    // The label's size for what it was measured with: a layout asks for it
    // at every step of an animation around the button.
    struct Measured
    {
        QString symbol;
        QString text;
        qreal pointSize;
        int weight;
        qreal padding;
        bool operator==(const Measured &) const = default;
    };
    mutable Measured m_measuredLabel{};
    mutable QSize m_measuredSize;
};

// A label of plain text (never read as rich text) in a font and colour.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent);

// A one-line label of plain text that ends in an ellipsis when its room is
// shorter than its text, instead of being cut off; text() stays whole, and
// the layout may give it less room than its text asks for.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // Whether the room is shorter than the text, which then ends in an ellipsis.
    bool isElided() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
