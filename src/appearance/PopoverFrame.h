#pragma once

#include <QFrame>

class QVBoxLayout;

// A small panel that opens from a control: framed, with an arrow pointing at
// the control, and kept inside the control's window (and its screen): it
// opens on the preferred side of the control, on the other one when that
// leaves more room, and slides along so no edge runs out of the window.
// Closing the panel it holds closes the popover, which is then deleted.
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

    explicit PopoverFrame(QWidget *parent);

    // Holds the panel; a panel's own close closes the popover.
    void setPanel(QWidget *panel);
    QWidget *panel() const { return m_panel; }
    // The fill behind the panel; the palette's card colour unless set.
    void setFill(const QColor &fill);

    // Opens by anchor, inside anchor's window.
    void popUp(QWidget *anchor, Side preferred);
    Side side() const { return m_placement.side; }
    int arrowX() const { return m_placement.arrowX; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPainterPath outline(const QRectF &within) const;
    void setSide(Side side);

    QVBoxLayout *m_column;
    QWidget *m_panel = nullptr;
    QColor m_fill;
    Placement m_placement;
};
