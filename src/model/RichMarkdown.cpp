// The Markdown reader of rich documents and the inline scanner of one
// Markdown line.

#include "model/MarkdownSyntax.h"
#include "model/Models.h"
#include "model/RichDoc.h"
#include "model/UnicodeText.h"

#include <QChar>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace MarkdownSyntax;

// ---------------------------------------------------------------------------
// Inline scanner

namespace {

bool isLetterOrNumber(const QString &character)
{
    const char32_t codePoint = UnicodeText::firstCodePoint(character);
    return QChar::isLetter(codePoint) || QChar::isNumber(codePoint);
}

bool isWhiteSpace(const QString &character)
{
    return QChar::isSpace(UnicodeText::firstCodePoint(character));
}

// One left-to-right pass over the user-perceived characters of a line.
class InlineScanner
{
public:
    explicit InlineScanner(const QString &line)
        : m_chars(UnicodeText::graphemes(line))
    { }

    QList<RichRun> scan()
    {
        while (m_pos < m_chars.size()) {
            if (!(escaped() || webLinkOrAttachment() || noteLink() || styleToken() || backtick()
                  || singleItalicMarker() || bareAddress()))
                m_pending += m_chars[m_pos++];
        }
        flush();
        return RichDoc::merged(m_runs);
    }

private:
    // Tokens are ASCII, so each of their characters is one code unit.
    bool startsWith(qsizetype pos, QStringView token) const
    {
        if (pos < 0 || pos + token.size() > m_chars.size())
            return false;
        for (qsizetype index = 0; index < token.size(); ++index) {
            const QString &character = m_chars[pos + index];
            if (character.size() != 1 || character[0] != token[index])
                return false;
        }
        return true;
    }

    // The first position at or after from where token occurs, or -1. The
    // scan asks with ever later starting points, so each token remembers
    // its last answer and a line full of brackets stays linear.
    qsizetype find(QStringView token, qsizetype from)
    {
        from = std::max<qsizetype>(from, 0);
        FindCache &cache = m_findCache[token.toString()];
        if (cache.valid && from >= cache.from && (cache.result < 0 || from <= cache.result))
            return cache.result;
        qsizetype result = -1;
        for (qsizetype pos = from; pos < m_chars.size(); ++pos) {
            if (startsWith(pos, token)) {
                result = pos;
                break;
            }
        }
        cache = {true, from, result};
        return result;
    }

    QString text(qsizetype from, qsizetype to) const
    {
        QString result;
        for (qsizetype pos = from; pos < to; ++pos)
            result += m_chars[pos];
        return result;
    }

    // Whether a text, as characters, begins with a prefix.
    static bool hasPrefix(const QString &text, const QString &prefix)
    {
        const QStringList chars = UnicodeText::graphemes(text);
        const QStringList prefixChars = UnicodeText::graphemes(prefix);
        return chars.size() >= prefixChars.size()
               && std::equal(prefixChars.begin(), prefixChars.end(), chars.begin());
    }

    void flush()
    {
        if (m_pending.isEmpty())
            return;
        RichRun run;
        run.text = m_pending;
        if (m_bold)
            run.setBold(true);
        if (m_italic)
            run.setItalic(true);
        if (m_strike)
            run.setStrike(true);
        if (m_underline)
            run.setUnderline(true);
        if (m_highlight)
            run.setHighlight(0);
        m_runs.append(run);
        m_pending.clear();
    }

    // A backslash before a mark's character: the character itself, as text.
    bool escaped()
    {
        if (!startsWith(m_pos, u"\\") || m_pos + 1 >= m_chars.size())
            return false;
        const QString &next = m_chars[m_pos + 1];
        if (next.size() != 1 || !isEscapable(next[0]))
            return false;
        m_pending += next;
        m_pos += 2;
        return true;
    }

    // The first "](" after from whose bracket no backslash escapes, or -1.
    qsizetype labelEnd(qsizetype from)
    {
        for (qsizetype pos = find(u"](", from); pos >= 0; pos = find(u"](", pos + 1)) {
            qsizetype backslashes = 0;
            while (pos - backslashes > from && startsWith(pos - backslashes - 1, u"\\"))
                ++backslashes;
            if (backslashes % 2 == 0)
                return pos;
        }
        return -1;
    }

    // A label's text without the backslashes that escape its marks.
    QString unescapedText(qsizetype from, qsizetype to) const
    {
        QString result;
        for (qsizetype pos = from; pos < to; ++pos) {
            if (startsWith(pos, u"\\") && pos + 1 < to && m_chars[pos + 1].size() == 1
                && isEscapable(m_chars[pos + 1][0]))
                ++pos;
            result += m_chars[pos];
        }
        return result;
    }

    bool webLinkOrAttachment()
    {
        qsizetype open = -1;
        if (startsWith(m_pos, u"![")) {
            open = m_pos + 1;
        } else if (startsWith(m_pos, u"[") && !startsWith(m_pos + 1, u"[")) {
            open = m_pos;
        } else {
            return false;
        }
        const qsizetype middle = labelEnd(open + 1);
        if (middle < 0)
            return false;
        // An address in angle brackets may hold parentheses and spaces.
        qsizetype close = -1;
        QString target;
        if (startsWith(middle + 2, u"<")) {
            const qsizetype end = find(u">", middle + 3);
            if (end < 0 || !startsWith(end + 1, u")"))
                return false;
            target = text(middle + 3, end);
            close = end + 1;
        } else {
            close = find(u")", middle + 2);
            if (close < 0)
                return false;
            target = text(middle + 2, close);
        }
        const QString label = unescapedText(open + 1, middle);
        if (hasPrefix(target, attachmentPrefix)) {
            flush();
            RichRun run;
            run.text = richAttachmentChar;
            run.setAttachment(target.sliced(attachmentPrefix.size()));
            m_runs.append(run);
        } else if (hasPrefix(target, u"http://"_s) || hasPrefix(target, u"https://"_s)
                   || hasPrefix(target, u"mailto:"_s)) {
            flush();
            RichRun run;
            run.text = label.isEmpty() ? target : label;
            run.setLink(target);
            m_runs.append(run);
        } else {
            return false;
        }
        m_pos = close + 1;
        return true;
    }

    bool noteLink()
    {
        if (!startsWith(m_pos, u"[["))
            return false;
        const qsizetype close = find(u"]]", m_pos + 2);
        if (close < 0)
            return false;
        const QString inner = text(m_pos + 2, close);
        if (inner.isEmpty() || inner.contains(u'\n'))
            return false;
        const QStringList parts = splitAtFirstBar(inner);
        if (parts.isEmpty()) // only bars: no title to link to, so it stays text
            return false;
        flush();
        const QString title = UnicodeText::trimSpacesAndTabs(parts.first());
        RichRun run;
        run.text = parts.size() > 1 ? parts[1] : title;
        run.setLink(notePrefix + title);
        m_runs.append(run);
        m_pos = close + 2;
        return true;
    }

    // Splits at the first bar into at most two parts, leaving out empty
    // parts: leading bars are skipped and a trailing empty part is dropped.
    static QStringList splitAtFirstBar(const QString &inner)
    {
        qsizetype start = 0;
        while (start < inner.size() && inner[start] == u'|')
            ++start;
        if (start == inner.size())
            return {};
        const qsizetype bar = inner.indexOf(u'|', start);
        if (bar < 0)
            return {inner.sliced(start)};
        QStringList parts = {inner.sliced(start, bar - start)};
        if (bar + 1 < inner.size())
            parts.append(inner.sliced(bar + 1));
        return parts;
    }

    bool styleToken()
    {
        const auto toggle = [this](bool &style, bool on, qsizetype length) {
            flush();
            style = on;
            m_pos += length;
            return true;
        };
        if (startsWith(m_pos, u"**") || startsWith(m_pos, u"__"))
            return toggle(m_bold, !m_bold, 2);
        if (startsWith(m_pos, u"~~"))
            return toggle(m_strike, !m_strike, 2);
        if (startsWith(m_pos, u"=="))
            return toggle(m_highlight, !m_highlight, 2);
        if (startsWith(m_pos, u"<u>"))
            return toggle(m_underline, true, 3);
        if (startsWith(m_pos, u"</u>"))
            return toggle(m_underline, false, 4);
        return false;
    }

    bool backtick()
    {
        if (!startsWith(m_pos, u"`"))
            return false;
        ++m_pos;
        return true;
    }

    bool singleItalicMarker()
    {
        if (!startsWith(m_pos, u"*") && !startsWith(m_pos, u"_"))
            return false;
        const QString previous = m_pos > 0 ? m_chars[m_pos - 1] : QString();
        const QString next = m_pos + 1 < m_chars.size() ? m_chars[m_pos + 1] : QString();
        const bool switches =
                m_italic ? !previous.isEmpty() && !isWhiteSpace(previous)
                                   && (next.isEmpty() || !isLetterOrNumber(next))
                         : !next.isEmpty() && !isWhiteSpace(next)
                                   && (previous.isEmpty() || !isLetterOrNumber(previous));
        if (!switches)
            return false;
        flush();
        m_italic = !m_italic;
        ++m_pos;
        return true;
    }

    bool bareAddress()
    {
        if (!startsWith(m_pos, u"http://") && !startsWith(m_pos, u"https://"))
            return false;
        qsizetype end = m_pos;
        while (end < m_chars.size() && !isWhiteSpace(m_chars[end]) && m_chars[end] != u")"_s
               && m_chars[end] != u"]"_s)
            ++end;
        flush();
        RichRun run;
        run.text = text(m_pos, end);
        run.setLink(run.text);
        if (m_bold)
            run.setBold(true);
        if (m_italic)
            run.setItalic(true);
        m_runs.append(run);
        m_pos = end;
        return true;
    }

    struct FindCache
    {
        bool valid = false;
        qsizetype from = 0;
        qsizetype result = -1;
    };

    const QStringList m_chars;
    QHash<QString, FindCache> m_findCache;
    qsizetype m_pos = 0;
    QString m_pending;
    bool m_bold = false;
    bool m_italic = false;
    bool m_strike = false;
    bool m_underline = false;
    bool m_highlight = false;
    QList<RichRun> m_runs;
};

} // namespace

QList<RichRun> RichDoc::inlineRuns(const QString &line)
{
    return InlineScanner(line).scan();
}

// ---------------------------------------------------------------------------
// Reader

namespace {

struct LinePrefix
{
    QString text;
    RichBlock block;
    RichList list;
    bool done;
};

const LinePrefix headingPrefixes[] = {
        {u"### "_s, RichBlock::Subheading, RichList::None, false},
        {u"## "_s, RichBlock::Heading, RichList::None, false},
        {u"# "_s, RichBlock::Title, RichList::None, false},
};

const LinePrefix listPrefixes[] = {
        {u"- [ ] "_s, RichBlock::Body, RichList::Check, false},
        {u"* [ ] "_s, RichBlock::Body, RichList::Check, false},
        {u"[ ] "_s, RichBlock::Body, RichList::Check, false},
        {u"- [x] "_s, RichBlock::Body, RichList::Check, true},
        {u"- [X] "_s, RichBlock::Body, RichList::Check, true},
        {u"* [x] "_s, RichBlock::Body, RichList::Check, true},
        {u"[x] "_s, RichBlock::Body, RichList::Check, true},
        {u"- "_s, RichBlock::Body, RichList::Bullet, false},
        {u"* "_s, RichBlock::Body, RichList::Bullet, false},
        {u"• "_s, RichBlock::Body, RichList::Bullet, false},
};

const QRegularExpression &numberPrefix()
{
    static const QRegularExpression pattern(u"^\\d+[.)] "_s,
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &horizontalRule()
{
    static const QRegularExpression pattern(u"^(---|\\*\\*\\*|___)\\s*$"_s,
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &tableSeparatorCell()
{
    static const QRegularExpression pattern(u"^:?-{2,}:?$"_s);
    return pattern;
}

// A line outside fences and tables, read up to its inline Markdown: the
// paragraph's block, list and indent, and the content that holds its runs.
// A rule of dashes, stars or underscores is an empty paragraph.
struct MarkdownLine
{
    RichPara para; // without runs
    QString content;
    bool rule = false;
};

MarkdownLine readMarkdownLine(QStringView line)
{
    qsizetype start = 0;
    int width = 0;
    while (start < line.size() && (line[start] == u' ' || line[start] == u'\t')) {
        width += line[start] == u'\t' ? 2 : 1;
        ++start;
    }
    MarkdownLine read;
    read.content = line.sliced(start).toString();
    QString &content = read.content;
    RichPara &para = read.para;
    const int listIndent = std::min(width / 2, maxIndent);

    bool matched = false;
    const auto take = [&](const LinePrefix &prefix, int indent) {
        para.block = prefix.block;
        para.list = prefix.list;
        para.done = prefix.done;
        para.setIndent(indent);
        content = content.sliced(prefix.text.size());
        matched = true;
    };
    for (const LinePrefix &prefix : headingPrefixes) {
        if (!matched && content.startsWith(prefix.text))
            take(prefix, 0);
    }
    for (const LinePrefix &prefix : listPrefixes) {
        if (!matched && content.startsWith(prefix.text))
            take(prefix, listIndent);
    }
    if (!matched) {
        const QRegularExpressionMatch number = numberPrefix().match(content);
        if (number.hasMatch()) {
            para.list = RichList::Number;
            para.setIndent(listIndent);
            content = content.sliced(number.capturedLength());
            matched = true;
        }
    }
    if (!matched && (content.startsWith(u"> "_s) || content == u">"_s)) {
        para.block = RichBlock::Quote;
        content = content == u">"_s ? QString() : content.sliced(2);
        if (content == u">"_s)
            content.clear();
        matched = true;
    }
    if (!matched && horizontalRule().match(content).hasMatch()) {
        read.rule = true;
        content.clear();
    }
    return read;
}

RichPara paragraphFromMarkdownLine(const QString &line)
{
    MarkdownLine read = readMarkdownLine(line);
    if (!read.rule)
        read.para.runs = RichDoc::inlineRuns(read.content);
    return read.para;
}

// Whether the inline reader may change where the words of a text part:
// only its links, attachments, paired marks and backticks can. Single
// emphasis marks always touch a word, and taking them away leaves its edges.
bool mayChangeWords(QStringView content)
{
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content[i];
        if (c == u'[' || c == u'`' || c == u'<')
            return true;
        if ((c == u'*' || c == u'_' || c == u'~' || c == u'=') && i + 1 < content.size()
            && content[i + 1] == c)
            return true;
    }
    return false;
}

// The cells of a table line, or nothing when the line holds no row.
std::optional<QStringList> tableRow(const QString &trimmed)
{
    // Cells part at every bar but an escaped one: a backslash before a bar
    // or another mark makes that character the cell's own.
    QStringList pieces{QString()};
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c == u'\\' && i + 1 < trimmed.size() && isEscapable(trimmed[i + 1])) {
            pieces.last() += trimmed[++i];
        } else if (c == u'|') {
            pieces.append(QString());
        } else {
            pieces.last() += c;
        }
    }
    for (QString &piece : pieces)
        piece = UnicodeText::trimSpacesAndTabs(piece);
    if (!pieces.isEmpty() && pieces.first().isEmpty())
        pieces.removeFirst();
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    if (pieces.isEmpty())
        return std::nullopt;
    const bool separator = std::all_of(pieces.begin(), pieces.end(), [](const QString &piece) {
        return tableSeparatorCell().match(piece).hasMatch();
    });
    if (separator)
        return std::nullopt;
    return pieces;
}

} // namespace

RichDoc RichDoc::fromMarkdown(const QString &markdown)
{
    QList<RichPara> paragraphs;
    QList<QStringList> tableRows;
    bool inFence = false;

    const auto closeTable = [&] {
        if (tableRows.isEmpty())
            return;
        RichRun run;
        run.text = richAttachmentChar;
        run.setTable(tableRows);
        RichPara table;
        table.runs = {run};
        paragraphs.append(table);
        tableRows.clear();
    };

    QString text = markdown;
    text.replace(u"\r\n"_s, u"\n"_s);
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines) {
        const QString trimmed = UnicodeText::trimSpacesAndTabs(line);
        if (trimmed.startsWith(u"```"_s)) {
            closeTable();
            inFence = !inFence;
        } else if (inFence) {
            RichPara code;
            code.block = RichBlock::Mono;
            if (!line.isEmpty()) {
                RichRun run;
                run.text = line;
                code.runs = {run};
            }
            paragraphs.append(code);
        } else if (!trimmed.startsWith(u'|')) {
            closeTable();
            paragraphs.append(paragraphFromMarkdownLine(line));
        } else if (const auto row = tableRow(trimmed)) {
            tableRows.append(*row);
        }
    }
    closeTable();

    while (paragraphs.size() > 1 && paragraphs.last().runs.isEmpty()
           && paragraphs.last().list == RichList::None)
        paragraphs.removeLast();
    return RichDoc(paragraphs);
}

int RichDoc::wordsOfMarkdown(const QString &markdown)
{
    // The lines fromMarkdown() reads, with the same fences and tables; only
    // lines whose inline marks may part or join words are read in full.
    int count = 0;
    bool inFence = false;
    QStringView rest(markdown);
    while (true) {
        const qsizetype end = rest.indexOf(u'\n');
        QStringView line = end < 0 ? rest : rest.first(end);
        if (end >= 0 && line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = UnicodeText::trimSpacesAndTabs(line);
        if (trimmed.startsWith(u"```")) {
            inFence = !inFence;
        } else if (inFence) {
            count += Note::wordsIn(line);
        } else if (!trimmed.startsWith(u'|')) {
            const MarkdownLine read = readMarkdownLine(line);
            if (!mayChangeWords(read.content)) {
                count += Note::wordsIn(read.content);
            } else if (!read.rule) {
                RichPara para;
                para.runs = RichDoc::inlineRuns(read.content);
                count += para.words();
            }
        } else if (const auto row = tableRow(trimmed)) {
            for (const QString &cell : *row)
                count += Note::wordsIn(cell);
        }
        if (end < 0)
            break;
        rest = rest.sliced(end + 1);
    }
    return count;
}

// ---------------------------------------------------------------------------
// Appending to a note

void Note::append(const QString &markdown)
{
    const RichDoc addition = RichDoc::fromMarkdown(markdown);
    if (!rich && m_body.isEmpty()) {
        setRich(addition);
        return;
    }
    RichDoc base = rich ? *rich : RichDoc::fromMarkdown(m_body);
    if (base.isEmpty())
        base.paras.clear();
    base.paras.append(addition.paras);
    setRich(std::move(base));
}
