#pragma once

// The row of three side panels: Inbox, Fissate and Da fare, each with its
// badge, count, latest notes and a link to its whole list. Notes dropped on
// the Inbox leave their folder; notes dropped on Fissate become pinned.

#include "board/BoardContext.h"
#include "board/BoardRules.h"

#include <QWidget>

class BoardButton;
class BoardNoteRow;
class QLabel;
class QVBoxLayout;

class BoardPanel : public QWidget
{
    Q_OBJECT

public:
    BoardPanel(const BoardContext &context, BoardRules::PanelKind kind, QWidget *parent = nullptr);

    BoardRules::PanelKind kind() const { return m_kind; }
    // Shows the panel's notes in slots rows, the first 5 (10 when expanded).
    void showNotes(const BoardRules::PanelList &list, int slots, bool expanded);
    QList<BoardNoteRow *> visibleRows() const;
    QWidget *header() const { return m_header; }
    BoardButton *expandButton() const { return m_expand; }
    BoardButton *allLink() const { return m_all; }
    QLabel *emptyLabel() const { return m_empty; }
    int count() const { return m_count; }
    bool isDropTarget() const { return m_dropTarget; }
    // Applies dropped payloads to the panel's list; false when ignored.
    bool drop(const QStringList &payloads);

    static QString title(BoardRules::PanelKind kind);
    static QString hint(BoardRules::PanelKind kind);
    static QString emptyText(BoardRules::PanelKind kind);
    static QColor color(BoardRules::PanelKind kind);

Q_SIGNALS:
    void expandToggled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void open();

    const BoardContext &m_context;
    BoardRules::PanelKind m_kind;
    QWidget *m_header;
    QWidget *m_rowsArea;
    QVBoxLayout *m_rowsLayout;
    QList<BoardNoteRow *> m_rows;
    QLabel *m_empty;
    BoardButton *m_expand;
    BoardButton *m_all;
    int m_count = 0;
    bool m_dropTarget = false;
};

class BoardPanels : public QWidget
{
    Q_OBJECT

public:
    explicit BoardPanels(const BoardContext &context, QWidget *parent = nullptr);

    void refresh();
    bool expanded() const { return m_expanded; }
    // Back to five rows, as a new board starts; shown at the next refresh.
    void collapse() { m_expanded = false; }
    BoardPanel *panel(BoardRules::PanelKind kind) const;

private:
    const BoardContext &m_context;
    QList<BoardPanel *> m_panels;
    bool m_expanded = false;
};
