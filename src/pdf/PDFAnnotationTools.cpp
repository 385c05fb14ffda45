#include "pdf/PDFAnnotationTools.h"

#include "appearance/Theme.h"
#include "pdf/PDFPageView.h"
#include "pdf/PDFReaderDocument.h"
#include "pdf/PDFTextBoxes.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

PDFAnnotationTools::PDFAnnotationTools(PDFPageView &view, PDFReaderController &controller,
                                       Settings &settings, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_controller(controller)
    , m_textBoxes(new PDFTextBoxes(view, controller, settings, this))
    , m_highlightTimer(new QTimer(this))
{
    m_highlightTimer->setSingleShot(true);
    connect(m_highlightTimer, &QTimer::timeout, this, &PDFAnnotationTools::highlightWhenReleased);
    view.viewport()->installEventFilter(this);
    view.setOverlay([this](QPainter &painter) { paint(painter); });
    connect(&view, &PDFPageView::selectionChanged, this, &PDFAnnotationTools::selectionChanged);
    // A write takes the text being typed into a box along.
    connect(&view.document(), &PDFReaderDocument::aboutToWrite, m_textBoxes,
            &PDFTextBoxes::storeEditedText);
}

PDFAnnotationTools::~PDFAnnotationTools()
{
    m_view.setOverlay({});
    m_view.viewport()->removeEventFilter(this);
}

void PDFAnnotationTools::setTool(PDFTool tool)
{
    if (tool != PDFTool::Text)
        m_textBoxes->commit();
    m_tool = tool;
    m_textBoxes->setTool(tool);
    m_view.setSelecting(tool == PDFTool::Select || tool == PDFTool::Highlight);
    if (tool != PDFTool::Select && tool != PDFTool::Highlight)
        m_view.clearSelection();
    m_points.clear();
    updateCursor(m_view.viewport()->mapFromGlobal(QCursor::pos()));
    m_view.viewport()->update();
}

void PDFAnnotationTools::setColors(quint32 highlight, quint32 ink, quint32 text)
{
    m_highlight = highlight & 0xFFFFFFu;
    m_ink = ink & 0xFFFFFFu;
    m_textBoxes->setTextColor(text & 0xFFFFFFu);
}

// ----- Who takes the mouse -----

bool PDFAnnotationTools::takesMouse(const QPointF &point) const
{
    switch (m_tool) {
    case PDFTool::Select:
        return m_textBoxes->hits(point);
    case PDFTool::Highlight:
        return false;
    default:
        return true;
    }
}

bool PDFAnnotationTools::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view.viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return mouse(event);
    case QEvent::Leave:
        return false;
    default:
        return false;
    }
}

bool PDFAnnotationTools::mouse(QEvent *event)
{
    auto *mouseEvent = static_cast<QMouseEvent *>(event);
    const QPointF point = mouseEvent->position();
    if (event->type() == QEvent::MouseMove && !m_pressed) {
        updateCursor(point);
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        if (mouseEvent->button() != Qt::LeftButton || !takesMouse(point))
            return false;
        m_pressed = true;
        m_view.setFocus(Qt::MouseFocusReason);
        switch (m_tool) {
        case PDFTool::Ink:
            m_points = {point};
            break;
        case PDFTool::Erase:
            tapped(point);
            break;
        default:
            m_textBoxes->press(point);
            break;
        }
        m_view.viewport()->update();
        return true;
    }
    if (!m_pressed)
        return false;
    if (event->type() == QEvent::MouseMove) {
        if (m_tool == PDFTool::Ink) {
            m_points.append(point);
            m_view.viewport()->update();
        } else if (m_tool == PDFTool::Select || m_tool == PDFTool::Text) {
            m_textBoxes->drag(point);
        }
        return true;
    }
    // Release.
    m_pressed = false;
    if (m_tool == PDFTool::Ink) {
        if (!m_points.isEmpty()) {
            m_points.append(point);
            const QList<QPointF> points = std::exchange(m_points, {});
            stroke(points);
        }
    } else if (m_tool == PDFTool::Select || m_tool == PDFTool::Text) {
        m_textBoxes->release();
    }
    updateCursor(point);
    m_view.viewport()->update();
    return true;
}

// ----- Ink and eraser -----

void PDFAnnotationTools::stroke(const QList<QPointF> &points)
{
    if (points.isEmpty())
        return;
    const std::optional<int> page = m_view.pageAt(points.first(), true);
    if (!page)
        return;
    QPolygonF path;
    for (const QPointF &point : points)
        path.append(m_view.toPage(*page, point));
    QRectF bounds = path.boundingRect();
    if (bounds.width() <= 1)
        bounds.setWidth(1);
    if (bounds.height() <= 1)
        bounds.setHeight(1);
    PDFAnnotation ink;
    ink.kind = PDFAnnotationKind::Ink;
    ink.rect = bounds.adjusted(-5, -5, 5, 5);
    ink.color = m_ink;
    ink.hasColor = true;
    ink.width = PDFAnnotation::inkWidth;
    ink.inkPaths.append(path);
    m_view.document().add(*page, ink);
}

void PDFAnnotationTools::tapped(const QPointF &point)
{
    if (m_tool != PDFTool::Erase)
        return;
    const std::optional<int> page = m_view.pageAt(point, true);
    PDFReaderDocument &document = m_view.document();
    if (!page || !document.canAnnotate())
        return;
    const QPointF at = m_view.toPage(*page, point);
    const QList<PDFAnnotation> &list = document.annotations().annotations(*page);
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const PDFAnnotation &annotation = list[i];
        if (annotation.isErasable() && annotation.isShown()
            && annotation.rect.normalized().adjusted(-4, -4, 4, 4).contains(at)) {
            document.remove(*page, annotation.uid);
            m_view.viewport()->update();
            return;
        }
    }
}

// ----- Highlighter -----

void PDFAnnotationTools::selectionChanged()
{
    const bool has = !m_view.selectedText().trimmed().isEmpty();
    m_controller.setHasSelection(has);
    if (!has || m_tool != PDFTool::Highlight)
        return;
    m_highlightTimer->start(highlightDelayMs);
}

void PDFAnnotationTools::highlightWhenReleased()
{
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        m_highlightTimer->start(highlightPollMs);
        return;
    }
    if (m_tool == PDFTool::Highlight)
        m_controller.highlightSelection(m_highlight);
}

// ----- Drawing and cursors -----

void PDFAnnotationTools::paint(QPainter &painter) const
{
    m_textBoxes->paint(painter);
    if (m_points.size() > 1) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(rgbColor(m_ink), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF(m_points));
        painter.restore();
    }
}

void PDFAnnotationTools::updateCursor(const QPointF &point)
{
    QWidget *surface = m_view.viewport();
    switch (m_tool) {
    case PDFTool::Select:
        if (m_textBoxes->hits(point))
            surface->setCursor(Qt::OpenHandCursor);
        break; // elsewhere the view's own cursor
    case PDFTool::Highlight:
        break;
    case PDFTool::Text: {
        const std::optional<QRectF> grip = m_textBoxes->gripRect();
        surface->setCursor(grip && grip->contains(point) ? Qt::OpenHandCursor : Qt::IBeamCursor);
        break;
    }
    case PDFTool::Ink:
        surface->setCursor(Qt::CrossCursor);
        break;
    case PDFTool::Erase:
        surface->setCursor(Qt::PointingHandCursor);
        break;
    }
}
