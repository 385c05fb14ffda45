#pragma once

// The work of hidden widgets' first showing, done ahead of it while the
// window stands idle, one step per turn of the event loop so that a key or
// a click waits for one step at most.
//
// Each widget is polished and laid out at the size it will show at, then
// drawn once, a part per turn, into a picture of the first widget's size:
// its large children one by one, each in bands of a few rows.
// Drawing loads the engines of the fonts the widget uses and fills their
// glyph caches, which Qt keeps for the thread that draws, and lays out the
// texts that keep their layouts. The picture is the one the first widget's
// still fade (FadeCover) draws into, so its memory stands ready then.
//
// A widget shown meanwhile, or gone, is passed over: its showing did the
// work. The widgets after the first must fit in its picture.

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <QWidget>

class ShowingAhead : public QObject
{
public:
    struct Showing
    {
        QPointer<QWidget> widget;
        QSize size;
    };

    // Starts preparing the showings in window, in order, from the next turn
    // of the event loop, then sends the window's widgets the moves and
    // resizes they have waiting (the hidden ones', laid out while hidden),
    // which the first picture taken of any of them would send all at once.
    // The work stops when the window goes.
    static void prepare(QWidget *window, const QList<Showing> &showings);

    // The longest a step sends waiting moves and resizes for.
    static constexpr int sendingStepMs = 3;
    // The most pixels a step draws.
    static constexpr int partPixels = 160000;
    // The most rows a step draws. Each row of the picture first drawn is
    // memory first written, which the system hands over at a cost per page
    // (dear where a virtual machine traps each): a narrow column as tall as
    // the window is few pixels but as many pages as rows.
    static constexpr int partRows = 64;
    // The parts cut into bands of partPixels and partRows at most.
    static QList<QRegion> banded(const QList<QRegion> &parts);

private:
    ShowingAhead(QWidget *window, const QList<Showing> &showings);
    void step();
    void next();
    // Sends waiting moves and resizes for a step's time; whether any are left.
    bool sendWaiting();

    QWidget *m_window;
    QList<Showing> m_showings;
    // The parts of the first showing still to draw, once it is laid out.
    QList<QRegion> m_parts;
    bool m_laidOut = false;
    QImage m_picture;
};
