#include "richtext/EmojiHighlighter.h"

#include "appearance/Typography.h"
#include "model/UnicodeText.h"

QTextCharFormat emojiPictureFormat(const QTextCharFormat &format)
{
    const QString emoji = Typography::emojiFamily();
    if (emoji.isEmpty())
        return format;
    QStringList families = format.fontFamilies().toStringList();
    families.removeAll(emoji);
    families.prepend(emoji);
    QTextCharFormat picture = format;
    picture.setFontFamilies(families);
    return picture;
}

EmojiHighlighter::EmojiHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{ }

void EmojiHighlighter::highlightBlock(const QString &text)
{
    highlightEmoji(text);
}

void EmojiHighlighter::highlightEmoji(const QString &text)
{
    if (Typography::emojiFamily().isEmpty())
        return;
    for (const UnicodeText::TextSpan &span : UnicodeText::emojiSpans(text)) {
        // A stretch may cross runs of different looks: each keeps its own.
        qsizetype start = span.start;
        const qsizetype end = span.start + span.length;
        while (start < end) {
            const QTextCharFormat look = format(int(start));
            qsizetype stop = start + 1;
            while (stop < end && format(int(stop)) == look)
                ++stop;
            setFormat(int(start), int(stop - start), emojiPictureFormat(look));
            start = stop;
        }
    }
}
