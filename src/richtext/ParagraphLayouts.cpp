/*
 * Gives every paragraph the spacing and margins of a style inside one edit block, then makes the
 * style's font the document default.
 */
#include "richtext/ParagraphLayouts.h"

#include "richtext/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace ParagraphLayouts {

void apply(QTextDocument &document, const EditorStyle &style)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        RichText::applyPara(format, RichText::para(format), style);
        // Paragraphs already in the wanted form are not written, so only real differences enter
        // the edit block.
        if (format == block.blockFormat())
            continue;
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
    document.setDefaultFont(style.font());
}

} // namespace ParagraphLayouts
