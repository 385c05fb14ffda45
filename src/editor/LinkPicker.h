#pragma once

// The floating search panel that turns a place of the text into a link to a
// note or a folder, or creates the linked note. It shows itself while the
// editor controller holds a link request and is the only one that ends it.

#include "model/Models.h"

#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class EditorController;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class Store;

// The rows for a query: folders, then notes, then the row that creates a
// note; one index space in that order.
struct LinkPickerRows
{
    QList<Folder> folders;
    QList<Note> notes;
    bool canCreate = false;
    QString trimmed; // the query without spaces and tabs at its ends

    static LinkPickerRows find(const Store &store, const QString &query, const QUuid &noteID);
    int selectable() const { return int(folders.size() + notes.size()); }
    // The highlight after an arrow key.
    int moved(int highlighted, int step) const;
};

class LinkPicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 380;
    static constexpr int listHeight = 280;
    // The soft shadow's reach around the panel, deepest below it: the
    // widget is this much larger than the panel it shows.
    static constexpr QMargins shadowReach{16, 8, 16, 26};

    LinkPicker(Store &store, EditorController *controller, const QUuid &noteID,
               QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    const LinkPickerRows &rows() const { return m_rows; }
    int highlighted() const { return m_highlighted; }
    // The titles and details of the rows shown, in order.
    QStringList rowTitles() const;
    QStringList rowDetails() const;
    // Acts on a row of the index space (the create row is the last).
    void pick(int row);
    void close();
    // Links from another note from now on; a search under way ends.
    void setNoteID(const QUuid &noteID);

    QSize sizeHint() const override;

    // Where the panel lies in the widget.
    QRect panelRect() const { return rect().marginsRemoved(shadowReach); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Gives the parts the colours of the palette; called when it changes,
    // never while painting, which would paint again.
    void restyle();
    // The shadow for a panel of this size, drawn once per size.
    const QPixmap &shadow(QSize panel, qreal ratio);
    void requestChanged();
    void search();
    void rebuildList();

    Store &m_store;
    QPointer<EditorController> m_controller;
    QUuid m_noteID;
    QLineEdit *m_search;
    QLabel *m_esc;
    QWidget *m_list;
    QVBoxLayout *m_listColumn;
    class QScrollArea *m_scroll;
    LinkPickerRows m_rows;
    int m_highlighted = 0;
    bool m_open = false;
    QList<QWidget *> m_rowWidgets;
    QPixmap m_shadow;
    QSize m_shadowPanel;
};
