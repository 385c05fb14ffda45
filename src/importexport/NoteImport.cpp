// The HTML of an imported note becomes Markdown through a fixed chain of
// whole-text replacements, not an HTML parser: the notes program writes a
// small, regular subset of HTML, and what is not understood simply loses its
// tags and keeps its text.

#include "importexport/NoteImport.h"

#include "model/UnicodeText.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr auto caseless =
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

struct Replacement
{
    QRegularExpression pattern;
    QString with;
};

QRegularExpression caselessPattern(const QString &pattern)
{
    return QRegularExpression(pattern, caseless);
}

// Steps that run before the check lists are marked.
const QList<Replacement> &openingSteps()
{
    static const QList<Replacement> steps{
            {caselessPattern(u"\\r"_s), QString()},
            {caselessPattern(u"\\n"_s), u" "_s},
            // A checked item: "checked" is one of the names in its class, so
            // "unchecked" is not.
            {caselessPattern(u"<li[^>]*class=\"(?:[^\"]*\\s)?checked(?:\\s[^\"]*)?\"[^>]*>"_s),
             u"\n- [x] "_s},
    };
    return steps;
}

// Steps that run after the check lists are marked.
const QList<Replacement> &closingSteps()
{
    static const QList<Replacement> steps{
            {caselessPattern(u"<h1[^>]*>"_s), u"\n# "_s},
            {caselessPattern(u"</h1>"_s), u"\n"_s},
            {caselessPattern(u"<h2[^>]*>"_s), u"\n## "_s},
            {caselessPattern(u"</h2>"_s), u"\n"_s},
            {caselessPattern(u"<h3[^>]*>"_s), u"\n### "_s},
            {caselessPattern(u"</h3>"_s), u"\n"_s},
            {caselessPattern(u"<li(\\s[^>]*)?>"_s), u"\n- "_s},
            {caselessPattern(u"</li>"_s), QString()},
            // Numbered lists become bullet lists.
            {caselessPattern(u"</?(ul|ol)[^>]*>"_s), u"\n"_s},
            // White space inside the emphasis tags is swallowed, so the marks
            // sit against the words. The tag name ends at white space or ">",
            // so that <br>, <blockquote> or <img> are not taken for them.
            {caselessPattern(u"<(b|strong)(\\s[^>]*)?>\\s*"_s), u"**"_s},
            {caselessPattern(u"\\s*</(b|strong)>"_s), u"**"_s},
            {caselessPattern(u"<(i|em)(\\s[^>]*)?>\\s*"_s), u"*"_s},
            {caselessPattern(u"\\s*</(i|em)>"_s), u"*"_s},
            {caselessPattern(u"<br\\s*/?>"_s), u"\n"_s},
            {caselessPattern(u"</(div|p|tr|table|blockquote)>"_s), u"\n"_s},
            {caselessPattern(u"<(div|p)[^>]*>"_s), QString()},
            {caselessPattern(u"<[^>]+>"_s), QString()},
    };
    return steps;
}

QString replaced(QString text, const QList<Replacement> &steps)
{
    for (const Replacement &step : steps)
        text.replace(step.pattern, step.with);
    return text;
}

// The items of check lists that the first steps did not mark as checked
// become unchecked items. A nested list's closing tag ends a block early;
// its later items are left to the plain list step.
QString markCheckLists(const QString &text)
{
    if (!text.contains(u"checklist"_s, Qt::CaseInsensitive))
        return text;
    static const QString open = u"<ul class=\"checklist\""_s;
    static const QString close = u"</ul>"_s;
    static const QRegularExpression itemWithAttributes(u"<li [^>]*>"_s, caseless);
    static const QString unchecked = u"\n- [ ] "_s;

    QString output;
    output.reserve(text.size() + 64);
    qsizetype at = 0;
    while (true) {
        const qsizetype start = text.indexOf(open, at, Qt::CaseInsensitive);
        if (start < 0)
            break;
        output += QStringView(text).mid(at, start - at);
        const qsizetype end = text.indexOf(close, start, Qt::CaseInsensitive);
        if (end < 0) {
            at = start;
            break;
        }
        QString block = text.mid(start, end + close.size() - start);
        block.replace(u"<li>"_s, unchecked, Qt::CaseInsensitive);
        block.replace(itemWithAttributes, unchecked);
        output += block;
        at = end + close.size();
    }
    output += QStringView(text).mid(at);
    return output;
}

QString trimmedOf(const QString &text, QStringView characters)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && characters.contains(text.at(start)))
        ++start;
    while (end > start && characters.contains(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

const QHash<QString, QString> &namedEntities()
{
    static const QHash<QString, QString> table{
            {u"nbsp"_s, u" "_s},       {u"amp"_s, u"&"_s},         {u"lt"_s, u"<"_s},
            {u"gt"_s, u">"_s},         {u"quot"_s, u"\""_s},       {u"apos"_s, u"'"_s},
            {u"rsquo"_s, u"\u2019"_s}, {u"lsquo"_s, u"\u2018"_s},  {u"ldquo"_s, u"\u201C"_s},
            {u"rdquo"_s, u"\u201D"_s}, {u"hellip"_s, u"\u2026"_s}, {u"mdash"_s, u"\u2014"_s},
            {u"ndash"_s, u"\u2013"_s}, {u"deg"_s, u"\u00B0"_s},    {u"middot"_s, u"\u00B7"_s},
            {u"bull"_s, u"\u2022"_s},  {u"agrave"_s, u"à"_s},      {u"egrave"_s, u"è"_s},
            {u"eacute"_s, u"é"_s},     {u"igrave"_s, u"ì"_s},      {u"ograve"_s, u"ò"_s},
            {u"ugrave"_s, u"ù"_s},     {u"Agrave"_s, u"À"_s},      {u"Egrave"_s, u"È"_s},
            {u"Eacute"_s, u"É"_s},     {u"Igrave"_s, u"Ì"_s},      {u"Ograve"_s, u"Ò"_s},
            {u"Ugrave"_s, u"Ù"_s},     {u"ccedil"_s, u"ç"_s},      {u"euro"_s, u"€"_s},
            {u"laquo"_s, u"\u00AB"_s}, {u"raquo"_s, u"\u00BB"_s},
    };
    return table;
}

bool isControl(char32_t c, bool keepBreaks)
{
    if (keepBreaks && (c == U'\t' || c == U'\n'))
        return false;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The character a numeric entity stands for, or nothing when the number is
// unreadable, no Unicode scalar value, or a control character.
std::optional<QString> numericCharacter(QStringView digits, bool hex)
{
    bool ok = false;
    const uint value = digits.toUInt(&ok, hex ? 16 : 10);
    if (!ok || value >= 0x110000 || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    if (isControl(char32_t(value), true))
        return std::nullopt;
    const char32_t scalar = char32_t(value);
    return QString::fromUcs4(&scalar, 1);
}

// The characters of a note's own text that the Markdown reader would take
// for marks, written after a backslash so that they stay as they are typed.
QString escapedMarks(const QString &text)
{
    static const QString marks = u"\\*_`[~=<|"_s;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (marks.contains(c))
            out += u'\\';
        // What the later steps read as HTML is written as HTML again.
        if (c == u'&')
            out += u"&amp;"_s;
        else if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>')
            out += u"&gt;"_s;
        else
            out += c;
    }
    return out;
}

// The HTML with the text between its tags escaped, its entities read first
// so that an escaped mark is never one an entity spelt.
QString markedTextEscaped(const QString &html)
{
    static const QRegularExpression tag(u"<[^>]*>"_s);
    QString out;
    out.reserve(html.size() + 16);
    qsizetype at = 0;
    // The source's own line breaks mean nothing; an entity's do.
    const auto text = [](QString piece) {
        piece.remove(u'\r');
        piece.replace(u'\n', u' ');
        return escapedMarks(NoteImport::decodeEntities(piece));
    };
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text(html.mid(at, match.capturedStart() - at));
        out += match.capturedView();
        at = match.capturedEnd();
    }
    out += text(html.mid(at));
    return out;
}

// A line as it reads, without the backslashes before escaped marks.
QString unescaped(const QString &line)
{
    static const QRegularExpression escape(u"\\\\([\\\\*_`\\[~=<|])"_s);
    QString text = line;
    return text.replace(escape, u"\\1"_s);
}

} // namespace

namespace NoteImport {

QString withoutControls(const QString &text, bool keepBreaks)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (!isControl(c.unicode(), keepBreaks))
            clean.append(c);
    }
    return clean;
}

QString decodeEntities(const QString &text)
{
    // Only a lower-case x marks a hexadecimal number.
    static const QRegularExpression entity(u"&(?:#(x?)([0-9a-fA-F]+)|([A-Za-z]+));"_s);
    QString output;
    output.reserve(text.size());
    qsizetype at = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        output += QStringView(text).mid(at, match.capturedStart() - at);
        at = match.capturedEnd();
        if (match.hasCaptured(2)) {
            if (const auto character =
                        numericCharacter(match.capturedView(2), match.capturedView(1) == u"x"))
                output += *character;
        } else {
            const auto named = namedEntities().constFind(match.captured(3));
            output += named != namedEntities().cend() ? *named : match.captured(0);
        }
    }
    output += QStringView(text).mid(at);
    return output;
}

QString markdown(const QString &html, const std::optional<QString> &title)
{
    QString text = replaced(markedTextEscaped(html), openingSteps());
    text = markCheckLists(text);
    text = replaced(text, closingSteps());
    text = withoutControls(decodeEntities(text), true);

    QStringList kept;
    for (QString line : text.split(u'\n')) {
        line.replace(QChar(0x00A0), u' ');
        line = UnicodeText::trimSpacesAndTabs(line);
        // What empty bold elements leave behind.
        if (line == u"**" || line == u"****")
            line.clear();
        if (!line.isEmpty() || (!kept.isEmpty() && !kept.constLast().isEmpty()))
            kept.append(line);
    }
    while (!kept.isEmpty() && kept.constLast().isEmpty())
        kept.removeLast();

    // A first line that only repeats the title, as a heading or in bold.
    if (title && !kept.isEmpty()) {
        if (unescaped(trimmedOf(kept.constFirst(), u"#* "))
            == UnicodeText::trimSpacesAndTabs(*title)) {
            kept.removeFirst();
            while (!kept.isEmpty() && kept.constFirst().isEmpty())
                kept.removeFirst();
        }
    }
    return kept.join(u'\n');
}

} // namespace NoteImport
