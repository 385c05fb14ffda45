#pragma once

// The two drawings of focus mode: the ring of the focus timer and the
// vignette laid over the editor.

#include <QWidget>

class QVariantAnimation;
struct Palette;

// A thin track, an arc that grows clockwise from twelve o'clock with the
// elapsed part of the countdown, and a play or pause symbol in the centre.
// It draws what it is given and takes no clicks.
class FocusRing : public QWidget
{
    Q_OBJECT

public:
    static constexpr int glideMs = 900;

    explicit FocusRing(qreal size, QWidget *parent = nullptr);

    qreal ringSize() const { return m_size; }
    qreal lineWidth() const { return m_size * 0.13; }
    qreal symbolSize() const { return m_size * 0.38; }
    // The symbol: "pause.fill" while running, "play.fill" otherwise.
    QString symbol() const;

    double progress() const { return m_progress; }
    // Glides to the new progress over glideMs, so once-a-second updates
    // move the arc smoothly.
    void setProgress(double progress);
    bool running() const { return m_running; }
    void setRunning(bool running);

    QSize sizeHint() const override;

    // Draws a ring of the size centred on a point.
    static void paint(QPainter &painter, QPointF centre, qreal size, double progress, bool running,
                      const Palette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_size;
    double m_progress = 0;
    double m_shown = 0;
    bool m_running = false;
    bool m_placed = false;
    QVariantAnimation *m_glide;
};

// The fade into the paper colour along the top and bottom edges and the
// faint darkening towards the corners; clicks and scrolling pass through.
class FocusVignette : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal editorEdge = 90;

    explicit FocusVignette(qreal edge, QWidget *parent = nullptr);

    qreal topBand() const { return m_edge * 0.35; }
    qreal bottomBand() const { return m_edge * 1.2; }
    static constexpr qreal shadeRadius = 700;
    // The corner shade's strongest darkening.
    static qreal shadeOpacity(const Palette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_edge;
};
