#pragma once

#include <QPointer>
#include <QWidget>

// A handle over the rule at a column's trailing edge: dragging it, or the
// Left and Right keys while it has the focus, asks for a new width of the
// column. It lies a few pixels either side of the rule, above its
// neighbours, and follows the rule as the layout moves it.
class ColumnGrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int reach = 4;
    static constexpr int keyStep = 16;

    ColumnGrip(QWidget *rule, QWidget *column);

Q_SIGNALS:
    // The width the user asks for, while dragging, and once let go.
    void widthRequested(int width);
    void widthChosen(int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<QWidget> m_rule;
    QPointer<QWidget> m_column;
    int m_pressX = 0;
    int m_pressWidth = 0;
    bool m_dragging = false;
};
