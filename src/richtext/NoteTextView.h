#pragma once

#include "model/RichDoc.h"
#include "richtext/CaretPictures.h"
#include "richtext/NoteTextCoordinator.h"
#include "richtext/NoteTextHost.h"

#include <QPoint>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class TypingBehaviours;

// The text view host: shows one note's rich document, draws the decorations
// behind the text and hands every edit back through docEdited().
class NoteTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit NoteTextView(QWidget *parent = nullptr);
    ~NoteTextView() override;

    NoteTextCoordinator *coordinator() const { return m_coordinator; }
    // Whom the view asks to follow links, take files and make notes of the
    // selection; without a host those do nothing. The host outlives the
    // view, or is taken away first.
    void setHost(NoteTextHost *host) { m_host = host; }
    NoteTextHost *host() const { return m_host; }
    // Takes new inputs and the bound document; reloads only when the
    // document differs from the one last loaded or published.
    void updateView(const RichDoc &bound, const NoteTextInputs &inputs);
    // Shows another note's document from its start, with no undo history.
    void replaceView(const RichDoc &doc, const NoteTextInputs &inputs);
    // Document coordinates of a point of the viewport.
    QPointF toDocument(QPoint viewportPoint) const;
    // Extra room to scroll below the end of the text (typewriter scrolling).
    int bottomInset() const { return m_bottomInset; }
    void setBottomInset(int inset);

    // Pastes the clipboard's text as typed characters.
    void pastePlain();

    // Paints what lies beneath the text, opaque, over an area of the
    // viewport. Given one, the text paints it first wherever it repaints,
    // and nothing beneath the text is painted again for a repaint of the
    // text alone: a key, the caret's blink.
    using Ground = std::function<void(QPainter &, const QRect &)>;
    void setGround(Ground ground);

Q_SIGNALS:
    // The document after an edit.
    void docEdited(const RichDoc &doc);
    // A note dragged over the text, relayed to the split panes: "update"
    // while it moves, "exit" when it leaves, "drop" with the pane item
    // ("note:" and its id). The point is in the window's coordinates.
    void paneDrag(const QString &phase, QPoint windowPoint, const QString &item);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Where the reader is: the paragraph at the top of the view and how far
    // into it the view begins, from 0 to 1.
    struct ReadingPlace
    {
        int paragraph = 0;
        qreal fraction = 0;
    };
    void takeCaretColour(const EditorStyle &style);
    std::optional<ReadingPlace> readingPlace() const;
    void showReadingPlace(const ReadingPlace &place);
    // Paints the ground, the decorations, the text and the underlines of
    // misspelt words over an area of the viewport, as the context has them.
    void paintText(QPainter &painter, const QRect &exposed,
                   const QAbstractTextDocumentLayout::PaintContext &context);
    // Where the kept pictures of the caret's place would lie, when the paint
    // repaints the caret's blink alone over the opaque ground, on a device
    // a picture can match pixel for pixel.
    std::optional<CaretPictures::Place> blinkPlace(const QPaintEvent &event,
                                                   const QPainter &painter) const;
    QImage paintPicture(const CaretPictures::Place &place,
                        const QAbstractTextDocumentLayout::PaintContext &context);
    void extendScrollRange();
    // The first step of the reading order that applies: our own fragment,
    // files and pictures, RTF, HTML, plain text. True when one did.
    bool paste(const QMimeData *source);
    void attach(const QList<AttachmentSource> &files);
    // The checker's suggestions for a misspelt word at the index, at the top
    // of the context menu.
    void addSpellingSuggestions(QMenu &menu, int index);
    // The link or attachment target under a point of the viewport.
    std::optional<QString> hit(QPoint viewportPoint) const;
    std::optional<QString> paneItem(const QMimeData *mime) const;
    bool carriesFiles(const QMimeData *mime) const;

    NoteTextCoordinator *m_coordinator = nullptr;
    NoteTextHost *m_host = nullptr;
    Ground m_ground;
    CaretPictures m_caretPictures;
    std::unique_ptr<TypingBehaviours> m_typing;
    int m_bottomInset = 0;
    bool m_extendingRange = false;
    bool m_paneDrag = false; // a note is being dragged over the text
};
