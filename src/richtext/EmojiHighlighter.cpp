/*
 * Finds the emoji in a block of text, cuts them where the character format changes, and puts the
 * emoji family first in each piece's font list. Without an emoji family nothing is cut or changed.
 */
#include "richtext/EmojiHighlighter.h"

#include "appearance/Typography.h"
#include "model/UnicodeText.h"

QTextCharFormat emojiPictureFormat(const QTextCharFormat &format)
{
    const QString emoji = Typography::emojiFamily();
    if (emoji.isEmpty())
        return format;
    QStringList families = format.fontFamilies().toStringList();
    // Taken out first, so that a format already naming the family does not list it twice.
    families.removeAll(emoji);
    families.prepend(emoji);
    QTextCharFormat picture = format;
    picture.setFontFamilies(families);
    return picture;
}

QList<std::pair<qsizetype, qsizetype>>
emojiStretches(const QString &text, const std::function<QTextCharFormat(qsizetype)> &lookAt)
{
    QList<std::pair<qsizetype, qsizetype>> stretches;
    if (Typography::emojiFamily().isEmpty())
        return stretches;
    for (const UnicodeText::TextSpan &span : UnicodeText::emojiSpans(text)) {
        // A stretch may cross runs of different looks: each keeps its own.
        qsizetype start = span.start;
        const qsizetype end = span.start + span.length;
        while (start < end) {
            const QTextCharFormat look = lookAt(start);
            // For a span from 3 to 7 whose look changes at 5, this yields (3, 2) and (5, 2).
            qsizetype stop = start + 1;
            while (stop < end && lookAt(stop) == look)
                ++stop;
            stretches.append({start, stop - start});
            start = stop;
        }
    }
    return stretches;
}

EmojiHighlighter::EmojiHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{ }

void EmojiHighlighter::highlightBlock(const QString &text)
{
    const auto lookAt = [this](qsizetype at) {
        return format(int(at));
    };
    // The list is complete before the first setFormat(), so the cuts follow the looks from before
    // this change.
    for (const auto &[start, length] : emojiStretches(text, lookAt))
        setFormat(int(start), int(length), emojiPictureFormat(format(int(start))));
}
