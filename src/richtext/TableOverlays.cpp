/*
 * Lays a table widget over each table character of the text and writes changes made in the widgets
 * back into the document. place() walks the document through tables(), pairs the tables with
 * m_views by order, and sets each widget's rows, location and geometry. The widgets' signals come
 * back through the connections in make(), which use that location to find the character. Cell
 * edits and widths become a new character format, while structure changes go to the coordinator's
 * fragments. schedule() gathers several requests into one placement.
 */
#include "richtext/TableOverlays.h"

#include "richtext/NoteTextCoordinator.h"
#include "richtext/NoteTextView.h"
#include "richtext/RichFragments.h"
#include "richtext/RichTable.h"
#include "richtext/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

TableOverlays::TableOverlays(NoteTextCoordinator &coordinator, NoteTextView &view)
    : QObject(&coordinator)
    , m_coordinator(coordinator)
    , m_view(view)
{
    // The views lie on the viewport, which does not scroll its children.
    connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Placed at once rather than scheduled, so that the tables move along with the scrolled
        // text. Without views, the walk over the document is spared.
        if (!m_views.isEmpty())
            place();
    });
}

void TableOverlays::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before placing, so that a height change reported during place() can schedule
        // another round.
        m_scheduled = false;
        place();
    });
}

void TableOverlays::focusAfterPlacing(int location)
{
    m_focusAt = location;
    schedule();
}

QList<TableOverlays::Found> TableOverlays::tables() const
{
    QList<Found> found;
    const QTextDocument &document = *m_coordinator.document();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() != RichText::objectType)
                continue;
            const auto rows = RichText::tableRows(format);
            if (!rows)
                continue;
            // Neighbouring characters of equal format share one fragment, so two like tables side
            // by side at 40 come as one fragment of length 2 and are listed as 40 and 41.
            for (int i = 0; i < fragment.length(); ++i)
                found.append({fragment.position() + i, *rows, RichText::tableWidths(format)});
        }
    }
    return found;
}

// The table character's rectangle in document coordinates, standing with its bottom on the line's
// baseline: a line at 0 with ascent 120 puts a table 100 high at 20. Nothing is returned for a
// hidden paragraph or one without a line there.
std::optional<QRectF> TableOverlays::objectRect(int location, QSizeF size) const
{
    const QTextDocument &document = *m_coordinator.document();
    const QTextBlock block = document.findBlock(location);
    // Asking for the block's place lays the text out that far.
    const QRectF bounds = document.documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    if (!layout || !block.isVisible())
        return std::nullopt;
    const int offset = location - block.position();
    const QTextLine line = layout->lineForTextPosition(offset);
    if (!line.isValid())
        return std::nullopt;
    const qreal x = line.cursorToX(offset);
    const qreal top = line.y() + line.ascent() - size.height();
    return QRectF(QPointF(bounds.left() + x, bounds.top() + top), size);
}

// The viewport owns the new widget. The handlers read table->location when the signal arrives, not
// when connecting, because place() may give the widget another table later on.
RichTableView *TableOverlays::make()
{
    auto *table = new RichTableView(m_coordinator.inputs().style, m_view.viewport());
    QPointer<TableOverlays> self(this);
    connect(table, &RichTableView::edited, this, [this, table] { cellsEdited(table); });
    connect(table, &RichTableView::heightsChanged, this, [this] { schedule(); });
    connect(table, &RichTableView::structureChanged, this,
            [this, table](const QList<QStringList> &rows) {
                // Copied first, since replacing the table changes the text and place() then
                // assigns the locations anew. Forgetting the last cell edit makes the next typing
                // start its own undo step.
                const int location = table->location;
                m_lastCellEdit.reset();
                m_coordinator.fragments().replaceTable(location, rows);
                place();
            });
    connect(table, &RichTableView::resized, this,
            [this, table](const QList<double> &widths) { resizeTable(table->location, widths); });
    connect(table, &RichTableView::leaveRequested, this, [this, table] {
        m_coordinator.setSelection(table->location + 1);
        m_coordinator.focusView();
    });
    table->show();
    return table;
}

void TableOverlays::place()
{
    const QList<Found> found = tables();
    m_mayHaveTables = !found.isEmpty();
    // Surplus widgets go from the end. They are deleted later, not at once, because place() also
    // runs inside a widget's own signal handler.
    while (m_views.size() > found.size()) {
        if (RichTableView *last = m_views.takeLast())
            last->deleteLater();
    }
    const EditorStyle style = m_coordinator.inputs().style;
    const qreal width = m_coordinator.width();
    const QPointF scroll(m_view.horizontalScrollBar()->value(),
                         m_view.verticalScrollBar()->value());
    for (qsizetype i = 0; i < found.size(); ++i) {
        // A slot whose widget was destroyed elsewhere holds a null pointer and is filled again.
        if (i >= m_views.size() || !m_views.at(i)) {
            if (i < m_views.size())
                m_views[i] = make();
            else
                m_views.append(make());
        }
        RichTableView *table = m_views.at(i);
        const Found &entry = found.at(i);
        table->location = entry.location;
        table->set(entry.rows, entry.widths, width, style);
        const QSizeF size = RichText::inlineTableSize(entry.rows, entry.widths, style, width);
        const auto rect = objectRect(entry.location, size);
        // The fold's end is not included: one at 10 with length 5 hides tables at 10 to 14.
        const bool folded = std::any_of(m_coordinator.layout().folded.begin(),
                                        m_coordinator.layout().folded.end(),
                                        [&entry](const RichLayoutManager::Fold &fold) {
                                            return entry.location >= fold.location
                                                   && entry.location < fold.location + fold.length;
                                        });
        // Hidden but kept in the list, so that the pairing by order still holds.
        if (!rect || folded) {
            table->hide();
            continue;
        }
        const QSize frame = RichTableView::frameSize(table->rows(), table->columnWidths(), style);
        // Only the corner comes from the text's rectangle; the size is the widget's own frame.
        // Taking off the scroll offset turns document coordinates into those of the viewport.
        table->setGeometry(QRect((rect->topLeft() - scroll).toPoint(), frame));
        table->show();
    }
    if (m_focusAt) {
        const int at = *m_focusAt;
        // Used up by this placement, whether or not a table is found at the location.
        m_focusAt.reset();
        for (RichTableView *table : std::as_const(m_views)) {
            if (table && table->location == at)
                table->focusCell(0, 0);
        }
    }
}

void TableOverlays::cellsEdited(RichTableView *table)
{
    QTextDocument &document = *m_coordinator.document();
    const int location = table->location;
    // The document's last character is its closing paragraph separator, which cannot be a table.
    if (location < 0 || location >= document.characterCount() - 1)
        return;
    const QTextCharFormat format = RichText::formatAt(document, location);
    if (!format.hasProperty(RichText::rTable))
        return;
    // Joins the previous undo step only for the same table and cell, and only if the number of
    // steps is still the one noted. If typing left 7 steps, the next letter joins at 7; an edit
    // elsewhere that makes it 8 starts a new step.
    const bool join = m_lastCellEdit && m_lastCellEdit->location == location
                      && m_lastCellEdit->cell == table->focusedCell()
                      && m_lastCellEdit->undoSteps == document.availableUndoSteps();
    const QList<QStringList> rows = table->rows();
    m_coordinator.editFormats(
            location, location + 1,
            [&](QTextCursor &cursor) {
                // Starts from the whole present format, so that widths and other properties
                // survive the change of rows.
                QTextCharFormat changed = format;
                changed.setProperty(RichText::rTable, QVariant::fromValue(rows));
                cursor.setPosition(location);
                cursor.setPosition(location + 1, QTextCursor::KeepAnchor);
                cursor.setCharFormat(changed);
            },
            join);
    // The count has to be read after the edit, since the edit itself may have added a step.
    m_lastCellEdit = CellEdit{location, table->focusedCell(), document.availableUndoSteps()};
}

void TableOverlays::resizeTable(int location, const QList<double> &widths)
{
    QTextDocument &document = *m_coordinator.document();
    if (location < 0 || location >= document.characterCount() - 1)
        return;
    const QTextCharFormat format = RichText::formatAt(document, location);
    if (!RichText::tableRows(format))
        return;
    m_lastCellEdit.reset();
    m_coordinator.editFormats(location, location + 1, [&](QTextCursor &cursor) {
        QTextCharFormat changed = format;
        // No widths means that the table carries no width property at all, rather than an empty
        // list.
        if (widths.isEmpty())
            changed.clearProperty(RichText::rTableW);
        else
            changed.setProperty(RichText::rTableW, QVariant::fromValue(widths));
        cursor.setPosition(location);
        cursor.setPosition(location + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(changed);
    });
    place();
}
