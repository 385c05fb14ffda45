#pragma once

// The editor of one drawing of the canvas library: the sheet with its
// pattern and elements at the drawing's pan and zoom, the selection overlay
// with its handles, and the text input over a text being typed. The pointer
// draws, selects, moves, resizes, bends and binds; the wheel pans, with Ctrl
// it zooms. What it edits lives in its CanvaSession, which writes back to
// the library after every change.

#include "canvas/CanvaLayers.h"
#include "canvas/CanvaModel.h"
#include "canvas/CanvaRender.h"
#include "canvas/CanvaTextInput.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class CanvaLibrary;
class CanvaSession;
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

protected:
    void paintEvent(QPaintEvent *event) override;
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
    void syncTextInput();
    void placeTextInput();
    void updateCursor();
    bool keyPress(QKeyEvent *event);

    QPointer<CanvaLibrary> m_library;
    CanvaSession *m_session = nullptr;
    CanvaPathCache m_cache;
    CanvaLayers m_layers;
    QPointer<CanvaTextInput> m_textInput;
    std::optional<QPointF> m_press; // the press of the drag under way
    bool m_loadTried = false;
};
