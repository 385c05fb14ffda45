// Values computed from a note: the shown title, the preview, the word count,
// the inbox test, the linked titles, and the Markdown stripper of previews.

#include "model/MarkdownSyntax.h"
#include "model/Models.h"
#include "model/UnicodeText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype previewSourceCharacters = 900;
constexpr qsizetype previewCharacters = 160;
constexpr int previewCacheEntries = 3000;

// The first count user-perceived characters (grapheme clusters) of text.
QString firstCharacters(const QString &text, qsizetype count)
{
    if (text.size() <= count) // every character takes at least one code unit
        return text;
    // The boundaries are looked for in a piece of the text that grows until
    // it holds them: the finder analyses all it is given, and a long note's
    // whole text costs a keystroke dearly. The end of a piece may cut a
    // character in two, so only boundaries before it count.
    for (qsizetype window = 2 * count + 16;; window *= 2) {
        const bool whole = window >= text.size();
        const QString piece = whole ? text : text.left(window);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, piece);
        qsizetype end = 0;
        qsizetype taken = 0;
        for (; taken < count; ++taken) {
            end = finder.toNextBoundary();
            if (end < 0 || (!whole && end >= piece.size()))
                break;
        }
        if (taken == count)
            return text.left(end);
        if (whole)
            return text;
    }
}

// The first piece of text cut at line feeds, empty pieces skipped.
QStringView firstNonEmptyLine(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (end > start)
            return text.sliced(start, end - start);
        start = end + 1;
    }
    return {};
}

// The name inside link brackets: the first piece of the inner text cut at
// "|" with empty pieces skipped, or the whole inner text when there is none.
QStringView linkName(QStringView inner)
{
    qsizetype begin = 0;
    while (begin < inner.size() && inner.at(begin) == u'|')
        ++begin;
    if (begin == inner.size())
        return inner;
    qsizetype end = inner.indexOf(u'|', begin);
    if (end < 0)
        end = inner.size();
    return inner.sliced(begin, end - begin);
}

// One step of the Markdown stripper: a regular expression or a literal text,
// replaced everywhere, left to right.
struct StripStep
{
    std::optional<QRegularExpression> pattern;
    QString text;
    QString replacement; // "\\1" stands for the first captured group

    static StripStep regex(const QString &pattern, const QString &replacement = {})
    {
        QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
        Q_ASSERT(expression.isValid());
        return {std::move(expression), {}, replacement};
    }
    static StripStep literal(const QString &text, const QString &replacement = {})
    {
        return {std::nullopt, text, replacement};
    }

    void apply(QString &subject) const
    {
        if (pattern)
            subject.replace(*pattern, replacement);
        else
            subject.replace(text, replacement, Qt::CaseSensitive);
    }
};

// The seventeen steps in their order. "(*ANY)" makes "^" and "$" of the
// multi-line patterns know every Unicode line break, as "\s" does.
const std::vector<StripStep> &stripSteps()
{
    static const std::vector<StripStep> steps{
            StripStep::regex(u"\\[\\[[^\\]|]*\\|([^\\]]*)\\]\\]"_s, u"\\1"_s),
            StripStep::literal(u"**"_s),
            StripStep::literal(u"__"_s),
            StripStep::literal(u"- [ ] "_s, u"\u2610 "_s),
            StripStep::literal(u"- [x] "_s, u"\u2611 "_s),
            StripStep::literal(u"[["_s),
            StripStep::literal(u"]]"_s),
            StripStep::literal(u"`"_s),
            StripStep::regex(u"(*ANY)(?m)^#{1,6}\\s*"_s),
            StripStep::regex(u"!?\\[([^\\]]*)\\]\\(allegato:[^)]*\\)"_s, u"\U0001F4CE \\1"_s),
            StripStep::regex(u"(*ANY)(?m)^\\s*\\|?[\\s:|-]*-[\\s:|-]*\\|?\\s*$\\n?"_s),
            StripStep::regex(u"(*ANY)(?m)^\\s*\\|\\s*|\\s*\\|\\s*$"_s),
            StripStep::regex(u"\\s*\\|\\s*"_s, u" \u00B7 "_s),
            StripStep::regex(u"(*ANY)(?m)^>\\s?"_s),
            StripStep::literal(u"~~"_s),
            // Highlight and underline marks, which the reader takes too.
            StripStep::literal(u"=="_s),
            StripStep::regex(u"</?u>"_s),
            StripStep::regex(u"(?<![\\w*])[*_]([^*_\\n]+)[*_](?![\\w*])"_s, u"\\1"_s),
            StripStep::literal(QString(QChar(0xFFFC)), u"\U0001F4CE"_s),
    };
    return steps;
}

// What a preview reads of a rich document, up to about units code units:
// the paragraphs' texts, a check item with its box, a table as its cells'
// words (" · " between cells, a space between rows) and an attachment as a
// paper clip. Its text is the note's own, with no marks to strip.
QString richPreviewSource(const RichDoc &doc, qsizetype units)
{
    QString text;
    for (qsizetype index = 0; index < doc.paras.size() && text.size() < units; ++index) {
        const RichPara &para = doc.paras[index];
        if (index > 0)
            text += u'\n';
        if (para.list == RichList::Check)
            text += para.done ? u"\u2611 "_s : u"\u2610 "_s;
        for (const RichRun &run : para.runs) {
            if (const std::optional<QList<QStringList>> &table = run.table()) {
                QStringList rows;
                for (const QStringList &row : *table) {
                    QStringList cells;
                    for (const QString &cell : row) {
                        const QString words = cell.simplified();
                        if (!words.isEmpty())
                            cells.append(words);
                    }
                    if (!cells.isEmpty())
                        rows.append(cells.join(u" \u00B7 "_s));
                }
                text += rows.join(u' ');
            } else if (run.attachment()) {
                text += u"\U0001F4CE"_s;
            } else {
                run.text.appendTo(text);
            }
        }
    }
    return text;
}

// A character escaped by a backslash stands for itself: the stripper holds
// it apart as a character of the last private use plane, which no step
// reads as a mark, and gives it back after the steps.
constexpr char32_t heldEscapes = 0x10FF00;

QString holdEscapes(const QString &markdown)
{
    if (!markdown.contains(u'\\'))
        return markdown;
    QString text;
    text.reserve(markdown.size());
    for (qsizetype i = 0; i < markdown.size(); ++i) {
        const QChar c = markdown[i];
        if (c == u'\\' && i + 1 < markdown.size() && markdown[i + 1].unicode() < 128
            && MarkdownSyntax::isEscapable(markdown[i + 1])) {
            const char32_t held = heldEscapes + markdown[++i].unicode();
            text += QString::fromUcs4(&held, 1);
        } else {
            text += c;
        }
    }
    return text;
}

QString releaseEscapes(QString text)
{
    const QChar high = QChar::highSurrogate(heldEscapes);
    if (!text.contains(high))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == high && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t scalar = QChar::surrogateToUcs4(text[i], text[i + 1]);
            if (scalar >= heldEscapes && scalar < heldEscapes + 128) {
                out += QChar(char16_t(scalar - heldEscapes));
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The trimmed title, else the first line of the body with text in it: of
// the paragraphs when given, else of body.
QString displayTitleOf(const QString &title, const QList<RichPara> *paras, const QString &body)
{
    const QString trimmedTitle = title.trimmed();
    if (!trimmedTitle.isEmpty())
        return trimmedTitle;
    QString line;
    if (paras) {
        // The body's lines are the paragraphs' lines, in order.
        for (const RichPara &para : *paras) {
            const QString text = para.text();
            line = firstNonEmptyLine(text).toString();
            if (!line.isEmpty())
                break;
        }
    } else {
        line = firstNonEmptyLine(body).toString();
    }
    line = UnicodeText::trimSpacesAndTabs(line);
    if (!line.isEmpty())
        return line;
    return u"Senza titolo"_s; // a fixed text, never translated
}

} // namespace

QString Note::displayTitle() const
{
    return displayTitleOf(title, bodyFollowsRich() ? &rich->paras : nullptr, m_body);
}

QString Note::displayTitle(const QString &title, const HeldBody &body)
{
    return displayTitleOf(title, body.follows ? &body.paras : nullptr, body.own);
}

QString Note::shownTitle() const
{
    return shownTitle(displayTitle());
}

QString Note::shownTitle(const QString &displayTitle)
{
    if (displayTitle.size() <= shownTitleLength)
        return displayTitle;
    QString head = firstCharacters(displayTitle, shownTitleLength);
    if (head.size() == displayTitle.size())
        return displayTitle;
    // Back to the end of the last word that fits, when the cut falls inside
    // one and that end leaves at least half of what fits.
    if (!displayTitle.at(head.size()).isSpace()) {
        for (qsizetype cut = head.size() - 1; cut > shownTitleLength / 2; --cut) {
            if (head.at(cut).isSpace() && !head.at(cut - 1).isSpace()) {
                head.truncate(cut);
                break;
            }
        }
    }
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);
    return head + QChar(0x2026);
}

int Note::wordCount() const
{
    return rich ? rich->words() : RichDoc::wordsOfMarkdown(m_body);
}

int Note::wordsIn(QStringView text)
{
    bool inWord = false;
    return wordsIn(text, inWord);
}

int Note::wordsIn(QStringView text, bool &inWord)
{
    int count = 0;
    const qsizetype size = text.size();
    for (qsizetype index = 0; index < size; ++index) {
        char32_t scalar = text.at(index).unicode();
        if (QChar::isHighSurrogate(scalar) && index + 1 < size
            && text.at(index + 1).isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(text.at(index), text.at(index + 1));
            ++index;
        }
        // QChar::isSpace is true exactly for the White_Space scalars. A
        // table or an attachment stands between words, never for one.
        const bool space = QChar::isSpace(scalar) || scalar == 0xFFFC;
        if (!space && !inWord)
            ++count;
        inWord = !space;
    }
    return count;
}

QCache<QString, QString> &Note::previewCache()
{
    static QCache<QString, QString> cache(previewCacheEntries);
    return cache;
}

QString Note::preview() const
{
    // The body's start, long enough to hold the characters wanted, so a
    // long note's whole text is not made for its preview.
    // A rich note shows what its document holds, its tables' cells too.
    QString head;
    for (qsizetype units = 2 * previewSourceCharacters + 16;; units *= 2) {
        const QString start = rich ? richPreviewSource(*rich, units) : bodyStart(units);
        head = firstCharacters(start, previewSourceCharacters);
        if (start.size() < units || head.size() + 16 < start.size())
            break;
    }
    const QString key = LibraryJson::uuidText(id) + u'|' + QString::number(qint64(qHash(head)));
    QCache<QString, QString> &cache = previewCache();
    if (const QString *cached = cache.object(key))
        return *cached;

    QString text = rich ? head : plain(head);
    text.replace(u'\n', u' ');
    text = text.trimmed();
    const QString result = text.isEmpty() ? QCoreApplication::translate("Note", "Nessun contenuto")
                                          : firstCharacters(text, previewCharacters);
    cache.insert(key, new QString(result));
    return result;
}

bool Note::isInbox() const
{
    return !folderID && !sectionID && !journalDay();
}

QStringList Note::linkTitles() const
{
    if (rich)
        return rich->linkTitles();
    QStringList titles;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = m_body.indexOf("[["_L1, from);
        if (open < 0)
            break;
        const qsizetype innerStart = open + 2;
        const qsizetype close = m_body.indexOf("]]"_L1, innerStart);
        if (close < 0)
            break;
        const QStringView inner = QStringView(m_body).sliced(innerStart, close - innerStart);
        const QString name = UnicodeText::trimSpacesAndTabs(linkName(inner));
        if (!name.isEmpty() && !name.contains(u'\n'))
            titles.append(name);
        from = close + 2;
    }
    return titles;
}

QString Note::plain(const QString &markdown)
{
    QString text = holdEscapes(markdown);
    for (const StripStep &step : stripSteps())
        step.apply(text);
    return releaseEscapes(std::move(text));
}

// ---------------------------------------------------------------------------
// The body

QString Note::body() const
{
    return bodyFollowsRich() ? rich->plain() : m_body;
}

QString Note::bodyStart(qsizetype length) const
{
    if (bodyFollowsRich())
        return rich->plainStart(length);
    return m_body.size() <= length ? m_body : m_body.first(length);
}

bool Note::bodyEquals(QStringView text) const
{
    return bodyFollowsRich() ? rich->plainEquals(text) : QStringView(m_body) == text;
}

bool Note::sameBody(const Note &other) const
{
    if (bodyFollowsRich() && other.bodyFollowsRich())
        return rich->samePlain(*other.rich);
    if (!other.bodyFollowsRich())
        return bodyEquals(other.m_body);
    return other.bodyEquals(m_body);
}

void Note::setBody(const QString &text)
{
    m_bodyFollowsRich = rich && rich->plainEquals(text);
    m_body = m_bodyFollowsRich ? QString() : text;
}

void Note::setRich(RichDoc doc)
{
    rich = std::move(doc);
    m_body = QString();
    m_bodyFollowsRich = true;
}

// ---------------------------------------------------------------------------
// What few notes hold

void Note::setAttachments(QList<Attachment> attachments)
{
    m_rare.set(&Rare::attachments, std::move(attachments));
}

void Note::addAttachment(Attachment attachment)
{
    m_rare.own().attachments.append(std::move(attachment));
}

void Note::setJournalDay(std::optional<QString> day)
{
    m_rare.set(&Rare::journalDay, std::move(day));
}

void Note::setMood(std::optional<qint64> mood)
{
    m_rare.set(&Rare::mood, mood);
}

void Note::setDeletedAt(std::optional<QDateTime> at)
{
    m_rare.set(&Rare::deletedAt, std::move(at));
}

void Note::setPaper(std::optional<QString> paper)
{
    m_rare.set(&Rare::paper, std::move(paper));
}

bool Note::operator==(const Note &other) const
{
    return id == other.id && title == other.title && folderID == other.folderID
           && tags == other.tags && pinned == other.pinned && createdAt == other.createdAt
           && updatedAt == other.updatedAt && sectionID == other.sectionID && m_rare == other.m_rare
           && rich == other.rich
           // Equal documents are equal bodies for notes whose body they are.
           && ((bodyFollowsRich() && other.bodyFollowsRich()) || sameBody(other));
}

bool Note::sameBesidesTexts(const Note &other) const
{
    return id == other.id && folderID == other.folderID && tags == other.tags
           && pinned == other.pinned && createdAt == other.createdAt && sectionID == other.sectionID
           && m_rare == other.m_rare;
}
