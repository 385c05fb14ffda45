#pragma once

// The editing state of one drawing in one editor, without a window: the
// working copy, the tool, the selection, the style, the pointer interaction
// under way, the undo history and the text being typed. The board feeds it
// pointer positions in view points and paints what it holds; tests drive it
// the same way with a clock of their own.
//
// Every change goes back to the canvas library through save(): content
// changes stamp the drawing's change time, view changes do not. Nothing is
// written while the working copy is not the library's drawing (an id the
// library lacks, or a drawing deleted meanwhile).

#include "canvas/CanvaModel.h"
#include "canvas/CanvaStyle.h"
#include "canvas/CanvaTargets.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>
#include <variant>

class CanvaLibrary;
class Clock;

// The pointer interactions, one per press, decided at the press.
namespace CanvaGesture {
struct Panning
{
    QPointF start; // the drawing's offset at the press
};
struct Moving
{
    QPointF start; // the press, in sheet units
    QHash<QUuid, CanvaElement> originals; // the moved elements as they were
    bool moved = false; // the pointer left the dead zone
};
struct Resizing
{
    CanvaHandle handle;
    QRectF bounds;
    QHash<QUuid, CanvaElement> originals;
    QPointF grab; // from the press to the corner it moves, in sheet units
};
struct Marquee
{
    QPointF start;
    QPointF current;
};
struct Creating
{
    QUuid id;
    QPointF start;
};
struct TapText
{
    QPointF start;
};
struct Bending
{
    QUuid id;
};
struct Endpoint
{
    QUuid id;
    bool start = false; // the start end is dragged, else the end end
};
struct Erasing
{
};
} // namespace CanvaGesture

using CanvaInteraction =
        std::variant<CanvaGesture::Panning, CanvaGesture::Moving, CanvaGesture::Resizing,
                     CanvaGesture::Marquee, CanvaGesture::Creating, CanvaGesture::TapText,
                     CanvaGesture::Bending, CanvaGesture::Endpoint, CanvaGesture::Erasing>;

class CanvaSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int undoLimit = 150;
    // Thresholds of the pointer, in view points unless said otherwise.
    static constexpr double moveDeadZone = 2;
    static constexpr double clickDistance = 3;
    static constexpr double minNewSize = 3;
    static constexpr double pencilSpacing = 1.5;
    static constexpr double straightBend = 5;
    static constexpr double minResize = 2; // sheet units
    static constexpr int doubleClickMs = 350;
    static constexpr double doubleClickDistance = 12;
    static constexpr double zoomStep = 1.2;
    static constexpr double fitMaxZoom = 2;
    static constexpr double fitMargin = 60; // sheet units around the drawing

    struct Tap
    {
        QDateTime time; // invalid is long ago
        std::optional<QUuid> id;
        QPointF point; // view points
    };

    CanvaSession(CanvaLibrary &library, const QUuid &docID, Clock &clock,
                 QObject *parent = nullptr);
    // A session is never let go while it hands its drawing to the library:
    // what answers that write would go on in freed memory, so it stops here.
    ~CanvaSession() override;

    // ----- The drawing -----
    QUuid docID() const { return m_docID; }
    const CanvaDoc &doc() const { return m_doc; }
    const QList<CanvaElement> &elements() const { return m_doc.elements; }
    bool isLoaded() const { return m_loaded; }
    CanvaViewport viewport() const { return CanvaViewport::of(m_doc); }
    // Takes the library's drawing as the working copy with a fresh history;
    // false, changing nothing, when the library has no drawing of the id.
    bool load();
    // Ends the text being typed, writes back and loads another drawing.
    void switchTo(const QUuid &docID);
    // Hands the working copy to the library when it is the library's drawing.
    void save(bool touch);
    // Ends the text, writes the working copy once more and flushes.
    void close();

    // ----- Tool, selection, style -----
    CanvaTool tool() const { return m_tool; }
    void setTool(CanvaTool tool);
    bool lockTool() const { return m_lockTool; }
    void setLockTool(bool lock) { m_lockTool = lock; }
    const QSet<QUuid> &selection() const { return m_selection; }
    void setSelection(const QSet<QUuid> &selection);
    const CanvaStyle &style() const { return m_style; }
    void setStyle(const CanvaStyle &style) { m_style = style; }
    // The style the style panel shows: that of the first selected element
    // in drawing order, or the current style when none is selected.
    CanvaStyle shownStyle() const;
    // Which rows of the style panel apply: from the kinds of the selected
    // elements, or from the tool when nothing is selected.
    CanvaStyleRows styleRows() const;
    // Whether the style panel shows: a tool that draws, or a selection.
    bool showsStylePanel() const;
    // Applies the mutation to the current style and to every selected
    // element, which keeps its other properties; with a selection, one
    // undo step first when record is set, then the write-back.
    void changeStyle(bool record, const std::function<void(CanvaStyle &)> &mutation);
    const QList<QUuid> &bindHover() const { return m_bindHover; }
    const std::optional<CanvaInteraction> &interaction() const { return m_interaction; }
    const Tap &lastTap() const { return m_lastTap; }

    // ----- View -----
    // The size of the board in view points; the centre of the zoom steps
    // and the area the whole drawing is fitted into.
    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(QSizeF size) { m_viewSize = size; }
    QPointF viewCentre() const { return {m_viewSize.width() * 0.5, m_viewSize.height() * 0.5}; }
    void setOffset(QPointF offset);
    // Sets the zoom within its limits keeping the view point fixed; a zoom
    // the limits leave as it is moves nothing.
    void zoomTo(double zoom, QPointF around);
    // One step in (× 1.2) or out (÷ 1.2), or back to 100 %, around the
    // middle of the board. Nothing is written.
    void zoomIn() { zoomTo(m_doc.zoom * zoomStep, viewCentre()); }
    void zoomOut() { zoomTo(m_doc.zoom / zoomStep, viewCentre()); }
    void zoomReset() { zoomTo(1, viewCentre()); }
    // Frames every element with a margin, at most at 200 %, and writes the
    // view back; an empty drawing goes back to 100 % and writes nothing.
    void fitAll();
    // The sheet's colour (none follows the theme) and pattern; neither is
    // an undo step, and both are written back as the view is.
    void setBackground(std::optional<quint32> color);
    void setPattern(CanvaPattern pattern);
    // The pinch under way: its zoom at the start and its fixed point.
    void pinchChanged(double magnification, QPointF around);
    void pinchEnded();

    // ----- Geometry of the selection -----
    // The frame of the one selected element that carries resize handles: the
    // select tool, one selected element that is no connector and is not
    // being typed; its bounds in view points grown by the frame padding.
    std::optional<QRectF> singleSelectionScreenRect() const;

    // ----- Pointer (view points) -----
    // Every pointer position of a press, the press itself first.
    void dragChanged(QPointF startLocation, QPointF location, bool shift);
    void dragEnded(QPointF location, bool shift);

    // ----- History and arrangement -----
    const QList<QList<CanvaElement>> &undoStack() const { return m_undo; }
    const QList<QList<CanvaElement>> &redoStack() const { return m_redo; }
    void pushUndo();
    // A step made of several changes, such as a slider dragged: the elements
    // as they are now become one undo step when the step ends, and only if
    // the step changed them; a step that changes nothing keeps the history,
    // the redo side included.
    void beginStep();
    void endStep();
    void undo();
    void redo();
    void reorder(bool toFront);
    void duplicateSelection();
    void deleteSelection();
    void clearAll();
    // Moves the selection by sheet units, as an undo step.
    void nudge(double dx, double dy);

    // ----- Text -----
    std::optional<QUuid> editingText() const { return m_editingText; }
    const QString &textDraft() const { return m_textDraft; }
    void beginText(const QUuid &id);
    void newText(QPointF sheet);
    // The typed text changed: the element takes it and its measured size.
    void setTextDraft(const QString &text);
    void commitText();

Q_SIGNALS:
    // The working copy, the selection, the tool or the interaction changed.
    void changed();
    // A text edit opened or closed.
    void textEditingChanged();

private:
    void begin(QPointF sheet, QPointF screenStart, bool shift);
    void beginSelect(QPointF sheet, QPointF screenStart, bool shift);
    void change(QPointF location, QPointF translation, bool shift);
    void changeMoving(CanvaGesture::Moving &moving, QPointF point);
    void changeCreating(const CanvaGesture::Creating &creating, QPointF point, bool shift);
    void changeBending(const CanvaGesture::Bending &bending, QPointF point);
    void changeEndpoint(const CanvaGesture::Endpoint &endpoint, QPointF point, bool shift);
    void endClick(QPointF point, QPointF location);
    void endEmptyClick(const CanvaGesture::Marquee &marquee, QPointF location);
    void endCreating(const CanvaGesture::Creating &creating);
    void endEndpoint(const CanvaGesture::Endpoint &endpoint);
    void erase(QPointF sheet);
    void keepSelectionOfExisting();
    // Records the elements as they were before a change as an undo step,
    // unless they are still the same; whether it did.
    bool recordStep(const QList<CanvaElement> &before);
    void appendUndo(const QList<CanvaElement> &elements);
    // The library's drawing changed under the editor: another editor of the
    // same drawing wrote it, or it was deleted.
    void libraryChanged(const QUuid &id);
    void libraryRemoved(const QUuid &id);
    bool isWithinDoubleClick() const;
    QUuid newId() const;

    QPointer<CanvaLibrary> m_library;
    Clock &m_clock;
    QUuid m_docID;
    CanvaDoc m_doc;
    // The library's drawing as this editor last handed it back or took it:
    // what the working copy holds beyond it is not in the library yet.
    CanvaDoc m_known;
    bool m_loaded = false;
    bool m_saving = false;
    CanvaTool m_tool = CanvaTool::Select;
    bool m_lockTool = false;
    QSet<QUuid> m_selection;
    CanvaStyle m_style;
    std::optional<CanvaInteraction> m_interaction;
    QList<QList<CanvaElement>> m_undo;
    QList<QList<CanvaElement>> m_redo;
    // The elements at the start of the step under way, if one is.
    std::optional<QList<CanvaElement>> m_stepStart;
    // The elements at the press of the gesture under way: whether it
    // changed the content decides whether its release stamps the drawing.
    QList<CanvaElement> m_pressElements;
    std::optional<QUuid> m_editingText;
    QString m_textDraft;
    bool m_textUndoPending = false; // an existing text not yet changed
    Tap m_lastTap;
    QList<QUuid> m_bindHover;
    QSizeF m_viewSize;
    std::optional<double> m_pinchStart;
};
