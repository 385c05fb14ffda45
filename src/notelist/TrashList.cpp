/*
 * Shows the deleted notes as cards with a restore button, and turns clicks, keys and accessibility
 * actions on them into signals that carry the note's id. The delegate derives every rectangle from
 * the row's own, so painting, tooltips, hit tests and the accessible rows agree on where things
 * are. The list adds an animated removal: it photographs the card, lets the caller remove the row,
 * then fades the picture while the other rows close in. During that motion visualRect and indexAt
 * work with shifted rows, so code that needs the drawn place has to go through them. Any change of
 * the rows or the scroll position ends the motion through endLeaving.
 */
#include "notelist/TrashList.h"

#include "appearance/Animations.h"
#include "appearance/KeyFocus.h"
#include "appearance/PaintedRowsAccessible.h"
#include "appearance/StillText.h"
#include "appearance/Theme.h"
#include "appearance/ThinScrollBars.h"
#include "appearance/Typography.h"
#include "notelist/ListButtons.h"
#include "notelist/NoteListTexts.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <vector>

namespace {

// The height a one-line label of the font asks for.
int lineHeight(const QFont &font)
{
    // The box is far larger than the two letters, so it puts no limit on the measured height.
    return QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, "Ag").height();
}

} // namespace

// The heights are measured from the fonts, and the card's height from those and the button, so the
// class has to declare these members in this order. With lines of 16, 14 and 13 pixels and a
// button of 24, the card is 8 + max(16 + 3 + 14 + 3 + 13, 24) + 8 = 65 pixels high.
TrashRowDelegate::TrashRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_title(Typography::system(13, QFont::Medium))
    , m_preview(Typography::system(11))
    , m_daysLeft(Typography::system(10.5))
    , m_button(Typography::system(11, QFont::DemiBold))
    , m_titleHeight(lineHeight(m_title))
    , m_previewHeight(lineHeight(m_preview))
    , m_daysLeftHeight(lineHeight(m_daysLeft))
    , m_buttonSize(ListButton::labelSize(restoreSymbol(), restoreText(), m_button, 11, 8))
    , m_cardHeight(8
                   + std::max(m_titleHeight + 3 + m_previewHeight + 3 + m_daysLeftHeight,
                              m_buttonSize.height())
                   + 8)
{ }

// The constructor measures the button from this text, and the accessible row describes its press
// action with it, so readers hear what is painted.
QString TrashRowDelegate::restoreText()
{
    return tr("Ripristina");
}

QString TrashRowDelegate::restoreSymbol()
{
    return QStringLiteral("arrow.uturn.backward");
}

QSize TrashRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The spacing is part of the row but not of the card: it is the empty strip under each card.
    return {option.rect.width(), m_cardHeight + spacing};
}

// The card starts at the row's top, so the row's spacing is left over below it.
QRect TrashRowDelegate::cardRect(const QRect &row) const
{
    return {row.left() + sideMargin, row.top(), row.width() - 2 * sideMargin, m_cardHeight};
}

QRect TrashRowDelegate::restoreButtonRect(const QRect &row) const
{
    // The 8 pixels above and below are those counted in m_cardHeight, so what remains is just tall
    // enough for the three lines or the button, whichever is higher. titleRect has to use the same
    // insets.
    const QRect content = cardRect(row).adjusted(12, 8, -12, -8);
    const QSize size = m_buttonSize;
    // The right edge is left plus width, because QRect::right() lies one pixel further in. In a
    // content 49 pixels high, a button of 24 starts (49 - 24) / 2 = 12 pixels down.
    return {content.left() + content.width() - size.width(),
            content.top() + (content.height() - size.height()) / 2, size.width(), size.height()};
}

QRect TrashRowDelegate::titleRect(const QRect &row) const
{
    const QRect content = cardRect(row).adjusted(12, 8, -12, -8);
    // The text stops 12 pixels short of the button: a content 276 wide with a button of 90 leaves
    // 174. In a column too narrow for both, the width becomes 0 rather than negative.
    const int width = std::max(0, content.width() - 12 - m_buttonSize.width());
    return {content.left(), content.top(), width, m_titleHeight};
}

QRect TrashRowDelegate::previewRect(const QRect &row) const
{
    const QRect title = titleRect(row);
    // QRect::bottom() is the last pixel inside the rectangle, hence the 1 before the gap of 3. A
    // title at 8 with height 16 has its bottom at 23, and the preview starts at 27.
    return {title.left(), title.bottom() + 1 + 3, title.width(), m_previewHeight};
}

QRect TrashRowDelegate::daysLeftRect(const QRect &row) const
{
    const QRect preview = previewRect(row);
    return {preview.left(), preview.bottom() + 1 + 3, preview.width(), m_daysLeftHeight};
}

void TrashRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const Palette palette = PaletteEnvironment::of(option.widget);
    const QRect row = option.rect;
    // The view paints its rows with one painter, so the font, pen and render hint set here must
    // not carry over to the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The painted shape is one pixel shorter at the top and at the bottom than the rectangle the
    // hit tests use.
    const QRectF card = QRectF(cardRect(row)).adjusted(0, 1, 0, -1);
    QPainterPath shape;
    shape.addRoundedRect(card, 8, 8);
    painter->fillPath(shape, palette.paper);
    // The keys are on this row: it wears the ring.
    if (option.state.testFlag(QStyle::State_HasFocus) && KeyFocus::shows(option.widget))
        KeyFocus::paint(*painter, card, 8, palette, palette.paper);

    // Cut at the end of a word, never inside one.
    const auto line = [painter](const QRect &rect, const QFont &font, const QColor &colour,
                                const QString &text) {
        painter->setFont(font);
        painter->setPen(colour);
        StillText::paint(*painter, rect, Qt::AlignLeft | Qt::AlignVCenter,
                         StillText::atWords(font, text, rect.width()).shown);
    };
    QColor faint = palette.secondary;
    faint.setAlphaF(0.8);
    line(titleRect(row), m_title, palette.text, index.data(Qt::DisplayRole).toString());
    line(previewRect(row), m_preview, palette.secondary,
         index.data(TrashListModel::PreviewRole).toString());
    line(daysLeftRect(row), m_daysLeft, faint, index.data(TrashListModel::DaysLeftRole).toString());
    ListButton::paintLabel(*painter, restoreButtonRect(row), restoreSymbol(), restoreText(),
                           m_button, 11, palette.accent);
    painter->restore();
}

bool TrashRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Other kinds of help, and points outside the rows, keep the standard handling.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QRect row = option.rect;
    const struct
    {
        QRect rect;
        // A reference is enough here: the fonts belong to the delegate and outlive this call.
        const QFont &font;
        QString text;
    } lines[] = {
            {titleRect(row), m_title, index.data(Qt::DisplayRole).toString()},
            {previewRect(row), m_preview, index.data(TrashListModel::PreviewRole).toString()},
            {daysLeftRect(row), m_daysLeft, index.data(TrashListModel::DaysLeftRole).toString()},
    };
    for (const auto &shown : lines) {
        // A tip appears only over a line whose full text is wider than its rectangle, that is, one
        // that was painted cut.
        if (shown.rect.contains(event->pos())
            && StillText::width(shown.font, shown.text) > shown.rect.width()) {
            // Given the line's rectangle, Qt takes the tip away once the pointer leaves that line.
            QToolTip::showText(event->globalPos(), shown.text, view->viewport(), shown.rect);
            return true;
        }
    }
    // A tip still open from another line would be wrong here. Returning true afterwards keeps the
    // view from looking for a tip of its own.
    QToolTip::hideText();
    return true;
}

// ----- What readers meet -----

namespace {

// One row of the trash, found again by its row each time it is asked.
class TrashRowAccessible : public PaintedRowAccessible<TrashList>
{
public:
    using PaintedRowAccessible::PaintedRowAccessible;

    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override { return shownState(); }

    // Pressing a row is its "Ripristina".
    QStringList actionNames() const override
    {
        return isValid() ? QStringList{pressAction(), showMenuAction()} : QStringList();
    }
    QString localizedActionDescription(const QString &name) const override
    {
        if (name == pressAction())
            return TrashRowDelegate::restoreText();
        return QAccessibleActionInterface::localizedActionDescription(name);
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction())
            return {QStringLiteral("Return"), QStringLiteral("Space")};
        if (name == showMenuAction())
            return {QStringLiteral("Menu"), QStringLiteral("Shift+F10")};
        return {};
    }
    void doAction(const QString &name) override
    {
        // A reader may hold on to this object after its row has gone; the action then does
        // nothing.
        if (!isValid())
            return;
        if (name == pressAction()) {
            // This is the path a click on the button takes too, so both end in the same signal.
            m_view->requestRestore(m_row);
        } else if (name == showMenuAction()) {
            // The menu opens at the spot openCurrentMenu uses, 24 pixels into the card and halfway
            // down. visualRect gives the drawn place, even while rows are closing in.
            const QRect card = m_view->rowDelegate()->cardRect(m_view->visualRect(index()));
            m_view->requestMenu(m_row, m_view->viewport()->mapToGlobal(
                                               QPoint(card.left() + 24, card.center().y())));
        }
    }
};

// The list itself: its rows are its children.
using TrashListAccessible = PaintedRowsAccessible<TrashList, TrashRowAccessible>;

QAccessibleInterface *trashListAccessible(const QString &className, QObject *object)
{
    // Qt asks the installed factories by class name. A null answer leaves the object to the
    // others.
    if (className == QLatin1String("TrashList")) {
        if (auto *view = qobject_cast<TrashList *>(object))
            return new TrashListAccessible(view);
    }
    return nullptr;
}

} // namespace

// ----- The list -----

TrashList::TrashList(TrashListModel *model, const Settings &settings, QWidget *parent)
    : QListView(parent)
    , m_model(model)
    , m_delegate(new TrashRowDelegate(this))
    , m_settings(settings)
{
    // A static's initialiser runs once, so the factory is installed a single time however many
    // lists are built.
    static const bool described = [] {
        QAccessible::installFactory(&trashListAccessible);
        return true;
    }();
    Q_UNUSED(described);
    setModel(model);
    setItemDelegate(m_delegate);
    // Every row has the same height: the list measures one, not thousands.
    setUniformItemSizes(true);
    // Rows are not selected; the current index alone says which row the keys act on.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ThinScrollBars::apply(this);
    // Without tracking, moves would arrive only while a button is held, and the hand cursor over
    // the restore button would not show.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    KeyFocus::marksItself(this);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAccessibleName(tr("Note eliminate"));
    // A leaving row's picture belongs to the rows as they were: whatever
    // changes them, or scrolls them, ends its motion.
    for (const auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(model, signal, this, &TrashList::endLeaving);
    connect(model, &QAbstractItemModel::rowsMoved, this, &TrashList::endLeaving);
    connect(model, &QAbstractItemModel::modelReset, this, &TrashList::endLeaving);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TrashList::endLeaving);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TrashList::endLeaving);
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        // rowsAboutToBeRemoved left the first removed row here if the current row was among those
        // going, else -1. Taking the value out makes it serve one removal.
        const int row = std::exchange(m_currentGoing, -1);
        if (row < 0 || m_model->rowCount() == 0)
            return;
        const bool scrolls = hasAutoScroll();
        // Changing the current row would otherwise scroll the list to it.
        setAutoScroll(false);
        // The row that moved up into the gap becomes current, or the last one when the end was
        // removed. With five rows and rows 3 and 4 gone, min(3, 2) picks row 2.
        setCurrentIndex(m_model->index(std::min(row, m_model->rowCount() - 1)));
        setAutoScroll(scrolls);
    });
}

QRect TrashList::restoreButtonRect(int row) const
{
    return m_delegate->restoreButtonRect(visualRect(m_model->index(row)));
}

int TrashList::shiftOf(int row) const
{
    if (!m_leaving)
        return 0;
    // The shift is the distance from a row's final place back to where it stood before the
    // removal, scaled by what is left of the motion (1 at the start, 0 at the end). With below at
    // 70 and left at 0.5, the rows below are drawn 35 pixels under their final place.
    return qRound((row < m_leaving->row ? m_leaving->above : m_leaving->below) * m_leaving->left);
}

// Buttons, cards and menus are placed from this rectangle, so they follow the rows while these
// move.
QRect TrashList::visualRect(const QModelIndex &index) const
{
    QRect rect = QListView::visualRect(index);
    if (m_leaving && index.isValid())
        rect.translate(0, shiftOf(index.row()));
    return rect;
}

QModelIndex TrashList::indexAt(const QPoint &point) const
{
    // Without a motion the rows stand where QListView laid them out. With one, each side's shift
    // is undone in turn, and a hit counts only if the row found belongs to that side. Take rows of
    // 70 with row 2 leaving, above 0 and below shifted by 35: the point at 150 finds row 2 from
    // above and row 1 from below, both are refused, and the gap answers with no row.
    if (!m_leaving)
        return QListView::indexAt(point);
    // The rows above the one leaving and the rows below it are drawn
    // apart, the room between them closing.
    const QModelIndex above = QListView::indexAt(point - QPoint(0, shiftOf(0)));
    if (above.isValid() && above.row() < m_leaving->row)
        return above;
    const QModelIndex below = QListView::indexAt(point - QPoint(0, shiftOf(m_leaving->row)));
    if (below.isValid() && below.row() >= m_leaving->row)
        return below;
    return {};
}

int TrashList::leavingRoom() const
{
    // The answer is 0 when the rows below are shifted upwards or not at all.
    return m_leaving ? std::max(0, shiftOf(m_leaving->row)) : 0;
}

void TrashList::updateGeometries()
{
    QListView::updateGeometries();
    // The last card keeps its margin under it when the list is scrolled
    // to its end.
    if (m_model->rowCount() == 0)
        return;
    // The last row already ends with its spacing, so only the rest of the margin is added. Were
    // the margin 12 and the spacing 5, a content of 700 in a viewport of 400 would scroll to 307
    // instead of 300.
    const int room = TrashRowDelegate::bottomMargin - TrashRowDelegate::spacing;
    const int end = std::max(0, contentsSize().height() + room - viewport()->height());
    if (verticalScrollBar()->maximum() != end)
        verticalScrollBar()->setRange(0, end);
}

void TrashList::removeAnimated(const QUuid &going, const std::function<void()> &remove)
{
    const QUuid id = going; // whatever it refers to may go with the row
    // An earlier motion has to end first: it would shift the rectangle measured below and get into
    // the picture.
    endLeaving();
    // Layout still waiting is done now, so that the rectangles read next are current.
    executeDelayedItemsLayout();
    const std::optional<int> row = m_model->rowOf(id);
    QRect item;
    QRect card;
    QPixmap picture;
    // The picture must be taken before the row goes. If the row is unknown, the list hidden or the
    // card out of sight, it stays null and the removal happens without motion.
    if (row && isVisible()) {
        item = visualRect(m_model->index(*row));
        card = m_delegate->cardRect(item);
        if (card.intersects(viewport()->rect()))
            picture = viewport()->grab(card);
    }
    const int before = verticalScrollBar()->value();
    // The current row that takes the place of the one going stays where it
    // is, and so does the list.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    remove();
    setAutoScroll(scrolls);
    // If the note is still listed, the call did not remove it, and there is nothing to animate.
    if (picture.isNull() || m_model->rowOf(id))
        return;
    // The rows are laid out without the one that left, which settles the scroll bar. Both the
    // removal and a scroll call endLeaving, so m_leaving must not be set before this point.
    executeDelayedItemsLayout();
    // The list may have scrolled back as its end came up.
    const int moved = before - verticalScrollBar()->value();
    Leaving leaving;
    leaving.picture = picture;
    leaving.place = card;
    leaving.row = *row;
    // These shifts put the rows back where they stood. If a row of 70 left and the list scrolled
    // from 100 to 70, moved is 30: the rows above start 30 pixels higher than their new place, and
    // those below 70 - 30 = 40 lower.
    leaving.above = -moved;
    leaving.below = item.height() - moved;
    m_leaving = leaving;
    m_away = new QVariantAnimation(this);
    Animation::apply(*m_away, Animation::plumora(m_settings));
    m_away->setStartValue(1.0);
    m_away->setEndValue(0.0);
    connect(m_away, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (!m_leaving)
            return;
        // An easing curve may overshoot; the clamp keeps the opacity and the shifts within their
        // range.
        m_leaving->left = std::clamp(value.toReal(), 0.0, 1.0);
        viewport()->update();
    });
    connect(m_away, &QAbstractAnimation::finished, this, &TrashList::endLeaving);
    // The animation deletes itself on stopping, so m_away must not be used after that; endLeaving
    // clears it.
    m_away->start(QAbstractAnimation::DeleteWhenStopped);
    viewport()->update();
}

void TrashList::endLeaving()
{
    // The pointer is cleared before the stop, so a nested call finds no animation to stop again.
    // This also runs when the animation finishes by itself, where stopping changes nothing.
    if (QVariantAnimation *away = std::exchange(m_away, nullptr))
        away->stop();
    if (m_leaving) {
        m_leaving.reset();
        viewport()->update();
    }
}

void TrashList::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!m_leaving)
        return;
    // The row that left fades where it stood, over the rows closing in.
    QPainter painter(viewport());
    painter.setOpacity(m_leaving->left);
    // The place is in viewport coordinates from before the removal. It stays right because any
    // scrolling ends the motion.
    painter.drawPixmap(m_leaving->place.topLeft(), m_leaving->picture);
}

// Returns the row whose restore button is under the point, as drawn now, or -1 beside the buttons
// and outside the rows.
int TrashList::buttonAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || !m_delegate->restoreButtonRect(visualRect(index)).contains(point))
        return -1;
    return index.row();
}

void TrashList::requestRestore(int row)
{
    // The id is copied: the note it is read from leaves with its row.
    if (row >= 0 && row < m_model->rowCount()) {
        const QUuid id = m_model->note(row).id;
        Q_EMIT restoreRequested(id);
    }
}

void TrashList::requestMenu(int row, const QPoint &globalPos)
{
    if (row >= 0 && row < m_model->rowCount()) {
        const QUuid id = m_model->note(row).id;
        Q_EMIT menuRequested(id, globalPos);
    }
}

void TrashList::openCurrentMenu()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // Scrolling comes first, since it changes the card's place on screen, from which the menu's
    // position is taken.
    scrollTo(current);
    const QRect card = m_delegate->cardRect(visualRect(current));
    requestMenu(current.row(),
                viewport()->mapToGlobal(QPoint(card.left() + 24, card.center().y())));
}

void TrashList::mousePressEvent(QMouseEvent *event)
{
    // A press only notes the button's row; the restore waits for the release. Another mouse button
    // clears the note.
    m_pressedButton =
            event->button() == Qt::LeftButton ? buttonAt(event->position().toPoint()) : -1;
    QListView::mousePressEvent(event);
}

// Qt sends this event in place of the second press, so without it the second release would find no
// button noted.
void TrashList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A quick second click on a button is a second press of it.
    m_pressedButton =
            event->button() == Qt::LeftButton ? buttonAt(event->position().toPoint()) : -1;
    QListView::mouseDoubleClickEvent(event);
}

void TrashList::mouseMoveEvent(QMouseEvent *event)
{
    if (buttonAt(event->position().toPoint()) >= 0)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
    QListView::mouseMoveEvent(event);
}

void TrashList::mouseReleaseEvent(QMouseEvent *event)
{
    // The note is taken out before anything else runs, so one press restores at most once.
    // Pressing on row 3 and letting go on row 4, or off the button, does nothing.
    const int pressed = std::exchange(m_pressedButton, -1);
    QListView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && pressed >= 0
        && buttonAt(event->position().toPoint()) == pressed)
        requestRestore(pressed);
}

void TrashList::leaveEvent(QEvent *event)
{
    viewport()->unsetCursor();
    QListView::leaveEvent(event);
}

void TrashList::keyPressEvent(QKeyEvent *event)
{
    // Enter on the keypad carries the keypad flag, which must not count as a held modifier.
    // Shift+Return, by contrast, goes on to QListView.
    const Qt::KeyboardModifiers held =
            event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const QModelIndex current = currentIndex();
    const int key = event->key();
    if (held == Qt::NoModifier && current.isValid()
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        // The row's "Ripristina", pressed once however long the key is held.
        if (!event->isAutoRepeat())
            requestRestore(current.row());
        // Repeats are accepted as well, so a held key does not reach QListView's own handling.
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void TrashList::contextMenuEvent(QContextMenuEvent *event)
{
    // The event is accepted even where no menu opens, so it does not go on to the parent widget.
    event->accept();
    // A menu asked for by key belongs to the current row, wherever the pointer is.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        openCurrentMenu();
        return;
    }
    const QModelIndex index = indexAt(event->pos());
    // The side margins and the strip under a card are part of the row, but a click there opens
    // nothing.
    if (index.isValid() && m_delegate->cardRect(visualRect(index)).contains(event->pos()))
        requestMenu(index.row(), event->globalPos());
}

void TrashList::focusInEvent(QFocusEvent *event)
{
    // The keys start on the first row in sight.
    if (!currentIndex().isValid() && m_model->rowCount() > 0) {
        // The point lies just inside the cards' left edge and one pixel below the viewport's top,
        // so a row partly scrolled out counts as the first.
        QModelIndex first = indexAt(QPoint(TrashRowDelegate::sideMargin + 1, 1));
        // No row may be found there, for instance in the gap of a closing motion; the keys then
        // start on row 0.
        if (!first.isValid())
            first = m_model->index(0);
        const bool scrolls = hasAutoScroll();
        // Taking the focus must not move the list by itself, as with a click on a row half in
        // sight. It scrolls further down only when the keyboard ring is shown.
        setAutoScroll(false);
        setCurrentIndex(first);
        setAutoScroll(scrolls);
    }
    QListView::focusInEvent(event);
    if (KeyFocus::shows(this) && currentIndex().isValid())
        scrollTo(currentIndex());
}

void TrashList::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    // The current row is painted again without its focus ring.
    viewport()->update();
}

void TrashList::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // The keys stay where they were, on the row that comes up.
    const int current = currentIndex().row();
    // Noted while the current index still names the old row; the rowsRemoved handler uses it once
    // the rows are gone. The first removed row is kept because the next surviving row moves up to
    // that number. Without a current row, current is -1, which lies before any start.
    m_currentGoing = current >= start && current <= end ? start : -1;
    QListView::rowsAboutToBeRemoved(parent, start, end);
}
