/*
 * Decides what a drag over a widget means and carries out the drop. A row's event filter turns the
 * pointer's height into a zone, shows that zone through the fade and the insertion line, and on
 * release passes the payloads with the zone to perform, which places folders through the store or
 * calls the caller's inside function. The plain target uses the same filter technique without
 * zones: it reports hovering and hands on the payloads. Both filters return true for the drag
 * events they handle, so the widget's own handlers never see them.
 */
#include "folders/FolderDrop.h"

#include "appearance/Animations.h"
#include "model/DragMime.h"
#include "model/Identifiers.h"
#include "model/Models.h"
#include "store/Store.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

namespace {

// The capsule that marks the place before a folder; clicks and drops pass
// through it.
class InsertionLine : public QWidget
{
public:
    InsertionLine(const QColor &tint, const FolderZoneFade *fade, QWidget *parent)
        : QWidget(parent)
        , m_tint(tint)
        , m_fade(fade)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Qt shows a child together with its parent unless it was hidden explicitly, so this keeps
        // the line away until a drag asks for it.
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The strength is read from the fade at each paint; the line keeps no copy, so a repaint
        // is enough to follow the animation.
        painter.setOpacity(m_fade->before());
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_tint);
        painter.drawRoundedRect(QRectF(rect()), 1.5, 1.5);
    }

private:
    QColor m_tint;
    const FolderZoneFade *m_fade;
};

// The text under which a drag carries this folder. It is compared as a whole string in perform, so
// it has to match the dragged form character for character.
QString ownPayload(const QUuid &folderID)
{
    return QStringLiteral("folder:") + LibraryJson::uuidText(folderID);
}

} // namespace

qreal FolderDrop::threshold(qreal height)
{
    // A row 44 high gives 18.48; a row 30 high would give 12.6 and is raised to 14.
    return std::max(0.42 * height, 14.0);
}

FolderDrop::Zone FolderDrop::zoneFor(qreal height, qreal y)
{
    // The boundary belongs to the inside zone: with a height of 44, y = 18 is before and y = 19 is
    // inside.
    return y < threshold(height) ? Zone::Before : Zone::Inside;
}

bool FolderDrop::perform(Store &store, const QUuid &folderID, const QStringList &payloads,
                         Zone zone, const std::function<bool(const QStringList &)> &inside,
                         const std::function<void()> &done)
{
    if (zone == Zone::Before) {
        QList<QUuid> folders;
        for (const QString &text : payloads) {
            const std::optional<DragPayload> payload = DragPayload::parse(text);
            // Only folders can stand before a folder, so payloads of another kind, or ones that
            // fail to parse, are left out of this list.
            if (payload && payload->kind == DragPayload::Kind::Folder)
                folders.append(payload->id);
        }
        if (!folders.isEmpty()) {
            // A firm spring without bounce, as the folder settles in place.
            const Motion settle{QEasingCurve(QEasingCurve::OutCubic),
                                int(Animation::springSettleTime(0.3, 1.0) * 1000), false};
            // Has to exist before the placements and lasts to the end of this block, so the
            // store's changes and done both run within it.
            Animation::Transaction motion(settle);
            for (const QUuid &id : std::as_const(folders))
                store.placeFolder(id, folderID);
            if (done)
                done();
            return true;
        }
    }
    // Reached for the inside zone and for a before drop that held no folder; either way the full
    // payload list is used, not the filtered one.
    QStringList rest = payloads;
    rest.removeAll(ownPayload(folderID)); // a folder dropped on its own row
    if (!inside || !inside(rest))
        return false;
    if (done)
        done();
    return true;
}

FolderZoneFade::FolderZoneFade(QObject *parent)
    : QObject(parent)
    , m_animation(new QVariantAnimation(this))
{
    // The animation runs over progress, not over a strength, so one run from 0 to 1 can drive both
    // marks from different starting points.
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(FolderDrop::zoneFadeMs);
    m_animation->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { step(value.toReal()); });
}

void FolderZoneFade::setZone(FolderDrop::Zone zone)
{
    if (zone == m_zone)
        return;
    m_zone = zone;
    // The start values are taken before the animation restarts, because step computes from them.
    // If the line stands at 0.6 when the zone turns to inside, it goes from 0.6 to 0 while the
    // highlight rises from its own current value.
    m_fromBefore = m_before;
    m_fromInside = m_inside;
    // Starting an animation that is already running does nothing in Qt, so it is stopped first to
    // begin again at 0.
    m_animation->stop();
    m_animation->start();
}

void FolderZoneFade::clear()
{
    // Stopped first, so that no later step can raise the strengths again after they are zeroed.
    m_animation->stop();
    m_zone = FolderDrop::Zone::None;
    m_before = m_inside = m_fromBefore = m_fromInside = 0;
    Q_EMIT changed();
}

void FolderZoneFade::step(qreal progress)
{
    // Moves one strength along its way: from 0.6 towards 0, a progress of 0.5 gives 0.3. At the
    // end the target itself is returned, so the line's test for a strength above 0 meets an exact
    // 0 and hides it.
    const auto towards = [progress](qreal from, bool on) {
        const qreal to = on ? 1.0 : 0.0;
        return progress >= 1 ? to : from + (to - from) * progress;
    };
    m_before = towards(m_fromBefore, m_zone == FolderDrop::Zone::Before);
    m_inside = towards(m_fromInside, m_zone == FolderDrop::Zone::Inside);
    Q_EMIT changed();
}

FolderDropTarget::FolderDropTarget(QWidget *row, Store &store, const QUuid &folderID,
                                   const QColor &tint, qreal lineInset, Callbacks callbacks)
    : QObject(row)
    , m_row(row)
    , m_store(store)
    , m_folderID(folderID)
    , m_callbacks(std::move(callbacks))
    , m_fade(new FolderZoneFade(this))
{
    // Made here and not in the initialiser list because it needs the fade, which is a later
    // member.
    m_line = new InsertionLine(tint, m_fade, row);
    m_lineInset = lineInset;
    m_line->setObjectName(QStringLiteral("insertionLine"));
    connect(m_fade, &FolderZoneFade::changed, m_line, [this] {
        // The line stays while it fades out, and goes once it has.
        m_line->setVisible(m_fade->zone() == FolderDrop::Zone::Before || m_fade->before() > 0);
        m_line->update();
    });
    row->setAcceptDrops(true);
    row->installEventFilter(this);
}

qreal FolderDropTarget::rowHeight() const
{
    // A row not laid out yet may have no height; the fallback keeps the zones usable until it
    // does.
    return m_row && m_row->height() > 0 ? m_row->height() : FolderDrop::unmeasuredHeight;
}

void FolderDropTarget::setZone(FolderDrop::Zone zone)
{
    // Drag moves arrive continuously; without this check each would restart the fade and call the
    // caller again.
    if (zone == m_zone)
        return;
    m_zone = zone;
    if (m_row) {
        // 3 points high, centred on the top edge, inset on both sides.
        m_line->setGeometry(int(m_lineInset), 0, std::max(0, int(m_row->width() - m_lineInset - 8)),
                            2);
        if (zone == FolderDrop::Zone::Before)
            m_line->show();
        // Keeps the line above the row's other children, which would otherwise cover it.
        m_line->raise();
    }
    m_fade->setZone(zone);
    if (m_callbacks.onInsideTarget)
        m_callbacks.onInsideTarget(zone == FolderDrop::Zone::Inside);
}

bool FolderDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_row)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The cast holds for both cases, since a drag enter event derives from the drag move
        // event.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!DragMime::isOurs(drag->mimeData())) {
            setZone(FolderDrop::Zone::None);
            drag->ignore();
            return true;
        }
        setZone(FolderDrop::zoneFor(rowHeight(), drag->position().y()));
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave:
        setZone(FolderDrop::Zone::None);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The zone of the drop point itself, not the one last shown.
        const FolderDrop::Zone zone = FolderDrop::zoneFor(rowHeight(), drop->position().y());
        // The marks are cleared before the drop is performed, as Qt sends no drag leave after a
        // drop.
        setZone(FolderDrop::Zone::None);
        const QStringList payloads = DragMime::payloads(drop->mimeData());
        if (payloads.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        FolderDrop::perform(m_store, m_folderID, payloads, zone, m_callbacks.inside,
                            m_callbacks.onDone);
        return true;
    }
    default:
        return false;
    }
}

MoveDropTarget::MoveDropTarget(QWidget *target, std::function<void(bool)> isTargeted,
                               std::function<bool(const QStringList &)> perform)
    : QObject(target)
    , m_isTargeted(std::move(isTargeted))
    , m_perform(std::move(perform))
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

// The filter is installed on the target alone, so the watched object needs no check.
bool MoveDropTarget::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (!DragMime::isOurs(drag->mimeData())) {
            drag->ignore();
            return true;
        }
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
        // Hovering is reported once on entering; the moves that follow only renew the acceptance.
        if (m_isTargeted)
            m_isTargeted(true);
        return true;
    }
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (DragMime::isOurs(drag->mimeData())) {
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
        }
        return true;
    }
    case QEvent::DragLeave:
        if (m_isTargeted)
            m_isTargeted(false);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Ends the hover report first, even for a drop that turns out to hold no payloads.
        if (m_isTargeted)
            m_isTargeted(false);
        const QStringList payloads = DragMime::payloads(drop->mimeData());
        if (payloads.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        if (m_perform)
            m_perform(payloads);
        return true;
    }
    default:
        return false;
    }
}
