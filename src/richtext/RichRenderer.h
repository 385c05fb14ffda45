#pragma once

#include "richtext/EditorStyle.h"
#include "richtext/RichText.h"

#include <QHash>
#include <QObject>
#include <QTextObjectInterface>

class ParagraphFlowLayout;
class QTextBlock;

// The styling of the live text. It derives the looks of a paragraph from the
// semantic keys and lays them over its text as additional formats (never
// stored in the document, so never undone or copied), emoji drawn in colour;
// the paragraph layout asks for them as it lays a paragraph out, so only the
// paragraphs laid out are styled. As a text object handler it sizes and draws
// attachments, file chips and table placeholders.
class RichRenderer : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // How far a file chip reaches below the baseline of its line.
    static constexpr qreal chipDrop = 8;

    RichRenderer(QTextDocument *document, ParagraphFlowLayout *layout);

    const EditorStyle &style() const { return m_style; }
    const RichContext &context() const { return m_ctx; }
    void setStyle(const EditorStyle &style);
    void setContext(const RichContext &ctx);

    // Restyles the paragraphs that the character range touches.
    void render(int from, int length);
    // Restyles every paragraph, those in view at once, the others as they
    // come into view.
    void renderAll();
    // The looks of the paragraph, laid over its text.
    void style(const QTextBlock &block);

    QSizeF intrinsicSize(QTextDocument *doc, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int position,
                    const QTextFormat &format) override;

private:
    bool dimmed(const QTextBlock &block) const;
    // The looks of a run of the given formats, made once per style.
    const QTextCharFormat &looks(const QTextFragment &fragment, const QTextBlock &block, bool dim);

    ParagraphFlowLayout *m_layout;
    EditorStyle m_style;
    RichContext m_ctx;
    struct LooksKey
    {
        int run = 0;
        int paragraph = 0;
        bool dim = false;
        bool operator==(const LooksKey &) const = default;
    };
    friend size_t qHash(const LooksKey &key, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, key.run, key.paragraph, key.dim);
    }
    QHash<LooksKey, QTextCharFormat> m_looks;
};
