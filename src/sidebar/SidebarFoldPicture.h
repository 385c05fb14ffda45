#pragma once

#include <QPixmap>
#include <QWidget>

struct Motion;

// Stands over the sidebar's list while a block of lines folds or unfolds,
// drawn from two pictures of the list, before and after the change. The
// lines above the block stay; the block's lines come down from its top edge
// as it opens (or go up through it as it closes) while they fade, clipped to
// the block's growing or shrinking height; the lines below follow its lower
// edge. It lets the mouse through and deletes itself when the fold ends.
class SidebarFoldPicture : public QWidget
{
    Q_OBJECT

public:
    // The block in list coordinates: its top and its full height.
    struct Span
    {
        int top = 0;
        int height = 0;
        bool opening = true;
    };

    SidebarFoldPicture(QWidget *list, const QPixmap &before, const QPixmap &after, Span span,
                       const Motion &motion);

    // From 0 to 1 as the fold goes on.
    qreal progress() const { return m_progress; }
    const Span &span() const { return m_span; }
    // How much of the block shows now.
    qreal shownHeight() const;
    // Where the block's lines stand now, relative to their places at rest.
    qreal blockOffset() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_before;
    QPixmap m_after;
    QPixmap m_background; // the list's background alone, from the open side's picture
    Span m_span;
    qreal m_progress = 0;
};
