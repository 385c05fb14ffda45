#pragma once

// The board of one drawing of the canvas library. For now it shows the
// drawing as it is stored, on its sheet colour and pattern at the drawing's
// own pan and zoom, and follows the library's changes to it; it does not
// edit. It also carries the sheet pattern that the board and the export draw.

#include "canvas/CanvaModel.h"
#include "canvas/CanvaRender.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

class CanvaLibrary;
class QPainter;

class CanvaEditor : public QWidget
{
    Q_OBJECT

public:
    CanvaEditor(CanvaLibrary &library, const QUuid &docID, QWidget *parent = nullptr);

    QUuid docID() const { return m_docID; }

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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<CanvaLibrary> m_library;
    QUuid m_docID;
    CanvaPathCache m_cache;
};
