#include "folders/FolderDrop.h"

#include "appearance/Animations.h"
#include "model/DragMime.h"
#include "model/Identifiers.h"
#include "model/Models.h"
#include "store/Store.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// The capsule that marks the place before a folder; clicks and drops pass
// through it.
class InsertionLine : public QWidget
{
public:
    InsertionLine(const QColor &tint, QWidget *parent)
        : QWidget(parent)
        , m_tint(tint)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_tint);
        painter.drawRoundedRect(QRectF(rect()), 1.5, 1.5);
    }

private:
    QColor m_tint;
};

QString ownPayload(const QUuid &folderID)
{
    return QStringLiteral("folder:") + LibraryJson::uuidText(folderID);
}

} // namespace

qreal FolderDrop::threshold(qreal height)
{
    return std::max(0.42 * height, 14.0);
}

FolderDrop::Zone FolderDrop::zoneFor(qreal height, qreal y)
{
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
            if (payload && payload->kind == DragPayload::Kind::Folder)
                folders.append(payload->id);
        }
        if (!folders.isEmpty()) {
            // A firm spring without bounce, as the folder settles in place.
            const Motion settle{QEasingCurve(QEasingCurve::OutCubic),
                                int(Animation::springSettleTime(0.3, 1.0) * 1000), false};
            Animation::Transaction motion(settle);
            for (const QUuid &id : std::as_const(folders))
                store.placeFolder(id, folderID);
            if (done)
                done();
            return true;
        }
    }
    QStringList rest = payloads;
    rest.removeAll(ownPayload(folderID)); // a folder dropped on its own row
    if (!inside || !inside(rest))
        return false;
    if (done)
        done();
    return true;
}

FolderDropTarget::FolderDropTarget(QWidget *row, Store &store, const QUuid &folderID,
                                   const QColor &tint, qreal lineInset, Callbacks callbacks)
    : QObject(row)
    , m_row(row)
    , m_store(store)
    , m_folderID(folderID)
    , m_callbacks(std::move(callbacks))
    , m_line(new InsertionLine(tint, row))
    , m_lineInset(lineInset)
{
    m_line->setObjectName(QStringLiteral("insertionLine"));
    row->setAcceptDrops(true);
    row->installEventFilter(this);
}

qreal FolderDropTarget::rowHeight() const
{
    return m_row && m_row->height() > 0 ? m_row->height() : FolderDrop::unmeasuredHeight;
}

void FolderDropTarget::setZone(FolderDrop::Zone zone)
{
    if (zone == m_zone)
        return;
    m_zone = zone;
    if (m_row) {
        // 3 points high, centred on the top edge, inset on both sides.
        m_line->setGeometry(int(m_lineInset), 0, std::max(0, int(m_row->width() - m_lineInset - 8)),
                            2);
        m_line->setVisible(zone == FolderDrop::Zone::Before);
        m_line->raise();
    }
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
