/*
 * Extracts the links between notes from their text and turns them into a lookup by title. linksOf
 * reads either the rich paragraphs or the plain body and hands a collector each link's key with
 * the line around it; buildLinkIndex then inverts these lists into key to linking notes. Links and
 * titleMap both form their keys through titleKey, and a link finds its note only while the two
 * agree. Nothing is kept between calls.
 */
#include "store/NoteLinks.h"

#include "model/RichDoc.h"

#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The result is a view into the caller's characters, so it must not outlive them. Text of nothing
// but spaces and tabs gives an empty view.
QStringView trimSpacesAndTabs(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text.at(start) == u' ' || text.at(start) == u'\t'))
        ++start;
    while (end > start && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return text.sliced(start, end - start);
}

// Collects one note's keys in order of first appearance with their lines,
// each line at most once per key.
class NoteLinkCollector
{
public:
    // Due before each line or paragraph: without it, a key met earlier would lose its later lines.
    void beginLine() { m_seenInLine.clear(); }
    void add(const QString &key, const QString &line)
    {
        if (key.isEmpty() || m_seenInLine.contains(key))
            return;
        m_seenInLine.insert(key);
        // The hash has no order, so m_keys records first appearance separately.
        auto it = m_lines.find(key);
        if (it == m_lines.end()) {
            m_keys.append(key);
            it = m_lines.insert(key, {});
        }
        it->append(line);
    }
    QList<NoteLinks::NoteLink> links() const
    {
        QList<NoteLinks::NoteLink> links;
        links.reserve(m_keys.size());
        for (const QString &key : m_keys)
            links.append({key, m_lines.value(key)});
        return links;
    }

private:
    QSet<QString> m_seenInLine;
    QStringList m_keys;
    QHash<QString, QStringList> m_lines;
};

void collectRich(const RichDoc &doc, NoteLinkCollector &collector)
{
    for (const RichPara &para : doc.paras) {
        collector.beginLine();
        QString line;
        // A flag rather than a test for an empty line, since a paragraph holding only attachments
        // has an empty mention line.
        bool lineMade = false;
        for (const RichRun &run : para.runs) {
            if (!run.link() || !run.link()->startsWith(NoteLinks::notePrefix))
                continue;
            const QString key = NoteLinks::titleKey(run.link()->mid(NoteLinks::notePrefix.size()));
            if (key.isEmpty())
                continue;
            if (!lineMade) {
                line = NoteLinks::mentionLine(para);
                lineMade = true;
            }
            collector.add(key, line);
        }
    }
}

void collectPlain(const QString &body, NoteLinkCollector &collector)
{
    if (!body.contains("[["_L1))
        return;
    // Brackets are matched within one line, so a link broken across two lines is not found.
    for (QStringView line : QStringView(body).split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.contains("[["_L1))
            continue;
        const QString lineText = trimSpacesAndTabs(line).toString();
        collector.beginLine();
        qsizetype from = 0;
        while (true) {
            const qsizetype open = line.indexOf("[["_L1, from);
            if (open < 0)
                break;
            const qsizetype close = line.indexOf("]]"_L1, open + 2);
            if (close < 0)
                break;
            // For "a [[b|c]] d", open is 2 and close 7: the target is "b|c" and the search resumes
            // at 9. An empty "[[]]" yields an empty key, which the collector drops.
            const QStringView target = line.sliced(open + 2, close - open - 2);
            collector.add(NoteLinks::titleKey(NoteLinks::targetTitle(target)), lineText);
            from = close + 2;
        }
    }
}

} // namespace

namespace NoteLinks {

QString titleKey(const QString &title)
{
    return trimSpacesAndTabs(title).toString().toLower();
}

QHash<QString, QUuid> titleMap(const QList<Note> &notes)
{
    QList<const Note *> order;
    order.reserve(notes.size());
    for (const Note &note : notes)
        order.append(&note);
    // Newest first, with ties left in list order, so the first note to claim a key below wins: of
    // updates at 5, 9 and 9, the second note.
    std::stable_sort(order.begin(), order.end(),
                     [](const Note *a, const Note *b) { return a->updatedAt > b->updatedAt; });
    QHash<QString, QUuid> map;
    map.reserve(order.size());
    for (const Note *note : std::as_const(order)) {
        const QString key = titleKey(note->displayTitle());
        if (!map.contains(key))
            map.insert(key, note->id);
    }
    return map;
}

QList<NoteLink> linksOf(const Note &note)
{
    return linksOf(note.rich, note.rich ? QString() : note.body());
}

QList<NoteLink> linksOf(const std::optional<RichDoc> &rich, const QString &body)
{
    NoteLinkCollector collector;
    if (rich)
        collectRich(*rich, collector);
    else
        collectPlain(body, collector);
    return collector.links();
}

LinkIndex buildLinkIndex(const QList<Note> &notes)
{
    LinkIndex index;
    for (const Note &note : notes) {
        // The list is a temporary owned here, so its lines can be moved out. Each key occurs once
        // per note, so a note adds one source to it.
        for (NoteLink &link : linksOf(note))
            index[link.key].append({note.id, std::move(link.lines)});
    }
    return index;
}

bool linksUntouched(const Note &before, const Note &after)
{
    if (before.rich.has_value() != after.rich.has_value())
        return false;
    if (!before.rich)
        return before.sameBody(after);
    const QList<RichPara> &was = before.rich->paras;
    const QList<RichPara> &now = after.rich->paras;
    // A change that left the text alone (a pin, a move) left the very same
    // paragraphs.
    if (was.constData() == now.constData() && was.size() == now.size())
        return true;
    // The paragraphs that differ, between the shared ones at either end:
    // when none of them holds a link, before or after, neither do the links
    // nor their lines differ.
    const auto [head, tail] = SharedParagraphEnds::of(was, now);
    // head and tail count paragraphs from either end of both lists. With one paragraph inserted
    // after 2 of 5, head 2 and tail 3 leave nothing to test before and one paragraph after. A link
    // in that range answers false even if it is unchanged, because its line may differ.
    const auto linkless = [head, tail](const QList<RichPara> &paras) {
        return std::none_of(paras.cbegin() + head, paras.cend() - tail, [](const RichPara &para) {
            return std::any_of(para.runs.cbegin(), para.runs.cend(), [](const RichRun &run) {
                return run.link() && run.link()->startsWith(notePrefix);
            });
        });
    };
    return linkless(was) && linkless(now);
}

QString mentionLine(const RichPara &para)
{
    QString text = para.text();
    // Removed before trimming, so that spaces beside an attachment at either end go too.
    text.remove(richAttachmentChar);
    return trimSpacesAndTabs(text).toString();
}

// "plan|see" gives "plan" and "|x|y" gives "x", while "||" has no piece and comes back whole.
QString targetTitle(QStringView target)
{
    qsizetype start = 0;
    while (start < target.size() && target.at(start) == u'|')
        ++start;
    const QStringView rest = target.sliced(start);
    const QStringView title = rest.left(rest.indexOf(u'|') < 0 ? rest.size() : rest.indexOf(u'|'));
    return title.isEmpty() ? target.toString() : title.toString();
}

} // namespace NoteLinks
