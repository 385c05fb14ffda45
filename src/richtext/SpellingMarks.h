#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QPainter;
class QRectF;
class QTextBlock;
class QTextDocument;
class QTextEdit;
class QTimer;
class SpellChecker;

// Continuous spell checking of one text view. The misspelt words of each
// paragraph are kept beside the text, never written into it: the view draws
// their underlines over the text in its own paint pass, so checking changes
// neither the document, nor its undo history, nor its layout. Only the
// paragraphs in view (and a few around them) are checked, each again only
// once its text has changed.
class SpellingMarks : public QObject
{
    Q_OBJECT

public:
    // A misspelt word of a paragraph: its start in the paragraph and length.
    using Range = std::pair<int, int>;

    SpellingMarks(QTextDocument &document, QTextEdit &view);
    ~SpellingMarks() override;

    // Checks with this checker from now on; none turns checking off and
    // takes the underlines away.
    void setChecker(std::shared_ptr<SpellChecker> checker);
    bool active() const { return bool(m_checker); }
    const std::shared_ptr<SpellChecker> &checker() const { return m_checker; }

    // Checks the paragraphs in view whose text changed since their last
    // check, and repaints the ones whose underlines changed.
    void checkVisible();
    // The same a moment later, once scrolling or resizing pauses.
    void schedule();
    // After an edit, with the caret when a letter was just typed there: the
    // word it ends is left alone while it is being typed.
    void afterEdit(std::optional<int> typingCaret);
    // The caret moved: a word left alone while typed is checked once the
    // caret leaves it.
    void caretMoved(int caret);

    // The misspelt words of a paragraph, when it was checked since its text
    // last changed.
    std::optional<QList<Range>> marks(const QTextBlock &block) const;
    // The misspelt word at a character index, in text positions.
    std::optional<Range> wordAt(int index);
    // Draws the underlines of the paragraphs that meet the rectangle, in
    // document coordinates.
    void paint(QPainter &painter, const QRectF &exposed) const;

private:
    struct Entry
    {
        QString text; // the paragraph's text when it was checked
        QList<Range> ranges;
    };
    void check(const QTextBlock &block, std::optional<int> skipWordEndingAt);
    // The first and last paragraph numbers in view, with a few on either side.
    std::pair<int, int> window() const;
    void repaint(const QTextBlock &block) const;
    void forgetGoneParagraphs();

    QTextDocument &m_document;
    QPointer<QTextEdit> m_view;
    std::shared_ptr<SpellChecker> m_checker;
    QTimer *m_timer = nullptr;
    // Keyed by the paragraph's identity in the text, which stays while the
    // paragraph lives; the kept text tells a stale entry.
    QHash<int, Entry> m_entries;
    // The word left alone while it was typed: its paragraph and its place.
    struct Typing
    {
        int paragraph = 0;
        Range word;
    };
    std::optional<Typing> m_typing;
};
