#pragma once

#include <QObject>

class QAbstractScrollArea;
class QColor;
class QScrollBar;

// Gives a scroll area's own scroll bars the thin look of the editor's: a
// rounded thumb in the palette's secondary colour on a clear track, with no
// arrows. The look follows the palette as the theme changes.
class ThinScrollBars : public QObject
{
    Q_OBJECT

public:
    static constexpr int barWidth = 8;

    static void apply(QAbstractScrollArea *area);
    // Gives every scroll area the program makes from now on the thin bars,
    // as it is first shown; the watch ends with owner.
    static void applyToEveryArea(QObject *owner);
    // The style sheet of one bar with the thumb's colour.
    static void style(QScrollBar *bar, const QColor &thumb);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ThinScrollBars(QAbstractScrollArea *area);
    void restyle();

    QAbstractScrollArea *m_area;
};
