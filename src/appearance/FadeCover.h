#pragma once

// The widget that lies over a target while the target fades in, from a
// colour or from the look the target had before a change. It lets the mouse
// through and follows the target's size.
//
// A live cover is a colour drawn over the target, which is drawn beneath it
// on every step: for small targets that move while they fade.
//
// A still cover stands for its target: on the fade's first step it makes a
// picture of the target at the window's pixel ratio (a large one fading in
// from a colour a part per turn of the event loop before that step, which
// waits for them) and from then on draws each step from that picture, the
// target beneath it left undrawn. A step
// draws again only the parts where the picture differs from what it fades
// from. Whatever changes under the cover between its steps (a change, a
// hover, a widget that appears) the window draws in place, and the cover
// draws it into the picture as it draws itself over it, so the steps show
// it. When the fade ends the window holds the target's look as the last step
// drew it, and the target is not drawn again.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRegion>
#include <QWidget>

#include <utility>

class FadeCover : public QWidget
{
public:
    // A colour over the target as it is drawn.
    static FadeCover *live(QWidget *target, const QColor &color);
    // The target's picture faded in over an opaque colour.
    static FadeCover *still(QWidget *target, const QColor &color);
    // The target's picture faded in over how it looks now, on its own
    // background colour. While the window's pixels show the look before,
    // the cover leaves them as they are, rather than drawing the old look
    // again, and each step blends the new look into them.
    static FadeCover *crossing(QWidget *target);
    // A crossing over a window that takes a new look all over (a new
    // palette). A large window's new look is drawn into its picture a part
    // per turn of the event loop ahead of the first step, as a large still
    // cover's is, a step due meanwhile waiting for the parts. Two such
    // covers draw their parts one after the other.
    static FadeCover *crossingWindow(QWidget *target);
    ~FadeCover() override;

    // Rather than fading, shows the target's new look in a single step once
    // it is drawn, then leaves (spent).
    void swapOnceDrawn();

    // With a still: the picture comes in from distance points below its
    // place (above it for a negative distance), by the cover's share of it.
    void slideFrom(int distance);

    // How much of what the target fades from still shows, from 1 to 0 (a
    // spring may pass 0 for a while).
    void setCover(qreal cover);

    // What the cover draws at a cover: its opacity step, and with a slide
    // the picture's offset. Steps of equal looks draw the same pixels.
    using Look = std::pair<int, int>;
    Look lookAt(qreal cover) const;

    bool standsForTarget() const { return m_kind != Kind::Live; }

    // Goes once its fade has no step left to draw. A still cover whose last
    // step has left the target's look in the window stays, spent and left
    // out of the window's drawing, until the target hides or fades again.
    void leave();
    // Goes at once from the window, its fade stopped, and from memory once
    // the calls under way are over (one of them may be its own).
    void retire();

    static QString coverName() { return QStringLiteral("fadeCover"); }
    static QString spentName() { return QStringLiteral("spentFadeCover"); }
    // The covers that stand for widgets inside widget (not for widget itself).
    static QList<FadeCover *> stillCoversWithin(const QWidget *widget);
    // The memory of the pictures kept for the next fades, which go once no
    // fade has taken or left one for a while (four seconds unless told).
    static qsizetype sparePictureBytes();
    static void keepSparePicturesFor(int milliseconds);

    // A picture of pixels at pixelRatio, in the format still covers draw
    // their targets into: one a cover left, when one of that size is kept.
    static QImage picture(const QSize &pixels, qreal pixelRatio);
    // Keeps a picture for the next still cover of its size.
    static void keepPicture(QImage picture);
    // The parts in which a still cover draws target of size (laid out at it)
    // into its picture ahead of its first step, one per turn of the event
    // loop: its own drawing with its small children, then each large child,
    // or bands of the target when one large child fills most of it; nothing
    // when the target is drawn in one go. leftOut is not drawn.
    static QList<QRegion> partsOf(const QWidget *target, const QSize &size,
                                  const QWidget *leftOut = nullptr);
    // Polishes and lays out target, its children too, as drawing it would,
    // drawing nothing: a hidden target too.
    static void layOut(QWidget *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Kind { Live, Still, Crossing };

    FadeCover(QWidget *target, Kind kind, const QColor &color, bool wholeWindow = false);

    // Draws the next part in a turn of the event loop of its own, ahead of
    // the first step, which waits for it.
    void queueNextPart();
    // Takes the step that waits for the parts, in the next turn.
    void queueWaitingStep();
    // Lays the target out and draws its parts ahead from the next turn on;
    // a cover over a window waits for those before it to be done.
    void startDrawingAhead();
    void endDrawingAhead();
    // Lays the target out, a first showing's work, before its picture.
    void layOutTarget();
    // A large target with large children, fading in from a colour, is drawn
    // into its picture a part at a time, one per turn of the event loop,
    // before the first step (partsOf).
    void planParts();
    void takeNextPart();
    // A picture of the size the target is drawn at, in m_picture, kept if
    // it has that size: a new one's memory is handed over at once when
    // ready, else as its rows are drawn (FadePictures::take).
    void preparePicture(bool ready);
    // The target, without this cover, drawn into a picture of it over region.
    void drawTarget(QImage &into, const QRegion &region) const;
    // Makes the target's picture on the first step; afterwards the part of
    // it where it differs from what the target fades from.
    void takePicture();
    QRegion changingRegion() const;
    // Where the cover's origin falls within a pixel of the window, in pixels.
    QPointF pixelPhase() const;
    // The size of the pictures in pixels.
    QSize picturePixels() const;
    // The fade's look over rect, with painter in this cover's coordinates.
    void drawLook(QPainter &painter, const QRect &rect) const;
    // Draws region anew for a step.
    void drawStep(const QRegion &region);
    // Brings the picture up to date with the cover's size and place, and
    // with what the window has drawn beneath the cover over drawnBeneath
    // into the window's pixels, when given.
    void catchUp(const QImage *window = nullptr, const QRegion &drawnBeneath = {});
    // Copies region of the window's pixels into the picture, unless they
    // do not lie one for one on the picture's.
    bool copyFromWindow(const QImage &window, const QRegion &region);
    bool copyFromWindow(QImage &into, const QImage &window, const QRegion &region) const;
    // Whether the window's pixels show the target's look now, to be copied
    // one for one.
    bool windowKeepsLook() const;
    // Copies the look before over region from the window's pixels, while
    // it lies there; takePast() copies what is left, after which it lies
    // only in m_past. A blending crossing takes it only when the window is
    // to lose its pixels before the first step, and from then on fades
    // from m_past.
    void takePast(const QRegion &region);
    void takePast();
    // Draws region of the window's pixels, which show what a blending
    // crossing shows; false when the window shows none.
    bool drawWindowPixels(QPainter &painter, const QRegion &region) const;
    // Ends the cover's use of picture, keeping it for the next fade of its
    // size where one may come soon.
    void letGo(QImage &picture) const;

    Kind m_kind;
    // What the target fades from: a colour, and with a crossing the picture
    // of the target's look before, drawn over the colour.
    QColor m_color;
    QImage m_past;
    // The target as drawn now, once the first step has come.
    QImage m_picture;
    QSize m_pictureSize;
    // Where the cover's origin lies in the pictures' first pixel.
    QPointF m_phase;
    bool m_pictured = false;
    bool m_laidOut = false;
    // A part is to be drawn ahead of the first step, and a step waits for it.
    bool m_partQueued = false;
    bool m_stepWaits = false;
    // A crossing over a window plans its parts once laid out, and its steps
    // wait until then; one that swaps leaves after its only step.
    bool m_wholeWindow = false;
    bool m_planPending = false;
    bool m_swap = false;
    // The look before lies in the window's pixels still, which the window
    // leaves undrawn beneath the cover.
    bool m_pastInWindow = false;
    // A crossing whose look before lies in the window's pixels blends its
    // new look into them a step at a time, with no picture of the look
    // before: each step draws the picture over what the step before left,
    // at the share that turns the one mix into the next. What the window
    // draws beneath the cover meanwhile shows the new look at once.
    bool m_blending = false;
    // The share of the look before in the window's pixels, in the steps of
    // lookAt(), and the opacity of the picture over them on the step drawn.
    int m_blendedCover = 256;
    qreal m_blendShare = 1;
    // What of the look before is copied already, while it lies there.
    QRegion m_pastTaken;
    // The parts of the picture still to draw ahead of the first step, and
    // those drawn.
    QList<QRegion> m_parts;
    QRegion m_taken;
    // Targets of at least this many square points are drawn in parts, and
    // children of at least this share of them are parts of their own.
    static constexpr qint64 partedArea = 400000;
    static constexpr int largePartShare = 8;
    // Where the picture differs from what it fades from.
    QRegion m_changing;
    // What the picture lacks since the target was resized.
    QRegion m_stale;
    qreal m_cover = 1;
    Look m_drawnLook;
    int m_slide = 0;
    bool m_stepping = false;
    bool m_spent = false;
    bool m_leaving = false;
};
