#pragma once

#include "richtext/EditorStyle.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class QMenu;
class QPlainTextEdit;
class QToolButton;

// The live view over one table of the text: every cell an editable field,
// the grid drawn around them, column borders that drag, buttons to add a
// column or a row and a menu of row and column operations. It changes no
// text itself: it reports cell edits, new cell arrays and new widths to the
// text view's coordinator, which writes them into the table's character.
class RichTableView : public QWidget
{
    Q_OBJECT

public:
    // The border being dragged: its column, where the press was and the
    // widths at the press.
    struct ColumnDrag
    {
        int index = 0;
        qreal startX = 0;
        QList<qreal> startWidths;
    };
    // New widths for a border dragged dx points from the press.
    static QList<qreal> applyResize(const ColumnDrag &drag, qreal dx, qreal maxTotal);

    explicit RichTableView(const EditorStyle &style, QWidget *parent = nullptr);

    int location = 0; // index of the table's character in the text

    // Shows the cells with the stored widths for the editor's width.
    void set(const QList<QStringList> &rows, const std::optional<QList<double>> &widths,
             qreal width, const EditorStyle &style);
    void focusCell(int row, int column);
    bool isEditing() const;
    const QList<QStringList> &rows() const { return m_rows; }
    const QList<qreal> &columnWidths() const { return m_columnWidths; }
    std::pair<int, int> focusedCell() const { return m_focused; }
    QPlainTextEdit *field(int row, int column) const;
    // The size the view takes for its cells and widths.
    static QSize frameSize(const QList<QStringList> &rows, const QList<qreal> &widths,
                           const EditorStyle &style);

    // The row and column operations, on the cell edited last.
    QMenu *makeMenu(QWidget *parent);
    void addColumn();
    void addRow();
    void insertRowBelow();
    void insertColumnRight();
    void deleteRow();
    void deleteColumn();
    void equalColumns();
    void deleteTable();

Q_SIGNALS:
    void edited(); // a cell's text changed; rows() holds it
    void structureChanged(const QList<QStringList> &rows); // empty: delete the table
    void resized(const QList<double> &widths); // empty: forget the stored widths
    void heightsChanged();
    void leaveRequested(); // Return in a cell: back to the text after the table

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFields();
    void layoutCells();
    bool recomputeHeights();
    void cellChanged(QPlainTextEdit *field);
    // Moves the editing step cells on in reading order; false past either end.
    bool walkCells(const QPlainTextEdit *from, int step);
    std::optional<int> border(QPointF point) const;
    QList<qreal> xs() const;
    QList<qreal> ys() const;
    QList<QStringList> emptyRowAppended(int at) const;

    EditorStyle m_style;
    QList<QStringList> m_rows;
    QList<qreal> m_columnWidths;
    QList<qreal> m_heights;
    QList<QList<QPlainTextEdit *>> m_fields;
    qreal m_width = 400;
    std::pair<int, int> m_focused{0, 0};
    std::optional<ColumnDrag> m_drag;
    bool m_filling = false;
    QToolButton *m_addColumn = nullptr;
    QToolButton *m_addRow = nullptr;
    QToolButton *m_more = nullptr;
};
