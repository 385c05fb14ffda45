/*
 * Draws notes on the board as one-line rows and as cards, and turns pointer input on them into
 * opening, selecting, dragging or a context menu. The shared button base holds the note; setNote
 * stores it and schedules a repaint, and the subclasses' paint code reads the stored note together
 * with hover and selection state. Selection lives in the context, not in the widget, so a
 * selection signal merely triggers a repaint. Clicks go through BoardDrag::activate, drags through
 * BoardDrag::startNote and menus through BoardNoteMenu::fill. The context and actions are held by
 * reference and must outlive the widgets.
 */
#include "board/BoardNoteRow.h"

#include "appearance/Icons.h"
#include "appearance/MoveMenus.h"
#include "appearance/StillText.h"
#include "board/BoardFolderCard.h"
#include "board/BoardLooks.h"
#include "board/BoardRules.h"
#include "model/DragMime.h"
#include "model/Models.h"
#include "model/RelativeDate.h"
#include "platform/Clock.h"
#include "store/NoteFilter.h"
#include "store/Store.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QtMath>

namespace BoardDrag {

// Paints the preview by hand into a pixmap and then runs the drag, which blocks in exec until the
// drop or a cancel. Since the source widget may be gone by then, nothing here touches it after
// exec.
void start(QWidget *source, const QString &payload, const QString &title, const QString &icon)
{
    // The drag belongs to the window: the board may rebuild the card it
    // started from before the drop is over.
    auto *drag = new QDrag(source->window());
    drag->setMimeData(DragMime::make({payload}));
    const Palette palette = PaletteEnvironment::of(source);
    const QFont font = BoardLooks::font(13, QFont::Medium);
    // Left padding, icon, gap, title and right padding. The first three add up to 32, which is
    // where the title is drawn below. A title 100 wide gives a preview of 142 by 32.
    const qreal width = 10 + 16 + 6 + QFontMetricsF(font).horizontalAdvance(title) + 10;
    const qreal height = 7 + 18 + 7;
    const qreal ratio = source->devicePixelRatioF();
    // The pixmap is sized in device pixels and then told its ratio, so the painting below stays in
    // logical units and is sharp on dense screens: 142 by 32 at ratio 2 allocates 284 by 64.
    // Rounding up keeps a fractional ratio from cutting the edge.
    QPixmap preview(QSize(qCeil(width * ratio), qCeil(height * ratio)));
    preview.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents; the corners outside the rounded rectangle must be
    // cleared to transparent.
    preview.fill(Qt::transparent);
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.paper);
    painter.drawRoundedRect(QRectF(0, 0, width, height), 9, 9);
    Icons::paint(painter, QRectF(10, (height - 16) / 2, 16, 16), icon, palette.text);
    painter.setFont(font);
    painter.setPen(palette.text);
    painter.drawText(QRectF(32, 0, width - 32, height), Qt::AlignVCenter | Qt::AlignLeft, title);
    // Painting has to end before the pixmap is handed to the drag.
    painter.end();
    drag->setPixmap(preview);
    drag->exec(Qt::MoveAction);
}

QString notePayload(const QUuid &id)
{
    return QStringLiteral("note:") + LibraryJson::uuidText(id);
}

void startNote(QWidget *source, const Note &note)
{
    start(source, notePayload(note.id), note.shownTitle(), QStringLiteral("doc.text"));
}

// Selection mode is tested first, so a click never opens a note while notes are being selected.
// Outside that mode a click does nothing if no openNote callback is set.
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

namespace BoardNoteMenu {

// Builds the entries for one note. The callbacks run later, when the note reference may no longer
// be valid, so they capture the id and a copy of the actions instead of the note.
void fill(QMenu *menu, Store &store, const Note &note, const BoardActions &actions)
{
    const QUuid id = note.id;
    // Becomes null if the store is destroyed while the menu is open; the entries that change the
    // store check it and then do nothing.
    QPointer<Store> guard(&store);
    const QColor ink = menu->palette().color(QPalette::WindowText);
    // Holds ink by reference, so it may be used only inside this call and must not be captured by
    // an entry's callback.
    const auto sym = [&ink](const char *name) {
        return Icons::icon(QString::fromLatin1(name), ink);
    };
    menu->addAction(sym("arrow.up.forward.square"), QObject::tr("Apri"), menu, [actions, id] {
        if (actions.openNote)
            actions.openNote(id);
    });
    menu->addAction(sym(note.pinned ? "pin.slash" : "pin"),
                    note.pinned ? QObject::tr("Non fissare") : QObject::tr("Fissa"), menu,
                    [guard, id] {
                        if (guard)
                            guard->togglePin(id);
                    });
    // The same destinations as every other move menu: the Inbox, the
    // folders of each section and those outside any section.
    MoveToFolderMenu(store, id, note.folderID).addTo(menu);
    menu->addAction(sym("plus.square.on.square"), QObject::tr("Duplica"), menu, [guard, id] {
        if (guard)
            guard->duplicateNote(id);
    });
    menu->addSeparator();
    menu->addAction(sym("trash"), QObject::tr("Elimina"), menu, [guard, id] {
        if (guard)
            guard->deleteNote(id);
    });
}

} // namespace BoardNoteMenu

BoardNoteButton::BoardNoteButton(const BoardContext &context, const BoardActions &actions,
                                 QWidget *parent)
    : QAbstractButton(parent)
    , m_context(context)
    , m_actions(actions)
{
    setCursor(Qt::PointingHandCursor);
    // The id is read at click time, not at connection time, so a widget given another note by
    // setNote acts on the one it shows now.
    connect(this, &QAbstractButton::clicked, this,
            [this] { BoardDrag::activate(m_context, m_actions, m_note.id); });
    // Turning the mode on or off swaps icons for circles, and a change of ids alters the marks;
    // both are read from the selection in paintEvent, so a repaint is all that is needed.
    connect(&context.selection, &BoardSelection::activeChanged, this,
            qOverload<>(&QWidget::update));
    connect(&context.selection, &BoardSelection::idsChanged, this, qOverload<>(&QWidget::update));
}

// An equal note returns early, which makes repeated refreshes cheap. A subclass that shows
// anything beyond the note itself must therefore schedule its own repaint. The title is kept as
// the button's text, which the paint code reads back through text().
void BoardNoteButton::setNote(const Note &note)
{
    if (note == m_note)
        return;
    m_note = note;
    setText(note.shownTitle());
    setAccessibleName(note.shownTitle());
    update();
}

// Worked out against the clock on each call, so the wording moves on whenever the widget is
// painted, without the note changing.
QString BoardNoteButton::dateText() const
{
    return RelativeDate::text(m_note.updatedAt, m_context.clock.now());
}

QString BoardNoteButton::dragPayload() const
{
    return BoardDrag::notePayload(m_note.id);
}

bool BoardNoteButton::selecting() const
{
    return m_context.selection.active();
}

// Ids count only while the mode is active; anything left in the selection outside it is not drawn
// as selected.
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

// Remembers where the press began, for the distance test in mouseMoveEvent. The base call is still
// needed, as it puts the button down and so makes a click possible.
void BoardNoteButton::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

// Starts a drag once the pointer is far enough from the press, measured as horizontal plus
// vertical distance: with a threshold of 10, moving 6 across and 4 down is enough. Shorter moves
// stay with the button, so a slightly shaky click still counts.
void BoardNoteButton::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressAt).manhattanLength()
                   >= QApplication::startDragDistance()) {
        // Releases the button without a click, so that a drag does not also open or toggle the
        // note. It comes before the drag because startNote blocks, and this widget may be gone
        // when it returns.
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

// The base call comes first because the check reads m_note. The repaint it schedules runs later,
// from the event loop, so it already sees the new m_openTodos.
void BoardNoteRow::setNote(const Note &note)
{
    BoardNoteButton::setNote(note);
    m_openTodos = hasOpenTodos(m_note);
}

QString BoardNoteRow::icon() const
{
    return m_openTodos ? QStringLiteral("checklist") : QStringLiteral("doc.text");
}

QSize BoardNoteRow::sizeHint() const
{
    return QSize(200, m_compact ? 22 : 26);
}

// The menu deletes itself on closing. The callback clears the hover by hand, since m_hover
// otherwise changes only on enter and leave events.
void BoardNoteButton::contextMenuEvent(QContextMenuEvent *event)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    BoardNoteMenu::fill(menu, m_context.store, m_note, m_actions);
    BoardLooks::popUpMenu(menu, this, event->globalPos(), [this] {
        m_hover = false;
        update();
    });
}

void BoardNoteRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = PaletteEnvironment::of(this);
    const bool selecting = this->selecting();
    const bool selected = this->selected();
    // Selection wins over hover; with neither, the transparent brush and absent pen leave the
    // background as it is.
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
        // Circle and icon differ in size but are centred in the same 14-wide column starting at 6:
        // side 15 starts at 5.5 and side 12 at 7, both centred on 13. The title therefore stays
        // put when selection mode changes.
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
    // The texts are kept laid out: the board's rows are drawn again with
    // the page at each switch.
    const QFont dateFont = BoardLooks::font(10);
    const QString date = dateText();
    const qreal dateWidth = StillText::width(dateFont, date);
    painter.setFont(dateFont);
    QColor dateInk = palette.secondary;
    dateInk.setAlphaF(0.8);
    painter.setPen(dateInk);
    // The date is measured first and set against the right edge, because the title gets what
    // remains. The extra unit of width guards against a rounded measure clipping the text.
    StillText::paint(painter, QRectF(width() - 6 - dateWidth, 0, dateWidth + 1, height()),
                     Qt::AlignVCenter | Qt::AlignRight, date);
    const QFont titleFont = BoardLooks::font(m_compact ? 12 : 12.5);
    painter.setFont(titleFont);
    painter.setPen(palette.text);
    const qreal titleLeft = 6 + 14 + 7;
    // Leaves 4 between title and date. In a row 200 wide with a date of 40, the title gets 123,
    // from 27 to 150, and the date starts at 154.
    const qreal titleWidth = width() - titleLeft - 6 - dateWidth - 4;
    StillText::paint(painter, QRectF(titleLeft, 0, titleWidth, height()),
                     Qt::AlignVCenter | Qt::AlignLeft,
                     StillText::elided(titleFont, text(), titleWidth).shown);
}

BoardNoteCard::BoardNoteCard(const BoardContext &context, const BoardActions &actions,
                             QWidget *parent)
    : BoardNoteButton(context, actions, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QMarginsF pad = BoardLooks::tilePad;
    const qreal preview = QFontMetricsF(BoardLooks::font(12)).lineSpacing() * 3;
    // Adds up the parts that paintEvent lays out: padding, title 18, gap 6, preview, gap 6, foot
    // 14, padding. With a line spacing of 16 that is 116 plus the tile's own margins. The sum and
    // the offsets in paintEvent must be changed together.
    m_height = qCeil(pad.top() + 12 + 18 + 6 + preview + 6 + 14 + 12 + pad.bottom());
    setFixedHeight(m_height);
}

// Resolves the folder again on each call, even for an unchanged note. A folder id the store cannot
// find is shown as Inbox, and a missing parent leaves just the folder's name.
void BoardNoteCard::setNote(const Note &note)
{
    // The place shows the folder's and its parent's names, which may change
    // while the note does not.
    std::optional<Folder> folder;
    if (note.folderID)
        folder = m_context.store.folder(*note.folderID);
    QString place = tr("Inbox");
    bool nested = false;
    if (folder) {
        place = folder->name;
        if (folder->parentID) {
            if (const std::optional<Folder> parent = m_context.store.folder(*folder->parentID)) {
                place = parent->name + QStringLiteral(" \u203A ") + folder->name;
                nested = true;
            }
        }
    }
    // The folder is compared as well as the text, since the foot icon takes its colour from the
    // folder. The base class skips its repaint for an equal note, hence the separate update below.
    const bool moved = folder != m_folder || place != m_place;
    m_folder = folder;
    m_place = place;
    m_placeNested = nested;
    BoardNoteButton::setNote(note);
    if (moved)
        update();
}

QString BoardNoteCard::placeText() const
{
    return m_place;
}

Qt::TextElideMode BoardNoteCard::placeElision() const
{
    // A path keeps the folder's own name, at its end; a lone name keeps
    // its beginning.
    return m_placeNested ? Qt::ElideLeft : Qt::ElideRight;
}

QSize BoardNoteCard::sizeHint() const
{
    return QSize(220, m_height);
}

QSize BoardNoteCard::minimumSizeHint() const
{
    return QSize(120, sizeHint().height());
}

void BoardNoteCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = PaletteEnvironment::of(this);
    const bool selecting = this->selecting();
    const bool selected = this->selected();
    const QRectF box = QRectF(rect()) - BoardLooks::tilePad;
    BoardLooks::paintTile(painter, box, 14, BoardLooks::tile(palette, hovered()));
    if (selecting) {
        if (selected) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(palette.accent, 2));
            // A pen 2 wide is centred on its path, so insetting by 1 keeps the outline within the
            // tile; the radius drops from 14 to 13 to follow the corner.
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 13, 13);
        }
        const QRectF mark(box.right() - 8 - 19, box.top() + 8, 19, 19);
        painter.setPen(Qt::NoPen);
        // A disc of paper colour, slightly smaller than the mark, lies behind it so that the tile
        // does not show through the symbol.
        painter.setBrush(palette.paper);
        painter.drawEllipse(mark.adjusted(2, 2, -2, -2));
        QColor ink = selected ? palette.accent : palette.secondary;
        if (!selected)
            ink.setAlphaF(0.6);
        Icons::paint(painter, mark,
                     selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                     ink);
    }
    const QRectF inner = box.adjusted(12, 12, -12, -12);
    qreal x = inner.left();
    if (m_note.pinned) {
        Icons::paint(painter, QRectF(x, inner.top() + 3.5, 11, 11), QStringLiteral("pin.fill"),
                     QColor(217, 154, 62));
        x += 11 + 5;
    }
    const QFont titleFont = BoardLooks::font(13.5, QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(palette.text);
    // The mark starts 27 from the tile's right edge while the inner area ends at 12, so giving up
    // 20 ends the title at 32, 5 clear of the mark. A pin has already moved x by 16.
    const qreal titleWidth = inner.right() - x - (selecting ? 20 : 0);
    StillText::paint(painter, QRectF(x, inner.top(), titleWidth, 18),
                     Qt::AlignVCenter | Qt::AlignLeft,
                     StillText::elided(titleFont, text(), titleWidth).shown);
    painter.setPen(palette.secondary);
    BoardLooks::paintWrapped(painter, QRectF(inner.left(), inner.top() + 24, inner.width(), 48),
                             m_note.preview(), BoardLooks::font(12), 3);
    const QFont footFont = BoardLooks::font(10.5);
    painter.setFont(footFont);
    const QString date = dateText();
    const qreal dateWidth = StillText::width(footFont, date);
    QColor dateInk = palette.secondary;
    dateInk.setAlphaF(0.85);
    painter.setPen(dateInk);
    const QRectF foot(inner.left(), inner.bottom() - 14, inner.width(), 14);
    StillText::paint(painter, QRectF(foot.right() - dateWidth, foot.top(), dateWidth + 1, 14),
                     Qt::AlignRight | Qt::AlignVCenter, date);
    Icons::paint(painter, QRectF(foot.left(), foot.top() + 2, 10, 10),
                 m_folder ? QStringLiteral("folder.fill") : QStringLiteral("tray"),
                 m_folder ? BoardFolders::color(palette, *m_folder) : palette.secondary);
    // The place starts 14 in, after the icon, and ends 4 before the date: a foot 200 wide with a
    // date of 50 leaves 132, from 14 to 146, with the date at 150.
    const qreal room = foot.width() - dateWidth - 4 - 14;
    painter.setPen(palette.secondary);
    painter.drawText(QRectF(foot.left() + 14, foot.top(), room, 14),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(footFont).elidedText(placeText(), placeElision(), room));
}
