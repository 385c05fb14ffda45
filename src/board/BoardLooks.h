#pragma once

// The looks the board's controls share: the panel fill and outline, a
// painted button of symbol and title, and the small block heading.

#include "appearance/Theme.h"

#include <QAbstractButton>
#include <QMarginsF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QPainter;

namespace BoardLooks {

// The card colour at 0.55 on dark palettes, the paper on light ones.
QColor panelFill(const Palette &palette);
// The 0.5 pt outline of the board's controls and panels.
QColor outline(const Palette &palette);
// The board's rounded panel, copied from a picture kept per size and look.
void paintPanel(QPainter &painter, const QRectF &rect, qreal radius, const Palette &palette,
                std::optional<QColor> border = {}, qreal borderWidth = 0.5);
// The same panel drawn in place, as its picture is drawn.
void paintPanelInPlace(QPainter &painter, const QRectF &rect, qreal radius, const Palette &palette,
                       std::optional<QColor> border = {}, qreal borderWidth = 0.5);
// A symbol as Icons::paint draws it, copied from a picture kept per symbol,
// size and colour: cards by the hundred draw their icon without looking it
// up in the icon font each time.
void paintSymbol(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &color);
QFont font(qreal pointSize, int weight = QFont::Normal);

// The board's tiles (folder cards, note cards) leave this much room around
// their rounded rectangle for the shadow they paint themselves.
inline const QMarginsF tilePad(3, 2, 3, 5);
// What a tile looks like in one state: its fill, its border and the black
// shadow under it (light palettes only).
struct Tile
{
    QColor fill;
    QColor border;
    qreal borderWidth = 0.5;
    qreal shadowOpacity = 0; // none
    qreal shadowRadius = 4;
    qreal shadowDown = 1;
};
// The resting (0) or hovered (1) look shared by folder and note cards, or a
// look between the two while the hover animates; darkHoverFill is the card
// colour's opacity when hovered on a dark palette.
Tile tile(const Palette &palette, qreal hover, qreal darkHoverFill = 0.8);
// Paints the tile's soft shadow, its fill and its border inside box: a few
// translucent rounded rectangles instead of a blur, so hundreds of tiles
// scroll smoothly.
void paintTile(QPainter &painter, const QRectF &box, qreal radius, const Tile &tile);

// Laid over a row of chips that scrolls sideways: where the row hides chips
// before or after, it fades over fade points into the colour under it, with
// a chevron pointing on, inset from the edge. The pointer goes through it.
class FadedEnds : public QWidget
{
public:
    struct Look
    {
        qreal fade = 32;
        qreal chevronInset = 1;
        std::function<QColor(const Palette &)> under;
    };
    struct Hidden
    {
        bool before = false;
        bool after = false;
    };

    FadedEnds(QWidget *row, std::function<Hidden()> hidden, Look look);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<Hidden()> m_hidden;
    Look m_look;
};

// Pops a widget's context menu up at globalPos. While the menu is up the
// widget hears nothing of the pointer leaving it, so when the menu closes
// with the pointer elsewhere, left() runs (to drop a hover look).
void popUpMenu(QMenu *menu, QWidget *owner, const QPoint &globalPos, std::function<void()> left);

// Text wrapped at word boundaries into at most maxLines lines, the last cut
// with an ellipsis; lineCount says how many lines it takes.
void paintWrapped(QPainter &painter, const QRectF &box, const QString &text, const QFont &font,
                  int maxLines);
int lineCount(const QString &text, const QFont &font, qreal width, int maxLines);
// The lines paintWrapped() shows of a text in a width, as drawn.
QStringList wrappedText(const QString &text, const QFont &font, qreal width, int maxLines);

} // namespace BoardLooks

// A button the board paints itself: a symbol and a title (either may be
// empty) and an optional badge, on a rounded rectangle. Its look is
// recomputed from the palette at each paint through style().
class BoardButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Look
    {
        QColor fill; // invalid: none
        QColor ink;
        QColor border; // invalid: none
        qreal borderWidth = 0.5;
        qreal radius = 10;
        QString badge; // drawn after the title on an accent capsule
        QColor badgeFill;
        QColor badgeInk;
    };
    using Styler = std::function<Look(const Palette &)>;

    BoardButton(const QString &symbol, const QString &title, Styler styler,
                QWidget *parent = nullptr);

    void setSymbol(const QString &symbol);
    void setTitle(const QString &title);
    void setStyler(Styler styler);
    void setMetrics(qreal height, qreal padding, qreal symbolSize, qreal titleSize,
                    int titleWeight = QFont::DemiBold);
    QString symbol() const { return m_symbol; }
    Look look() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    Styler m_styler;
    qreal m_height = 36;
    qreal m_padding = 11;
    qreal m_symbolSize = 14;
    qreal m_titleSize = 13;
    int m_titleWeight = QFont::DemiBold;
};

// The small heading of a board block: symbol and title in capitals, bold,
// in the palette's secondary colour.
class BoardHeading : public QWidget
{
    Q_OBJECT

public:
    BoardHeading(const QString &title, const QString &symbol, QWidget *parent = nullptr);
    QString title() const { return m_title; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_symbol;
};
