#pragma once

#include "richtext/RichTableView.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class NoteTextCoordinator;
class NoteTextView;

// Keeps one table view over each table character of the text, in text
// order, placed over the room the character reserves, and writes what the
// views report back into the characters. Cell typing is written at once, as
// one undo step per cell visit, so undoing a later change of the table never
// loses typed text.
class TableOverlays : public QObject
{
    Q_OBJECT

public:
    TableOverlays(NoteTextCoordinator &coordinator, NoteTextView &view);

    const QList<QPointer<RichTableView>> &views() const { return m_views; }
    // Places the views on a later turn of the event loop, once per turn.
    void schedule();
    // Places the views now.
    void place();
    // The next placement gives the focus to the first cell of the table at
    // the location.
    void focusAfterPlacing(int location);
    // Whether the text may hold a table the views do not show yet.
    void mayHaveTables() { m_mayHaveTables = true; }
    bool worthPlacing() const { return m_mayHaveTables || !m_views.isEmpty(); }

    void resizeTable(int location, const QList<double> &widths);

private:
    struct Found
    {
        int location = 0;
        QList<QStringList> rows;
        std::optional<QList<double>> widths;
    };
    QList<Found> tables() const;
    std::optional<QRectF> objectRect(int location, QSizeF size) const;
    RichTableView *make();
    void cellsEdited(RichTableView *table);

    NoteTextCoordinator &m_coordinator;
    NoteTextView &m_view;
    QList<QPointer<RichTableView>> m_views;
    bool m_scheduled = false;
    bool m_mayHaveTables = false;
    std::optional<int> m_focusAt;
    // The cell whose typing the last undo step holds, with the number of
    // undo steps right after it: typing on in that cell joins that step.
    struct CellEdit
    {
        int location = 0;
        std::pair<int, int> cell;
        int undoSteps = 0;
    };
    std::optional<CellEdit> m_lastCellEdit;
};
