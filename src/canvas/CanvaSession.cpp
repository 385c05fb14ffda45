// The working copy and its write-back, the tool and selection, the view, the
// undo history with the arrangement commands, and the text being typed. The
// pointer's state machine is in CanvaPointer.cpp.

#include "canvas/CanvaSession.h"

#include "canvas/CanvaLibrary.h"
#include "canvas/CanvaMerge.h"
#include "canvas/CanvaRender.h"
#include "platform/Clock.h"

#include <QRandomGenerator>

#include <algorithm>
#include <utility>

using namespace CanvaTargets;

CanvaSession::CanvaSession(CanvaLibrary &library, const QUuid &docID, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_library(&library)
    , m_clock(clock)
    , m_docID(docID)
{
    connect(&library, &CanvaLibrary::docChanged, this, &CanvaSession::libraryChanged);
    connect(&library, &CanvaLibrary::docRemoved, this, &CanvaSession::libraryRemoved);
    connect(&library, &CanvaLibrary::docsReset, this, [this] {
        if (m_library && !m_library->doc(m_docID))
            libraryRemoved(m_docID);
        else
            libraryChanged(m_docID);
    });
}

CanvaSession::~CanvaSession()
{
    if (m_saving)
        qFatal("A drawing's session was deleted while it was writing the drawing back");
}

// ----- The drawing -----

bool CanvaSession::load()
{
    const CanvaDoc *stored = m_library ? m_library->doc(m_docID) : nullptr;
    if (!stored)
        return false;
    m_doc = *stored;
    m_known = *stored;
    // A view read from a file may hold a zoom no element can be divided by.
    const CanvaViewport view = CanvaViewport::validated(m_doc);
    m_doc.offsetX = view.offsetX;
    m_doc.offsetY = view.offsetY;
    m_doc.zoom = view.zoom;
    m_selection.clear();
    m_undo.clear();
    m_redo.clear();
    m_stepStart.reset();
    const bool wasEditing = m_editingText.has_value();
    m_editingText.reset();
    m_loaded = true;
    if (wasEditing)
        Q_EMIT textEditingChanged();
    Q_EMIT changed();
    return true;
}

void CanvaSession::switchTo(const QUuid &docID)
{
    if (docID == m_docID)
        return;
    commitText();
    if (m_library)
        m_library->flush();
    m_loaded = false;
    m_docID = docID;
    load();
    Q_EMIT changed();
}

void CanvaSession::save(bool touch)
{
    if (!m_loaded || m_doc.id != m_docID || !m_library)
        return;
    const CanvaDoc *stored = m_library->doc(m_docID);
    // A text being typed counts once it holds something: a blank one is
    // neither written nor a change of the drawing.
    CanvaDoc written = m_doc;
    if (m_editingText) {
        written.elements.removeIf([this](const CanvaElement &element) {
            return element.id == *m_editingText && element.text.trimmed().isEmpty();
        });
    }
    // A drawing deleted meanwhile stays deleted; an unchanged view or
    // content has nothing to hand back.
    if (!stored || *stored == written)
        return;
    m_saving = true;
    m_library->update(written, touch);
    m_saving = false;
    if (const CanvaDoc *written = m_library->doc(m_docID)) {
        m_doc.updatedAt = written->updatedAt;
        m_known = *written;
    }
}

void CanvaSession::close()
{
    commitText();
    save(false);
    if (m_library)
        m_library->flush();
}

void CanvaSession::libraryChanged(const QUuid &id)
{
    if (id != m_docID || m_saving || !m_loaded || !m_library)
        return;
    const CanvaDoc *stored = m_library->doc(m_docID);
    if (!stored)
        return;
    // Another editor of the same drawing wrote it, or the library took in
    // a version from another computer: its content, title and sheet are
    // taken, this editor keeps its own pan and zoom, and what it has not
    // handed back yet (a shape being drawn or moved) stays on top of it.
    const CanvaDoc incoming = *stored;
    const CanvaVersion before = CanvaVersion::of(m_known);
    CanvaDoc adopted = incoming;
    if (!CanvaMerge::sameContent(m_doc, m_known)) {
        const CanvaMerge::Result merged =
                CanvaMerge::merge(&before, m_doc, incoming, CanvaMerge::Prefer::Ours);
        adopted = merged.doc;
        if (merged.conflict)
            m_library->keepConflictCopy(incoming);
    }
    adopted.offsetX = m_doc.offsetX;
    adopted.offsetY = m_doc.offsetY;
    adopted.zoom = m_doc.zoom;
    m_known = incoming;
    if (adopted == m_doc)
        return;
    m_doc = std::move(adopted);
    // The history takes the change too: undoing a step of this editor
    // leaves what came from elsewhere.
    const auto rebase = [&before, &incoming](QList<CanvaElement> &elements) {
        bool conflict = false;
        elements =
                CanvaMerge::mergeElements(&before, elements, incoming.elements, false, &conflict);
    };
    for (QList<CanvaElement> &step : m_undo)
        rebase(step);
    for (QList<CanvaElement> &step : m_redo)
        rebase(step);
    if (m_stepStart)
        rebase(*m_stepStart);
    rebase(m_pressElements);
    keepSelectionOfExisting();
    if (m_editingText && !find(m_doc.elements, *m_editingText)) {
        m_editingText.reset();
        Q_EMIT textEditingChanged();
    } else if (m_editingText) {
        m_textDraft = find(m_doc.elements, *m_editingText)->text;
        Q_EMIT textEditingChanged();
    }
    Q_EMIT changed();
}

void CanvaSession::libraryRemoved(const QUuid &id)
{
    if (id != m_docID || !m_loaded)
        return;
    // The drawing was deleted: the working copy stays on screen but is never
    // handed back, so it cannot come back to life.
    m_loaded = false;
    m_interaction.reset();
    if (m_editingText) {
        m_editingText.reset();
        Q_EMIT textEditingChanged();
    }
    Q_EMIT changed();
}

// ----- Tool, selection, view -----

void CanvaSession::setTool(CanvaTool tool)
{
    commitText();
    m_tool = tool;
    Q_EMIT changed();
}

void CanvaSession::setSelection(const QSet<QUuid> &selection)
{
    m_selection = selection;
    Q_EMIT changed();
}

void CanvaSession::setOffset(QPointF offset)
{
    m_doc.offsetX = offset.x();
    m_doc.offsetY = offset.y();
    Q_EMIT changed();
}

void CanvaSession::zoomTo(double zoom, QPointF around)
{
    if (!std::isfinite(zoom))
        return;
    const double clamped = std::clamp(zoom, CanvaViewport::minZoom, CanvaViewport::maxZoom);
    // At a limit the sheet stays exactly where it is, rounding included.
    if (clamped == m_doc.zoom)
        return;
    const QPointF fixed = viewport().world(around);
    m_doc.zoom = clamped;
    m_doc.offsetX = around.x() - fixed.x() * m_doc.zoom;
    m_doc.offsetY = around.y() - fixed.y() * m_doc.zoom;
    Q_EMIT changed();
}

void CanvaSession::fitAll()
{
    if (m_doc.elements.isEmpty()) {
        zoomReset();
        return;
    }
    QRectF area = m_doc.elements.first().bounds();
    for (const CanvaElement &element : std::as_const(m_doc.elements))
        area |= element.bounds();
    area.adjust(-fitMargin, -fitMargin, fitMargin, fitMargin);
    const double across = m_viewSize.width() / std::max(area.width(), 1.0);
    const double down = m_viewSize.height() / std::max(area.height(), 1.0);
    m_doc.zoom = std::clamp(std::min(across, down), CanvaViewport::minZoom, fitMaxZoom);
    m_doc.offsetX = m_viewSize.width() * 0.5 - m_doc.zoom * area.center().x();
    m_doc.offsetY = m_viewSize.height() * 0.5 - m_doc.zoom * area.center().y();
    save(false);
    Q_EMIT changed();
}

void CanvaSession::setBackground(std::optional<quint32> color)
{
    m_doc.background = color;
    save(false);
    Q_EMIT changed();
}

void CanvaSession::setPattern(CanvaPattern pattern)
{
    m_doc.pattern = pattern;
    save(false);
    Q_EMIT changed();
}

void CanvaSession::pinchChanged(double magnification, QPointF around)
{
    if (!m_pinchStart)
        m_pinchStart = m_doc.zoom;
    zoomTo(*m_pinchStart * magnification, around);
}

void CanvaSession::pinchEnded()
{
    m_pinchStart.reset();
    save(false);
}

CanvaStyle CanvaSession::shownStyle() const
{
    if (!m_selection.isEmpty()) {
        for (const CanvaElement &element : m_doc.elements) {
            if (m_selection.contains(element.id))
                return CanvaStyle::of(element);
        }
    }
    return m_style;
}

CanvaStyleRows CanvaSession::styleRows() const
{
    if (m_selection.isEmpty())
        return CanvaStyleRows::ofTool(m_tool);
    CanvaStyleRows rows;
    rows.selection = true;
    for (const CanvaElement &element : m_doc.elements) {
        if (m_selection.contains(element.id))
            rows.add(element.kind);
    }
    return rows;
}

bool CanvaSession::showsStylePanel() const
{
    return CanvaToolInfo::of(m_tool).drawsShape || !m_selection.isEmpty();
}

void CanvaSession::changeStyle(bool record, const std::function<void(CanvaStyle &)> &mutation)
{
    mutation(m_style);
    if (m_selection.isEmpty()) {
        Q_EMIT changed();
        return;
    }
    const QList<CanvaElement> before = m_doc.elements;
    for (CanvaElement &element : m_doc.elements) {
        if (!m_selection.contains(element.id))
            continue;
        CanvaStyle own = CanvaStyle::of(element);
        mutation(own);
        own.applyTo(element);
        if (element.isPointBased() || element.kind == CanvaElement::Kind::Text)
            element.fill.reset();
        if (element.kind == CanvaElement::Kind::Text) {
            const QSizeF size = CanvaText::size(element.text, element.fontSize);
            element.w = size.width();
            element.h = size.height();
        }
    }
    rebind(m_doc.elements);
    // A choice the selection already shows changes nothing and is no step.
    if (m_doc.elements != before) {
        if (record)
            recordStep(before);
        save(true);
    }
    Q_EMIT changed();
}

std::optional<QRectF> CanvaSession::singleSelectionScreenRect() const
{
    if (m_tool != CanvaTool::Select || m_selection.size() != 1)
        return std::nullopt;
    const QUuid id = *m_selection.constBegin();
    if (m_editingText == id)
        return std::nullopt;
    const CanvaElement *element = find(m_doc.elements, id);
    if (!element || element->isConnector())
        return std::nullopt;
    const double pad = framePadding;
    return viewport().screenRect(element->bounds()).adjusted(-pad, -pad, pad, pad);
}

void CanvaSession::keepSelectionOfExisting()
{
    if (m_selection.isEmpty())
        return;
    QSet<QUuid> present;
    for (const CanvaElement &element : std::as_const(m_doc.elements)) {
        if (m_selection.contains(element.id))
            present.insert(element.id);
    }
    m_selection = present;
}

QUuid CanvaSession::newId() const
{
    return QUuid::createUuid();
}

// ----- History and arrangement -----

void CanvaSession::pushUndo()
{
    appendUndo(m_doc.elements);
}

void CanvaSession::appendUndo(const QList<CanvaElement> &elements)
{
    m_undo.append(elements);
    if (m_undo.size() > undoLimit)
        m_undo.removeFirst();
    m_redo.clear();
}

bool CanvaSession::recordStep(const QList<CanvaElement> &before)
{
    if (before == m_doc.elements)
        return false;
    appendUndo(before);
    return true;
}

void CanvaSession::beginStep()
{
    m_stepStart = m_doc.elements;
}

void CanvaSession::endStep()
{
    if (!m_stepStart)
        return;
    const QList<CanvaElement> before = *std::exchange(m_stepStart, std::nullopt);
    recordStep(before);
}

void CanvaSession::undo()
{
    commitText();
    if (m_undo.isEmpty())
        return;
    m_redo.append(m_doc.elements);
    m_doc.elements = m_undo.takeLast();
    keepSelectionOfExisting();
    save(true);
    Q_EMIT changed();
}

void CanvaSession::redo()
{
    if (m_redo.isEmpty())
        return;
    m_undo.append(m_doc.elements);
    m_doc.elements = m_redo.takeLast();
    save(true);
    Q_EMIT changed();
}

void CanvaSession::reorder(bool toFront)
{
    if (m_selection.isEmpty())
        return;
    QList<CanvaElement> chosen, others;
    for (const CanvaElement &element : std::as_const(m_doc.elements))
        (m_selection.contains(element.id) ? chosen : others).append(element);
    const QList<CanvaElement> before = m_doc.elements;
    m_doc.elements = toFront ? others + chosen : chosen + others;
    // Already in front (or behind): nothing moved, no step.
    if (!recordStep(before))
        return;
    save(true);
    Q_EMIT changed();
}

void CanvaSession::duplicateSelection()
{
    if (m_selection.isEmpty())
        return;
    pushUndo();
    QHash<QUuid, QUuid> copyOf;
    for (const CanvaElement &element : std::as_const(m_doc.elements)) {
        if (m_selection.contains(element.id) && !copyOf.contains(element.id))
            copyOf.insert(element.id, newId());
    }
    const auto remapped = [&copyOf](const std::optional<QUuid> &binding) -> std::optional<QUuid> {
        if (!binding || !copyOf.contains(*binding))
            return std::nullopt;
        return copyOf.value(*binding);
    };
    QList<CanvaElement> copies;
    for (const CanvaElement &element : std::as_const(m_doc.elements)) {
        if (!m_selection.contains(element.id))
            continue;
        CanvaElement copy = element;
        copy.id = copyOf.value(element.id);
        copy.seed = QRandomGenerator::global()->bounded(1, 1000001);
        copy.x += 16;
        copy.y += 16;
        copy.startBinding = remapped(element.startBinding);
        copy.endBinding = remapped(element.endBinding);
        copies.append(copy);
    }
    m_doc.elements.append(copies);
    m_selection.clear();
    for (const CanvaElement &copy : std::as_const(copies))
        m_selection.insert(copy.id);
    save(true);
    Q_EMIT changed();
}

void CanvaSession::deleteSelection()
{
    if (m_selection.isEmpty())
        return;
    pushUndo();
    m_doc.elements.removeIf(
            [this](const CanvaElement &element) { return m_selection.contains(element.id); });
    m_selection.clear();
    rebind(m_doc.elements);
    save(true);
    Q_EMIT changed();
}

void CanvaSession::clearAll()
{
    if (m_doc.elements.isEmpty())
        return;
    pushUndo();
    m_doc.elements.clear();
    m_selection.clear();
    save(true);
    Q_EMIT changed();
}

void CanvaSession::nudge(double dx, double dy)
{
    if (m_selection.isEmpty())
        return;
    pushUndo();
    for (CanvaElement &element : m_doc.elements) {
        if (m_selection.contains(element.id)) {
            element.x += dx;
            element.y += dy;
        }
    }
    rebind(m_doc.elements);
    save(true);
    Q_EMIT changed();
}

// ----- Text -----

void CanvaSession::beginText(const QUuid &id)
{
    const CanvaElement *element = find(m_doc.elements, id);
    if (!element)
        return;
    m_editingText = id;
    m_textDraft = element->text;
    m_textUndoPending = true;
    m_selection = {id};
    Q_EMIT textEditingChanged();
    Q_EMIT changed();
}

void CanvaSession::newText(QPointF sheet)
{
    pushUndo();
    CanvaElement element;
    element.id = newId();
    element.kind = CanvaElement::Kind::Text;
    element.x = sheet.x();
    element.y = sheet.y() - 0.6 * m_style.fontSize;
    element.seed = QRandomGenerator::global()->bounded(1, 1000001);
    m_style.applyTo(element);
    element.fill.reset();
    const QSizeF size = CanvaText::size(QString(), element.fontSize);
    element.w = size.width();
    element.h = size.height();
    m_doc.elements.append(element);
    beginText(element.id);
    // The typing belongs to the step of the new text.
    m_textUndoPending = false;
}

void CanvaSession::setTextDraft(const QString &text)
{
    if (!m_editingText || text == m_textDraft)
        return;
    m_textDraft = text;
    const CanvaElement *current = find(m_doc.elements, *m_editingText);
    if (!current)
        return;
    // Changing an existing text is a step of its own, taken at its first
    // keystroke, so an undo never reverts an unrelated edit with it.
    if (m_textUndoPending && current->text != text) {
        pushUndo();
        m_textUndoPending = false;
    }
    CanvaElement element = *current;
    element.text = text;
    const QSizeF size = CanvaText::size(text, element.fontSize);
    element.w = size.width();
    element.h = size.height();
    replace(m_doc.elements, element);
    rebind(m_doc.elements);
    save(true);
    Q_EMIT changed();
}

void CanvaSession::commitText()
{
    if (!m_editingText)
        return;
    const QUuid id = *m_editingText;
    m_editingText.reset();
    m_textUndoPending = false;
    if (const CanvaElement *element = find(m_doc.elements, id);
        element && element->text.trimmed().isEmpty()) {
        m_doc.elements.removeIf([&id](const CanvaElement &e) { return e.id == id; });
        m_selection.remove(id);
    }
    // A text placed and left blank leaves no step that would undo nothing.
    while (!m_undo.isEmpty() && m_undo.last() == m_doc.elements)
        m_undo.removeLast();
    save(true);
    Q_EMIT textEditingChanged();
    Q_EMIT changed();
}
