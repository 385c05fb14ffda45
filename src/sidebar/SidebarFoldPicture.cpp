#include "sidebar/SidebarFoldPicture.h"

#include "appearance/Animations.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

// The lines are inset from the list's edges: the column of pixels at the
// left edge is the background alone, stretched across the width.
QPixmap foldBackgroundOf(const QPixmap &picture)
{
    const qreal ratio = picture.devicePixelRatio();
    QPixmap background =
            picture.copy(0, 0, 1, picture.height()).scaled(picture.width(), picture.height());
    background.setDevicePixelRatio(ratio);
    return background;
}

} // namespace

SidebarFoldPicture::SidebarFoldPicture(QWidget *list, const QPixmap &before, const QPixmap &after,
                                       Span span, const Motion &motion)
    : QWidget(list)
    , m_before(before)
    , m_after(after)
    , m_background(foldBackgroundOf(span.opening ? after : before))
    , m_span(span)
{
    setObjectName(QStringLiteral("foldPicture"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(list->rect());
    auto *fold = new QVariantAnimation(this);
    Animation::apply(*fold, motion);
    fold->setStartValue(0.0);
    fold->setEndValue(1.0);
    connect(fold, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
    connect(fold, &QVariantAnimation::finished, this, &QObject::deleteLater);
    raise();
    show();
    fold->start();
}

qreal SidebarFoldPicture::shownHeight() const
{
    const qreal share = m_span.opening ? m_progress : 1 - m_progress;
    return m_span.height * share;
}

qreal SidebarFoldPicture::blockOffset() const
{
    return shownHeight() - m_span.height;
}

void SidebarFoldPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The open side's picture holds the block; both hold what lies above it.
    const QPixmap &open = m_span.opening ? m_after : m_before;
    const QPixmap &closed = m_span.opening ? m_before : m_after;
    const qreal top = m_span.top;
    const qreal height = m_span.height;
    const qreal shown = shownHeight();
    const qreal w = width();

    // Source rectangles count the pictures' own pixels.
    const auto draw = [&painter, w](const QPixmap &picture, const QRectF &target, qreal sourceTop) {
        const qreal ratio = picture.devicePixelRatio();
        painter.drawPixmap(target, picture,
                           QRectF(0, sourceTop * ratio, w * ratio, target.height() * ratio));
    };
    draw(open, QRectF(0, 0, w, top), 0);
    // The block, clipped to the part that shows, over the bare background.
    painter.save();
    painter.setClipRect(QRectF(0, top, w, shown));
    draw(m_background, QRectF(0, top, w, shown), top);
    painter.setOpacity(std::clamp<qreal>(shown / qMax<qreal>(1, height), 0, 1));
    draw(open, QRectF(0, top + blockOffset(), w, height), top);
    painter.restore();
    // What lies below follows the block's lower edge: the closed picture
    // has it right under the block's top.
    const qreal below = this->height() - (top + shown);
    if (below > 0)
        draw(closed, QRectF(0, top + shown, w, below), top);
}
