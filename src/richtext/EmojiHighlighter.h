#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <functional>

class QTextDocument;

// The format with the colour emoji family before the format's own families,
// so that emoji come out as pictures even where the text's font has black
// outlines for them. The format is unchanged when no such family is installed.
QTextCharFormat emojiPictureFormat(const QTextCharFormat &format);

// The stretches of emoji in a text, each cut where the looks of its
// characters (given by lookAt) change, as (start, length); none when no
// colour emoji family is installed.
QList<std::pair<qsizetype, qsizetype>>
emojiStretches(const QString &text, const std::function<QTextCharFormat(qsizetype)> &lookAt);

// Draws the emoji of a plain field, such as a note's title, in the colour
// emoji font.
class EmojiHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit EmojiHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;
};
