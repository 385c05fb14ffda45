#pragma once

// The building blocks of every settings tab: the titled card that groups
// related controls, the labelled slider with its value text, text in one of
// the palette's tones, controls bound to one settings key, and the selectable
// card that the font, paper and storage choices are drawn as. A control
// bound to a key shows what the key holds (or its default) and follows every
// change of it, wherever it was made.

#include <QAbstractButton>
#include <QJsonValue>
#include <QLabel>
#include <QList>
#include <QWidget>

#include <functional>

class BouncyPress;
class QColor;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QSlider;
class QToolButton;
class QVBoxLayout;
class Settings;
struct Palette;

namespace SettingsFonts {
// The type sizes of the window, in points.
inline constexpr qreal body = 13;
inline constexpr qreal callout = 12;
inline constexpr qreal caption = 10.5;
} // namespace SettingsFonts

// The colours of text and symbols: three of the palette's, and the orange
// of a problem, which is the same in every theme.
enum class Tone { Text, Secondary, Accent, Problem };
QColor toneColor(Tone tone, const Palette &palette);

// Text in one tone, following the window's theme.
class ToneLabel : public QLabel
{
    Q_OBJECT

public:
    using Tone = ::Tone;

    ToneLabel(const QString &text, Tone tone, qreal points, QWidget *parent = nullptr);

    Tone tone() const { return m_tone; }
    void setTone(Tone tone);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTone();

    Tone m_tone;
};

// A system symbol in one tone, as tall as the given size. It is named for a
// screen reader only by the words its owner describes it with.
class SymbolView : public QWidget
{
    Q_OBJECT

public:
    SymbolView(const QString &symbol, Tone tone, qreal size, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    // What the symbol says, in words: its accessible name and tooltip.
    void setDescription(const QString &words);
    void setTone(Tone tone);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    Tone m_tone;
};

// A title with an optional subtitle above a rounded card that holds the
// controls.
class SettingsSection : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsSection(const QString &title, const QString &subtitle = {},
                             QWidget *parent = nullptr);

    // The card's column of controls, 10 points apart.
    QVBoxLayout *body() const { return m_body; }
    void addWidget(QWidget *widget);
    QString title() const;
    // Absent when the section was given none.
    QLabel *subtitleLabel() const { return m_subtitle; }

private:
    QVBoxLayout *m_body;
    QLabel *m_title;
    QLabel *m_subtitle = nullptr;
};

// A label 150 points wide, a slider bound to a numeric key and the value as
// format shows it, 52 points wide. The slider moves in steps from the
// bottom of the range; a stored value between two steps shows at the nearer.
class SliderRow : public QWidget
{
    Q_OBJECT

public:
    using Format = std::function<QString(double)>;

    SliderRow(Settings &settings, const QString &key, const QString &label, double minimum,
              double maximum, double step, Format format, QWidget *parent = nullptr);

    QSlider *slider() const { return m_slider; }
    QString valueText() const;

    // The integer part of the value, then the unit ("16 pt", "720 px").
    static QString wholeNumber(double value, const QString &unit = {});

private:
    void refresh();

    Settings &m_settings;
    QString m_key;
    double m_minimum;
    double m_step;
    Format m_format;
    QSlider *m_slider;
    QLabel *m_value;
};

// A check box that stores its state under a Boolean key.
class SettingToggle : public QWidget
{
    Q_OBJECT

public:
    SettingToggle(Settings &settings, const QString &key, const QString &text,
                  QWidget *parent = nullptr);

    QCheckBox *box() const { return m_box; }

private:
    Settings &m_settings;
    QString m_key;
    QCheckBox *m_box;
};

// A label and a choice among a few values of one key: a pop-up menu, or a
// row of segments. The item whose value the key holds is shown chosen; when
// the key holds none of them, the item of the key's default.
class SettingChoice : public QWidget
{
    Q_OBJECT

public:
    enum class Look { PopUp, Segments };
    struct Item
    {
        QString text;
        QJsonValue value;
    };

    SettingChoice(Settings &settings, const QString &key, const QString &label,
                  const QList<Item> &items, Look look, QWidget *parent = nullptr);

    // The index of the item shown chosen; -1 when none matches.
    int currentIndex() const;
    // Chooses an item as a click would.
    void choose(int index);
    QComboBox *popUp() const { return m_popUp; }
    QList<QAbstractButton *> segments() const;

private:
    int storedIndex() const;
    void refresh();

    Settings &m_settings;
    QString m_key;
    QList<Item> m_items;
    QComboBox *m_popUp = nullptr;
    QButtonGroup *m_segments = nullptr;
};

// A text that names the value of an integer key, with a minus and a plus
// button that move it by a step within a range. At either end of the range
// the press leaves the value as it is.
class SettingStepper : public QWidget
{
    Q_OBJECT

public:
    using Text = std::function<QString(int)>;

    // subject names what the buttons change, as their names say it
    // ("Diminuisci la durata del timer").
    SettingStepper(Settings &settings, const QString &key, int minimum, int maximum, int step,
                   Text text, const QString &subject, QWidget *parent = nullptr);

    QString text() const;
    QToolButton *minus() const { return m_minus; }
    QToolButton *plus() const { return m_plus; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void move(int direction);
    void fitLabel();
    void refresh();

    Settings &m_settings;
    QString m_key;
    int m_minimum;
    int m_maximum;
    int m_step;
    Text m_text;
    QLabel *m_label;
    QToolButton *m_minus;
    QToolButton *m_plus;
};

// A card that stands for one choice: filled with the palette's selected
// colour and ringed in the accent while chosen, a faint card otherwise. It
// shrinks a little while pressed. The owner decides which card is chosen;
// clicking only reports the click. Subclasses draw the content.
class ChoiceCard : public QAbstractButton
{
    Q_OBJECT

public:
    ChoiceCard(const QString &name, qreal pressScale, const Settings &settings,
               QWidget *parent = nullptr);

    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected) { setChecked(selected); }

    static constexpr qreal radius = 12;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Clicking never changes the mark by itself.
    void nextCheckState() override { }
    // Draws the content inside the card's bounds.
    virtual void paintContent(QPainter &painter, const QRectF &bounds, const Palette &palette) = 0;

private:
    BouncyPress *m_press;
};
