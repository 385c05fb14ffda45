#pragma once

// The editor of one drawing of the canvas library: the sheet with its
// pattern and elements at the drawing's pan and zoom, the selection overlay
// with its handles, the text input over a text being typed, and the panels
// that float over the sheet: the tool bar, the style panel and the bottom
// bar. The pointer draws, selects, moves, resizes, bends and binds; the
// wheel pans, with Ctrl it zooms, and so does a pinch. What it edits lives
// in its CanvaSession, which writes back to the library after every change.

#include "canvas/CanvaLayers.h"
#include "canvas/CanvaModel.h"
#include "canvas/CanvaRender.h"
#include "canvas/CanvaTextInput.h"

#include <QEvent>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class CanvaBottomBar;
class CanvaLibrary;
class CanvaPanel;
class CanvaReveal;
class CanvaSession;
class CanvaStylePanel;
class CanvaToolBar;
class Clock;
class QPainter;

class CanvaEditor : public QWidget
{
    Q_OBJECT

public:
    CanvaEditor(CanvaLibrary &library, const QUuid &docID, QWidget *parent = nullptr);
    CanvaEditor(CanvaLibrary &library, const QUuid &docID, Clock &clock, QWidget *parent = nullptr);
    // Writes the working copy once more.
    ~CanvaEditor() override;

    QUuid docID() const;
    CanvaSession &session() const { return *m_session; }
    // The text input while a text is typed, else null.
    CanvaTextInput *textInput() const { return m_textInput; }

    // Draws the sheet pattern over (0, 0)–size in view units, with the sheet
    // origin at offset and zoom sheet units to view units. Nothing is drawn
    // for none, or when the marks would lie 6 view units apart or closer.
    static void drawPattern(CanvaPattern pattern, QPainter &painter, QSizeF size, QPointF offset,
                            double zoom, bool dark);
    // The bend a connector gets when it is made curved.
    static std::optional<double> defaultBend(const CanvaElement &element)
    {
        return CanvaElement::defaultBend(element);
    }

    // The pattern's spacing in view units at a zoom.
    static double patternSpacing(CanvaPattern pattern, double zoom);
    // Whether the grid line at position (view units) is one of every fifth
    // line counted from the sheet origin at offset.
    static bool isMajorGridLine(double position, double offset, double spacing);

    // Draws the sheet and its elements as the board shows them, from the
    // pictures kept of what did not change.
    void paintBoard(QPainter &painter);
    const CanvaLayers &layers() const { return m_layers; }
    // Whether the sheet is dark, from its colour or else the theme.
    bool isDarkSheet() const;

    // The floating panels.
    CanvaToolBar *toolBar() const { return m_toolBar; }
    CanvaStylePanel *stylePanel() const { return m_stylePanel; }
    // Slides the style panel in and out.
    CanvaReveal *styleReveal() const { return m_styleReveal; }
    CanvaBottomBar *bottomBar() const { return m_bottomBar; }
    // Whether the key press is one of the board's commands, which win over
    // the menus' shortcuts while the board has the keyboard.
    bool isCommandKey(const QKeyEvent *event) const;
    // Space alone, or with Shift.
    static bool isSpace(const QKeyEvent *event);
    // The wheel: with Ctrl the zoom grows by e to the rate per view point
    // of a touchpad or per notch of a wheel; without, a touchpad pans by its
    // points, a notch of the wheel by linePan.
    static constexpr double preciseZoomRate = 0.01;
    static constexpr double lineZoomRate = 0.08;
    static constexpr double linePan = 8;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    CanvaLayers::View boardView(qreal devicePixelRatio) const;
    // A press that changes the selection once the pointer moves: the board's
    // pictures set it apart while the pointer is still, so the first frame
    // of the gesture draws no more than the ones after it.
    void setApartAhead();
    static QEvent::Type setApartEvent();
    void syncTextInput();
    void refreshPanels();
    void placePanels();
    void placeStylePanel();
    QList<CanvaPanel *> panels() const;
    void placeTextInput();
    void followCaret();
    void updateCursor();
    bool keyPress(QKeyEvent *event);

    QPointer<CanvaLibrary> m_library;
    CanvaSession *m_session = nullptr;
    CanvaPathCache m_cache;
    CanvaLayers m_layers;
    QPointer<CanvaTextInput> m_textInput;
    CanvaToolBar *m_toolBar = nullptr;
    CanvaStylePanel *m_stylePanel = nullptr;
    CanvaReveal *m_styleReveal = nullptr;
    CanvaBottomBar *m_bottomBar = nullptr;
    CanvaTool m_cursorTool = CanvaTool::Select;
    double m_pinchScale = 1; // the pinch's total magnification so far
    QPointF m_pinchAt; // where the fingers came down
    std::optional<QPointF> m_press; // the press of the drag under way
    bool m_loadTried = false;
    bool m_pressed = false; // an interaction is under way
};
