#pragma once

// One line of tag chips that scrolls sideways: the plain wheel moves it
// while it has somewhere to go, and a fade with a chevron marks each end
// that hides more chips.

#include <QScrollArea>

class QHBoxLayout;

class BoardTagStrip : public QScrollArea
{
    Q_OBJECT

public:
    explicit BoardTagStrip(QWidget *parent = nullptr);
    // The row the chips go in, before its closing stretch.
    QHBoxLayout *row() const { return m_row; }
    bool hidesBefore() const;
    bool hidesAfter() const;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QHBoxLayout *m_row;
    QWidget *m_ends;
};
