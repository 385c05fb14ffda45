#pragma once

// The paper of the editor screen: the card the column lies on and the tinted
// backdrop with the card's shadows around it. Both are laid from kept
// pictures, drawn again only when their colours change (and the card's when
// its width changes), so that the few lines a keystroke repaints take their
// background from a copy, and a card of a new height costs nothing.

#include "appearance/RepeatedRows.h"
#include "appearance/Theme.h"
#include "model/DisplayChoices.h"

#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <optional>

// The two colours of the backdrop gradient behind the sheet, top and bottom.
std::pair<QColor, QColor> editorBackdrop(const Palette &base);

// The card of paper the column lies on: rounded, bordered and, for the
// notepad, with its margin rule.
class SheetCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 14;

    explicit SheetCard(QWidget *parent = nullptr);

    void setLook(const Palette &base, const Palette &paperPalette, PaperStyle paper, qreal marginX);
    PaperStyle paper() const { return m_paper; }
    qreal marginX() const { return m_marginX; }
    QColor borderColor() const;
    // Where the card's paper hides all beneath it: inside its rounded
    // corners and its border, unless the paper lets the backdrop through.
    QRegion paperRegion() const;
    // Paints the card as it looks over an area of its paper region.
    void paintPaper(QPainter &painter, const QRect &area) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Draws the card's shape filling area.
    void drawShape(QPainter &painter, const QRectF &area) const;

    Palette m_base;
    Palette m_paperPalette;
    PaperStyle m_paper = PaperStyle::Washi;
    qreal m_marginX = 26;
    RepeatedRows m_rows; // rows below the corners repeat down to the lower ones
};

// The backdrop behind the card: a gradient of the environment palette's
// background and the card's soft shadows, drawn where exposed. The gradient
// changes only from row to row, and the shadows only at the card's corners:
// a column of the gradient and the shadows around a small card are kept,
// and stretched to the size asked for.
class SheetBackdrop
{
public:
    // Paints the exposed part of a backdrop of the given size around the card.
    void paint(QPainter &painter, const QRegion &exposed, QSize size, const QRect &card,
               const Palette &base, qreal pixelRatio);
    // Draws the kept shadows ahead of the first paint, unless they are
    // drawn already in the look asked for.
    static void prepare(bool dark, qreal pixelRatio);
    // Draws the gradient's strip for a backdrop of the height ahead of its
    // first paint, unless it is drawn already in that look.
    void prepareStrip(int height, const Palette &base, qreal pixelRatio);
    // The card's shadows drawn whole, ring by ring, as the kept ones are.
    static void paintShadows(QPainter &painter, const QRectF &card, bool dark);

private:
    struct Look
    {
        int height = 0;
        QColor top;
        QColor bottom;
        qreal pixelRatio = 1;
        bool operator==(const Look &) const = default;
    };

    static constexpr int stripWidth = 64;
    std::optional<Look> m_look;
    QImage m_strip; // the gradient, a few pixels wide
};
