#pragma once

#include "richtext/EditorStyle.h"
#include "richtext/EmojiHighlighter.h"
#include "richtext/RichText.h"

#include <QTextObjectInterface>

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
    // How far a file chip reaches below the baseline of its line.
    static constexpr qreal chipDrop = 8;

    explicit RichRenderer(QTextDocument *document);

    const EditorStyle &style() const { return m_style; }
    const RichContext &context() const { return m_ctx; }
    void setStyle(const EditorStyle &style) { m_style = style; }
    void setContext(const RichContext &ctx) { m_ctx = ctx; }

    // Restyles the paragraphs that the character range touches.
    void render(int from, int length);
    void renderAll();

    QSizeF intrinsicSize(QTextDocument *doc, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int position,
                    const QTextFormat &format) override;

protected:
    void highlightBlock(const QString &text) override;

private:
    bool dimmed(const QTextBlock &block) const;

    EditorStyle m_style;
    RichContext m_ctx;
};
