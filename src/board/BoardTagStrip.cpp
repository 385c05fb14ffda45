/*
 * Scrolls a row of chips sideways without showing a scroll bar. The hidden horizontal bar still
 * holds the position and range: the wheel handler moves it, hidesBefore() and hidesAfter() read
 * it, and its signals repaint the overlay that marks the ends.
 */
#include "board/BoardTagStrip.h"

#include "appearance/Theme.h"
#include "board/BoardLooks.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int tagStripFade = 40;

} // namespace

BoardTagStrip::BoardTagStrip(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFixedHeight(28);
    viewport()->setAutoFillBackground(false);
    auto *chips = new QWidget(this);
    chips->setAutoFillBackground(false);
    m_row = new QHBoxLayout(chips);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
    // Takes up the spare width, so a few chips stay together at the start.
    m_row->addStretch(1);
    setWidget(chips);
    // The page's colour fades in over the last chips at an end that hides
    // some.
    m_ends = new BoardLooks::FadedEnds(
            this,
            [this] {
                return BoardLooks::FadedEnds::Hidden{hidesBefore(), hidesAfter()};
            },
            {tagStripFade, 2, [](const Palette &palette) {
                 return palette.background;
             }});
    QScrollBar *bar = horizontalScrollBar();
    const auto repaintEnds = [this] {
        m_ends->update();
    };
    connect(bar, &QScrollBar::valueChanged, m_ends, repaintEnds);
    // Adding chips or resizing can change what is hidden while the value stays the same, so the
    // range is watched too.
    connect(bar, &QScrollBar::rangeChanged, m_ends, repaintEnds);
}

bool BoardTagStrip::hidesBefore() const
{
    return horizontalScrollBar()->value() > horizontalScrollBar()->minimum();
}

bool BoardTagStrip::hidesAfter() const
{
    return horizontalScrollBar()->value() < horizontalScrollBar()->maximum();
}

void BoardTagStrip::wheelEvent(QWheelEvent *event)
{
    // An up-and-down wheel moves the chips sideways while they can move;
    // at either end it goes on scrolling the page.
    QScrollBar *bar = horizontalScrollBar();
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const bool upDown = std::abs(angle.y()) > std::abs(angle.x());
    if (upDown && bar->maximum() > bar->minimum()) {
        // Pixel deltas are used as they are. Otherwise 120 units make one notch: with a single
        // step of 20 and 3 lines, a notch up gives 120 * 20 * 3 / 120 = 60, and a value of 100
        // becomes 40.
        const int step = !pixels.isNull() ? pixels.y()
                                          : angle.y() * bar->singleStep()
                                                    * QApplication::wheelScrollLines() / 120;
        const int before = bar->value();
        bar->setValue(before - step);
        // setValue() clamps to the range, so an unchanged value means the strip did not move.
        if (bar->value() != before) {
            event->accept();
            return;
        }
    }
    QScrollArea::wheelEvent(event);
}

void BoardTagStrip::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The overlay is the viewport's sibling, so it has to be fitted and kept on top by hand.
    m_ends->setGeometry(viewport()->geometry());
    m_ends->raise();
}
