// The Markdown writer of rich documents, for files other Markdown readers
// open: one block per paragraph with a blank line between blocks (the items
// of a list follow one another, and lines of code stand in one fenced
// block), and the characters that would read as marks escaped.

#include "model/MarkdownSyntax.h"
#include "model/RichDoc.h"

#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace MarkdownSyntax;

namespace {

QString blockPrefix(RichBlock block)
{
    switch (block) {
    case RichBlock::Title:
        return u"# "_s;
    case RichBlock::Heading:
        return u"## "_s;
    case RichBlock::Subheading:
        return u"### "_s;
    case RichBlock::Quote:
        return u"> "_s;
    default:
        return {};
    }
}

// Text written so that the reader gives it back as it is: a backslash goes
// before every character that would begin a mark. atLineStart also guards
// what would begin a heading, a list item, a quote, a table or a fence.
QString escapedText(const QString &text, bool atLineStart)
{
    QString out;
    out.reserve(text.size() + 8);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        const QChar previous = i > 0 ? text[i - 1] : QChar();
        const QChar next = i + 1 < size ? text[i + 1] : QChar();
        bool escape = false;
        switch (c.unicode()) {
        case u'\\':
        case u'*':
        case u'_':
        case u'`':
        case u'[':
        case u']':
        case u'<':
            escape = true;
            break;
        case u'!':
            // Before a link's bracket it would make the link a picture.
            escape = i + 1 == size;
            break;
        case u'&':
            // What would read as a character reference stays as typed.
            escape = next.isLetterOrNumber() || next == u'#';
            break;
        case u'~':
        case u'=':
            // Doubled they mark strikethrough and highlight; at either end
            // they may meet a mark or the next run's character.
            escape = i == 0 || i + 1 == size || previous == c || next == c;
            break;
        case u':':
            // A web address written as text stays text.
            escape = next == u'/'
                     && (QStringView(text).first(i).endsWith(u"http")
                         || QStringView(text).first(i).endsWith(u"https"));
            break;
        default:
            break;
        }
        if (atLineStart) {
            // What a line may begin with: "#", "-", "+", ">", "|", "•", and a
            // number followed by "." or ")".
            static const QString starts = u"#->|\u2022+"_s;
            if (starts.contains(c)) {
                escape = true;
            } else if (c.isDigit()) {
                qsizetype end = i;
                while (end < size && text[end].isDigit())
                    ++end;
                if (end < size && (text[end] == u'.' || text[end] == u')')) {
                    out += text.sliced(i, end - i) + u'\\' + text[end];
                    i = end;
                    atLineStart = false;
                    continue;
                }
            }
            if (!c.isSpace())
                atLineStart = false;
        }
        if (escape)
            out += u'\\';
        out += c;
    }
    return out;
}

// A link's address as Markdown reads it: in angle brackets when it holds
// what would end it (a parenthesis, white space), with the characters
// that would end the brackets encoded.
QString linkDestination(const QString &address)
{
    const bool bracketed = std::any_of(address.cbegin(), address.cend(), [](QChar c) {
        return c == u'(' || c == u')' || c == u'<' || c == u'>' || c.isSpace();
    });
    if (!bracketed)
        return address;
    QString encoded = address;
    encoded.replace(u'<', u"%3C"_s).replace(u'>', u"%3E"_s).replace(u'\n', u"%0A"_s);
    return u'<' + encoded + u'>';
}

QString wrappedCore(const RichRun &run, const QString &core, bool boldAllowed, bool atLineStart)
{
    QString text;
    if (run.link() && run.link()->startsWith(notePrefix)) {
        // A note link is read back as it is written.
        const QString title = run.link()->sliced(notePrefix.size());
        if (title == core)
            text = u"[["_s + title + u"]]"_s;
        else
            text = u"[["_s + title + u'|' + core + u"]]"_s;
    } else if (run.link()) {
        text = u'[' + escapedText(core, false) + u"]("_s + linkDestination(*run.link()) + u')';
    } else {
        text = escapedText(core, atLineStart);
    }
    if (run.underline().value_or(false))
        text = u"<u>"_s + text + u"</u>"_s;
    if (run.highlight())
        text = u"=="_s + text + u"=="_s;
    if (run.strike().value_or(false))
        text = u"~~"_s + text + u"~~"_s;
    if (run.italic().value_or(false))
        text = u'_' + text + u'_';
    if (boldAllowed && run.bold().value_or(false))
        text = u"**"_s + text + u"**"_s;
    return text;
}

// A text run; at the start of a line its leading spaces are left out, as
// every reader leaves them (four of them would begin code).
QString textRunMarkdown(const RichRun &run, bool boldAllowed, bool atLineStart)
{
    const QString &text = run.text;
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    qsizetype end = text.size();
    while (end > start && text[end - 1] == u' ')
        --end;
    const QString leading = atLineStart ? QString() : text.first(start);
    if (start == end)
        return leading + text.sliced(end);
    return leading + wrappedCore(run, text.sliced(start, end - start), boldAllowed, atLineStart)
           + text.sliced(end);
}

// A heading's closing run of "#" would be taken for an optional end mark.
void keepClosingHashes(QString &line)
{
    qsizetype start = line.size();
    while (start > 0 && line[start - 1] == u'#')
        --start;
    if (start == line.size())
        return;
    qsizetype backslashes = 0;
    while (start - backslashes > 0 && line[start - backslashes - 1] == u'\\')
        ++backslashes;
    if (backslashes % 2 == 0)
        line.insert(start, u'\\');
}

// The lines of code of a fenced block, written as they are.
QString fencedCode(const QStringList &lines)
{
    return u"```\n"_s + lines.join(u'\n') + u"\n```"_s;
}

// Whether a line holds nothing yet that its reader would not skip.
bool blankSoFar(const QString &line)
{
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

} // namespace

QString RichDoc::defaultAttachmentText(const QString &reference)
{
    return u"![](allegato:"_s + reference + u')';
}

QString RichDoc::markdown(const AttachmentText &attachment) const
{
    QHash<int, int> counters; // indent level -> last number used there
    // The blocks written so far: the items of one list are one block, and so
    // are neighbouring lines of code.
    QString out;
    enum class Kind { None, Item, Other };
    Kind last = Kind::None;
    QStringList code;
    const auto closeCode = [&] {
        if (code.isEmpty())
            return;
        if (!out.isEmpty())
            out += u"\n\n"_s;
        out += fencedCode(code);
        code.clear();
        last = Kind::Other;
    };
    const auto append = [&](const QString &block, Kind kind) {
        closeCode();
        if (!out.isEmpty())
            out += kind == Kind::Item && last == Kind::Item ? u"\n"_s : u"\n\n"_s;
        out += block;
        last = kind;
    };
    // Where the text of the last item of each level begins: an item one
    // level deeper stands there, so that every reader takes it for a child
    // (under "1. " that is three spaces in).
    QHash<int, int> textColumns;
    for (const RichPara &para : paras) {
        const bool isList = para.list != RichList::None;
        // Indents outside the editor's range are written at the nearest level.
        const int level = int(std::clamp<qint64>(para.indent(), 0, maxIndent));
        if (!isList)
            textColumns.clear();
        const int column = level == 0 ? 0 : textColumns.value(level - 1, 2 * level);
        QString prefix = isList ? QString(column, u' ') : QString();
        if (para.list == RichList::Number) {
            const int number = counters.value(level) + 1;
            counters.insert(level, number);
            prefix += QString::number(number) + u". "_s;
        } else {
            counters.remove(level);
            switch (para.list) {
            case RichList::Bullet:
            case RichList::Dash:
                prefix += u"- "_s;
                break;
            case RichList::Check:
                prefix += para.done ? u"- [x] "_s : u"- [ ] "_s;
                break;
            default:
                if (para.block == RichBlock::Mono) {
                    // Code is written as it is, in a fence.
                    code.append(para.text());
                    continue;
                }
                prefix = blockPrefix(para.block);
                break;
            }
        }

        const auto table = std::find_if(para.runs.begin(), para.runs.end(),
                                        [](const RichRun &run) { return run.table().has_value(); });
        if (table != para.runs.end()) {
            append(markdownTable(*table->table()), Kind::Other);
            continue;
        }

        const bool boldAllowed = !richBlockIsHeading(para.block);
        QString line = prefix;
        for (const RichRun &run : para.runs) {
            if (run.attachment())
                line += attachment ? attachment(*run.attachment())
                                   : defaultAttachmentText(*run.attachment());
            else
                line += textRunMarkdown(run, boldAllowed, blankSoFar(line.sliced(prefix.size())));
        }
        if (richBlockIsHeading(para.block) && para.list == RichList::None)
            keepClosingHashes(line);
        const bool item = para.list != RichList::None;
        if (item) {
            // A check item's box is part of its text.
            const int marker = para.list == RichList::Number ? int(prefix.indexOf(u' ', column)) + 1
                                                             : column + 2;
            textColumns.insert(level, marker);
            for (auto deeper = textColumns.begin(); deeper != textColumns.end();)
                deeper = deeper.key() > level ? textColumns.erase(deeper) : std::next(deeper);
        }
        // An empty paragraph is the room between blocks, which the blank
        // line gives; an empty item is still an item.
        if (!item && blankSoFar(line.sliced(prefix.size()))) {
            closeCode();
            if (last == Kind::Item)
                last = Kind::Other; // the items on either side stand apart
            continue;
        }
        append(line, item ? Kind::Item : Kind::Other);
    }
    closeCode();
    return out;
}

QString MarkdownSyntax::escapedLine(const QString &text)
{
    QString line = escapedText(text, true);
    keepClosingHashes(line);
    return line;
}

QString RichDoc::markdownTable(const QList<QStringList> &rows)
{
    qsizetype columns = 1;
    for (const QStringList &row : rows)
        columns = std::max(columns, row.size());

    const auto line = [columns](QStringList cells) -> QString {
        while (cells.size() < columns)
            cells.append(QString());
        // A cell is text: its marks and bars are escaped, its line feeds
        // become spaces.
        for (QString &cell : cells)
            cell = escapedText(QString(cell).replace(u'\n', u' '), false).replace(u'|', u"\\|"_s);
        return u"| "_s + cells.join(u" | "_s) + u" |"_s;
    };

    QStringList lines;
    lines.append(line(rows.isEmpty() ? QStringList() : rows.first()));
    lines.append(line(QStringList(columns, u"---"_s)));
    for (qsizetype index = 1; index < rows.size(); ++index)
        lines.append(line(rows[index]));
    return lines.join(u'\n');
}
