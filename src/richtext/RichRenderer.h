#pragma once

#include "richtext/EditorStyle.h"
#include "richtext/EmojiHighlighter.h"
#include "richtext/RichText.h"

#include <QTextObjectInterface>

#include <memory>

class SpellChecker;

// The styling pass of the live text. As a highlighter it derives the looks of
// each paragraph from the semantic keys and lays them over the text as
// additional formats (never stored in the document, so never undone or
// copied), emoji drawn in colour; as a text object handler it sizes and draws
// attachments, file chips and table placeholders.
class RichRenderer : public EmojiHighlighter, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit RichRenderer(QTextDocument *document);

    const EditorStyle &style() const { return m_style; }
    const RichContext &context() const { return m_ctx; }
    void setStyle(const EditorStyle &style) { m_style = style; }
    void setContext(const RichContext &ctx) { m_ctx = ctx; }

    // Restyles the paragraphs that the character range touches.
    void render(int from, int length);
    void renderAll();

    // Misspelt words are underlined with the checker, when there is one.
    // Paragraphs restyled because they changed are always checked; in a bulk
    // pass (a load, a restyle of the whole text) only those of the window of
    // paragraph numbers are, so that a long note costs what the view shows.
    void setSpellChecker(std::shared_ptr<SpellChecker> checker) { m_spell = std::move(checker); }
    bool spellChecking() const { return bool(m_spell); }
    void setBulk(bool bulk) { m_bulk = bulk; }
    void setSpellWindow(int first, int last) { m_spellWindow = {first, last}; }
    // Checks the paragraphs of the window again, as a bulk pass.
    void checkWindow(int first, int last);

    QSizeF intrinsicSize(QTextDocument *doc, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int position,
                    const QTextFormat &format) override;

protected:
    void highlightBlock(const QString &text) override;

private:
    bool dimmed(const QTextBlock &block) const;
    bool spellHere(const QTextBlock &block) const;
    void underlineMisspellings(const QString &text, const RichPara &para);

    EditorStyle m_style;
    RichContext m_ctx;
    std::shared_ptr<SpellChecker> m_spell;
    bool m_bulk = false;
    std::pair<int, int> m_spellWindow{0, -1};
};
