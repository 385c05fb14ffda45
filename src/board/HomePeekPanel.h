#pragma once

// The board's quick look: a large card over the board that lists the notes
// of a folder, section, tag or fixed list beside the note editor, so the
// user browses and edits without leaving the board. Breadcrumbs climb the
// folder chain; "Apri in Note" continues in the notes page. The panel owns
// no data: it shows the board's peek and asks the board to change it.

#include "board/BoardContext.h"
#include "board/PeekModel.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class BoardButton;
class PeekListColumn;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class HomePeekPanel : public QWidget
{
    Q_OBJECT

public:
    // Builds the editor of a note; onOpenNote follows links to other notes.
    using EditorBuilder = std::function<QWidget *(
            const QUuid &noteID, std::function<void(const QUuid &)> onOpenNote, QWidget *parent)>;
    using Change = std::function<void(std::optional<HomePeek>)>;

    inline static const QString showListKey = QStringLiteral("home.peekList");

    // unfiltered, when given, keeps the rows of a list between panels.
    HomePeekPanel(const BoardContext &context, EditorBuilder editor, Change change,
                  QWidget *parent = nullptr, BoardPeek::UnfilteredRows *unfiltered = nullptr);

    // Shows the peek the board holds now.
    void setPeek(const HomePeek &peek);
    const HomePeek &peek() const { return m_peek; }

    void select(const QUuid &id);
    void autoSelect();
    void go(const PeekSource &source);
    void close();
    void openInNotes();
    const BoardActions &inner() const { return m_inner; }

    bool showsList() const;
    void setShowList(bool show);
    QColor crumbColor() const;
    QStringList crumbTitles() const;
    QList<QAbstractButton *> crumbButtons() const { return m_crumbButtons; }
    QRect cardGeometry() const;
    PeekListColumn *listColumn() const { return m_column; }
    QWidget *editor() const { return m_editor; }
    QWidget *emptyState() const { return m_empty; }
    BoardButton *listToggle() const { return m_toggle; }
    BoardButton *openButton() const { return m_open; }
    BoardButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void apply(const HomePeek &next);
    void rebuildColumn();
    void rebuildEditor();
    void rebuildCrumbs();
    void placeCard();

    const BoardContext &m_context;
    EditorBuilder m_editorBuilder;
    Change m_change;
    HomePeek m_peek;
    bool m_shown = false;
    BoardActions m_inner;

    QWidget *m_card;
    BoardButton *m_toggle;
    QHBoxLayout *m_crumbRow;
    QList<QAbstractButton *> m_crumbButtons;
    QStringList m_crumbTitles;
    BoardButton *m_open;
    BoardButton *m_close;
    QHBoxLayout *m_body;
    PeekListColumn *m_column = nullptr;
    QWidget *m_columnRule;
    QWidget *m_editorArea;
    QVBoxLayout *m_editorLayout;
    QPointer<QWidget> m_editor;
    std::optional<QUuid> m_editorNote;
    QWidget *m_empty;
    BoardPeek::UnfilteredRows *m_unfilteredRows;
};
