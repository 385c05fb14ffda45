#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QTextDocument;

// The format with the colour emoji family before the format's own families,
// so that emoji come out as pictures even where the text's font has black
// outlines for them. The format is unchanged when no such family is installed.
QTextCharFormat emojiPictureFormat(const QTextCharFormat &format);

// Draws the emoji of a document in the colour emoji font. On its own it serves
// plain fields such as a note's title; the rich text styling derives from it
// and lays the emoji over the looks it gives each run.
class EmojiHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit EmojiHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;
    // Puts the emoji family over the emoji of the current block, on top of
    // the formats given to them so far.
    void highlightEmoji(const QString &text);
};
