#pragma once

// Text boxes on the pages: made with a click of the text tool, edited in
// place, moved by dragging, resized by their dot (which scales the font),
// styled from the toolbar, bulleted; and their frames and handles drawn over
// the page view. A box of another program becomes the program's own only
// when the user changes it.

#include "pdf/PDFAnnotation.h"
#include "pdf/PDFReaderController.h"
#include "pdf/PDFTextBoxEditor.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>

class PDFPageView;
class QPainter;
class Settings;

class PDFTextBoxes : public QObject
{
    Q_OBJECT

public:
    PDFTextBoxes(PDFPageView &view, PDFReaderController &controller, Settings &settings,
                 QObject *parent = nullptr);
    ~PDFTextBoxes() override;

    void setTool(PDFTool tool) { m_tool = tool; }
    void setTextColor(quint32 color) { m_textColor = color; }

    // One box: its page and its id in the document.
    struct Box
    {
        int page = 0;
        quint64 uid = 0;
        bool operator==(const Box &) const = default;
    };

    // ----- The mouse, in view coordinates -----
    void press(const QPointF &point);
    void drag(const QPointF &point);
    void release();
    // A box or a box's resize dot under the point.
    bool hits(const QPointF &point) const;
    std::optional<Box> freeText(const QPointF &point) const;
    std::optional<Box> resizeHandle(const QPointF &point) const;
    // On the box being edited: true for its dot (resize), false for its
    // grip or border (move), none elsewhere.
    std::optional<bool> editHandle(const QPointF &point) const;

    // ----- What shows -----
    QList<QRectF> boxRects() const;
    std::optional<QRectF> editingRect() const;
    std::optional<QRectF> gripRect() const;
    void paint(QPainter &painter) const;

    // ----- Editing -----
    bool isEditing() const { return m_editing.has_value(); }
    std::optional<Box> editing() const { return m_editing; }
    std::optional<Box> lastBox() const { return m_lastBox; }
    PDFTextBoxEditor *editor() const { return m_editor; }
    // Ends the edit: a blank box goes, a changed one is kept. True when a box
    // with text was kept.
    bool commit();
    // The toolbar's font, size and alignment on the box being edited, or
    // else on the last box touched.
    void applyStyle();
    void toggleBullets();
    // Puts the box's current text into the document, as a write needs it.
    void storeEditedText();

private:
    struct Move
    {
        Box box;
        QPointF start; // page space
        QRectF original;
        bool moved = false;
        bool resizing = false;
        double startSize = 16;
        bool keepEditing = false;
    };

    const PDFAnnotation *find(const Box &box) const;
    // The page taken as turned by rotation: a box turned so reads upright
    // in its upright() space.
    PDFPageGeometry frame(int page, int rotation) const;
    // The box's place sized to the text, its top-left corner as the text
    // reads kept, and moved onto the page.
    QRectF fitted(int page, const PDFAnnotation &box, const QString &text,
                  double minWidth = 0) const;
    PDFTextStyle toolbarStyle(quint32 color) const;
    void beginEditing(const Box &box);
    void beginNewBox(int page, const QPointF &topLeft);
    void showInToolbar(const PDFAnnotation &annotation);
    void styleEditor();
    void layoutEditor();
    void editorChanged();
    bool continueList();
    void startMove(const Box &box, const QPointF &point, bool resizing, bool keepEditing);
    // The edited box as it stands now, text included.
    PDFAnnotation edited() const;
    // Changes the box last touched, fits it to its text and keeps it.
    void changeLastBox(const std::function<void(PDFAnnotation &)> &change);
    void switchTool(PDFTool tool);
    void refresh();

    PDFPageView &m_view;
    PDFReaderController &m_controller;
    Settings &m_settings;
    PDFTool m_tool = PDFTool::Select;
    quint32 m_textColor = 0xD6336C;

    std::optional<Box> m_editing; // uid 0 while a new box is not in the document yet
    std::optional<Box> m_lastBox;
    // Another program's box taken over by the last press, which goes back
    // to that program's drawing if it is left unchanged.
    std::optional<Box> m_takenOver;
    std::optional<Move> m_move;
    QPointer<PDFTextBoxEditor> m_editor;
    PDFAnnotation m_work; // the box being edited, as edited
    PDFAnnotation m_original; // and as it was
    bool m_userChanged = false;
};
