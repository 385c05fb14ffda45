#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextBoundaryFinder>

// Small text helpers that work on whole code points and user-perceived
// characters rather than on UTF-16 code units.
namespace UnicodeText {

// A horizontal space: a tab or any space separator (Unicode category Zs).
bool isSpaceOrTab(char32_t codePoint);
// The text without leading and trailing tabs and space separators; line
// breaks are kept.
QString trimSpacesAndTabs(QStringView text);
// The ends of a text's user-perceived characters (extended grapheme
// clusters), one after another. Two regional indicators make one flag
// wherever they stand: Qt's own finder parts a flag that follows an emoji.
class GraphemeEnds
{
public:
    explicit GraphemeEnds(const QString &text);
    // The end of the next character, in UTF-16 code units, or -1 past the
    // last one.
    qsizetype next();

private:
    QString m_text;
    QTextBoundaryFinder m_finder;
    qsizetype m_position = 0;
};

// The text split into extended grapheme clusters.
QStringList graphemes(const QString &text);
// The first code point of a text, or 0 when it is empty.
char32_t firstCodePoint(QStringView text);

// A stretch of text, in UTF-16 code units.
struct TextSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const TextSpan &) const = default;
};

// The stretches of a text shown as emoji pictures: characters drawn as emoji
// by default, characters asked for as emoji with U+FE0F, keycaps and flags,
// each with its modifiers, joiners and joined characters. Neighbouring emoji
// form one stretch.
QList<TextSpan> emojiSpans(QStringView text);

} // namespace UnicodeText
