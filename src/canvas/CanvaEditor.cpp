#include "canvas/CanvaEditor.h"

#include "appearance/Theme.h"
#include "canvas/CanvaLibrary.h"
#include "canvas/CanvaOverlay.h"
#include "canvas/CanvaSession.h"
#include "canvas/CanvaTextInput.h"
#include "platform/Clock.h"

#include <QKeyEvent>
#include <QMouseEvent>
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
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("CanvaEditor"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    if (const CanvaDoc *doc = library.doc(docID))
        setAccessibleName(doc->title);
    connect(m_session, &CanvaSession::changed, this, [this] {
        setAccessibleName(m_session->doc().title);
        placeTextInput();
        update();
    });
    connect(m_session, &CanvaSession::textEditingChanged, this, &CanvaEditor::syncTextInput);
    // The drawing may already be there before the editor first shows, so
    // tests and panes can edit it at once.
    m_loadTried = m_session->load();
}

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
    return m_session->doc().isDark(PaletteEnvironment::of(this).isDark);
}

void CanvaEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_loadTried)
        m_loadTried = m_session->load();
    setFocus(Qt::OtherFocusReason);
}

void CanvaEditor::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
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
}

void CanvaEditor::paintBoard(QPainter &painter)
{
    const Palette palette = PaletteEnvironment::of(this);
    const CanvaDoc &doc = m_session->doc();
    const CanvaLayers::View view{size(),
                                 painter.device()->devicePixelRatio(),
                                 QPointF(doc.offsetX, doc.offsetY),
                                 doc.zoom,
                                 doc.boardColor(palette.isDark),
                                 doc.shownPattern(),
                                 doc.isDark(palette.isDark),
                                 m_session->editingText()};
    m_layers.paint(painter, view, doc.elements, m_cache, !m_session->interaction());
}

// ----- Pointer -----

void CanvaEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_session->isLoaded()) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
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
    if (!m_press || event->button() != Qt::LeftButton)
        return;
    m_press.reset();
    m_session->dragEnded(event->position(), shiftOf(event));
    updateCursor();
}

void CanvaEditor::wheelEvent(QWheelEvent *event)
{
    // Only the wheel over this board reaches here; other windows keep theirs.
    const QPointF pixels = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                         : QPointF(event->angleDelta()) / 2.0;
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        const double steps = event->angleDelta().y() / 120.0;
        if (steps != 0)
            m_session->zoomTo(m_session->doc().zoom * std::pow(1.1, steps), event->position());
    } else {
        const CanvaDoc &doc = m_session->doc();
        m_session->setOffset(QPointF(doc.offsetX, doc.offsetY) + pixels);
    }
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
    switch (m_session->tool()) {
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

void CanvaEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat() || !keyPress(event))
        QWidget::keyPressEvent(event);
}

bool CanvaEditor::keyPress(QKeyEvent *event)
{
    CanvaSession &session = *m_session;
    if (session.editingText())
        return false;
    const QString c = event->text().toLower();
    const bool shift = shiftOf(event);
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        const int key = event->key();
        const QPointF centre(width() * 0.5, height() * 0.5);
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
            session.zoomTo(1, centre);
        else if (key == Qt::Key_Equal || key == Qt::Key_Plus)
            session.zoomTo(session.doc().zoom * 1.2, centre);
        else if (key == Qt::Key_Minus)
            session.zoomTo(session.doc().zoom / 1.2, centre);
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
    if (!c.isEmpty()) {
        for (const CanvaTool tool : CanvaCases::tools) {
            const CanvaToolInfo info = CanvaToolInfo::of(tool);
            if (info.key == c.front() || info.number == c.front()) {
                session.setTool(tool);
                if (tool != CanvaTool::Select)
                    session.setSelection({});
                updateCursor();
                return true;
            }
        }
    }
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
        connect(m_textInput, &QPlainTextEdit::textChanged, this, [this] {
            if (m_textInput)
                m_session->setTextDraft(m_textInput->toPlainText());
        });
    }
    {
        const QSignalBlocker quiet(m_textInput);
        m_textInput->setTextIfChanged(m_session->textDraft());
    }
    placeTextInput();
    m_textInput->show();
    m_textInput->setFocus(Qt::OtherFocusReason);
    m_textInput->moveCursor(QTextCursor::End);
    update();
}

void CanvaEditor::placeTextInput()
{
    if (!m_textInput)
        return;
    const std::optional<QUuid> id = m_session->editingText();
    const CanvaElement *element = id ? CanvaTargets::find(m_session->elements(), *id) : nullptr;
    if (!element) {
        m_textInput->hide();
        return;
    }
    const CanvaViewport view = m_session->viewport();
    const double z = view.zoom;
    const QPointF origin = view.screen(QPointF(element->x, element->y));
    const QSizeF size = CanvaText::size(m_session->textDraft(), element->fontSize);
    const double lineHeight = CanvaText::lineHeight(element->fontSize);
    const CanvaAlign align = element->align.value_or(CanvaAlign::Left);
    const bool dark = isDarkSheet();
    m_textInput->setLook(element->fontSize * z, lineHeight * z,
                         CanvaPalette::shown(element->stroke, dark), align);
    const QRectF frame(origin.x() + 2 * z - 40 * factor(align), origin.y(), size.width() * z + 40,
                       std::max(size.height(), lineHeight) * z + 4);
    m_textInput->setGeometry(frame.toRect());
}
