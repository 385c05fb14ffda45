#pragma once

// The parts the board's quick look is built of: the card, the dimmed board
// and shadow behind it, and the hairlines between the card's parts.

#include "appearance/RepeatedRows.h"
#include "appearance/Theme.h"

#include <QRegion>
#include <QWidget>

class HomePeekPanel;

// A hairline between the panel's parts.
class PeekRule : public QWidget
{
public:
    PeekRule(Qt::Orientation orientation, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;
};

// The card itself: the layered background, clipped to its rounded shape,
// with a thin border.
class PeekCard : public QWidget
{
public:
    explicit PeekCard(QWidget *parent);

    // The card's rounded shape at a size, as the region it covers.
    static QRegion shape(QSize size);

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;
};

// The dimmed board around the card and the card's shadow, a layer of its
// own just under the panel: the panel then covers the card only, and the
// board beneath is painted around the card, not under it. A click on it
// closes the panel.
class PeekBackdrop : public QWidget
{
public:
    PeekBackdrop(HomePeekPanel *panel, QWidget *parent);

    // Draws the kept picture for a backdrop of the width ahead of its first
    // showing.
    void prepare(int width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The drawing of the backdrop in the current palette; the picture drawn
    // in another is forgotten.
    RepeatedRows::Draw drawing();

    HomePeekPanel *m_panel;
    // Its rows repeat between the card's upper and lower corners and their
    // shadows.
    RepeatedRows m_rows{64};
    bool m_dark = false;
};
