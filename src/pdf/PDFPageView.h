#pragma once

// The pages of one PDF, one under the other, at the reader's zoom: the
// rendered pictures, the annotations the reader draws over them, the text
// selection and the links. Tools that draw or place things on the pages
// watch the view's mouse and paint over it (PDFAnnotationTools).
//
// Three spaces meet here: the view's (pixels of the viewport), each page as
// shown (points, origin top left) and each page's own (points, y up), in
// which annotations are kept.

#include "pdf/PDFPageGeometry.h"
#include "pdf/PDFPageText.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class PDFReaderDocument;
class QTimer;

class PDFPageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr double minScale = 0.25;
    static constexpr double maxScale = 4.0;
    static constexpr int margin = 16;
    static constexpr int gap = 12;

    explicit PDFPageView(std::shared_ptr<PDFReaderDocument> document, QWidget *parent = nullptr);
    ~PDFPageView() override;

    PDFReaderDocument &document() const { return *m_document; }

    // ----- Zoom -----
    double scale() const { return m_scale; }
    // While on, the pages fit the view's width, however wide it gets.
    bool autoScales() const { return m_autoScales; }
    void setAutoScales(bool on);
    // Sets the zoom keeping the middle of the view where it is.
    void setScale(double scale);
    // Multiplies the zoom, keeping the point under anchor (the view's
    // middle without one) in place. Switches the fitting off.
    void zoomBy(double factor, std::optional<QPointF> anchor = std::nullopt);

    // ----- Pages -----
    int pageCount() const;
    // Where a page lies in the view.
    QRectF pageRect(int page) const;
    // The page under a view point; with nearest, the closest one otherwise.
    std::optional<int> pageAt(const QPointF &point, bool nearest = false) const;
    QList<int> visiblePages() const;
    // The page across the middle of the view.
    int currentPage() const;
    PDFPageGeometry geometry(int page) const;
    // From a page's own space to the view, and back.
    QTransform pageToView(int page) const;
    QPointF toPage(int page, const QPointF &viewPoint) const;
    QPointF fromPage(int page, const QPointF &pagePoint) const;
    QRectF fromPage(int page, const QRectF &pageRect) const;

    // ----- Place -----
    struct Place
    {
        int page = 0;
        QPointF point; // the view's top-left corner, in that page's own space
    };
    std::optional<Place> currentPlace() const;
    void goTo(int page, const QPointF &pagePoint);

    // ----- Selection -----
    bool hasTextSelection() const { return m_selection.has_value(); }
    QString selectedText() const;
    QList<PDFPageText::LinePiece> selectionLines() const;
    void clearSelection();
    // Whether the view's own mouse handling (selection and links) acts.
    void setSelecting(bool on) { m_selecting = on; }

    // Painted over the pages and annotations, in view coordinates.
    void setOverlay(std::function<void(QPainter &)> paint) { m_overlay = std::move(paint); }

Q_SIGNALS:
    // A scroll, a zoom or a new size: what shows changed.
    void positionChanged();
    void scaleChanged();
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct Selection
    {
        PDFTextPosition anchor;
        PDFTextPosition focus;
    };

    void relayout();
    // Where the view scrolls to show a page from its top.
    int pageStop(int page) const;
    // Home and End go to the first page's top and the last page's end, Page
    // Down and Page Up a page at a time; false for any other key.
    bool turnPage(int key);
    void applyScale(double scale, const QPointF &anchor);
    double fitScale() const;
    void scheduleRenders();
    void requestRenders();
    void pageRendered(int page);
    void paintPage(QPainter &painter, int page, const QRectF &rect);
    std::optional<PDFTextPosition> textPosition(const QPointF &point) const;
    void setSelection(std::optional<Selection> selection);
    void followLink(const PDFPageLink &link);
    void updateCursor(const QPointF &point);

    std::shared_ptr<PDFReaderDocument> m_document;
    double m_scale = 1;
    bool m_autoScales = true;
    QList<qreal> m_tops; // each page's top in content coordinates, at this zoom
    qreal m_contentHeight = 0;
    qreal m_contentWidth = 0;
    QTimer *m_renderTimer;

    bool m_selecting = true;
    std::optional<Selection> m_selection;
    std::optional<QPointF> m_pressAt;
    bool m_dragged = false;
    std::optional<PDFPageLink> m_pressedLink;
    std::function<void(QPainter &)> m_overlay;
};
