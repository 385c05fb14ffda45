#pragma once

// Fades a widget in or out by drawing it once into a picture and laying the
// picture down at the fade's opacity on each frame, rather than drawing the
// widget and its children afresh for every frame as QGraphicsOpacityEffect
// does. Moving the widget keeps the picture; a new size drops it, and so does
// retake(), which whoever changes the widget's contents calls.

#include <QGraphicsEffect>
#include <QPixmap>
#include <QPoint>
#include <QSizeF>

class PictureFade : public QGraphicsEffect
{
    Q_OBJECT

public:
    explicit PictureFade(QObject *parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    // The widget's contents changed: the next frame draws it anew.
    void retake();

protected:
    void draw(QPainter *painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    qreal m_opacity = 1;
    QPixmap m_picture;
    QPoint m_offset;
    QSizeF m_pictureSize;
};
