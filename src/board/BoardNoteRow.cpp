#include "board/BoardNoteRow.h"

#include "appearance/Icons.h"
#include "board/BoardLooks.h"
#include "model/DragMime.h"
#include "model/Models.h"
#include "model/RelativeDate.h"
#include "platform/Clock.h"
#include "store/NoteFilter.h"
#include "store/Store.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace BoardDrag {

void startNote(QWidget *source, const Note &note)
{
    auto *drag = new QDrag(source);
    drag->setMimeData(DragMime::make({QStringLiteral("note:") + LibraryJson::uuidText(note.id)}));
    // The preview: the title beside a document symbol on the paper colour.
    const Palette palette = PaletteEnvironment::of(source);
    const QFont font = BoardLooks::font(13, QFont::Medium);
    const QString title = note.displayTitle();
    const qreal width = 10 + 18 + 6 + QFontMetricsF(font).horizontalAdvance(title) + 10;
    const qreal ratio = source->devicePixelRatioF();
    QPixmap preview(QSize(qCeil(width * ratio), qCeil(32 * ratio)));
    preview.setDevicePixelRatio(ratio);
    preview.fill(Qt::transparent);
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.paper);
    painter.drawRoundedRect(QRectF(0, 0, width, 32), 9, 9);
    Icons::paint(painter, QRectF(10, 7, 18, 18), QStringLiteral("doc.text"), palette.text);
    painter.setFont(font);
    painter.setPen(palette.text);
    painter.drawText(QRectF(34, 0, width - 34, 32), Qt::AlignVCenter | Qt::AlignLeft, title);
    painter.end();
    drag->setPixmap(preview);
    drag->exec(Qt::MoveAction);
}

void activate(const BoardContext &context, const BoardActions &actions, const QUuid &id)
{
    if (context.selection.active()) {
        context.selection.toggle(id);
        return;
    }
    if (actions.openNote)
        actions.openNote(id);
}

} // namespace BoardDrag

BoardNoteButton::BoardNoteButton(const BoardContext &context, const BoardActions &actions,
                                 QWidget *parent)
    : QAbstractButton(parent)
    , m_context(context)
    , m_actions(actions)
{
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this,
            [this] { BoardDrag::activate(m_context, m_actions, m_note.id); });
    connect(&context.selection, &BoardSelection::activeChanged, this,
            qOverload<>(&QWidget::update));
    connect(&context.selection, &BoardSelection::idsChanged, this, qOverload<>(&QWidget::update));
}

void BoardNoteButton::setNote(const Note &note)
{
    m_note = note;
    setText(note.displayTitle());
    setAccessibleName(note.displayTitle());
    update();
}

bool BoardNoteButton::selecting() const
{
    return m_context.selection.active();
}

bool BoardNoteButton::selected() const
{
    return selecting() && m_context.selection.ids().contains(m_note.id);
}

void BoardNoteButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void BoardNoteButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void BoardNoteButton::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

void BoardNoteButton::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressAt).manhattanLength()
                   >= QApplication::startDragDistance()) {
        setDown(false);
        BoardDrag::startNote(this, m_note);
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

BoardNoteRow::BoardNoteRow(const BoardContext &context, const BoardActions &actions, bool compact,
                           QWidget *parent)
    : BoardNoteButton(context, actions, parent)
    , m_compact(compact)
{
    setFixedHeight(compact ? 22 : 26);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString BoardNoteRow::icon() const
{
    return hasOpenTodos(m_note) ? QStringLiteral("checklist") : QStringLiteral("doc.text");
}

QString BoardNoteRow::dateText() const
{
    return RelativeDate::text(m_note.updatedAt, m_context.clock.now());
}

QSize BoardNoteRow::sizeHint() const
{
    return QSize(200, m_compact ? 22 : 26);
}

void BoardNoteRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = PaletteEnvironment::of(this);
    const bool selecting = this->selecting();
    const bool selected = this->selected();
    QColor fill = Qt::transparent;
    if (selected) {
        fill = palette.accent;
        fill.setAlphaF(0.12);
    } else if (hovered()) {
        fill = palette.card;
        fill.setAlphaF(palette.isDark ? 0.9 : 0.7);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 7, 7);

    const qreal mid = height() / 2.0;
    if (selecting) {
        const qreal side = m_compact ? 14 : 15;
        QColor ink = selected ? palette.accent : palette.secondary;
        if (!selected)
            ink.setAlphaF(0.7);
        Icons::paint(painter, QRectF(6 + (14 - side) / 2, mid - side / 2, side, side),
                     selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                     ink);
    } else {
        const qreal side = m_compact ? 11 : 12;
        Icons::paint(painter, QRectF(6 + (14 - side) / 2, mid - side / 2, side, side), icon(),
                     palette.secondary);
    }
    const QFont dateFont = BoardLooks::font(10);
    const QString date = dateText();
    const qreal dateWidth = QFontMetricsF(dateFont).horizontalAdvance(date);
    painter.setFont(dateFont);
    QColor dateInk = palette.secondary;
    dateInk.setAlphaF(0.8);
    painter.setPen(dateInk);
    painter.drawText(QRectF(width() - 6 - dateWidth, 0, dateWidth + 1, height()),
                     Qt::AlignVCenter | Qt::AlignRight, date);
    const QFont titleFont = BoardLooks::font(m_compact ? 12 : 12.5);
    painter.setFont(titleFont);
    painter.setPen(palette.text);
    const qreal titleLeft = 6 + 14 + 7;
    const qreal titleWidth = width() - titleLeft - 6 - dateWidth - 4;
    painter.drawText(QRectF(titleLeft, 0, titleWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(titleFont).elidedText(text(), Qt::ElideRight, titleWidth));
}

BoardNoteCard::BoardNoteCard(const BoardContext &context, const BoardActions &actions,
                             QWidget *parent)
    : BoardNoteButton(context, actions, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(112);
}

void BoardNoteCard::setNote(const Note &note)
{
    m_folder.clear();
    if (note.folderID)
        if (const std::optional<Folder> folder = m_context.store.folder(*note.folderID))
            m_folder = folder->name;
    BoardNoteButton::setNote(note);
}

QSize BoardNoteCard::sizeHint() const
{
    return QSize(220, 112);
}

QSize BoardNoteCard::minimumSizeHint() const
{
    return QSize(120, 112);
}

void BoardNoteCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = PaletteEnvironment::of(this);
    const bool selecting = this->selecting();
    const bool selected = this->selected();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    BoardLooks::paintPanel(painter, box, 14, palette,
                           selected ? palette.accent : BoardLooks::outline(palette),
                           selected ? 2 : 0.5);
    if (hovered() && !selected) {
        QColor veil = palette.card;
        veil.setAlphaF(0.35);
        painter.setPen(Qt::NoPen);
        painter.setBrush(veil);
        painter.drawRoundedRect(box, 14, 14);
    }
    const QRectF inner = box.adjusted(12, 10, -12, -10);
    qreal titleLeft = inner.left();
    if (selecting) {
        Icons::paint(painter, QRectF(inner.left(), inner.top() + 1, 16, 16),
                     selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                     selected ? palette.accent : palette.secondary);
        titleLeft += 22;
    } else if (m_note.pinned) {
        Icons::paint(painter, QRectF(inner.right() - 12, inner.top() + 2, 12, 12),
                     QStringLiteral("pin.fill"), palette.accent);
    }
    const QFont titleFont = BoardLooks::font(14, QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(palette.text);
    const qreal titleWidth = inner.right() - titleLeft - 16;
    painter.drawText(QRectF(titleLeft, inner.top(), titleWidth, 20),
                     Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(titleFont).elidedText(text(), Qt::ElideRight, titleWidth));
    painter.setFont(BoardLooks::font(12));
    painter.setPen(palette.secondary);
    painter.drawText(QRectF(inner.left(), inner.top() + 24, inner.width(), 36),
                     Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft, m_note.preview());
    const QFont footFont = BoardLooks::font(10.5);
    painter.setFont(footFont);
    const QString date = RelativeDate::text(m_note.updatedAt, m_context.clock.now());
    const qreal dateWidth = QFontMetricsF(footFont).horizontalAdvance(date);
    painter.drawText(QRectF(inner.right() - dateWidth, inner.bottom() - 14, dateWidth + 1, 14),
                     Qt::AlignRight | Qt::AlignVCenter, date);
    if (!m_folder.isEmpty()) {
        Icons::paint(painter, QRectF(inner.left(), inner.bottom() - 13, 12, 12),
                     QStringLiteral("folder.fill"), palette.secondary);
        const qreal room = inner.width() - dateWidth - 24;
        painter.drawText(QRectF(inner.left() + 16, inner.bottom() - 14, room, 14),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(footFont).elidedText(m_folder, Qt::ElideRight, room));
    }
}
