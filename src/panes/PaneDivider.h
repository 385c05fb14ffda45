#pragma once

// The bar between two panes: 9 points across, a hairline and a grip in the
// middle. Dragging it moves the boundary, a double click returns to equal
// halves, and the pointer shows the resize cursor over it.

#include <QWidget>

#include <optional>

class PaneDivider : public QWidget
{
    Q_OBJECT

public:
    static constexpr int thickness = 9;

    explicit PaneDivider(QWidget *parent = nullptr);

    bool isStacked() const { return m_stacked; }
    void setStacked(bool stacked);

Q_SIGNALS:
    // How far the pointer has moved along the split since the press, in
    // points; only once it moved at least a point.
    void dragged(qreal translation);
    void dragEnded();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    qreal along(QPointF point) const;

    bool m_stacked = false;
    std::optional<QPointF> m_pressedAt;
    bool m_moved = false;
};
