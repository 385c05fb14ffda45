#pragma once

#include "model/RichDoc.h"
#include "richtext/EditorStyle.h"
#include "richtext/RichLayoutManager.h"
#include "richtext/RichText.h"

#include <QPointer>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>

class EditorController;
class NoteTextView;
class QTextDocument;
class RichRenderer;

// The inputs of the text view host, replaced as a whole by every update.
struct NoteTextInputs
{
    EditorStyle style;
    bool autoList = true; // Return continues the current list
    bool linkTrigger = true; // typing ">>" asks for a note link
    bool spellCheck = false;
    QPointer<EditorController> controller;
    std::function<bool(const QString &title)> linkExists = [](const QString &) {
        return true;
    };
    std::function<QUrl(const QString &reference)> imageURL = [](const QString &) {
        return QUrl();
    };
    std::function<std::optional<QString>(const QString &reference)> attachmentName =
            [](const QString &) {
                return std::nullopt;
            };
    std::optional<QString> foldKey; // where the folded headings are remembered
    // Used by the text view's link clicks, drops, pastes and context menu.
    std::function<void(const QString &target)> onOpenLink = [](const QString &) {
    };
    // Stores (contents, file name) pairs as attachments; answers the Markdown
    // that refers to them, one line per file.
    std::function<QString(const QList<std::pair<QByteArray, QString>> &files)> onAttach =
            [](const QList<std::pair<QByteArray, QString>> &) {
                return QString();
            };
    std::function<void(const QString &text, std::pair<int, int> range)> onCreateNoteFromSelection =
            [](const QString &, std::pair<int, int>) {
            };
};

// The engine behind the text view: owns the text, loads and publishes the
// document, keeps the typing attributes and the controller's state in step,
// and runs the post-edit pipeline and the typing behaviours (Return, Markdown
// shortcuts, check boxes). Every change it makes to the text is one edit
// block, so one undo step, and never reaches its own change handling.
class NoteTextCoordinator : public QObject
{
    Q_OBJECT

public:
    explicit NoteTextCoordinator(NoteTextView *view);
    ~NoteTextCoordinator() override;

    QTextDocument *document() const { return m_document; }
    RichLayoutManager &layout() { return m_layout; }
    RichRenderer *renderer() const { return m_renderer; }
    const NoteTextInputs &inputs() const { return m_parent; }
    QString text() const;

    // --- Host ---
    void update(const RichDoc &bound, const NoteTextInputs &inputs);
    void load(const RichDoc &doc);
    void publish();
    // The document the text holds now.
    RichDoc currentDoc() const;
    void syncTyping();
    void setTyping(const RichPara &para, const QTextCharFormat &run);
    void restyleAll();
    void setSelection(int location, int length = 0);
    // Puts the caret at a location, clamped into the text, takes the focus
    // and scrolls the caret into view.
    void reveal(int location);
    RichContext ctx() const;
    void syncState(const QTextFormat &run);
    void focusChanged();
    void focusFollow();
    void setWidth(qreal width);
    qreal width() const { return m_width; }
    std::optional<RichDoc> lastDoc() const { return m_lastDoc; }

    // --- User edits, announced by the text view around its own handling ---
    void beginUserEdit();
    void endUserEdit(const QString &typed);
    void selectionChanged();

    // --- Post-edit pipeline ---
    // Repairs written inside the current edit block.
    void sanitizeObjects(QTextCursor &cursor, int from, int length);
    void detectLinks(QTextCursor &cursor, int from, int length, bool always);
    std::pair<int, int> paraRange(int index) const;
    QList<std::pair<int, int>> selectedParagraphs() const;

    // --- Typing behaviours ---
    // Handles a typed character before it reaches the text; true when the
    // character was consumed by a Markdown shortcut.
    bool markdownShortcuts(QChar typed);
    bool handleNewline(int location, int length);
    void toggleCheck(int index);
    // Gives the paragraphs of the given ranges new properties, as one edit.
    void setParagraphs(const QList<std::pair<int, int>> &ranges,
                       const std::function<RichPara(RichPara)> &change);

    // One programmatic edit: one edit block, repairs included, then the
    // pipeline's tail. The change returns the range that now holds it.
    void edit(const std::function<std::pair<int, int>(QTextCursor &)> &change,
              std::optional<int> caret, bool detectAlways = false);

    // Hooks for the table overlays and the heading folds, installed by the
    // parts that place table views and fold headings.
    std::function<void()> placeTables;
    std::function<void(bool force)> computeFolds;
    std::function<void()> revealFoldIfNeeded;

    bool busy() const { return m_busy; }

private:
    void contentsChange(int position, int removed, int added);
    void contentsChanged();
    void afterChangeTail(int from, bool paragraphsChanged);
    void repaintFrom(int position);
    QTextCharFormat formatAt(int position) const;
    void scheduleTables();

    QPointer<NoteTextView> m_tv;
    QTextDocument *m_document = nullptr;
    RichRenderer *m_renderer = nullptr;
    RichLayoutManager m_layout;
    NoteTextInputs m_parent;
    std::optional<RichDoc> m_bound;
    std::optional<RichDoc> m_lastDoc;
    std::optional<EditorStyle> m_lastStyle;
    bool m_busy = false;
    int m_userDepth = 0;
    int m_blocksBeforeEdit = 0;
    std::optional<std::pair<int, int>> m_pending; // changed range of the user edit
    // Properties of the paragraph where a selection reaching the end of the
    // text starts: deleting it leaves that paragraph, empty, behind.
    struct PendingTrailing
    {
        int location = 0;
        RichPara para;
    };
    std::optional<PendingTrailing> m_pendingTrailing;
    bool m_unannounced = false;
    std::optional<std::pair<int, int>> m_lastParagraph;
    qreal m_width = 400;
    QTextCharFormat m_typing; // run keys of the typing attributes

Q_SIGNALS:
    // The binding: the document after a change, written only when it differs.
    void docEdited(const RichDoc &doc);
};

// The text view host: shows one note's rich document, draws the decorations
// behind the text and hands every edit back through docEdited().
class NoteTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit NoteTextView(QWidget *parent = nullptr);
    ~NoteTextView() override;

    NoteTextCoordinator *coordinator() const { return m_coordinator; }
    // Takes new inputs and the bound document; reloads only when the
    // document differs from the one last loaded or published.
    void updateView(const RichDoc &bound, const NoteTextInputs &inputs);
    // Document coordinates of a point of the viewport.
    QPointF toDocument(QPoint viewportPoint) const;
    // Extra room to scroll below the end of the text (typewriter scrolling).
    int bottomInset() const { return m_bottomInset; }
    void setBottomInset(int inset);

Q_SIGNALS:
    void docEdited(const RichDoc &doc);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Where the reader is: the paragraph at the top of the view and how far
    // into it the view begins, from 0 to 1.
    struct ReadingPlace
    {
        int paragraph = 0;
        qreal fraction = 0;
    };
    std::optional<ReadingPlace> readingPlace() const;
    void showReadingPlace(const ReadingPlace &place);
    void extendScrollRange();

    NoteTextCoordinator *m_coordinator = nullptr;
    int m_bottomInset = 0;
    bool m_extendingRange = false;
};
