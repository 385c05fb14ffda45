/*
 * Shows a table as a grid of text fields and turns typing, dragging and menu choices into signals.
 * set() either rebuilds the fields or refreshes their text, and the offsets from xs() and ys()
 * place fields, lines and buttons alike. Typing goes through cellChanged into m_rows, while the
 * row and column operations change a copy and emit it, so the grid takes a new shape only when
 * set() is called with it. Those that need a place use m_focused, which outlives the loss of focus
 * to a button or menu.
 */
#include "richtext/RichTableView.h"

#include "richtext/RichTable.h"
#include "richtext/RichText.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QToolButton>

#include <cmath>
#include <numeric>

namespace {

QList<QStringList> shown(const QList<QStringList> &rows)
{
    return RichTableMetrics::normalized(rows.isEmpty() ? QList<QStringList>{{QString()}} : rows);
}

qreal sum(const QList<qreal> &values)
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

QToolButton *makeButton(const QString &text, const QString &label, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(label);
    button->setAccessibleName(label);
    button->setAutoRaise(true);
    // The focus comes by Tab alone, so a click on a button does not take it from the cell being
    // edited.
    button->setFocusPolicy(Qt::TabFocus);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

} // namespace

QList<qreal> RichTableView::applyResize(const ColumnDrag &drag, qreal dx, qreal maxTotal)
{
    QList<qreal> w = drag.startWidths;
    const int i = drag.index;
    if (i < 0 || i >= w.size())
        return w;
    if (i < w.size() - 1) {
        // An inner border moves width between its two neighbours and leaves the total alone. From
        // {100, 150} a dx of 80 gives {180, 70}; with a dx of -80 the left column stops at 50 and
        // the result is {50, 200}.
        const qreal pair = w[i] + w[i + 1];
        const qreal width = std::min(pair - 50, std::max(w[i] + dx, 50.0));
        w[i] = width;
        w[i + 1] = pair - width;
    } else {
        // The last border changes the width of the table itself, up to maxTotal: with {100, 150},
        // a dx of 400 and a maxTotal of 400 the last column gets 300.
        const qreal others = sum(w) - w[i];
        w[i] = std::min(maxTotal - others, std::max(w[i] + dx, 50.0));
    }
    for (qreal &value : w)
        value = std::round(value);
    return w;
}

RichTableView::RichTableView(const EditorStyle &style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
{
    // Without tracking, moves arrive only while a mouse button is held, and the cursor could not
    // change over a border.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::ArrowCursor);
    setAccessibleName(tr("Tabella"));
    m_addColumn = makeButton(QStringLiteral("+"), tr("Aggiungi colonna"), this);
    m_addRow = makeButton(QStringLiteral("+"), tr("Aggiungi riga"), this);
    m_more = makeButton(QStringLiteral("…"), tr("Righe e colonne"), this);
    connect(m_addColumn, &QToolButton::clicked, this, &RichTableView::addColumn);
    connect(m_addRow, &QToolButton::clicked, this, &RichTableView::addRow);
    connect(m_more, &QToolButton::clicked, this, [this] {
        // Shown without waiting: a chosen entry reshapes the note, which
        // may rebuild or remove this table; the menu deletes itself.
        QMenu *menu = makeMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(
                mapToGlobal(QPoint(m_more->geometry().left(), m_more->geometry().bottom() + 2)));
    });
}

QSize RichTableView::frameSize(const QList<QStringList> &rows, const QList<qreal> &widths,
                               const EditorStyle &style)
{
    const QList<qreal> heights = RichTableMetrics::rowHeights(shown(rows), widths, style);
    // The 30 and 26 are the strips to the right and below in which layoutCells puts the buttons.
    return QSize(int(std::ceil(sum(widths) + 30)), int(std::ceil(sum(heights) + 26)));
}

void RichTableView::set(const QList<QStringList> &rows, const std::optional<QList<double>> &widths,
                        qreal width, const EditorStyle &style)
{
    // During a drag the widths follow the mouse; taking the stored ones here would pull the border
    // away from the pointer.
    if (m_drag)
        return;
    const QList<QStringList> cells = shown(rows);
    const QList<qreal> w = RichTableMetrics::widths(int(cells.first().size()), widths, width);
    // The fields are kept only if the row count, column count, widths and style are all unchanged.
    // The comparison reads the old members, so it has to come before the assignments below.
    const bool sameShape = cells.size() == m_rows.size() && !m_rows.isEmpty()
                           && cells.first().size() == m_rows.first().size() && w == m_columnWidths
                           && style == m_style;
    m_style = style;
    m_width = width;
    m_columnWidths = w;
    if (!sameShape || m_fields.isEmpty()) {
        m_rows = cells;
        recomputeHeights();
        buildFields();
    } else if (!isEditing()) {
        // Reached only while no cell has the focus. During editing m_rows and the fields stay
        // untouched, so the typed text and the caret are not disturbed.
        m_rows = cells;
        // Keeps cellChanged from taking these fills for typing and emitting edited() for text that
        // the caller itself supplied.
        m_filling = true;
        for (int r = 0; r < m_rows.size(); ++r) {
            for (int c = 0; c < m_rows.at(r).size(); ++c) {
                QPlainTextEdit *cell = m_fields.at(r).at(c);
                // setPlainText resets the caret and the undo history of a field, so fields that
                // already match are left alone.
                if (cell->toPlainText() != m_rows.at(r).at(c))
                    cell->setPlainText(m_rows.at(r).at(c));
            }
        }
        m_filling = false;
        if (recomputeHeights())
            layoutCells();
    }
    update();
}

bool RichTableView::recomputeHeights()
{
    const QList<qreal> heights = RichTableMetrics::rowHeights(m_rows, m_columnWidths, m_style);
    const bool changed = heights != m_heights;
    m_heights = heights;
    return changed;
}

void RichTableView::buildFields()
{
    for (const auto &row : m_fields)
        qDeleteAll(row);
    m_fields.clear();
    const qreal size = m_style.size * 0.92;
    for (int r = 0; r < m_rows.size(); ++r) {
        QList<QPlainTextEdit *> row;
        for (int c = 0; c < m_rows.at(r).size(); ++c) {
            auto *cell = new QPlainTextEdit(this);
            cell->setFrameShape(QFrame::NoFrame);
            cell->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            cell->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            cell->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            cell->setWordWrapMode(QTextOption::WordWrap);
            cell->viewport()->setAutoFillBackground(false);
            cell->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
            cell->document()->setDocumentMargin(0);
            cell->setFont(m_style.font(size, r == 0, false));
            QPalette colours = cell->palette();
            colours.setColor(QPalette::Text, m_style.text);
            cell->setPalette(colours);
            if (r == 0)
                cell->setPlaceholderText(tr("Titolo colonna"));
            cell->setAccessibleName(tr("Riga %1, colonna %2").arg(r + 1).arg(c + 1));
            // The field carries its own place, from which cellChanged, walkCells and the event
            // filter find its cell again.
            cell->setProperty("cellRow", r);
            cell->setProperty("cellColumn", c);
            m_filling = true;
            cell->setPlainText(m_rows.at(r).at(c));
            m_filling = false;
            cell->installEventFilter(this);
            connect(cell, &QPlainTextEdit::textChanged, this, [this, cell] { cellChanged(cell); });
            cell->show();
            row.append(cell);
        }
        m_fields.append(row);
    }
    layoutCells();
}

QList<qreal> RichTableView::xs() const
{
    // There is one more offset than columns: widths {100, 150} give {0, 100, 250}, so the right
    // border of column c is entry c + 1. Without columns the list still holds the 0, and last()
    // has something to return.
    QList<qreal> result{0};
    for (qreal w : m_columnWidths)
        result.append(result.last() + w);
    return result;
}

QList<qreal> RichTableView::ys() const
{
    QList<qreal> result{0};
    for (qreal h : m_heights)
        result.append(result.last() + h);
    return result;
}

void RichTableView::layoutCells()
{
    if (m_heights.size() != m_rows.size())
        recomputeHeights();
    const QList<qreal> x = xs(), y = ys();
    const qreal width = x.last(), height = y.last();
    for (int r = 0; r < m_fields.size() && r < m_heights.size(); ++r) {
        for (int c = 0; c < m_fields.at(r).size() && c < m_columnWidths.size(); ++c) {
            // A field keeps 6 clear of the borders on both sides. The 5 within which border()
            // accepts a press thus stay uncovered, and the press reaches this widget instead of a
            // field.
            m_fields.at(r).at(c)->setGeometry(QRectF(x[c] + 6, y[r] + 7,
                                                     std::max(m_columnWidths[c] - 12, 10.0),
                                                     std::max(m_heights[r] - 12, 10.0))
                                                      .toRect());
        }
    }
    // The buttons lie beyond the grid but inside the margins of frameSize: the right ones end at
    // width + 28 of 30, the lower one at height + 23 of 26.
    m_addColumn->setGeometry(QRectF(width + 6, height * 0.5 - 11, 22, 22).toRect());
    m_addRow->setGeometry(QRectF(width * 0.5 - 11, height + 3, 22, 20).toRect());
    m_more->setGeometry(QRectF(width + 6, 2, 22, 18).toRect());
}

QPlainTextEdit *RichTableView::field(int row, int column) const
{
    if (row < 0 || row >= m_fields.size() || column < 0 || column >= m_fields.at(row).size())
        return nullptr;
    return m_fields.at(row).at(column);
}

void RichTableView::focusCell(int row, int column)
{
    if (QPlainTextEdit *cell = field(row, column)) {
        cell->setFocus(Qt::OtherFocusReason);
        // A cell comes into editing with its text selected, ready to be
        // typed over.
        cell->selectAll();
        // Set here as well as in the event filter, because no focus event arrives while the window
        // is inactive.
        m_focused = {row, column};
    }
}

bool RichTableView::walkCells(const QPlainTextEdit *from, int step)
{
    const int columns = m_fields.isEmpty() ? 0 : int(m_fields.first().size());
    if (columns == 0)
        return false;
    // Cells are numbered in reading order: with 3 columns, a step of 1 from row 0, column 2 gives
    // 0 * 3 + 2 + 1 = 3, which is row 1, column 0. This relies on rows of equal length, which
    // shown() provides.
    const int at = from->property("cellRow").toInt() * columns
                   + from->property("cellColumn").toInt() + step;
    if (at < 0 || at >= int(m_fields.size()) * columns)
        return false;
    focusCell(at / columns, at % columns);
    return true;
}

bool RichTableView::isEditing() const
{
    for (const auto &row : m_fields) {
        for (const QPlainTextEdit *cell : row) {
            if (cell->hasFocus())
                return true;
        }
    }
    return false;
}

void RichTableView::cellChanged(QPlainTextEdit *cell)
{
    if (m_filling)
        return;
    const int r = cell->property("cellRow").toInt(), c = cell->property("cellColumn").toInt();
    if (r >= m_rows.size() || c >= m_rows.at(r).size())
        return;
    // A cell holds one line: a pasted line break becomes a space.
    QString text = cell->toPlainText();
    text.replace(u'\n', u' ');
    m_rows[r][c] = text;
    // m_rows is up to date before the signal goes out, because a receiver reads the cells through
    // rows().
    Q_EMIT edited();
    if (recomputeHeights()) {
        layoutCells();
        update();
        Q_EMIT heightsChanged();
    }
}

bool RichTableView::eventFilter(QObject *watched, QEvent *event)
{
    auto *cell = qobject_cast<QPlainTextEdit *>(watched);
    if (cell && event->type() == QEvent::FocusIn)
        m_focused = {cell->property("cellRow").toInt(), cell->property("cellColumn").toInt()};
    if (cell && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Q_EMIT leaveRequested();
            return true;
        }
        // Tab walks the cells row by row, Shift+Tab back; at either end of
        // the table the caret stays where it is.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Qt reports Shift+Tab as Key_Backtab; a Tab that still carries the Shift modifier is
        // handled below in the same direction. The key is consumed even when walkCells finds no
        // further cell, otherwise the field would act on it.
        if (plain && key->key() == Qt::Key_Backtab) {
            walkCells(cell, -1);
            return true;
        }
        if (plain && key->key() == Qt::Key_Tab) {
            walkCells(cell, key->modifiers() & Qt::ShiftModifier ? -1 : 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RichTableView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<qreal> x = xs(), y = ys();
    const qreal width = x.last(), height = y.last();
    qreal head = m_heights.value(0, 0);
    if (m_heights.isEmpty()) {
        const QFontMetricsF metrics(m_style.font(m_style.size * 0.92, false, false));
        head = std::ceil(metrics.ascent() + metrics.descent()) + 16;
    }
    const QRectF outline(0.5, 0.5, width - 1, height - 1);
    QPainterPath rounded;
    rounded.addRoundedRect(outline, 6, 6);
    painter.save();
    // The clip rounds the upper corners of the header fill. It is lifted again before the outline
    // is drawn, or it would cut away half of that line.
    painter.setClipPath(rounded);
    painter.fillRect(QRectF(0, 0, width, head), m_style.codeBackground);
    painter.restore();
    QColor stroke = m_style.secondary;
    stroke.setAlphaF(0.35);
    painter.setPen(QPen(stroke, 1));
    painter.drawPath(rounded);
    for (int c = 1; c < m_columnWidths.size(); ++c)
        painter.drawLine(QPointF(x[c], 0), QPointF(x[c], outline.bottom()));
    const int k = int(std::min(m_heights.size(), m_rows.size()));
    for (int r = 1; r < k; ++r)
        painter.drawLine(QPointF(0, y[r]), QPointF(outline.right(), y[r]));
    if (m_drag && m_drag->index + 1 < x.size()) {
        painter.setPen(QPen(m_style.accent, 2));
        const qreal at = x[m_drag->index + 1];
        painter.drawLine(QPointF(at, 0), QPointF(at, outline.bottom()));
    }
}

std::optional<int> RichTableView::border(QPointF point) const
{
    const qreal height = ys().last();
    if (m_heights.isEmpty() ? point.y() != 0 : (point.y() < 0 || point.y() > height))
        return std::nullopt;
    const QList<qreal> x = xs();
    for (int c = 0; c < m_columnWidths.size(); ++c) {
        // Right borders alone are tested; the left edge of the table cannot be dragged. With
        // borders at 100 and 250, an x of 103 gives column 0 and an x of 94 gives none.
        if (std::abs(point.x() - x[c + 1]) <= 5)
            return c;
    }
    return std::nullopt;
}

void RichTableView::mousePressEvent(QMouseEvent *event)
{
    if (const auto c = border(event->position())) {
        // The widths are copied at the press, and each move applies the whole distance to that
        // copy. A border held at its limit therefore does not drift when the pointer goes past it
        // and comes back.
        m_drag = ColumnDrag{*c, event->position().x(), m_columnWidths};
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void RichTableView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag) {
        m_columnWidths = applyResize(*m_drag, event->position().x() - m_drag->startX,
                                     std::max(m_width - 30 - 4, 160.0));
        recomputeHeights();
        layoutCells();
        update();
        event->accept();
        return;
    }
    setCursor(border(event->position()) ? Qt::SplitHCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void RichTableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_drag) {
        // The drag ends before resized() goes out: set() returns early during a drag, so a
        // receiver that answers with set() at once would be ignored.
        m_drag.reset();
        update();
        Q_EMIT resized(QList<double>(m_columnWidths.begin(), m_columnWidths.end()));
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

QList<QStringList> RichTableView::emptyRowAppended(int at) const
{
    QList<QStringList> rows = m_rows;
    const qsizetype columns = rows.isEmpty() ? 1 : rows.first().size();
    // The clamp covers a focused row that has since been removed: with 3 rows, an index of 7
    // becomes 3 and appends.
    rows.insert(std::clamp<qsizetype>(at, 0, rows.size()), QStringList(columns, QString()));
    return rows;
}

void RichTableView::addColumn()
{
    QList<QStringList> rows = m_rows;
    for (QStringList &row : rows)
        row.append(QString());
    Q_EMIT structureChanged(rows);
}

void RichTableView::addRow()
{
    Q_EMIT structureChanged(emptyRowAppended(int(m_rows.size())));
}

void RichTableView::insertRowBelow()
{
    Q_EMIT structureChanged(emptyRowAppended(m_focused.first + 1));
}

void RichTableView::insertColumnRight()
{
    QList<QStringList> rows = m_rows;
    const qsizetype columns = rows.isEmpty() ? 0 : rows.first().size();
    const qsizetype at = std::min<qsizetype>(columns, m_focused.second + 1);
    for (QStringList &row : rows)
        row.insert(std::min(at, row.size()), QString());
    Q_EMIT structureChanged(rows);
}

void RichTableView::deleteRow()
{
    // At least one row remains, because an empty list in structureChanged() stands for deleting
    // the whole table.
    if (m_rows.size() < 2)
        return;
    QList<QStringList> rows = m_rows;
    // m_focused can point past the end after earlier deletions, and then the last row goes.
    // Removing row 0 turns the next row into the header, since the header is simply the first row.
    rows.removeAt(std::min<qsizetype>(rows.size() - 1, m_focused.first));
    Q_EMIT structureChanged(rows);
}

void RichTableView::deleteColumn()
{
    const qsizetype columns = m_rows.isEmpty() ? 0 : m_rows.first().size();
    if (columns < 2)
        return;
    QList<QStringList> rows = m_rows;
    const qsizetype at = std::min<qsizetype>(columns - 1, m_focused.second);
    for (QStringList &row : rows) {
        if (at < row.size())
            row.removeAt(at);
    }
    Q_EMIT structureChanged(rows);
}

void RichTableView::equalColumns()
{
    // An empty list cannot match the number of columns, so RichTableMetrics::widths falls back to
    // equal ones.
    Q_EMIT resized({});
}

void RichTableView::deleteTable()
{
    Q_EMIT structureChanged({});
}

QMenu *RichTableView::makeMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // Each entry acts once the menu's own event is over.
    const auto add = [this, menu](const QString &text, void (RichTableView::*act)()) {
        QAction *action = menu->addAction(text);
        connect(action, &QAction::triggered, this, act, Qt::QueuedConnection);
        return action;
    };
    add(tr("Aggiungi riga sotto"), &RichTableView::insertRowBelow);
    add(tr("Aggiungi colonna a destra"), &RichTableView::insertColumnRight);
    menu->addSeparator();
    add(tr("Elimina riga"), &RichTableView::deleteRow)->setEnabled(m_rows.size() >= 2);
    add(tr("Elimina colonna"), &RichTableView::deleteColumn)
            ->setEnabled(!m_rows.isEmpty() && m_rows.first().size() >= 2);
    menu->addSeparator();
    add(tr("Colonne tutte uguali"), &RichTableView::equalColumns);
    add(tr("Elimina tabella"), &RichTableView::deleteTable);
    return menu;
}
