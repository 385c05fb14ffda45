// The Markdown writer of rich documents: one line per paragraph, several
// per table, with the characters of marks escaped in plain text.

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
            escape = true;
            break;
        case u'~':
        case u'=':
            // Doubled they mark strikethrough and highlight; at either end
            // they may meet a mark or the next run's character.
            escape = i == 0 || i + 1 == size || previous == c || next == c;
            break;
        case u'<':
            escape = i + 1 == size || QStringView(text).sliced(i + 1).startsWith(u"u>")
                     || QStringView(text).sliced(i + 1).startsWith(u"/u>");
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

QString wrappedCore(const RichRun &run, const QString &core, bool boldAllowed, bool atLineStart)
{
    // Link texts are read back as they are written; plain text is escaped.
    QString text = run.link() ? core : escapedText(core, atLineStart);
    if (run.link()) {
        if (run.link()->startsWith(notePrefix)) {
            const QString title = run.link()->sliced(notePrefix.size());
            if (title == text)
                text = u"[["_s + title + u"]]"_s;
            else
                text = u"[["_s + title + u'|' + text + u"]]"_s;
        } else {
            text = u'[' + text + u"]("_s + *run.link() + u')';
        }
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

QString textRunMarkdown(const RichRun &run, bool boldAllowed, bool atLineStart)
{
    const QString &text = run.text;
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    qsizetype end = text.size();
    while (end > start && text[end - 1] == u' ')
        --end;
    if (start == end)
        return text;
    return text.first(start)
           + wrappedCore(run, text.sliced(start, end - start), boldAllowed, atLineStart)
           + text.sliced(end);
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
    QStringList elements;
    elements.reserve(paras.size());
    for (const RichPara &para : paras) {
        const bool isList = para.list != RichList::None;
        // Indents outside the editor's range are written at the nearest level.
        const int level = int(std::clamp<qint64>(para.indent(), 0, maxIndent));
        QString prefix = isList ? QString(2 * level, u' ') : QString();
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
                    // Read back as an ordinary line: its text stays text.
                    elements.append(u"    "_s + escapedText(para.text(), true));
                    continue;
                }
                prefix = blockPrefix(para.block);
                break;
            }
        }

        const auto table = std::find_if(para.runs.begin(), para.runs.end(),
                                        [](const RichRun &run) { return run.table().has_value(); });
        if (table != para.runs.end()) {
            elements.append(markdownTable(*table->table()));
            continue;
        }

        const bool boldAllowed = !richBlockIsHeading(para.block);
        // Only a line with no mark of its own can be taken for another kind.
        const bool markless = prefix.isEmpty();
        QString line = prefix;
        for (const RichRun &run : para.runs) {
            if (run.attachment())
                line += attachment ? attachment(*run.attachment())
                                   : defaultAttachmentText(*run.attachment());
            else
                line += textRunMarkdown(run, boldAllowed, markless && blankSoFar(line));
        }
        // A quote of a lone ">" would be read as an empty quote.
        if (para.block == RichBlock::Quote && para.list == RichList::None && line == u"> >"_s)
            line = u"> \\>"_s;
        elements.append(line);
    }
    return elements.join(u'\n');
}

QString RichDoc::markdownTable(const QList<QStringList> &rows)
{
    qsizetype columns = 1;
    for (const QStringList &row : rows)
        columns = std::max(columns, row.size());

    const auto line = [columns](QStringList cells) -> QString {
        while (cells.size() < columns)
            cells.append(QString());
        for (QString &cell : cells)
            cell.replace(u'\\', u"\\\\"_s).replace(u'|', u"\\|"_s).replace(u'\n', u' ');
        return u"| "_s + cells.join(u" | "_s) + u" |"_s;
    };

    QStringList lines;
    lines.append(line(rows.isEmpty() ? QStringList() : rows.first()));
    lines.append(line(QStringList(columns, u"---"_s)));
    for (qsizetype index = 1; index < rows.size(); ++index)
        lines.append(line(rows[index]));
    return lines.join(u'\n');
}
