#pragma once

#include <QAbstractButton>

// A small tile with a coloured icon square, a title and a count badge; the
// sidebar has one for the drawing board and one for the PDF library.
class ToolTile : public QAbstractButton
{
    Q_OBJECT

public:
    ToolTile(const QString &title, const QString &icon, quint32 color, QWidget *parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    // The tile's mode is the one the window shows: drawn tinted.
    bool isOn() const { return m_on; }
    void setOn(bool on);
    bool isHovering() const { return m_hovering; }
    QColor tileColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_icon;
    quint32 m_color;
    int m_count = 0;
    bool m_on = false;
    bool m_hovering = false;
};
