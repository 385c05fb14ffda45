#pragma once

// The drop targets of folders. A folder row splits in two: a drop on its
// upper band lands before the folder (a dragged folder becomes its sibling
// just above it), a drop lower lands inside. A plain target has no zones and
// hands on what was dropped. Both take only drags of this program.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <functional>

class QDropEvent;
class QVariantAnimation;
class QWidget;
class Store;

namespace FolderDrop {

enum class Zone { None, Before, Inside };

// Height a row is taken to have until it has been measured.
inline constexpr qreal unmeasuredHeight = 44;

// Where the upper band ends: 0.42 of the row's height, never under 14.
qreal threshold(qreal height);
// The zone of a point y points below the row's top edge.
Zone zoneFor(qreal height, qreal y);

// What a drop on a folder row does. Before the folder: the dragged folders
// are placed just above it, in order, and done runs; without any folder the
// drop counts as inside. Inside: the row's own folder is left out and the
// rest goes to inside, even when nothing is left; done runs when inside
// used the drop. True when the drop was used.
bool perform(Store &store, const QUuid &folderID, const QStringList &payloads, Zone zone,
             const std::function<bool(const QStringList &)> &inside,
             const std::function<void()> &done = {});

// A change of zone fades the row's marks in and out with an ease-out of
// this length.
inline constexpr int zoneFadeMs = 120;

} // namespace FolderDrop

// How far a row's drop marks are shown, each from 0 to 1: the insertion line
// of the "before" zone and the caller's highlight of the "inside" zone. Each
// change of zone fades them from where they are towards the new zone's.
class FolderZoneFade : public QObject
{
    Q_OBJECT

public:
    explicit FolderZoneFade(QObject *parent = nullptr);

    FolderDrop::Zone zone() const { return m_zone; }
    void setZone(FolderDrop::Zone zone);
    // Back to no zone at once, without fading.
    void clear();
    qreal before() const { return m_before; }
    qreal inside() const { return m_inside; }

Q_SIGNALS:
    // The shown strengths moved.
    void changed();

private:
    void step(qreal progress);

    QVariantAnimation *m_animation;
    FolderDrop::Zone m_zone = FolderDrop::Zone::None;
    qreal m_before = 0;
    qreal m_inside = 0;
    qreal m_fromBefore = 0;
    qreal m_fromInside = 0;
};

// Makes a widget a folder row's drop target: follows the zone under a drag,
// draws the insertion line at the row's top while the zone is "before", tells
// the caller when the zone becomes or stops being "inside" (the caller draws
// that highlight) and performs the drop.
class FolderDropTarget : public QObject
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<bool(const QStringList &)> inside;
        std::function<void(bool)> onInsideTarget;
        std::function<void()> onDone;
    };

    FolderDropTarget(QWidget *row, Store &store, const QUuid &folderID, const QColor &tint,
                     qreal lineInset, Callbacks callbacks);

    FolderDrop::Zone zone() const { return m_zone; }
    // The insertion line, shown while the zone is "before" and while it fades out.
    QWidget *line() const { return m_line; }
    const FolderZoneFade *fade() const { return m_fade; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setZone(FolderDrop::Zone zone);
    qreal rowHeight() const;

    QPointer<QWidget> m_row;
    Store &m_store;
    QUuid m_folderID;
    Callbacks m_callbacks;
    QWidget *m_line;
    qreal m_lineInset;
    FolderDrop::Zone m_zone = FolderDrop::Zone::None;
    FolderZoneFade *m_fade;
};

// Makes a widget a plain drop target: hovering is reported, a drop hands on
// the dropped payloads.
class MoveDropTarget : public QObject
{
    Q_OBJECT

public:
    MoveDropTarget(QWidget *target, std::function<void(bool)> isTargeted,
                   std::function<bool(const QStringList &)> perform);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(bool)> m_isTargeted;
    std::function<bool(const QStringList &)> m_perform;
};
