#pragma once

// The detail column of the notes page: one item filling the column, or two
// panes side by side or stacked with a divider between them. Pane 0 shows
// the selected note (or a PDF or drawing placed there), pane 1 the store's
// split item; the store's split state decides everything, and this view only
// renders it. It also takes items dropped on it, shows where they will land,
// and makes the clicked pane the active one.

#include "appearance/Animations.h"
#include "panes/PaneContext.h"
#include "panes/PaneDropZone.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class PaneDivider;
class PaneDropPreview;
class PaneHeader;
class QMimeData;
class QVariantAnimation;

class NoteDetailArea : public QWidget
{
    Q_OBJECT

public:
    // The shortest a slot gets along the split.
    static constexpr int minSlot = 160;

    NoteDetailArea(const PaneContext &context, QWidget *parent = nullptr);
    ~NoteDetailArea() override;

    // The first slot's length for an area total points long along the split.
    static int firstSlotLength(int total, double ratio);

    // The divider's share of the first slot: the saved one, and while the
    // divider is dragged the one it follows.
    double ratio() const { return m_ratio; }
    std::optional<double> liveRatio() const { return m_liveRatio; }

    // The pane with its header and content (pane 0 also serves the single
    // view, without header).
    QWidget *paneFrame(int pane) const;
    PaneHeader *header(int pane) const;
    // What the pane shows now: an editor, a reader, a drawing, a picker or
    // the welcome screen.
    QWidget *content(int pane) const;
    PaneDivider *divider() const { return m_divider; }
    PaneDropPreview *dropPreview() const { return m_preview; }
    // The nearly invisible layer that takes drops while the note list drags.
    QWidget *dragCatcher() const { return m_catcher; }

    // A drag at a point of the area; its end; the drop of its data.
    void dragMovedTo(QPoint point);
    void dragLeft();
    bool acceptsDrag(const QMimeData *mime) const;
    bool dropData(const QMimeData *mime, QPoint point);
    // Places an item dropped at a point of an area of the given size.
    void dropItem(const PaneItem &item, QPoint point, QSize size);
    // A note dragged over a text view somewhere in the program.
    void handleTextViewDrag(QWidget *window, const QString &phase, QPoint windowPoint,
                            const QString &item);

    // Lays out and fills the panes now rather than after the current event
    // (in a shown window, once the area itself is shown).
    void refreshNow();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class Frame;

    void scheduleRefresh();
    void refresh();
    void relayout();
    // The key of what a pane shows, and the view for it.
    QString shownKey(int pane) const;
    QWidget *build(const QString &key, int pane, QWidget *parent) const;
    bool retarget(QWidget *content, const QString &from, const QString &to) const;
    std::optional<int> paneAt(QPoint point) const;
    QRectF previewRect(PaneDropZone zone, QPoint point) const;
    void dividerDragged(qreal translation);
    void dividerReleased();
    void dividerReset();
    void updateCatcher();

    PaneContext m_context;
    double m_ratio;
    std::optional<double> m_liveRatio;
    std::optional<double> m_dragStartRatio;
    std::array<Frame *, 2> m_frames{};
    PaneDivider *m_divider;
    QWidget *m_catcher;
    PaneDropPreview *m_preview;
    QVariantAnimation *m_ratioMotion;
    bool m_refreshPending = false;
    bool m_refreshWhenShown = false; // a refresh put off while the area is hidden
    std::optional<Motion> m_motion; // the motion of the change waiting to show, if any
    bool m_monitoring = false;
    // The pane the keys go to once the panes are refreshed, and the one
    // they were in when the refresh was asked for.
    std::optional<int> m_focusPane;
    std::optional<int> m_keysIn;
};
