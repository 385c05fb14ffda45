#pragma once

// The board's quick look: a large card over the board that lists the notes
// of a folder, section, tag or fixed list beside the note editor, so the
// user browses and edits without leaving the board. Breadcrumbs climb the
// folder chain; "Apri in Note" continues in the notes page. The panel owns
// no data: it shows the board's peek and asks the board to change it.
// Closed, it may be kept for the next peek: it then keeps only its editor,
// showing no note, so that the next peek switches it to its note instead of
// building another. While closed it may also stand ready for one list,
// opened with no note chosen: see prepareOpening().

#include "board/BoardContext.h"
#include "board/PeekListColumn.h"
#include "board/PeekModel.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class BoardButton;
class QHBoxLayout;
class QLabel;
class QPainter;
class QVBoxLayout;

class HomePeekPanel : public QWidget
{
    Q_OBJECT

public:
    using Change = std::function<void(std::optional<HomePeek>)>;

    inline static const QString showListKey = QStringLiteral("home.peekList");

    // unfiltered, when given, keeps the rows of a list between panels.
    // The editor comes from services: built, and switched between notes.
    HomePeekPanel(const BoardContext &context, const BoardServices &services, Change change,
                  QWidget *parent = nullptr, BoardPeek::UnfilteredRows *unfiltered = nullptr);
    ~HomePeekPanel() override;

    // Shows the peek the board holds now.
    void setPeek(const HomePeek &peek);
    const HomePeek &peek() const { return m_peek; }
    // Leaves the peek shown: the list goes, the editor shows no note, and
    // the next setPeek() shows its peek as a new panel would.
    void park();
    // Builds the editor ahead of the first peek, showing no note.
    void prepareEditor();
    // Measures the first page of the source's rows ahead of its first
    // showing.
    void prepareRows(const PeekSource &source);
    // Draws the backdrop for a panel of the width ahead of its first showing.
    void prepareBackdrop(int width);
    // While closed, readies the panel to open on source with no note chosen,
    // a step per call (true while a step is left): the list and the
    // breadcrumbs are built, then the editor shows the list's first note, as
    // opening would leave them, without touching the store.
    // A change of the folders or the selection undoes it, and so does a
    // change of the notes while the board is out of view (the board's search
    // text leaves it be: a list opens with its own field empty);
    // beside the board in view the list follows the notes and the editor
    // waits for the next call to follow its first note: preparationWanted()
    // asks for that call. A new palette recolours what stands ready.
    bool prepareOpening(const PeekSource &source);
    // Lays out the panel readied by prepareOpening() and draws its first
    // screen off screen, a part per call, so that each call is short: true
    // while parts are left.
    bool drawAheadPart();
    // The list the panel stands ready to open on, if any, its editor on the
    // list's first note.
    std::optional<PeekSource> preparedSource() const
    {
        return m_preparedNoteStale || m_preparedEditorWaits ? std::nullopt : m_prepared;
    }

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
    // The card's place in a panel of the given size.
    static QRect cardIn(QSize area, int minimumHeight);
    static constexpr int minimumCardHeight = 360;
    // The dimmed board and the card's shadow drawn whole, for a panel
    // filling area, its card at least minimumHeight tall.
    static void paintBackdrop(QPainter &painter, const QRectF &area, bool dark,
                              int minimumHeight = minimumCardHeight);
    PeekListColumn *listColumn() const { return m_column; }
    // The preview measures kept for the lists the panel opens.
    const PeekPreviewLines &previewLineCounts() const { return m_previewLines; }
    // The editor, while it shows a note.
    QWidget *editor() const { return m_editorShowsNote ? m_editor.data() : nullptr; }
    QWidget *emptyState() const { return m_empty; }
    // The layer under the panel that dims the board, when the panel has a
    // parent to lay it in.
    QWidget *backdrop() const;
    BoardButton *listToggle() const { return m_toggle; }
    BoardButton *openButton() const { return m_open; }
    BoardButton *closeButton() const { return m_close; }

Q_SIGNALS:
    // The panel stands ready no longer, or its editor waits to follow.
    void preparationWanted();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab and Shift+Tab go round the panel's own controls while it is open.
    bool focusNextPrevChild(bool next) override;

private:
    void apply(const HomePeek &next);
    // The note a list with no note chosen selects: its first.
    std::optional<QUuid> firstToSelect() const;
    void rebuildColumn();
    void rebuildEditor();
    void showEmptyColors();
    // Shows noteID (or no note) in the editor there is; false when there is
    // none or it cannot.
    bool switchEditor(const QUuid &noteID);
    void dropEditor();
    void rebuildCrumbs();
    void placeCard();
    // Leaves the state prepareOpening() made, while still closed.
    void dropPreparation();

    const BoardContext &m_context;
    decltype(BoardServices::editor) m_buildEditor;
    decltype(BoardServices::switchEditor) m_switchEditor;
    Change m_change;
    HomePeek m_peek;
    bool m_shown = false;
    std::optional<PeekSource> m_prepared;
    bool m_preparedNoteStale = false; // the notes changed since
    bool m_preparedEditorWaits = false; // the list is ready, the editor not yet
    // The part of the readied panel drawAheadPart() does next.
    enum class AheadPart { Layout, Rows, Texts, Done };
    AheadPart m_drawnAhead = AheadPart::Done;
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
    bool m_editorShowsNote = false;
    QWidget *m_empty;
    BoardPeek::UnfilteredRows *m_unfilteredRows;
    PeekPreviewLines m_previewLines; // shared by the lists the panel opens
    QPointer<QWidget> m_backdrop;
    // The control that had the focus before the panel opened, which has it
    // again once the panel closes.
    QPointer<QWidget> m_returnFocus;
};
