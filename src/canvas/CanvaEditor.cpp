/*
 * Turns pointer, wheel, pinch and key events into calls on a CanvaSession and paints what that
 * session holds. The session is the shared state: its changed signal brings the panels, the text
 * field and the picture up to date, and textEditingChanged creates or drops the text field.
 * Painting goes from the board to the overlay to the panels' shadows, and the panels are child
 * widgets above them. A press begins with dragChanged and finishes with dragEnded; while the
 * session reports an interaction, the style panel keeps its place. Hiding the editor closes the
 * session, and so does destroying it.
 */
#include "canvas/CanvaEditor.h"

#include "appearance/AccessibleRoles.h"
#include "appearance/KeyFocus.h"
#include "appearance/Theme.h"
#include "canvas/CanvaBottomBar.h"
#include "canvas/CanvaLibrary.h"
#include "canvas/CanvaOverlay.h"
#include "canvas/CanvaReveal.h"
#include "canvas/CanvaSession.h"
#include "canvas/CanvaStylePanel.h"
#include "canvas/CanvaTextInput.h"
#include "canvas/CanvaToolBar.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

using namespace CanvaTargets;

namespace {

bool shiftOf(const QInputEvent *event)
{
    return event->modifiers().testFlag(Qt::ShiftModifier);
}

} // namespace

CanvaEditor::CanvaEditor(CanvaLibrary &library, const QUuid &docID, QWidget *parent)
    : CanvaEditor(library, docID, Clock::system(), parent)
{ }

CanvaEditor::CanvaEditor(CanvaLibrary &library, const QUuid &docID, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_library(&library)
    , m_session(new CanvaSession(library, docID, clock, this))
{
    // This promises Qt that paintEvent fills the whole widget, so nothing is erased beforehand; a
    // paint path that left gaps would show old pixels there.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("CanvaEditor"));
    setFocusPolicy(Qt::StrongFocus);
    // The drawing is the page: it shows its selection, not a ring round it.
    KeyFocus::marksItself(this);
    // Readers hear of the board as the drawing's canvas, named after it.
    AccessibleRoles::set(this, QAccessible::Canvas);
    // Moves then arrive only while a button is held, which is all mouseMoveEvent needs.
    setMouseTracking(false);
    if (const CanvaDoc *doc = library.doc(docID))
        setAccessibleName(doc->title);
    m_toolBar = new CanvaToolBar(*m_session, this);
    m_stylePanel = new CanvaStylePanel(*m_session, this);
    m_stylePanel->hide();
    m_styleReveal = new CanvaReveal(*m_stylePanel);
    m_bottomBar = new CanvaBottomBar(*m_session, this);
    connect(m_session, &CanvaSession::changed, this, [this] {
        setAccessibleName(m_session->doc().title);
        placeTextInput();
        refreshPanels();
        update();
        // After the press's own frame, which the low priority keeps first.
        const bool pressed = m_session->interaction().has_value();
        // m_pressed holds the state of the previous change, so the event is posted once, when an
        // interaction begins, and not again at each step of the drag.
        if (pressed && !m_pressed)
            QCoreApplication::postEvent(this, new QEvent(setApartEvent()), Qt::LowEventPriority);
        m_pressed = pressed;
    });
    connect(m_session, &CanvaSession::textEditingChanged, this, &CanvaEditor::syncTextInput);
    // The panels are part of the board: a click in them, or a control of
    // theirs taking the keyboard, leaves the keys with the board, so Escape
    // or a tool letter pressed next still reach it. The keys themselves
    // (Tab, F6) may take the focus to the panels' controls.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Focus is null when the application loses it, and there is nothing to take back then, nor
        // when it went to the board itself or outside it.
        if (!now || now == this || !isAncestorOf(now) || KeyFocus::visible())
            return;
        // The text field is a child of the board too, but has to keep the keyboard while text is
        // typed.
        if (m_textInput && (now == m_textInput || m_textInput->isAncestorOf(now)))
            return;
        setFocus(Qt::OtherFocusReason);
    });
    // The drawing may already be there before the editor first shows, so
    // tests and panes can edit it at once.
    m_loadTried = m_session->load();
    refreshPanels();
}

// The session and the text field are children, deleted by the base class only after this body, so
// both can still be used here.
CanvaEditor::~CanvaEditor()
{
    // Neither the input nor the session answers the last commit below.
    if (m_textInput)
        m_textInput->disconnect(this);
    m_session->disconnect(this);
    m_session->close();
}

QUuid CanvaEditor::docID() const
{
    return m_session->docID();
}

bool CanvaEditor::isDarkSheet() const
{
    // The drawing is handed the theme's darkness to decide its own, so the answer can change with
    // either; both the session's changes and changeEvent therefore refresh the panels.
    return m_session->doc().isDark(PaletteEnvironment::of(this).isDark);
}

void CanvaEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The constructor has tried once already. A load that returned false is tried again at each
    // show until one returns true.
    if (!m_loadTried)
        m_loadTried = m_session->load();
    setFocus(Qt::OtherFocusReason);
}

void CanvaEditor::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The destructor closes the session as well, so close() has to bear a second call.
    m_session->close();
}

void CanvaEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBoard(painter);
    if (!m_session->isLoaded()) {
        // Nothing here is edited or written: say so instead of pretending.
        painter.setPen(PaletteEnvironment::of(this).secondary);
        painter.drawText(rect(), Qt::AlignCenter, tr("Questo disegno non è nella libreria."));
        return;
    }
    CanvaOverlay::paint(painter, *m_session, rect());
    // The panels' shadows; the panels paint themselves above.
    const qreal ratio = painter.device()->devicePixelRatio();
    for (CanvaPanel *panel : panels()) {
        if (panel->isHidden())
            continue;
        // A child widget cannot paint outside its own rectangle, so the board draws the shadow
        // around each panel, at the panel's opacity. prepare() comes before both are read.
        panel->prepare();
        painter.setOpacity(panel->opacity());
        painter.drawImage(QPointF(panel->pos()) + CanvaLook::shadowOrigin(), panel->shadow(ratio));
    }
    painter.setOpacity(1);
}

void CanvaEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_session->setViewSize(size());
    placePanels();
}

void CanvaEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The theme decides the darkness of a sheet that follows it.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        refreshPanels();
        update();
    }
}

// ----- Panels -----

QList<CanvaPanel *> CanvaEditor::panels() const
{
    // Hidden panels are in the list too, so code that draws must check for them. syncTextInput
    // raises the panels in this order, which leaves a later one above an earlier one.
    return QList<CanvaPanel *>{m_toolBar, m_stylePanel} + m_bottomBar->panels();
}

void CanvaEditor::refreshPanels()
{
    const bool dark = isDarkSheet();
    m_toolBar->setDark(dark);
    m_toolBar->refresh();
    m_stylePanel->setDark(dark);
    const bool styleShown = m_session->isLoaded() && m_session->showsStylePanel();
    if (styleShown) {
        m_stylePanel->refresh();
        // The limit is the board's height less 150, but at least 200: a board 700 high gives 550,
        // one 300 high gives 200 instead of 150.
        m_stylePanel->fitHeight(std::max(height() - 150, 200));
    }
    // On its way out the panel keeps its last look.
    placeStylePanel();
    // The panel is placed after fitHeight, since the placing tests its size against the selection,
    // and before it is revealed, so it appears at its resting place.
    m_styleReveal->setShown(styleShown);
    m_bottomBar->refresh(dark, PaletteEnvironment::of(this).isDark);
    for (CanvaPanel *panel : panels())
        panel->setEnabled(m_session->isLoaded());
    // A tool chosen by key must change the cursor under a pointer that stands still. With the
    // pointer elsewhere, enterEvent sees to it later.
    if (m_session->tool() != m_cursorTool && underMouse())
        updateCursor();
}

void CanvaEditor::placePanels()
{
    constexpr int margin = 12;
    const QRect area = rect().adjusted(margin, margin, -margin, -margin);
    // The tool bar moves first, because placeStylePanel takes its top from the bar's lower edge.
    m_toolBar->move(area.center().x() - m_toolBar->width() / 2, area.top());
    m_stylePanel->fitHeight(std::max(height() - 150, 200));
    placeStylePanel();
    m_bottomBar->place(area);
}

// The style panel rests at the leading edge, or at the trailing one while
// the selection lies under it there; it stays put while the pointer is
// still pressed, so it never jumps under a drag.
void CanvaEditor::placeStylePanel()
{
    constexpr int margin = 12;
    constexpr int spacing = 10;
    const QRect area = rect().adjusted(margin, margin, -margin, -margin);
    // QRect::bottom() is the last row inside the rectangle, hence the 1. A bar at 12 with a height
    // of 40 has its bottom at 51, so the panel starts at 62. The trailing place adds 1 to right()
    // for the same reason.
    const int top = m_toolBar->geometry().bottom() + 1 + spacing;
    const QPoint leading(area.left(), top);
    const QPoint trailing(area.right() + 1 - m_stylePanel->width(), top);
    QPoint place = m_styleReveal->restingPlace();
    // After a resize the old place may match neither edge. The leading one is then taken even
    // during a press, when the choice below is skipped.
    if (place != leading && place != trailing)
        place = leading;
    if (!m_session->interaction()) {
        QRectF selected;
        const CanvaViewport view = m_session->viewport();
        for (const QUuid &id : m_session->selection()) {
            if (const CanvaElement *element = CanvaTargets::find(m_session->elements(), id))
                selected = selected.united(view.screenRect(element->bounds()));
        }
        const auto covers = [&](QPoint at) {
            return !selected.isEmpty()
                   && QRectF(QRect(at, m_stylePanel->size())).intersects(selected);
        };
        // The panel changes sides only when that uncovers the selection. If the selection lies
        // under both places, or nothing is selected, it goes to the leading edge.
        place = covers(leading) && !covers(trailing) ? trailing : leading;
    }
    if (place != m_styleReveal->restingPlace())
        m_styleReveal->setRestingPlace(place);
}

QEvent::Type CanvaEditor::setApartEvent()
{
    // The type is registered on the first call and kept, so the posted event and the test in
    // event() use the same number.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool CanvaEditor::event(QEvent *event)
{
    if (event->type() == setApartEvent()) {
        setApartAhead();
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Qt deliver the key as an ordinary press instead of
        // triggering a shortcut of the window, so it reaches keyPressEvent.
        if (isCommandKey(key)) {
            key->accept();
            return true;
        }
    } else if (event->type() == QEvent::NativeGesture) {
        // A pinch zooms around where the fingers came down, from the zoom
        // it started at, so no rounding piles up.
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            m_pinchScale = 1;
            m_pinchAt = gesture->position();
            return true;
        case Qt::ZoomNativeGesture:
            // Each event brings only the change since the last one, so the factors multiply: two
            // steps of 0.1 give 1.1 × 1.1 = 1.21. The session gets this total, not the single
            // step.
            m_pinchScale *= 1 + gesture->value();
            m_session->pinchChanged(m_pinchScale, m_pinchAt);
            return true;
        case Qt::EndNativeGesture:
            m_pinchScale = 1;
            m_session->pinchEnded();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

CanvaLayers::View CanvaEditor::boardView(qreal devicePixelRatio) const
{
    // Painting and setApartAhead both describe the board through this method, so their views
    // agree. The values follow the field order of CanvaLayers::View, and the pixel ratio comes
    // from the caller because a painter's device may have its own.
    const Palette palette = PaletteEnvironment::of(this);
    const CanvaDoc &doc = m_session->doc();
    return {size(),
            devicePixelRatio,
            QPointF(doc.offsetX, doc.offsetY),
            doc.zoom,
            doc.boardColor(palette.isDark),
            doc.shownPattern(),
            doc.isDark(palette.isDark),
            m_session->editingText()};
}

void CanvaEditor::paintBoard(QPainter &painter)
{
    // The last argument tells the layers whether the board is at rest, that is, without an
    // interaction.
    m_layers.paint(painter, boardView(painter.device()->devicePixelRatio()), m_session->elements(),
                   m_cache, !m_session->interaction());
}

void CanvaEditor::setApartAhead()
{
    using namespace CanvaGesture;
    // This runs from a posted event, so the press may be over by now. Only a move that has not
    // moved anything yet, a resize, a bend or a dragged endpoint goes on to have the layers
    // prepared for the span of the selected elements.
    const std::optional<CanvaInteraction> &interaction = m_session->interaction();
    if (!interaction)
        return;
    if (const auto *moving = std::get_if<Moving>(&*interaction); moving && moving->moved)
        return;
    if (!std::holds_alternative<Moving>(*interaction)
        && !std::holds_alternative<Resizing>(*interaction)
        && !std::holds_alternative<Bending>(*interaction)
        && !std::holds_alternative<Endpoint>(*interaction))
        return;
    if (const auto span = CanvaLayers::spanOf(m_session->elements(), m_session->selection()))
        m_layers.setApart(boardView(devicePixelRatioF()), m_session->elements(), m_cache, *span);
}

// ----- Pointer -----

void CanvaEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_session->isLoaded()) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // The point where the button went down stays the start of the whole drag, and an empty m_press
    // means that no drag is on. The press itself is reported as a drag of no length, so the
    // session hears of it before the pointer moves.
    m_press = event->position();
    m_session->dragChanged(*m_press, *m_press, shiftOf(event));
}

void CanvaEditor::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_press)
        return;
    m_session->dragChanged(*m_press, event->position(), shiftOf(event));
}

void CanvaEditor::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go of another button does not end a drag of the left one.
    if (!m_press || event->button() != Qt::LeftButton)
        return;
    m_press.reset();
    m_session->dragEnded(event->position(), shiftOf(event));
    updateCursor();
}

void CanvaEditor::wheelEvent(QWheelEvent *event)
{
    // The wheel over the board and over its panels, which leave it here.
    // A touchpad reports view points, a wheel notches of 120.
    const bool precise = !event->pixelDelta().isNull();
    // Wheel angles become notches here, so -240 counts as -2, while touchpad points stay as they
    // are. The rates below differ for that reason.
    QPointF delta = precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Shift turns a wheel that only goes up and down sideways.
    if ((modifiers & Qt::ShiftModifier) && delta.x() == 0)
        delta = QPointF(delta.y(), 0);
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        const double rate = precise ? preciseZoomRate : lineZoomRate;
        // The exponential makes each equal step scale by the same factor, whatever the zoom, and a
        // step back undoes a step forward: exp(x) × exp(-x) = 1, short of any limit the session
        // sets.
        m_session->zoomTo(m_session->doc().zoom * std::exp(delta.y() * rate), event->position());
    } else {
        // A notch of the wheel is one line of linePan points.
        const double k = precise ? 1 : linePan;
        const CanvaDoc &doc = m_session->doc();
        m_session->setOffset(QPointF(doc.offsetX + delta.x() * k, doc.offsetY + delta.y() * k));
    }
    // A wheel has no phases: each notch is written back like the end of a
    // touchpad scroll, so the view is never lost.
    const Qt::ScrollPhase phase = event->phase();
    if (phase == Qt::NoScrollPhase || phase == Qt::ScrollEnd)
        m_session->save(false);
    event->accept();
}

void CanvaEditor::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    updateCursor();
}

void CanvaEditor::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    unsetCursor();
}

void CanvaEditor::updateCursor()
{
    // The tool is remembered so that refreshPanels sets the cursor again only after the tool has
    // changed.
    m_cursorTool = m_session->tool();
    switch (m_cursorTool) {
    case CanvaTool::Hand:
        setCursor(Qt::OpenHandCursor);
        break;
    case CanvaTool::Select:
        setCursor(Qt::ArrowCursor);
        break;
    case CanvaTool::Text:
        setCursor(Qt::IBeamCursor);
        break;
    default:
        setCursor(Qt::CrossCursor);
        break;
    }
}

// ----- Keyboard -----

bool CanvaEditor::isCommandKey(const QKeyEvent *event) const
{
    // While text is edited the board claims no keys, so they stay with the text field.
    if (m_session->editingText())
        return false;
    return CanvaTextInput::isEditorCommand(event) || isSpace(event);
}

bool CanvaEditor::isSpace(const QKeyEvent *event)
{
    // Space with Shift still counts as Space; with Ctrl, Alt or Meta it does not.
    return event->key() == Qt::Key_Space
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

void CanvaEditor::keyPressEvent(QKeyEvent *event)
{
    // Repeats of a held key run no command: holding Ctrl+Z undoes once and holding an arrow nudges
    // once. A repeated Space is still swallowed, and other repeats go to the base class.
    const bool handled = event->isAutoRepeat() ? isSpace(event) : keyPress(event);
    if (!handled)
        QWidget::keyPressEvent(event);
}

bool CanvaEditor::keyPress(QKeyEvent *event)
{
    CanvaSession &session = *m_session;
    if (session.editingText())
        return false;
    // Space stays with the page: it never presses a button of the window.
    if (isSpace(event))
        return true;
    // Lower case lets a tool's letter match with Shift or Caps Lock on.
    const QString c = event->text().toLower();
    const bool shift = shiftOf(event);
    // Ctrl combinations are settled in this block. An unknown one returns false and goes to the
    // base class, without reaching the tool letters below.
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        const int key = event->key();
        if (key == Qt::Key_Z)
            shift ? session.redo() : session.undo();
        else if (key == Qt::Key_Y)
            session.redo();
        else if (key == Qt::Key_D)
            session.duplicateSelection();
        else if (key == Qt::Key_A) {
            session.setTool(CanvaTool::Select);
            QSet<QUuid> all;
            for (const CanvaElement &element : session.elements())
                all.insert(element.id);
            session.setSelection(all);
        } else if (key == Qt::Key_0)
            session.zoomReset();
        else if (key == Qt::Key_Equal || key == Qt::Key_Plus)
            session.zoomIn();
        else if (key == Qt::Key_Minus)
            session.zoomOut();
        else
            return false;
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        session.deleteSelection();
        return true;
    case Qt::Key_Escape:
        session.setSelection({});
        session.setTool(CanvaTool::Select);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens the text of a single selected text element. In other cases it is left
        // unhandled.
        if (session.selection().size() == 1) {
            const CanvaElement *element =
                    CanvaTargets::find(session.elements(), *session.selection().constBegin());
            if (element && element->kind == CanvaElement::Kind::Text) {
                session.beginText(element->id);
                return true;
            }
        }
        return false;
    default:
        break;
    }
    // Some keys, the arrows among them, carry no text, and front() needs at least one character.
    if (!c.isEmpty()) {
        for (const CanvaTool tool : CanvaCases::tools) {
            const CanvaToolInfo info = CanvaToolInfo::of(tool);
            if (info.key == c.front() || info.number == c.front()) {
                session.setTool(tool);
                // Choosing another tool by key drops the selection, while choosing Select keeps
                // it.
                if (tool != CanvaTool::Select)
                    session.setSelection({});
                updateCursor();
                return true;
            }
        }
    }
    // Arrows nudge by 1, or by 10 with Shift. Without a selection they return false, so the key
    // passes on.
    const double step = shift ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        return session.selection().isEmpty() ? false : (session.nudge(-step, 0), true);
    case Qt::Key_Right:
        return session.selection().isEmpty() ? false : (session.nudge(step, 0), true);
    case Qt::Key_Up:
        return session.selection().isEmpty() ? false : (session.nudge(0, -step), true);
    case Qt::Key_Down:
        return session.selection().isEmpty() ? false : (session.nudge(0, step), true);
    default:
        return false;
    }
}

// ----- Text input -----

void CanvaEditor::syncTextInput()
{
    if (!m_session->editingText()) {
        if (m_textInput) {
            CanvaTextInput *input = m_textInput;
            // The member is emptied before the field hides, because hiding can move the focus and
            // the handlers that test m_textInput must find none. The field is deleted later, since
            // this may run inside its own signal: done leads to commitText.
            m_textInput = nullptr;
            input->disconnect(this);
            input->hide();
            input->deleteLater();
            setFocus(Qt::OtherFocusReason);
        }
        update();
        return;
    }
    if (!m_textInput) {
        m_textInput = new CanvaTextInput(this);
        connect(m_textInput, &CanvaTextInput::done, m_session, &CanvaSession::commitText);
        connect(m_textInput, &QTextEdit::textChanged, this, [this] {
            if (!m_textInput)
                return;
            // The draft reaches the session before the caret is followed, because placeTextInput
            // sizes the field from that draft.
            m_session->setTextDraft(m_textInput->toPlainText());
            followCaret();
        });
    }
    {
        // Blocked signals keep the session's own draft from coming back as if it had been typed.
        // The block ends with these braces.
        const QSignalBlocker quiet(m_textInput);
        m_textInput->setTextIfChanged(m_session->textDraft());
    }
    placeTextInput();
    m_textInput->show();
    // The panels float above the text being typed.
    for (CanvaPanel *panel : panels())
        panel->raise();
    m_textInput->setFocus(Qt::OtherFocusReason);
    m_textInput->moveCursor(QTextCursor::End);
    update();
}

// The drawing moves under the text being typed so that its caret stays in
// view, a margin inside the board's edges, as a page scrolls with its caret.
void CanvaEditor::followCaret()
{
    if (!m_textInput || !m_textInput->isVisible())
        return;
    const QRect caret(m_textInput->mapTo(this, m_textInput->cursorRect().topLeft()),
                      m_textInput->cursorRect().size());
    const int margin = 24;
    const QRect room = rect().adjusted(margin, margin, -margin, -margin);
    const auto shift = [](int low, int high, int roomLow, int roomHigh) {
        // With a board 800 wide the room runs from 24 to 775: a caret ending at 790 gives -15 and
        // one starting at 10 gives 14. The far edge is tested first, so it wins when the caret is
        // larger than the room.
        if (high > roomHigh)
            return roomHigh - high;
        if (low < roomLow)
            return roomLow - low;
        return 0;
    };
    const QPoint by(shift(caret.left(), caret.right(), room.left(), room.right()),
                    shift(caret.top(), caret.bottom(), room.top(), room.bottom()));
    // A board smaller than its two margins leaves no room to aim for, so the drawing stays where
    // it is.
    if (by.isNull() || room.isEmpty())
        return;
    const CanvaViewport view = m_session->viewport();
    m_session->setOffset(QPointF(view.offsetX, view.offsetY) + by);
}

void CanvaEditor::placeTextInput()
{
    if (!m_textInput)
        return;
    const std::optional<QUuid> id = m_session->editingText();
    const CanvaElement *element = id ? CanvaTargets::find(m_session->elements(), *id) : nullptr;
    // The element can be missing while the field still exists. The field is only hidden here;
    // syncTextInput is what drops it.
    if (!element) {
        m_textInput->hide();
        return;
    }
    const CanvaViewport view = m_session->viewport();
    const double z = view.zoom;
    const QPointF origin = view.screen(QPointF(element->x, element->y));
    // The draft is measured, not the element's stored text, so the field grows with the typing.
    const QSizeF size = CanvaText::size(m_session->textDraft(), element->fontSize);
    const double lineHeight = CanvaText::lineHeight(element->fontSize);
    const CanvaAlign align = element->align.value_or(CanvaAlign::Left);
    const bool dark = isDarkSheet();
    m_textInput->setLook(element->fontSize * z, lineHeight * z,
                         CanvaPalette::shown(element->stroke, dark), align);
    // The input's lines meet the drawn ones: its first baseline on theirs.
    const double shift =
            CanvaText::firstBaseline(element->fontSize) * z - m_textInput->firstBaseline();
    // The field is 40 wider than the text, and factor(align) is the share of that slack to the
    // left: 0 puts it all on the right, 1 all on the left. An empty draft still gets the height of
    // one line. A negative shift lifts the top and adds the same amount to the height, so with -3
    // the field starts 3 higher and its bottom stays put.
    const QRectF frame(origin.x() + 2 * z - 40 * factor(align), origin.y() + shift,
                       size.width() * z + 40,
                       std::max(size.height(), lineHeight) * z + 4 + std::max(-shift, 0.0));
    m_textInput->setGeometry(frame.toRect());
}
