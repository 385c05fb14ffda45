/*
 * Repairs text after an edit by taking object attributes off ordinary characters and by marking
 * addresses as links. Both repairs read the document around the changed range and write formats
 * through the caller's cursor, which they leave wherever they wrote last. No characters are added
 * or removed, so positions worked out before a write stay valid after it. For links, a pattern
 * finds candidates, closing punctuation is cut off, and the rest must yield a target.
 */
#include "richtext/PostEditRepairs.h"

#include "richtext/RichText.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

// Alternatives are tried in order, so an address with a scheme is matched whole before the bare
// domain form is considered. The lookbehind keeps a bare domain from starting inside a word, a
// path or a mail address.
const QRegularExpression &linkPattern()
{
    // Addresses with a scheme or "www.", mail addresses, and bare domains
    // that end in a well-known top-level domain ("example.com/a"), so that
    // names of files or numbers with a dot stay text.
    static const QRegularExpression pattern(
            QStringLiteral(R"((?:(?:https?|ftp)://|www\.)[^\s<>"\x{FFFC}\x{2028}\x{2029}]+)"
                           R"(|[\w.+-]+@[\w-]+(?:\.[\w-]+)+)"
                           R"(|(?<![\w@.\-/])(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+)"
                           R"((?:com|org|net|edu|gov|info|biz|io|dev|app|ai|co|me|tv|eu|it|ch|de)"
                           R"(|fr|es|uk|at|be|nl|us|ca|au|jp|online|site|shop|blog|xyz))"
                           R"((?![\w-])(?:[/?#][^\s<>"\x{FFFC}\x{2028}\x{2029}]*)?)"),
            QRegularExpression::UseUnicodePropertiesOption
                    | QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The address a detected link points to, or none.
std::optional<QString> linkTarget(const QString &match)
{
    // An @ together with a slash is taken as part of a URL, not as a mail address.
    if (match.contains(u'@') && !match.contains(u'/'))
        return QStringLiteral("mailto:") + match;
    // A bare domain has no scheme; fromUserInput supplies http, so the stored target is a complete
    // URL.
    const QUrl url = QUrl::fromUserInput(match);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

// Cuts from the end only, so the start of the match still holds: "example.com/a)." becomes
// "example.com/a".
QString trimmedMatch(QString match)
{
    static const QString trailing = QStringLiteral(".,;:!?)]}'\"");
    while (!match.isEmpty() && trailing.contains(match.back()))
        match.chop(1);
    return match;
}

} // namespace

namespace PostEditRepairs {

void sanitizeObjects(const QTextDocument &document, QTextCursor &cursor, int from, int length)
{
    // characterCount includes the final paragraph separator, which is not text.
    const int textLength = document.characterCount() - 1;
    const int start = std::max(from - 1, 0);
    const int end = std::min(from + length + 1, textLength);
    if (end <= start)
        return;
    // Positions are gathered first because writing a format can split or merge the fragments being
    // iterated.
    QList<int> strays;
    for (QTextBlock block = document.findBlock(start); block.isValid(); block = block.next()) {
        if (block.position() >= end)
            break;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(RichText::rTable) && !format.hasProperty(RichText::rAttach)
                && !format.isImageFormat() && format.objectType() == QTextFormat::NoObject)
                continue;
            const QString text = fragment.text();
            // A fragment may extend beyond the range and may mix object characters with ordinary
            // ones, so each character is judged alone.
            for (int i = 0; i < text.size(); ++i) {
                const int position = fragment.position() + i;
                if (position >= start && position < end && text.at(i) != RichText::objectChar)
                    strays.append(position);
            }
        }
    }
    for (int position : std::as_const(strays)) {
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        // setCharFormat replaces the whole format, so it starts from the character's own and bold,
        // color and the like survive.
        QTextCharFormat format = cursor.charFormat();
        format.clearProperty(RichText::rTable);
        format.clearProperty(RichText::rTableW);
        format.clearProperty(RichText::rAttach);
        format.setObjectType(QTextFormat::NoObject);
        cursor.setCharFormat(format);
    }
}

void detectLinks(const QTextDocument &document, QTextCursor &cursor, int from, int length)
{
    const int textLength = document.characterCount() - 1;
    if (textLength == 0 || from + length > textLength)
        return;
    const QTextBlock first = document.findBlock(std::min(std::max(from - 1, 0), textLength - 1));
    const QTextBlock last = document.findBlock(std::min(from + length, textLength - 1));
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        // The whole paragraph is searched, since an address may begin well before the change.
        const QString text = block.text();
        auto matches = linkPattern().globalMatch(text);
        while (matches.hasNext()) {
            const auto match = matches.next();
            const QString found = trimmedMatch(match.captured());
            if (found.size() < 4)
                continue;
            const auto target = linkTarget(found);
            if (!target)
                continue;
            const int position = block.position() + int(match.capturedStart());
            const QTextCharFormat head = RichText::formatAt(document, position);
            if (head.hasProperty(RichText::rLink) || head.hasProperty(RichText::rTable))
                continue;
            cursor.setPosition(position);
            cursor.setPosition(position + int(found.size()), QTextCursor::KeepAnchor);
            QTextCharFormat link;
            link.setProperty(RichText::rLink, *target);
            // Merging adds the link property alone and keeps the other formatting; the selection
            // has the trimmed length, so closing punctuation stays outside.
            cursor.mergeCharFormat(link);
        }
        if (block == last)
            break;
    }
}

bool endsAWord(const QString &typed)
{
    return std::any_of(typed.begin(), typed.end(), [](QChar ch) { return ch.isSpace(); });
}

} // namespace PostEditRepairs
