#pragma once

#include <QFrame>
#include <QMargins>

class QVBoxLayout;

// A small panel that opens from a control: rounded and framed, with an arrow
// pointing at the control, and kept inside the control's window (and its
// screen): it opens on the preferred side of the control, on the other one
// when that leaves more room, and slides along so no edge runs out of the
// window. Closing the panel it holds closes the popover, which is then
// deleted.
//
// The popover is a window of its own. Where the desktop blends windows (a
// compositor runs) its edges are smooth and it casts a soft shadow; where
// it does not, the popover is cut to its shape and draws every pixel it
// shows opaque, its hairline on the cut, and casts no shadow.
class PopoverFrame : public QFrame
{
    Q_OBJECT

public:
    enum class Side { Below, Above };

    static constexpr int arrowHeight = 8;
    static constexpr int arrowHalfWidth = 9;
    static constexpr int radius = 10;
    static constexpr int gap = 2;
    static constexpr int inset = 3;
    static constexpr int windowInset = 6;
    static constexpr int shadowReach = 12;
    static constexpr int shadowDrop = 3;

    // Where a popover of size opens from anchor within room (all in one
    // coordinate system), and where along its edge its arrow points.
    struct Placement
    {
        QRect rect;
        Side side = Side::Below;
        int arrowX = 0;
        bool operator==(const Placement &) const = default;
    };
    static Placement place(QSize size, const QRect &anchor, const QRect &room, Side preferred);

    // Whether the desktop blends a window's translucent pixels into what
    // lies beneath it: on X, whether a compositing manager runs.
    static bool desktopBlends();

    explicit PopoverFrame(QWidget *parent);

    // Holds the panel; a panel's own close closes the popover.
    void setPanel(QWidget *panel);
    QWidget *panel() const { return m_panel; }
    // The fill behind the panel; the palette's card colour unless set.
    void setFill(const QColor &fill);
    // Draws the popover for a desktop that blends windows or for one that
    // does not; what the desktop does unless set. Set before it pops up.
    void setBlended(bool blended);
    bool isBlended() const { return m_blended; }

    // Opens by anchor, inside anchor's window.
    void popUp(QWidget *anchor, Side preferred);
    Side side() const { return m_placement.side; }
    int arrowX() const { return m_placement.arrowX; }
    // The rounded body and its arrow on the screen, without the shadow.
    QRect outlineGeometry() const { return m_placement.rect; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The body and its arrow within a rectangle, or the same shape in points
    // further in.
    QPainterPath outline(const QRectF &within, qreal in = 0) const;
    // The body and its arrow in the popover's own coordinates.
    QRect outlineRect() const { return rect().marginsRemoved(shadowRoom()); }
    // The room the shadow takes around the outline.
    QMargins shadowRoom() const;
    void setSide(Side side);

    QVBoxLayout *m_column;
    QWidget *m_panel = nullptr;
    QColor m_fill;
    Placement m_placement;
    bool m_blended = false;
};
