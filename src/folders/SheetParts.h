#pragma once

// The look the folder and section sheets share: a padded column on the
// palette's list colour, cards and menu faces on paper in rounded
// rectangles, captions in small capitals, a plain "Annulla" that answers
// Escape and the fixed red of what deletes.

#include "appearance/Theme.h"

#include <QColor>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace SheetParts {

// The red of deleting, the same under every palette.
inline QColor danger()
{
    return QColor(227, 64, 43);
}

// Three spaces per level before a folder's name in destination menus.
QString indented(const QString &name, int depth);
// A name shown verbatim as the text of a menu entry ("&" stays itself).
QString menuText(const QString &name);
// A header line inside a menu: a divider and the text, not clickable.
void addMenuHeader(QMenu *menu, const QString &text);

// A label in the given font size, weight and colour.
QLabel *label(const QString &text, qreal size, QFont::Weight weight, const QColor &color,
              QWidget *parent);
// A caption such as "DOVE": 11 points, bold, spaced out, secondary colour.
QLabel *caption(const QString &text, const Palette &palette, QWidget *parent);
// A title in the writing font, serif, semibold.
QLabel *title(const QString &text, qreal size, const Palette &palette, QWidget *parent);
// A label showing a symbol of the icon font; the symbol's name is kept in
// the label's property symbolProperty, not in its accessible name.
inline constexpr const char *symbolProperty = "plumoraSymbol";
QLabel *symbol(const QString &name, const QColor &color, qreal size, QWidget *parent);
void setSymbol(QLabel *label, const QString &name, const QColor &color, qreal size);

// A line of text led by a symbol in the text's colour, the symbol on the
// first line of a wrapped text; text is put into the line.
QWidget *symbolLine(const QString &symbol, const QColor &color, qreal size, QLabel *text,
                    QWidget *parent);

// A button drawn as its text alone, in the given colour. Return never
// presses it.
QPushButton *plainButton(const QString &text, const QColor &color, QWidget *parent);

// Closes the sheet that holds widget: the dialog around it is rejected, or
// the window closed.
void dismiss(QWidget *widget, bool accepted = false);

} // namespace SheetParts

// The column of a sheet: 18 points of padding, a fixed width, the palette's
// list colour behind it.
class SheetColumn : public QWidget
{
    Q_OBJECT

public:
    SheetColumn(int width, int spacing, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }
    Palette colors() const { return PaletteEnvironment::of(this); }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The default button, set before the sheet went into its dialog, is
    // made the dialog's own: it stays the default, and Return presses it,
    // after Tab went over the other buttons.
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *m_column;
};

// A surface in a colour of the palette with rounded corners; holds rows.
class RoundedPanel : public QWidget
{
    Q_OBJECT

public:
    RoundedPanel(QColor fill, qreal radius, QWidget *parent = nullptr);
    void setFill(const QColor &fill);
    void setStroke(const QColor &stroke, qreal width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    qreal m_radius;
    QColor m_stroke = Qt::transparent;
    qreal m_strokeWidth = 0;
};

// A button whose face is a row of the caller's widgets on a rounded fill,
// optionally stroked; with a menu, a click anywhere on it opens the menu,
// which the caller rebuilds on aboutToShow. Return never presses it.
class FaceButton : public QPushButton
{
    Q_OBJECT

public:
    FaceButton(QMenu *menu, const QColor &fill, qreal minimumHeight, QWidget *parent = nullptr);

    void setFill(const QColor &fill);
    void setStroke(const QColor &stroke, qreal width);

    // The row the caller fills; padded 12 points left and right.
    QHBoxLayout *row() const { return m_row; }
    // Lets clicks on the row's widgets reach the face.
    void seal();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_stroke = Qt::transparent;
    qreal m_strokeWidth = 0;
    QHBoxLayout *m_row;
};

// A horizontal rule, indented on the leading side.
class InsetDivider : public QWidget
{
    Q_OBJECT

public:
    InsetDivider(qreal inset, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_inset;
};
