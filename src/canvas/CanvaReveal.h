#pragma once

// Brings a floating panel in from the leading edge of the board with a
// fade, and takes it out the same way before hiding it, easing out over
// 0.18 s. While the board is not on screen the panel just shows or hides.

#include <QObject>
#include <QPoint>
#include <QVariantAnimation>

class CanvaPanel;

class CanvaReveal : public QObject
{
    Q_OBJECT

public:
    static constexpr int durationMs = 180;

    explicit CanvaReveal(CanvaPanel &panel);

    // Where the panel stands while shown, in the board's coordinates.
    void setRestingPlace(QPoint place);
    QPoint restingPlace() const { return m_place; }
    // Shows or hides the panel; a change under way turns back from where it is.
    void setShown(bool shown);
    // Whether the panel is shown or on its way in.
    bool isShown() const { return m_shown; }
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }
    // How far in the panel is: 0 out of sight, 1 at its place.
    double progress() const { return m_progress; }
    // Puts the panel at that point of its way at once.
    void setProgress(double progress);
    // Where a panel of that width stands at a point of its way: out past the
    // leading edge at 0, at its place at 1.
    static QPoint placeAt(double progress, QPoint place, int width);

Q_SIGNALS:
    void progressChanged(double progress);

private:
    void finish();

    CanvaPanel &m_panel;
    QVariantAnimation m_animation;
    QPoint m_place;
    bool m_shown = false;
    double m_progress = 0;
};
