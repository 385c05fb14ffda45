#include "store/NotesStats.h"

#include "model/UnicodeText.h"
#include "store/FolderTree.h"
#include "store/SectionOrder.h"
#include "store/TagEdits.h"

#include <QCoreApplication>
#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

bool isLineBreak(char32_t codePoint)
{
    return (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x85 || codePoint == 0x2028
           || codePoint == 0x2029;
}

// Adds the characters of text when no code point in it is U+0300 or above,
// and tells whether it could. Below U+0300 no code point joins its
// neighbours into one user-perceived character, except a carriage return
// followed by a line feed.
bool addSimple(QStringView text, NotesStats::CharacterCounts &counts)
{
    NotesStats::CharacterCounts added;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x300)
            return false;
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') {
            ++i; // one character, a line break
            continue;
        }
        added.withoutLineBreaks += isLineBreak(c) ? 0 : 1;
        added.withoutSpaces += QChar::isSpace(c) ? 0 : 1;
    }
    counts.withoutLineBreaks += added.withoutLineBreaks;
    counts.withoutSpaces += added.withoutSpaces;
    return true;
}

void addClusters(const QString &text, NotesStats::CharacterCounts &counts)
{
    UnicodeText::GraphemeEnds finder(text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype next = finder.next();
        if (next <= start)
            next = text.size();
        const char32_t first = UnicodeText::firstCodePoint(QStringView(text).sliced(start));
        counts.withoutLineBreaks += isLineBreak(first) ? 0 : 1;
        counts.withoutSpaces += QChar::isSpace(first) ? 0 : 1;
        start = next;
    }
}

bool isWhiteSpaceOnly(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

bool isSpacesAndTabsOnly(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t codePoint = UnicodeText::firstCodePoint(text.sliced(i));
        if (!UnicodeText::isSpaceOrTab(codePoint))
            return false;
        if (codePoint > 0xFFFF)
            ++i;
    }
    return true;
}

// Title empty of spaces and tabs, body empty of all white space.
bool isBlank(const Note &note)
{
    return note.allBodyPieces(isWhiteSpaceOnly) && isSpacesAndTabsOnly(note.title);
}

// Where a moment falls in the time zone of the statistics.
struct LocalTime
{
    QDate date;
    int hour = -1;

    bool isValid() const { return date.isValid(); }
};

LocalTime localTime(const QDateTime &moment, const QTimeZone &zone)
{
    if (!moment.isValid())
        return {};
    const QDateTime local = moment.toTimeZone(zone);
    return {local.date(), local.time().hour()};
}

int monthKey(const QDate &date)
{
    return date.year() * 12 + date.month() - 1;
}

// The positions of the best `limit` elements of 0..count-1, best first;
// elements that are equal keep their order.
template<typename Better>
QList<qsizetype> bestPositions(qsizetype count, qsizetype limit, Better better)
{
    QList<qsizetype> best;
    for (qsizetype i = 0; i < count; ++i) {
        if (best.size() == limit && !better(i, best.last()))
            continue;
        auto place = std::upper_bound(best.begin(), best.end(), i,
                                      [&](qsizetype a, qsizetype b) { return better(a, b); });
        best.insert(place, i);
        if (best.size() > limit)
            best.removeLast();
    }
    return best;
}

// What the computation learns of one counted note in its first pass.
struct NoteFacts
{
    const Note *note = nullptr;
    qint64 words = 0;
    qint64 outgoing = 0;
    LocalTime created;
    LocalTime updated;
};

struct LengthRange
{
    const char16_t *label;
    qint64 upTo; // inclusive
};

constexpr LengthRange lengthRanges[] = {
        {u"0", 0},
        {u"1\u201350", 50},
        {u"51\u2013200", 200},
        {u"201\u2013500", 500},
        {u"501\u20131k", 1000},
        {u"1k+", std::numeric_limits<qint64>::max()},
};

QString translated(const char *text)
{
    return QCoreApplication::translate("NotesStats", text);
}

} // namespace

NotesStats::CharacterCounts NotesStats::characters(const QString &text)
{
    CharacterCounts counts;
    if (!addSimple(text, counts))
        addClusters(text, counts);
    return counts;
}

QString NotesStats::capitalized(const QString &name)
{
    QString result;
    result.reserve(name.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < name.size();) {
        const char32_t codePoint = UnicodeText::firstCodePoint(QStringView(name).sliced(i));
        const qsizetype length = codePoint > 0xFFFF ? 2 : 1;
        const QString piece = name.sliced(i, length);
        if (QChar::isSpace(codePoint)) {
            result += piece;
            wordStart = true;
        } else {
            result += wordStart ? piece.toUpper() : piece.toLower();
            wordStart = false;
        }
        i += length;
    }
    return result;
}

qint64 NotesStats::incomingOf(const QUuid &noteID) const
{
    for (const LinkedNote &linked : mostLinked) {
        if (linked.note.id == noteID)
            return linked.incoming;
    }
    return 0;
}

NotesStats NotesStats::compute(const Library &library, const StatsContext &context)
{
    NotesStats stats;
    const QDateTime &now = context.now;
    const QDate today = localTime(now, context.zone).date;
    const QDateTime weekAgo = now.addSecs(-weekSeconds);
    const QDateTime staleBefore = now.addSecs(-staleSeconds);

    stats.folders = library.folders.size();
    stats.notebooks = library.sections.size();
    stats.trash = library.trash.size();
    const QList<TagInfo> allTags = TagEdits::counted(library.notes);
    stats.tags = allTags.size();

    // Sections in display order, each with its row.
    const QList<Notebook> sections = SectionOrder::sorted(library.sections);
    QHash<QUuid, qsizetype> sectionRow;
    for (const Notebook &section : sections) {
        sectionRow.insert(section.id, stats.byNotebook.size());
        stats.byNotebook.append({capitalized(section.name), section.color, 0, 0});
    }
    const QHash<QUuid, QUuid> folderSection = FolderTree::sectionMap(library.folders);

    // First pass: everything one note tells on its own.
    std::vector<NoteFacts> facts;
    facts.reserve(size_t(library.notes.size()));
    QHash<QString, qint64> incoming;
    QHash<QDate, qint64> activity;
    QHash<int, qint64> createdPerMonth;
    std::array<qint64, 24> createdPerHour{};
    std::array<qint64, 8> createdPerWeekday{}; // by the day's number, Monday = 1
    std::array<qint64, std::size(lengthRanges)> perLength{};
    qint64 looseWords = 0;
    for (const Note &note : library.notes) {
        if (note.journalDay()) {
            ++stats.journal;
            continue;
        }
        NoteFacts fact;
        fact.note = &note;
        fact.words = note.wordCount();
        fact.created = localTime(note.createdAt, context.zone);
        fact.updated = localTime(note.updatedAt, context.zone);

        stats.words += fact.words;
        CharacterCounts counts;
        // A line break written "\r\n" across two pieces is one character:
        // the whole text counts it.
        const auto addPiece = [&](QStringView piece) {
            return !piece.endsWith(u'\r') && addSimple(piece, counts);
        };
        if (addSimple(note.title, counts) && note.allBodyPieces(addPiece))
            counts.withoutLineBreaks += 1; // the space between them
        else
            counts = characters(note.title + u' ' + note.body());
        stats.chars += counts.withoutLineBreaks;
        stats.charsNoSpaces += counts.withoutSpaces;

        stats.attachments += note.attachments().size();
        stats.pinned += note.pinned ? 1 : 0;
        stats.untagged += note.tags.isEmpty() ? 1 : 0;
        stats.empty += isBlank(note) ? 1 : 0;

        const QStringList titles = note.linkTitles();
        fact.outgoing = titles.size();
        stats.links += fact.outgoing;
        for (const QString &title : titles)
            ++incoming[title.toLower()];

        if (note.createdAt > weekAgo)
            ++stats.createdThisWeek;
        if (note.updatedAt > weekAgo)
            ++stats.editedThisWeek;
        if (fact.updated.date == today)
            ++stats.editedToday;

        if (fact.created.isValid()) {
            ++activity[fact.created.date];
            ++createdPerMonth[monthKey(fact.created.date)];
            ++createdPerHour[size_t(fact.created.hour)];
            ++createdPerWeekday[size_t(fact.created.date.dayOfWeek())];
        }
        if (fact.updated.isValid() && fact.updated.date != fact.created.date)
            ++activity[fact.updated.date];

        for (size_t range = 0; range < std::size(lengthRanges); ++range) {
            if (fact.words <= lengthRanges[range].upTo) {
                ++perLength[range];
                break;
            }
        }

        // A note belongs to the row of its folder's section; without a
        // folder, to the row of its own section; with neither, it is loose.
        std::optional<qsizetype> row;
        if (note.folderID) {
            ++stats.inFolder;
            if (const auto section = folderSection.constFind(*note.folderID);
                section != folderSection.cend())
                row = sectionRow.value(*section, -1);
        } else if (note.sectionID) {
            row = sectionRow.value(*note.sectionID, -1);
        } else {
            ++stats.loose;
            looseWords += fact.words;
        }
        if (row && *row >= 0) {
            stats.byNotebook[*row].notes += 1;
            stats.byNotebook[*row].words += fact.words;
        }

        facts.push_back(fact);
    }
    const qsizetype n = qsizetype(facts.size());
    stats.notes = n;
    if (stats.loose > 0) {
        stats.byNotebook.append({translated(QT_TRANSLATE_NOOP("NotesStats", "Note sciolte")),
                                 SectionRow::noColor, stats.loose, looseWords});
    }

    // Second pass: the links that point at each note.
    std::vector<qint64> incomingCount(size_t(n), 0);
    QList<qsizetype> orphans;
    for (qsizetype i = 0; i < n; ++i) {
        const NoteFacts &fact = facts[size_t(i)];
        incomingCount[size_t(i)] = incoming.value(fact.note->displayTitle().toLower(), 0);
        if (fact.outgoing == 0 && incomingCount[size_t(i)] == 0)
            orphans.append(i);
    }
    // Only the few the page lists are kept, not a copy of every note.
    for (qsizetype i : bestPositions(orphans.size(), orphanLimit, [&](qsizetype a, qsizetype b) {
             return facts[size_t(orphans[a])].note->updatedAt
                    > facts[size_t(orphans[b])].note->updatedAt;
         }))
        stats.orphanNotes.append(*facts[size_t(orphans[i])].note);
    stats.orphans = orphans.size();

    // Word counts.
    if (n > 0) {
        stats.avgWords = stats.words / n;
        std::vector<qint64> words(static_cast<size_t>(n));
        for (qsizetype i = 0; i < n; ++i)
            words[size_t(i)] = facts[size_t(i)].words;
        const auto middle = words.begin() + n / 2;
        std::nth_element(words.begin(), middle, words.end());
        stats.medianWords = *middle;
    }

    // Activity over the last 26 weeks, and the run of active days up to today.
    for (int k = -(dayCount - 1); k <= 0; ++k) {
        const QDate day = today.addDays(k);
        const qint64 count = activity.value(day, 0);
        stats.days.append({day, count});
        stats.activeDays += count > 0 ? 1 : 0;
    }
    for (QDate day = activity.contains(today) ? today : today.addDays(-1); activity.contains(day);
         day = day.addDays(-1))
        ++stats.streak;

    // Distributions.
    for (int k = 0; k < 12; ++k) {
        const QDate anchor = today.addMonths(k - 11);
        stats.months.append(
                {context.locale.standaloneMonthName(anchor.month(), QLocale::ShortFormat),
                 createdPerMonth.value(monthKey(anchor), 0), k});
    }
    for (int hour = 0; hour < 24; ++hour) {
        stats.hours.append(
                {u"%1"_s.arg(hour, 2, 10, QLatin1Char('0')), createdPerHour[size_t(hour)], hour});
    }
    // Qt numbers the days from Monday = 1 to Sunday = 7.
    const int firstDay = int(context.locale.firstDayOfWeek());
    for (int i = 0; i < 7; ++i) {
        const int day = (firstDay - 1 + i) % 7 + 1;
        stats.weekdays.append({context.locale.dayName(day, QLocale::ShortFormat),
                               createdPerWeekday[size_t(day)], i});
    }
    for (size_t range = 0; range < std::size(lengthRanges); ++range) {
        stats.lengths.append(
                {QString::fromUtf16(lengthRanges[range].label), perLength[range], int(range)});
    }

    // The most used tags; tags used equally often keep their name order.
    QList<TagInfo> byUse = allTags;
    std::stable_sort(byUse.begin(), byUse.end(),
                     [](const TagInfo &a, const TagInfo &b) { return a.count > b.count; });
    for (qsizetype i = 0; i < std::min<qsizetype>(byUse.size(), topTagLimit); ++i)
        stats.topTags.append({u"#"_s + byUse[i].name, byUse[i].count, int(i)});

    // Short note lists.
    const auto noteAt = [&](qsizetype i) -> const Note & {
        return *facts[size_t(i)].note;
    };
    for (qsizetype i : bestPositions(n, longestLimit, [&](qsizetype a, qsizetype b) {
             return facts[size_t(a)].words > facts[size_t(b)].words;
         }))
        stats.longest.append({noteAt(i), facts[size_t(i)].words});
    for (qsizetype i : bestPositions(n, recentLimit, [&](qsizetype a, qsizetype b) {
             return noteAt(a).updatedAt > noteAt(b).updatedAt;
         }))
        stats.recent.append(noteAt(i));
    const QList<qsizetype> cited = bestPositions(n, mostLinkedLimit, [&](qsizetype a, qsizetype b) {
        return incomingCount[size_t(a)] > incomingCount[size_t(b)];
    });
    for (qsizetype i : cited) {
        if (incomingCount[size_t(i)] > 0)
            stats.mostLinked.append({noteAt(i), incomingCount[size_t(i)]});
    }
    QList<qsizetype> stale;
    for (qsizetype i = 0; i < n; ++i) {
        if (noteAt(i).updatedAt < staleBefore)
            stale.append(i);
    }
    for (qsizetype i : bestPositions(stale.size(), staleLimit, [&](qsizetype a, qsizetype b) {
             return noteAt(stale[a]).updatedAt < noteAt(stale[b]).updatedAt;
         }))
        stats.staleNotes.append(noteAt(stale[i]));
    stats.stale = stale.size();

    // How tidy the archive is. A note counts as filed only in a folder, the
    // same rule the rows above follow.
    if (n > 0) {
        const double total = double(n);
        stats.orderParts = {
                {translated(QT_TRANSLATE_NOOP("NotesStats", "In una cartella")),
                 double(stats.inFolder) / total},
                {translated(QT_TRANSLATE_NOOP("NotesStats", "Con almeno un tag")),
                 double(n - stats.untagged) / total},
                {translated(QT_TRANSLATE_NOOP("NotesStats", "Collegate ad altre")),
                 double(n - stats.orphans) / total},
                {translated(QT_TRANSLATE_NOOP("NotesStats", "Non vuote")),
                 double(n - stats.empty) / total},
        };
        double sum = 0;
        for (const OrderPart &part : std::as_const(stats.orderParts))
            sum += part.value;
        stats.order = int(std::round(sum / 4 * 100));
    }
    return stats;
}
