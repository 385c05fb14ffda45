#pragma once

// The reader's tools at work on the page view: which of them takes the
// mouse, the pen's strokes (drawn live, then kept as ink), the eraser, the
// highlighter that turns a finished selection into highlights, the text
// boxes, and the cursor of each.

#include "pdf/PDFReaderController.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>

class PDFPageView;
class PDFTextBoxes;
class QMouseEvent;
class QPainter;
class QTimer;
class Settings;

class PDFAnnotationTools : public QObject
{
    Q_OBJECT

public:
    PDFAnnotationTools(PDFPageView &view, PDFReaderController &controller, Settings &settings,
                       QObject *parent = nullptr);
    ~PDFAnnotationTools() override;

    PDFTool tool() const { return m_tool; }
    // A tool other than the text tool ends the edit of a text box.
    void setTool(PDFTool tool);
    void setColors(quint32 highlight, quint32 ink, quint32 text);
    PDFTextBoxes &textBoxes() { return *m_textBoxes; }

    // One pen stroke, in view coordinates: ink on the page of its first
    // point.
    void stroke(const QList<QPointF> &points);
    // The eraser's tap: the topmost highlight, text, ink, underline or
    // strike-out under the point goes.
    void tapped(const QPointF &point);

    // The selection becomes highlights this long after it last changed,
    // once the mouse button is up (checked again every 150 ms until then).
    static constexpr int highlightDelayMs = 250;
    static constexpr int highlightPollMs = 150;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool takesMouse(const QPointF &point) const;
    bool mouse(QEvent *event);
    void paint(QPainter &painter) const;
    void selectionChanged();
    void highlightWhenReleased();
    void updateCursor(const QPointF &point);

    PDFPageView &m_view;
    PDFReaderController &m_controller;
    PDFTextBoxes *m_textBoxes;
    PDFTool m_tool = PDFTool::Select;
    quint32 m_highlight = 0xFFE066;
    quint32 m_ink = 0x1971C2;
    QList<QPointF> m_points; // the stroke being drawn
    bool m_pressed = false; // a press this object took
    QTimer *m_highlightTimer;
};
