#pragma once

#include "model/RichDoc.h"
#include "richtext/DirectionHint.h"
#include "richtext/EditorStyle.h"
#include "richtext/ParagraphReader.h"
#include "richtext/RichLayoutManager.h"
#include "richtext/RichText.h"
#include "richtext/SpareParagraphs.h"

#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextCursor>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class EditorController;
class QRectF;
class NoteTextView;
class HeadingFolds;
class TableOverlays;
class RichCommands;
class Settings;
class RichFragments;
class QTextDocument;
class QTimer;
class ParagraphFlowLayout;
class RichRenderer;
class SpellingMarks;

// The inputs of the text view host, replaced as a whole by every update:
// values and lookups only. What the view asks of its host when the user
// leaves the text goes through the host it was given once (NoteTextHost).
struct NoteTextInputs
{
    EditorStyle style;
    bool autoList = true; // Return continues the current list
    bool linkTrigger = true; // typing ">>" asks for a note link
    bool spellCheck = false;
    QPointer<EditorController> controller;
    // Where folded headings are remembered, and the note they belong to (its
    // id); without them folds live as long as the view.
    QPointer<Settings> settings;
    std::optional<QString> foldKey;
    NoteLookups note; // what the styling asks about the note around the text
};

// The engine behind the text view: owns the text, loads it from the bound
// document and publishes it back after every change, keeps the typing
// attributes and the controller's state in step with the caret, dims and
// follows the caret in focus mode, and runs the post-edit pipeline. Every
// change it makes to the text is one edit block, so one undo step, and never
// reaches its own change handling.
class NoteTextCoordinator : public QObject
{
    Q_OBJECT

public:
    explicit NoteTextCoordinator(NoteTextView *view);
    ~NoteTextCoordinator() override;

    QTextDocument *document() const { return m_document; }
    RichLayoutManager &layout() { return m_layout; }
    ParagraphFlowLayout &flow() { return *m_flow; }
    const NoteTextInputs &inputs() const { return m_parent; }
    // The text, each paragraph ended by a line feed but the last.
    QString text() const;
    // The document the text holds now.
    RichDoc currentDoc() const;

    // Takes new inputs and the bound document; reloads only when the
    // document differs from the one last loaded or published, and restyles
    // only when the style changed.
    void update(const RichDoc &bound, const NoteTextInputs &inputs);
    // Takes another note's document and inputs: loads it whatever was shown
    // before, with the caret at its start, the view at its top and an undo
    // history of its own, empty.
    void replace(const RichDoc &doc, const NoteTextInputs &inputs);
    // The width of the text column, which sizes pictures and tables.
    void setWidth(qreal width);
    // Undo and redo of the text, one step the user sees at a time. A step
    // of typing ends at a pause of undoPause and wherever the caret moves
    // on its own, by a key or a click.
    void undo();
    void redo();
    static constexpr std::chrono::milliseconds undoPause{2000};
    // Restyles the paragraphs that hold links, after notes they lead to
    // came, went or were renamed.
    void restyleLinks();
    // Dims or lights the paragraphs and follows the caret as the
    // controller's focus options say now.
    void followFocusOptions();

    // --- Editing, for the typing behaviours and the formatting commands ---

    // Writes the rest of a note still being written into the text, at once:
    // everything that reads the whole text, edits it or moves past what is
    // written asks for it first.
    void finishLoading() const;
    // Whether part of the note is still to be written into the text.
    bool loading() const { return m_loading.has_value(); }

    // The text view's caret and selection; a caret at 0 without a text view.
    QTextCursor selection() const;
    // Whether a text view that takes edits shows the text.
    bool editable() const;
    // Selects a range, clamped into the text.
    void setSelection(int location, int length = 0);
    // Puts the caret at a location, clamped into the text, takes the focus
    // and scrolls the caret into view.
    void reveal(int location);
    // The paragraph at an index, its line break included; the empty
    // paragraph after a final line break is (length, 0).
    std::pair<int, int> paraRange(int index) const;
    // The paragraphs the selection touches; at least the caret's one.
    QList<std::pair<int, int>> selectedParagraphs() const;
    // One programmatic edit: one edit block with its repairs, then the rest
    // of the post-edit pipeline. The change returns the range that now holds
    // it; links are looked for in ranges of two characters or more, or
    // always when asked.
    void edit(const std::function<std::pair<int, int>(QTextCursor &)> &change,
              std::optional<int> caret, bool detectAlways = false);
    // Gives the paragraphs of the given ranges new properties, as one edit.
    void setParagraphs(const QList<std::pair<int, int>> &ranges,
                       const std::function<RichPara(RichPara)> &change);
    // The run keys that typed text takes now.
    const QTextCharFormat &typingRun() const { return m_typing; }
    // Typed text takes these run keys from now on.
    void setTyping(const RichPara &para, const QTextCharFormat &run);
    // The colour and highlight of a run become the controller's state.
    void syncState(const QTextFormat &run);
    // The typing run keys and the controller's state are read again from
    // the text at the caret.
    void resyncTyping() { syncTyping(); }
    // Changes only formats, as one edit that the repairs need not follow;
    // the selection stays where it was.
    // With join, the change joins the last undo step.
    void editFormats(int from, int to, const std::function<void(QTextCursor &)> &change,
                     bool join = false);
    // The text view takes the keyboard focus.
    void focusView();

    // The formatting commands and the rich fragments of this text.
    RichCommands &commands()
    {
        finishLoading();
        return *m_commands;
    }
    RichFragments &fragments()
    {
        finishLoading();
        return *m_fragments;
    }
    // Backspace at the start of a paragraph takes its list, indent or block
    // kind away instead of joining it to the line above; true when it did.
    bool backspaceAtStart();
    // Tab and Shift+Tab in a list item indent and outdent the selected
    // paragraphs; true when the caret's paragraph is a list item.
    bool indentList(int step);
    // Folds or unfolds the heading that starts at the index.
    void toggleFold(int head);
    HeadingFolds &folds() { return *m_folds; }
    // The table views over the text's tables.
    TableOverlays &tables() { return *m_tables; }
    // The width of the text column.
    qreal width() const { return m_width; }
    // The misspelt words of the paragraphs in view, which the view
    // underlines.
    SpellingMarks &spelling() { return *m_spelling; }

Q_SIGNALS:
    // The binding: the document after a change, written only when it
    // differs.
    void docEdited(const RichDoc &doc);
    // What was typed so far is an undo step of its own: the next edit
    // begins another.
    void undoStepEnded();

private:
    // The text view announces the user's own edits around its handling of
    // keys, input methods and drops, and every move of the caret.
    friend class NoteTextView;
    void beginUserEdit();
    void endUserEdit(const QString &typed);
    void selectionChanged();
    void endUndoStep();

    void load(const RichDoc &doc);
    // How many paragraphs of a document are written as it loads; the rest
    // follow a slice at a time.
    static qsizetype firstWritten(const RichDoc &doc);
    // Writes the paragraphs still to come for about the budget.
    void loadSome(std::chrono::milliseconds budget);
    // The document is whole in the text.
    void loaded(const RichDoc &doc);
    // The table views are placed after paragraphs were written, holding
    // tables or not.
    void placeTables(bool writtenTables);
    // Writes only the paragraphs in which the document differs from the
    // text, with the style of the text.
    void replaceChanged(const RichDoc &bound);
    void publish();
    RichContext ctx() const;
    void syncTyping();
    void restyleAll();
    // Lays the paragraphs out for the current style, keeping the undo history.
    void relayoutParagraphs();
    void focusChanged();
    void focusFollow();

    // The post-edit pipeline.
    void contentsChange(int position, int removed, int added);
    void contentsChanged();
    void afterChangeTail(int from, bool paragraphsChanged);
    void repaintFrom(int position);
    void repaintWithOverhang(const QRectF &changed);
    // Lays the paragraphs out for the style of the moment it runs.
    std::function<void()> currentLayout();

    QPointer<NoteTextView> m_tv;
    QTextDocument *m_document = nullptr;
    RichRenderer *m_renderer = nullptr;
    ParagraphFlowLayout *m_flow = nullptr;
    RichLayoutManager m_layout;
    NoteTextInputs m_parent;
    std::optional<RichDoc> m_bound;
    // A long note being written into the text, and its next paragraph.
    struct Loading
    {
        RichDoc doc;
        qsizetype next = 0;
        bool tables = false; // the paragraphs written hold tables
    };
    std::optional<Loading> m_loading;
    QTimer *m_loadTimer = nullptr;
    // The reading of the text that gave the bound document, when it did.
    std::optional<quint64> m_boundVersion;
    std::optional<RichDoc> m_lastDoc;
    // The paragraphs read from the blocks, read again only where they changed.
    mutable ParagraphReader m_reader;
    SpareParagraphs m_spare{m_reader}; // the list the next change writes into
    DirectionHint m_direction;
    std::optional<EditorStyle> m_lastStyle;
    bool m_busy = false;
    QList<int> m_relayoutSteps; // undo steps, counted from the first, that only relayout
    int m_userDepth = 0;
    QTimer *m_undoPause = nullptr;
    std::pair<int, int> m_caretBeforeEdit; // anchor and position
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
    std::unique_ptr<RichCommands> m_commands;
    std::unique_ptr<RichFragments> m_fragments;
    std::unique_ptr<HeadingFolds> m_folds;
    SpellingMarks *m_spelling = nullptr;
    // Where a letter was just typed inside a word, for the spelling.
    std::optional<int> m_typedAt;
    TableOverlays *m_tables = nullptr;
};
