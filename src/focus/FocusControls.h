#pragma once

// The small controls the focus tools are built from: capsule chips in a
// row, a number field with minus and plus, symbol buttons, a thin progress
// track, and the popover that shows a panel over its anchor.

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

// A button that draws itself: a text and/or a symbol on an optional capsule
// or rounded square. Every look of the focus tools' buttons is one of these.
class FocusButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Shape { None, Capsule, Rounded, Circle };
    enum class Fill { None, Accent, AccentTint, Card };
    enum class Ink { Text, Secondary, Accent, OnAccent };

    struct Look
    {
        Shape shape = Shape::None;
        Fill fill = Fill::None;
        Ink ink = Ink::Text;
        QString symbol;
        qreal symbolSize = 13;
        qreal textSize = 12.5;
        QSize fixed; // empty: text with the paddings
        int horizontalPadding = 10;
        int verticalPadding = 6;
    };

    FocusButton(const QString &text, const Look &look, QWidget *parent = nullptr);

    // Semibold text on a capsule in the accent colour, in the ink that
    // reads on it.
    static Look accentCapsule(qreal textSize, int horizontalPadding, int verticalPadding);

    const Look &look() const { return m_look; }
    void setLook(const Look &look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};

// One capsule chip per integer choice; the chosen one is filled with the
// accent. A value that is no chip's leaves every chip unfilled.
class ChoiceRow : public QWidget
{
    Q_OBJECT

public:
    using Label = std::function<QString(int)>;

    ChoiceRow(const QList<int> &values, Label label, QWidget *parent = nullptr);

    // Replaces the chips (the unit's presets change with the unit).
    void setValues(const QList<int> &values);
    const QList<int> &values() const { return m_values; }
    int selection() const { return m_selection; }
    void setSelection(int value);
    // The chip of a value, for tests and the accessibility tree.
    FocusButton *chip(int value) const;

Q_SIGNALS:
    // The user clicked a chip.
    void chosen(int value);

private:
    void restyle();

    QList<int> m_values;
    Label m_label;
    int m_selection = 0;
    QList<FocusButton *> m_chips;
};

// An integer field between a minus and a plus button, with its unit after
// them. Typed text keeps only its digits; a number inside the range is taken
// as it is typed, and Return or leaving the field clamps what was typed into
// the range. The buttons step by `step`, clamping only at the side they move
// towards.
class NumberField : public QWidget
{
    Q_OBJECT

public:
    NumberField(int minimum, int maximum, int step, const QString &unit, QWidget *parent = nullptr);

    int value() const { return m_value; }
    // The value from outside (the setting changed): the text follows unless
    // it already reads as that number.
    void setValue(int value);
    void setStep(int step) { m_step = step; }
    void setUnit(const QString &unit);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

    QLineEdit *edit() const { return m_edit; }
    FocusButton *minusButton() const { return m_minus; }
    FocusButton *plusButton() const { return m_plus; }

    // The characters of a text that are numbers in the Unicode sense.
    static QString numbersOnly(const QString &text);

Q_SIGNALS:
    // The user set a value by typing or stepping; sent even when it equals
    // the current one.
    void valueEdited(int value);

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();
    void typed(const QString &text);
    void commit();
    // The value of a text of ASCII digits; none for other text or an
    // overflowing number.
    static std::optional<qint64> readNumber(const QString &digits);
    void userSets(int value);
    void assign(int value);
    void showValue();

    int m_minimum;
    int m_maximum;
    int m_step;
    int m_value;
    FocusButton *m_minus;
    QLineEdit *m_edit;
    FocusButton *m_plus;
    QLabel *m_unit;
};

// Two capsules: a track and over it a fill of the given part, 0 to 1.
class ProgressTrack : public QWidget
{
    Q_OBJECT

public:
    ProgressTrack(int width, int height, QWidget *parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0;
};

// A popover's panel: the paper colour behind it, restyled when the palette
// it is shown in changes.
class FocusPanel : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    virtual void restyle() = 0;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// Shows a panel as a popover just above its anchor, in the anchor's
// palette; the panel is deleted when the popover closes.
namespace Popover {
QWidget *show(QWidget *panel, QWidget *anchor);
}

// A label for a running clock ("24:59"): every digit takes the room of the
// widest one, so the figures stand still as they change.
class ClockLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal digitWidth() const;
};

// A hairline in the palette's divider colour: upright between the tools of
// the focus bar, lying across a panel between its parts.
class BarDivider : public QWidget
{
    Q_OBJECT

public:
    explicit BarDivider(QWidget *parent = nullptr, Qt::Orientation orientation = Qt::Vertical);

protected:
    void paintEvent(QPaintEvent *event) override;
};
