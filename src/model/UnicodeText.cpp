#include "model/UnicodeText.h"

#include <QChar>
#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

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

namespace {

bool regionalIndicatorAt(QStringView text, qsizetype index)
{
    if (index >= text.size())
        return false;
    const char32_t codePoint = codePointAt(text, index).first;
    return codePoint >= 0x1F1E6 && codePoint <= 0x1F1FF;
}

} // namespace

GraphemeEnds::GraphemeEnds(const QString &text)
    : m_text(text)
    , m_finder(QTextBoundaryFinder::Grapheme, m_text)
{ }

qsizetype GraphemeEnds::next()
{
    if (m_position >= m_text.size())
        return -1;
    if (regionalIndicatorAt(m_text, m_position)) {
        // A flag is a pair of indicators, counted from the first of a run;
        // the marks that follow it are its own.
        qsizetype end = m_position + 2;
        if (regionalIndicatorAt(m_text, end))
            end += 2;
        while (end < m_text.size()) {
            const auto [codePoint, length] = codePointAt(m_text, end);
            const auto category = QChar::category(codePoint);
            if (codePoint != 0x200D && category != QChar::Mark_NonSpacing
                && category != QChar::Mark_Enclosing && category != QChar::Mark_SpacingCombining
                && !(codePoint >= 0xFE00 && codePoint <= 0xFE0F))
                break;
            end += length;
        }
        m_position = end;
        return end;
    }
    m_finder.setPosition(m_position);
    qsizetype end = m_finder.toNextBoundary();
    if (end <= m_position)
        end = m_text.size(); // never expected, but keep every character
    m_position = end;
    return end;
}

QStringList graphemes(const QString &text)
{
    QStringList result;
    if (text.isEmpty())
        return result;
    GraphemeEnds finder(text);
    qsizetype start = 0;
    while (true) {
        const qsizetype next = finder.next();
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

namespace {

struct CodePointRange
{
    char32_t first;
    char32_t last;
};

// Characters whose default presentation is an emoji picture. Whole blocks of
// pictographs count, with the few text-style symbols among them: a picture
// is what a writer who types one of those expects.
constexpr CodePointRange emojiPresentation[] = {
        {0x231A, 0x231B},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},
        {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
        {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},
        {0x26C4, 0x26C5},   {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},
        {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},   {0x26FD, 0x26FD},
        {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},
        {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
        {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},
        {0x2B55, 0x2B55},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
        {0x1F191, 0x1F19A}, {0x1F1E6, 0x1F1FF}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A},
        {0x1F22F, 0x1F22F}, {0x1F232, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F64F},
        {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7FF}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF},
};

bool hasEmojiPresentation(char32_t codePoint)
{
    const auto *end = std::end(emojiPresentation);
    const auto *found = std::lower_bound(
            std::begin(emojiPresentation), end, codePoint,
            [](const CodePointRange &range, char32_t value) { return range.last < value; });
    return found != end && found->first <= codePoint;
}

constexpr char32_t textSelector = 0xFE0E;
constexpr char32_t emojiSelector = 0xFE0F;
constexpr char32_t joiner = 0x200D;
constexpr char32_t keycap = 0x20E3;

bool isRegionalIndicator(char32_t codePoint)
{
    return codePoint >= 0x1F1E6 && codePoint <= 0x1F1FF;
}

// What may follow an emoji inside its picture: selectors, skin tones, the
// keycap mark and the tags of subdivision flags.
bool extendsEmoji(char32_t codePoint)
{
    return codePoint == emojiSelector || codePoint == keycap
           || (codePoint >= 0x1F3FB && codePoint <= 0x1F3FF)
           || (codePoint >= 0xE0020 && codePoint <= 0xE007F);
}

bool isKeycapBase(char32_t codePoint)
{
    return (codePoint >= U'0' && codePoint <= U'9') || codePoint == U'#' || codePoint == U'*';
}

} // namespace

QList<TextSpan> emojiSpans(QStringView text)
{
    QList<TextSpan> spans;
    const auto next = [&](qsizetype index) -> std::pair<char32_t, qsizetype> {
        if (index >= text.size())
            return {0, 0};
        return codePointAt(text, index);
    };
    qsizetype index = 0;
    while (index < text.size()) {
        const auto [codePoint, length] = next(index);
        const auto [following, followingLength] = next(index + length);
        bool emoji = false;
        if (isKeycapBase(codePoint)) {
            // Only a keycap sequence draws a digit, "#" or "*" as a picture.
            const qsizetype mark =
                    following == emojiSelector ? index + length + followingLength : index + length;
            emoji = next(mark).first == keycap;
        } else if (following == textSelector) {
            emoji = false;
        } else {
            emoji = hasEmojiPresentation(codePoint) || following == emojiSelector;
        }
        if (!emoji) {
            index += length;
            continue;
        }
        // The picture goes on over its modifiers and over every joined emoji;
        // two regional indicators make one flag.
        qsizetype end = index + length;
        if (isRegionalIndicator(codePoint) && isRegionalIndicator(following))
            end += followingLength;
        while (end < text.size()) {
            const auto [part, partLength] = next(end);
            if (extendsEmoji(part)) {
                end += partLength;
                continue;
            }
            if (part == joiner) {
                const auto [joined, joinedLength] = next(end + partLength);
                if (joinedLength == 0)
                    break;
                end += partLength + joinedLength;
                continue;
            }
            break;
        }
        if (!spans.isEmpty() && spans.last().start + spans.last().length == index)
            spans.last().length = end - spans.last().start;
        else
            spans.append(TextSpan{index, end - index});
        index = end;
    }
    return spans;
}

} // namespace UnicodeText
