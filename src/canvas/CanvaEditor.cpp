#include "canvas/CanvaEditor.h"

#include "appearance/Theme.h"
#include "canvas/CanvaLibrary.h"

#include <QAccessible>
#include <QPainter>

CanvaEditor::CanvaEditor(CanvaLibrary &library, const QUuid &docID, QWidget *parent)
    : QWidget(parent)
    , m_library(&library)
    , m_docID(docID)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("CanvaEditor"));
    if (const CanvaDoc *doc = library.doc(docID))
        setAccessibleName(doc->title);
    // Only this drawing's own changes repaint the board.
    connect(&library, &CanvaLibrary::docChanged, this, [this](const QUuid &id) {
        if (id != m_docID)
            return;
        if (const CanvaDoc *doc = m_library->doc(m_docID))
            setAccessibleName(doc->title);
        update();
    });
    connect(&library, &CanvaLibrary::docsReset, this, qOverload<>(&QWidget::update));
}

void CanvaEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Palette palette = PaletteEnvironment::of(this);
    const CanvaDoc *doc = m_library ? m_library->doc(m_docID) : nullptr;
    if (!doc) {
        painter.fillRect(rect(), palette.background);
        return;
    }
    const bool dark = doc->isDark(palette.isDark);
    painter.fillRect(rect(), doc->boardColor(palette.isDark));
    drawPattern(doc->shownPattern(), painter, size(), QPointF(doc->offsetX, doc->offsetY),
                doc->zoom, dark);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(doc->offsetX, doc->offsetY);
    painter.scale(doc->zoom, doc->zoom);
    const QRectF visible = painter.transform().inverted().mapRect(QRectF(rect()));
    for (const CanvaElement &element : doc->elements) {
        // Elements off the view cost nothing; their outline may reach a
        // stroke width beyond their bounds.
        const double reach = element.strokeWidth * 2 + 2;
        if (!element.bounds().adjusted(-reach, -reach, reach, reach).intersects(visible)
            && element.kind != CanvaElement::Kind::Text)
            continue;
        CanvaRender::draw(element, painter, m_cache, dark);
    }
}
