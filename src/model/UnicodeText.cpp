#include "model/UnicodeText.h"

#include <QChar>
#include <QTextBoundaryFinder>

namespace UnicodeText {

bool isSpaceOrTab(char32_t codePoint)
{
    return codePoint == U'\t' || QChar::category(codePoint) == QChar::Separator_Space;
}

namespace {

// The code point that ends at UTF-16 index end (exclusive) and its length.
std::pair<char32_t, qsizetype> codePointBefore(QStringView text, qsizetype end)
{
    const QChar last = text[end - 1];
    if (last.isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate())
        return {QChar::surrogateToUcs4(text[end - 2], last), 2};
    return {last.unicode(), 1};
}

std::pair<char32_t, qsizetype> codePointAt(QStringView text, qsizetype index)
{
    const QChar first = text[index];
    if (first.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(first, text[index + 1]), 2};
    return {first.unicode(), 1};
}

} // namespace

QString trimSpacesAndTabs(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end) {
        const auto [codePoint, length] = codePointAt(text, start);
        if (!isSpaceOrTab(codePoint))
            break;
        start += length;
    }
    while (end > start) {
        const auto [codePoint, length] = codePointBefore(text, end);
        if (!isSpaceOrTab(codePoint))
            break;
        end -= length;
    }
    return text.sliced(start, end - start).toString();
}

QStringList graphemes(const QString &text)
{
    QStringList result;
    if (text.isEmpty())
        return result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (true) {
        const qsizetype next = finder.toNextBoundary();
        if (next <= start)
            break;
        result.append(text.sliced(start, next - start));
        start = next;
    }
    if (start < text.size()) // never expected, but keep every character
        result.append(text.sliced(start));
    return result;
}

char32_t firstCodePoint(QStringView text)
{
    if (text.isEmpty())
        return 0;
    return codePointAt(text, 0).first;
}

} // namespace UnicodeText
