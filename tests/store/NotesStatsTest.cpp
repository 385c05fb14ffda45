#include "store/NotesStats.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using fixture::titles;

namespace {

// Saturday 15 March 2025, 10:30 in Rome (09:30 UTC).
const QTimeZone rome("Europe/Rome");
const QDateTime now(QDate(2025, 3, 15), QTime(10, 30), rome);

StatsContext italian()
{
    return {now, rome, QLocale(QLocale::Italian, QLocale::Italy)};
}

QDateTime romeTime(QDate date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute), rome);
}

QDate daysAgo(int days)
{
    return now.date().addDays(-days);
}

// A note made and last changed at the given moment, with a body of words.
Note statsNote(const QString &title, const QString &body = {},
               const QDateTime &created = romeTime(QDate(2025, 3, 10), 9))
{
    Note n;
    n.title = title;
    n.setBody(body);
    n.createdAt = created;
    n.updatedAt = created;
    n.tags = {u"tag"_s};
    return n;
}

QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(u"parola"_s);
    return list.join(u' ');
}

NotesStats compute(const Library &library, const StatsContext &context = italian())
{
    return NotesStats::compute(library, context);
}

QStringList labels(const QList<NotesStats::Bucket> &buckets)
{
    QStringList result;
    for (const NotesStats::Bucket &bucket : buckets)
        result.append(bucket.label);
    return result;
}

QList<qint64> values(const QList<NotesStats::Bucket> &buckets)
{
    QList<qint64> result;
    for (const NotesStats::Bucket &bucket : buckets)
        result.append(bucket.value);
    return result;
}

} // namespace

TEST(NotesStats, AnEmptyLibraryStillHasEveryListOfBuckets)
{
    Notebook section;
    section.name = u"quaderno"_s;
    const NotesStats stats = compute({{}, {}, {section}, {}});
    EXPECT_EQ(stats.notes, 0);
    EXPECT_EQ(stats.avgWords, 0);
    EXPECT_EQ(stats.medianWords, 0);
    ASSERT_EQ(stats.days.size(), 182);
    EXPECT_EQ(stats.days.first().date, daysAgo(181));
    EXPECT_EQ(stats.days.last().date, now.date());
    EXPECT_EQ(stats.activeDays, 0);
    EXPECT_EQ(stats.streak, 0);
    EXPECT_EQ(stats.months.size(), 12);
    EXPECT_EQ(stats.hours.size(), 24);
    EXPECT_EQ(stats.weekdays.size(), 7);
    EXPECT_EQ(stats.lengths.size(), 6);
    for (const auto *list : {&stats.months, &stats.hours, &stats.weekdays, &stats.lengths})
        EXPECT_EQ(values(*list), QList<qint64>(list->size(), 0));
    ASSERT_EQ(stats.byNotebook.size(), 1); // a row of zeros, no loose row
    EXPECT_EQ(stats.byNotebook[0], (NotesStats::SectionRow{u"Quaderno"_s, 0, 0, 0}));
    EXPECT_TRUE(stats.orderParts.isEmpty());
    EXPECT_EQ(stats.order, 0);
    EXPECT_TRUE(stats.recent.isEmpty());
}

// The total counts the words a reader sees: a Markdown body and the same
// note once edited (its rich text and plain text) weigh the same.
TEST(NotesStats, WordsAreTheWordsOfTheShownText)
{
    Note plain = statsNote(u"Piano"_s, u"## Titolo\n- [ ] da fare\n| a | b |\n|---|---|"_s);
    Note edited = plain;
    edited.id = QUuid::createUuid();
    edited.rich = RichDoc::fromMarkdown(plain.body());
    edited.setBody(edited.rich->plain());
    const NotesStats stats = compute({{}, {plain, edited}, {}, {}});
    EXPECT_EQ(stats.words, 2 * 5);
}

TEST(NotesStats, JournalNotesCountOnlyAsJournalAndThroughTheirTags)
{
    Note journal = statsNote(u"Diario"_s, words(30), romeTime(now.date(), 8));
    journal.setJournalDay(u"2025-03-15"_s);
    journal.tags = {u"diario"_s};
    Note trashed = statsNote(u"Via"_s, words(3));
    const NotesStats stats = compute({{}, {journal, statsNote(u"Una"_s, words(2))}, {}, {trashed}});
    EXPECT_EQ(stats.notes, 1);
    EXPECT_EQ(stats.journal, 1);
    EXPECT_EQ(stats.words, 2);
    EXPECT_EQ(stats.trash, 1);
    EXPECT_EQ(stats.editedToday, 0);
    EXPECT_EQ(stats.tags, 2);
    EXPECT_EQ(labels(stats.topTags), (QStringList{u"#diario"_s, u"#tag"_s}));
    EXPECT_EQ(stats.days.last().count, 0);
}

TEST(NotesStats, CharactersAreUserPerceivedAndLeaveOutLineBreaks)
{
    struct Case
    {
        QString title;
        QString body;
        qint64 chars;
        qint64 charsNoSpaces;
    };
    const Case cases[] = {
            {u""_s, u""_s, 1, 0}, // the joining space alone
            {u"Ciao"_s, u"a b"_s, 8, 6},
            {u"Riga"_s, u"uno\ndue\r\ntre"_s, 14, 13},
            {u"Caff\u00E8"_s, u"e\u0301"_s, 7, 6}, // e + combining acute is one
            {u"\U0001F469\u200D\U0001F4BB"_s, u"\U0001F1EE\U0001F1F9"_s, 3, 2},
            {u"Tab\t"_s, u"\u2028x\u00A0"_s, 7, 4},
            // A flag after another emoji is one character, as is each flag
            // of a pair.
            {u"Pizza"_s, u"\U0001F355\U0001F1EE\U0001F1F9"_s, 8, 7},
            {u""_s, u"\U0001F600\U0001F1EE\U0001F1F9\U0001F1EB\U0001F1F7"_s, 4, 3},
    };
    for (const Case &c : cases) {
        const NotesStats stats = compute({{}, {statsNote(c.title, c.body)}, {}, {}});
        EXPECT_EQ(stats.chars, c.chars) << qPrintable(c.title + u'|' + c.body);
        EXPECT_EQ(stats.charsNoSpaces, c.charsNoSpaces) << qPrintable(c.title + u'|' + c.body);
    }
}

TEST(NotesStats, BlankNotesHaveNoTitleBesideSpacesAndNoBodyBesideWhiteSpace)
{
    struct Case
    {
        QString title;
        QString body;
        bool blank;
    };
    const Case cases[] = {
            {u""_s, u""_s, true},    {u"  \t"_s, u"\n\n \r\n"_s, true},
            {u"\n"_s, u""_s, false}, // a line break in the title is not a space
            {u""_s, u"x"_s, false},  {u"T"_s, u""_s, false},
    };
    for (const Case &c : cases) {
        const NotesStats stats = compute({{}, {statsNote(c.title, c.body)}, {}, {}});
        EXPECT_EQ(stats.empty, c.blank ? 1 : 0) << qPrintable(c.title + u'|' + c.body);
    }
    const NotesStats blank = compute({{}, {statsNote({}, {})}, {}, {}});
    EXPECT_EQ(values(blank.lengths), (QList<qint64>{1, 0, 0, 0, 0, 0}));
}

TEST(NotesStats, LinksCountInAndOutAndFindTheOrphans)
{
    const QList<Note> notes{
            statsNote(u"Roma"_s, u"[[milano]] e [[Milano]] e [[Torino]]"_s),
            statsNote(u"Milano"_s, u"[[Roma]]"_s),
            statsNote(u"Sé"_s, u"[[sé]]"_s), // links to itself
            statsNote(u"Ignota"_s, u"[[Nessuna]]"_s), // links to no statsNote
            statsNote(u"Sola"_s, u"niente"_s),
            statsNote(u"Anche sola"_s, u""_s),
    };
    const NotesStats stats = compute({{}, notes, {}, {}});
    EXPECT_EQ(stats.links, 6);
    ASSERT_EQ(stats.mostLinked.size(), 3);
    EXPECT_EQ(stats.mostLinked[0].note.title, u"Milano"_s);
    EXPECT_EQ(stats.mostLinked[0].incoming, 2);
    EXPECT_EQ(stats.mostLinked[1].note.title, u"Roma"_s);
    EXPECT_EQ(stats.mostLinked[2].note.title, u"Sé"_s);
    EXPECT_EQ(stats.incomingOf(notes[0].id), 1);
    EXPECT_EQ(stats.incomingOf(notes[4].id), 0);
    EXPECT_EQ(titles(stats.orphanNotes), (QStringList{u"Sola"_s, u"Anche sola"_s}));
    EXPECT_EQ(stats.orphans, 2);
}

TEST(NotesStats, MostLinkedKeepsTheFiveCitedMostInLibraryOrderOnTies)
{
    QList<Note> notes;
    QString links;
    for (int i = 0; i < 7; ++i) {
        notes.append(statsNote(u"N%1"_s.arg(i)));
        links += u"[[N%1]]"_s.arg(i);
    }
    links += u"[[N6]]"_s;
    notes.append(statsNote(u"Indice"_s, links));
    const NotesStats stats = compute({{}, notes, {}, {}});
    ASSERT_EQ(stats.mostLinked.size(), 5);
    QStringList order;
    for (const NotesStats::LinkedNote &linked : stats.mostLinked)
        order.append(linked.note.title);
    EXPECT_EQ(order, (QStringList{u"N6"_s, u"N0"_s, u"N1"_s, u"N2"_s, u"N3"_s}));
}

TEST(NotesStats, WordsGiveTheMeanAndTheUpperMedian)
{
    const NotesStats stats = compute({{},
                                      {statsNote(u"a"_s, words(1)), statsNote(u"b"_s, words(9)),
                                       statsNote(u"c"_s, words(4)), statsNote(u"d"_s, words(2))},
                                      {},
                                      {}});
    EXPECT_EQ(stats.words, 16);
    EXPECT_EQ(stats.avgWords, 4);
    EXPECT_EQ(stats.medianWords, 4); // sorted 1 2 4 9: index 2
    QStringList longest;
    for (const NotesStats::LongNote &counted : stats.longest)
        longest.append(u"%1 %2"_s.arg(counted.note.title).arg(counted.words));
    EXPECT_EQ(longest, (QStringList{u"b 9"_s, u"c 4"_s, u"d 2"_s, u"a 1"_s}));
}

TEST(NotesStats, RecentActivityUsesSevenTimesTwentyFourHoursAndTheLocalDay)
{
    Note lastWeek = statsNote(u"Sette giorni esatti"_s, {}, now.addSecs(-NotesStats::weekSeconds));
    Note withinWeek = statsNote(u"Quasi"_s, {}, now.addSecs(-NotesStats::weekSeconds + 1));
    // 23:30 UTC yesterday is half past midnight today in Rome.
    Note afterMidnight =
            statsNote(u"Notte"_s, {}, QDateTime(daysAgo(1), QTime(23, 30), QTimeZone::utc()));
    Note beforeMidnight =
            statsNote(u"Sera"_s, {}, QDateTime(daysAgo(1), QTime(22, 30), QTimeZone::utc()));
    const NotesStats stats =
            compute({{}, {lastWeek, withinWeek, afterMidnight, beforeMidnight}, {}, {}});
    EXPECT_EQ(stats.createdThisWeek, 3);
    EXPECT_EQ(stats.editedThisWeek, 3);
    EXPECT_EQ(stats.editedToday, 1);
    EXPECT_EQ(stats.hours[0].value, 1); // 00:30 in Rome
    EXPECT_EQ(stats.hours[23].value, 1);
}

TEST(NotesStats, StaleNotesAreThoseUnchangedForSixtyDaysEarliestFirst)
{
    const QDateTime limit = now.addSecs(-NotesStats::staleSeconds);
    const NotesStats stats = compute(
            {{},
             {statsNote(u"Al limite"_s, {}, limit), statsNote(u"Vecchia"_s, {}, limit.addSecs(-1)),
              statsNote(u"Antica"_s, {}, limit.addDays(-300)), statsNote(u"Nuova"_s, {}, now)},
             {},
             {}});
    EXPECT_EQ(titles(stats.staleNotes), (QStringList{u"Antica"_s, u"Vecchia"_s}));
    EXPECT_EQ(stats.stale, 2);
}

// The dashboard lists a few of the stale and the isolated notes beside how
// many there are: a large library's statistics keep those few, not a copy
// of every note.
TEST(NotesStats, KeepsTheFewStaleAndIsolatedNotesItListsBesideTheirCounts)
{
    Library library;
    // Days since each note changed; N1 and N3 changed at the same moment.
    const QList<int> daysBack{103, 100, 106, 100, 104, 101, 107, 102};
    for (qsizetype k = 0; k < daysBack.size(); ++k)
        library.notes.append(statsNote(u"N%1"_s.arg(k), {}, now.addDays(-daysBack[k])));
    const NotesStats stats = compute(library);
    EXPECT_EQ(stats.stale, 8);
    EXPECT_EQ(titles(stats.staleNotes), (QStringList{u"N6"_s, u"N2"_s, u"N4"_s, u"N0"_s, u"N7"_s}));
    EXPECT_EQ(stats.orphans, 8);
    EXPECT_EQ(titles(stats.orphanNotes),
              (QStringList{u"N1"_s, u"N3"_s, u"N5"_s, u"N7"_s, u"N0"_s}));
}

TEST(NotesStats, ActivityCountsCreationAndALaterDayOfChange)
{
    Note sameDay = statsNote(u"Stesso giorno"_s, {}, romeTime(daysAgo(3), 9));
    sameDay.updatedAt = romeTime(daysAgo(3), 18);
    Note twoDays = statsNote(u"Due giorni"_s, {}, romeTime(daysAgo(3), 9));
    twoDays.updatedAt = romeTime(now.date(), 8);
    Note tooOld = statsNote(u"Vecchia"_s, {}, romeTime(daysAgo(182), 9));
    const NotesStats stats = compute({{}, {sameDay, twoDays, tooOld}, {}, {}});
    EXPECT_EQ(stats.days[181 - 3].count, 2);
    EXPECT_EQ(stats.days.last().count, 1);
    EXPECT_EQ(stats.days.first().date, daysAgo(181));
    EXPECT_EQ(stats.days.first().count, 0);
    EXPECT_EQ(stats.activeDays, 2);
}

TEST(NotesStats, TheStreakRunsBackFromTodayOrYesterday)
{
    struct Case
    {
        QList<int> activeDaysAgo;
        qint64 streak;
    };
    const Case cases[] = {
            {{1, 2, 3}, 3}, {{0, 1, 2, 3}, 4}, {{0}, 1}, {{2}, 0}, {{}, 0},
    };
    for (const Case &c : cases) {
        QList<Note> notes;
        for (int days : c.activeDaysAgo)
            notes.append(statsNote(u"Giorno"_s, {}, romeTime(daysAgo(days), 9)));
        EXPECT_EQ(compute({{}, notes, {}, {}}).streak, c.streak)
                << "active days ago: " << c.activeDaysAgo.size();
    }
    // The walk is not bounded by the 182 days shown.
    QList<Note> long_run;
    for (int days = 1; days <= 200; ++days)
        long_run.append(statsNote(u"Giorno"_s, {}, romeTime(daysAgo(days), 12)));
    const NotesStats stats = compute({{}, long_run, {}, {}});
    EXPECT_EQ(stats.streak, 200);
    EXPECT_EQ(stats.activeDays, 181);
}

TEST(NotesStats, MonthsEndWithTheCurrentOneAndCompareTheYear)
{
    const NotesStats stats =
            compute({{},
                     {statsNote(u"Marzo"_s, {}, romeTime(QDate(2025, 3, 1), 9)),
                      statsNote(u"Marzo scorso"_s, {}, romeTime(QDate(2024, 3, 20), 9)),
                      statsNote(u"Aprile"_s, {}, romeTime(QDate(2024, 4, 2), 9))},
                     {},
                     {}});
    EXPECT_EQ(labels(stats.months),
              (QStringList{u"apr"_s, u"mag"_s, u"giu"_s, u"lug"_s, u"ago"_s, u"set"_s, u"ott"_s,
                           u"nov"_s, u"dic"_s, u"gen"_s, u"feb"_s, u"mar"_s}));
    EXPECT_EQ(values(stats.months), (QList<qint64>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(stats.months.last().order, 11);
    EXPECT_EQ(stats.hours[9].label, u"09"_s);
    EXPECT_EQ(stats.hours[9].value, 3);
}

TEST(NotesStats, WeekdaysBeginOnTheLocalesFirstDay)
{
    // 9 March 2025 is a Sunday, 10 March a Monday.
    const QList<Note> notes{statsNote(u"Domenica"_s, {}, romeTime(QDate(2025, 3, 9), 10)),
                            statsNote(u"Lunedì"_s, {}, romeTime(QDate(2025, 3, 10), 10)),
                            statsNote(u"Lunedì"_s, {}, romeTime(QDate(2025, 3, 10), 11))};
    const NotesStats it = compute({{}, notes, {}, {}});
    EXPECT_EQ(labels(it.weekdays),
              (QStringList{u"lun"_s, u"mar"_s, u"mer"_s, u"gio"_s, u"ven"_s, u"sab"_s, u"dom"_s}));
    EXPECT_EQ(values(it.weekdays), (QList<qint64>{2, 0, 0, 0, 0, 0, 1}));

    const NotesStats us = compute({{}, notes, {}, {}},
                                  {now, rome, QLocale(QLocale::English, QLocale::UnitedStates)});
    EXPECT_EQ(labels(us.weekdays),
              (QStringList{u"Sun"_s, u"Mon"_s, u"Tue"_s, u"Wed"_s, u"Thu"_s, u"Fri"_s, u"Sat"_s}));
    EXPECT_EQ(values(us.weekdays), (QList<qint64>{1, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(us.weekdays[6].order, 6);
}

TEST(NotesStats, LengthsFallIntoTheirRanges)
{
    QList<Note> notes;
    for (int count : {0, 1, 50, 51, 200, 201, 500, 501, 1000, 1001, 5000})
        notes.append(statsNote(u"n"_s, words(count)));
    const NotesStats stats = compute({{}, notes, {}, {}});
    EXPECT_EQ(labels(stats.lengths), (QStringList{u"0"_s, u"1\u201350"_s, u"51\u2013200"_s,
                                                  u"201\u2013500"_s, u"501\u20131k"_s, u"1k+"_s}));
    EXPECT_EQ(values(stats.lengths), (QList<qint64>{1, 2, 2, 2, 2, 2}));
}

TEST(NotesStats, SectionRowsAndLooseNotesCountTheSameNotesAsTheOrderScore)
{
    Notebook work;
    work.name = u"LAVORO di squadra"_s;
    work.color = 20;
    work.order = 1;
    Notebook home;
    home.name = u"casa"_s;
    home.color = 3;
    home.order = 0;
    Folder top;
    top.sectionID = work.id;
    Folder nested; // finds its section through its parent
    nested.parentID = top.id;
    Folder unsectioned;

    Note inNested = statsNote(u"Annidata"_s, words(10));
    inNested.folderID = nested.id;
    Note sectionOnly = statsNote(u"Solo sezione"_s, words(5)); // no folder
    sectionOnly.sectionID = work.id;
    Note loose = statsNote(u"Sciolta"_s, words(7));
    Note inUnsectioned = statsNote(u"Senza sezione"_s, words(3));
    inUnsectioned.folderID = unsectioned.id;

    const NotesStats stats = compute({{top, nested, unsectioned},
                                      {inNested, sectionOnly, loose, inUnsectioned},
                                      {work, home},
                                      {}});
    ASSERT_EQ(stats.byNotebook.size(), 3);
    EXPECT_EQ(stats.byNotebook[0], (NotesStats::SectionRow{u"Casa"_s, 3, 0, 0}));
    EXPECT_EQ(stats.byNotebook[1], (NotesStats::SectionRow{u"Lavoro Di Squadra"_s, 20, 2, 15}));
    EXPECT_EQ(stats.byNotebook[2], (NotesStats::SectionRow{u"Note sciolte"_s, -1, 1, 7}));
    EXPECT_EQ(stats.loose, 1);
    EXPECT_EQ(stats.inFolder, 2);
    ASSERT_EQ(stats.orderParts.size(), 4);
    EXPECT_EQ(stats.orderParts[0].label, u"In una cartella"_s);
    EXPECT_DOUBLE_EQ(stats.orderParts[0].value, 0.5);

    // Without loose notes there is no loose row.
    const NotesStats none = compute({{top}, {sectionOnly}, {work}, {}});
    ASSERT_EQ(none.byNotebook.size(), 1);
    EXPECT_EQ(none.byNotebook[0].notes, 1);
}

TEST(NotesStats, TheOrderScoreIsTheRoundedMeanOfFourParts)
{
    Folder folder;
    Note filed1 = statsNote(u"Uno"_s, u"[[Due]]"_s);
    filed1.folderID = folder.id;
    Note filed2 = statsNote(u"Due"_s, u"testo"_s);
    filed2.folderID = folder.id;
    Note loose = statsNote(u"Tre"_s, u"[[Uno]]"_s);
    const NotesStats stats = compute({{folder}, {filed1, filed2, loose}, {}, {}});
    ASSERT_EQ(stats.orderParts.size(), 4);
    EXPECT_DOUBLE_EQ(stats.orderParts[0].value, 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(stats.orderParts[1].value, 1.0);
    EXPECT_DOUBLE_EQ(stats.orderParts[2].value, 1.0);
    EXPECT_DOUBLE_EQ(stats.orderParts[3].value, 1.0);
    EXPECT_EQ(stats.order, 92);

    // One statsNote: no folder, no tag, no link, blank.
    Note bare = statsNote({}, {});
    bare.tags.clear();
    const NotesStats low = compute({{}, {bare}, {}, {}});
    EXPECT_EQ(low.order, 0);
    EXPECT_EQ(low.untagged, 1);
}

TEST(NotesStats, TopTagsAreTheEightMostUsedTiesInNameOrder)
{
    QList<Note> notes;
    const QStringList names{u"zeta"_s, u"alfa"_s, u"beta"_s,  u"gamma"_s, u"delta"_s,
                            u"eta"_s,  u"iota"_s, u"kappa"_s, u"lambda"_s};
    for (const QString &name : names) {
        Note n = statsNote(name);
        n.tags = {name};
        notes.append(n);
    }
    Note popular = statsNote(u"Popolare"_s);
    popular.tags = {u"zeta"_s};
    notes.append(popular);
    const NotesStats stats = compute({{}, notes, {}, {}});
    EXPECT_EQ(stats.tags, 9);
    EXPECT_EQ(labels(stats.topTags),
              (QStringList{u"#zeta"_s, u"#alfa"_s, u"#beta"_s, u"#delta"_s, u"#eta"_s, u"#gamma"_s,
                           u"#iota"_s, u"#kappa"_s}));
    EXPECT_EQ(stats.topTags[0].value, 2);
    EXPECT_EQ(stats.topTags[7].order, 7);
}

TEST(NotesStats, RecentListsTheSixChangedLastTiesInLibraryOrder)
{
    QList<Note> notes;
    for (int i = 0; i < 8; ++i)
        notes.append(statsNote(u"N%1"_s.arg(i), {}, romeTime(QDate(2025, 3, 1 + i / 2), 9)));
    const NotesStats stats = compute({{}, notes, {}, {}});
    EXPECT_EQ(titles(stats.recent),
              (QStringList{u"N6"_s, u"N7"_s, u"N4"_s, u"N5"_s, u"N2"_s, u"N3"_s}));
}

TEST(NotesStats, CapitalizedRaisesTheFirstLetterOfEveryWord)
{
    const std::pair<QString, QString> cases[] = {
            {u"quaderno"_s, u"Quaderno"_s},
            {u"IL MIO QUADERNO"_s, u"Il Mio Quaderno"_s},
            {u"anti-age  e\tl'anno"_s, u"Anti-age  E\tL'anno"_s},
            {u"\u00E8 ora"_s, u"\u00C8 Ora"_s},
            {u""_s, u""_s},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(NotesStats::capitalized(name), expected) << qPrintable(name);
}
