/*
 * Exercises the note filter from two sides: predicates that look at one note's content, and
 * passes(), which joins the chosen criteria for one note at a given time. Several tests keep their
 * cases in a table walked by a loop, with SCOPED_TRACE telling which row failed. Plain notes come
 * from the shared fixtures, while richNote builds notes whose body disagrees with their
 * paragraphs. The time is passed in, so the period results don't depend on the clock.
 */
#include "store/NoteFilter.h"
#include "support/Fixtures.h"
#include "support/RichTestSupport.h"

#include <gtest/gtest.h>

using namespace fixture;
using namespace Qt::Literals::StringLiterals;

namespace {

Note richNote(QList<RichPara> paras)
{
    Note n = note(u"ricco"_s, u"- [ ] nel corpo | http://x"_s);
    n.rich = RichDoc();
    n.rich->paras = paras;
    return n;
}

} // namespace

TEST(NoteFilter, InitialFilterIsInactiveAndCountsNothing)
{
    const NoteFilter filter;
    EXPECT_FALSE(filter.isActive());
    EXPECT_EQ(filter.count(), 0);
}

TEST(NoteFilter, CountAndActivityPerCriterion)
{
    struct Case
    {
        const char *name;
        NoteFilter filter;
        int count;
    };
    NoteFilter pinnedAndTags;
    pinnedAndTags.pinned = true;
    // Tags count one by one: pinned gives 1 and the three tags give 3, so the row expects 4.
    pinnedAndTags.tags = {u"a"_s, u"b"_s, u"c"_s};
    NoteFilter attachAny;
    // Any asks for some attachment, so it counts as 1. Period::Any, by contrast, sets no limit.
    attachAny.attach = NoteFilter::Attach::Any;
    NoteFilter everything;
    everything.attach = NoteFilter::Attach::Pdf;
    everything.todos = everything.tables = everything.links = everything.pinned = true;
    everything.tags = {u"x"_s};
    everything.period = NoteFilter::Period::Week;
    NoteFilter period;
    period.period = NoteFilter::Period::Today;
    const Case cases[] = {
            {"pinned and three tags", pinnedAndTags, 4},
            {"attach any", attachAny, 1},
            {"every criterion", everything, 7},
            {"period only", period, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.filter.count(), c.count);
        EXPECT_TRUE(c.filter.isActive());
    }
}

TEST(NoteFilter, RawValuesAndLabels)
{
    EXPECT_EQ(NoteFilter::rawValue(NoteFilter::Attach::Images), u"images"_s);
    EXPECT_EQ(NoteFilter::attachFromRaw(u"other"_s), NoteFilter::Attach::Other);
    // Raw values match by exact case and an unknown one gives nullopt, so a caller has to deal
    // with a missing value.
    EXPECT_EQ(NoteFilter::attachFromRaw(u"Other"_s), std::nullopt);
    EXPECT_EQ(NoteFilter::periodFromRaw(u"month"_s), NoteFilter::Period::Month);
    EXPECT_EQ(NoteFilter::periodFromRaw(u"year"_s), std::nullopt);
    EXPECT_EQ(NoteFilter::label(NoteFilter::Attach::Any), u"Tutti gli allegati"_s);
    EXPECT_EQ(NoteFilter::label(NoteFilter::Period::Week), u"Ultimi 7 giorni"_s);
    EXPECT_EQ(NoteFilter::allAttach().size(), 4);
    EXPECT_EQ(NoteFilter::allPeriods().first(), NoteFilter::Period::Any);
}

TEST(NoteFilter, AttachmentKindsGoByDisplayName)
{
    struct Case
    {
        const char *name;
        QString fileName;
        bool isImage;
        // The kinds may overlap: an image named scan.pdf is both images and pdf. What is neither
        // goes to other, such as LEGGIMI and also .pdf, because a leading dot starts no extension.
        bool any, images, pdf, other;
    };
    const Case cases[] = {
            {"pdf in capitals", u"Fattura.PDF"_s, false, true, false, true, false},
            {"image named pdf", u"scan.pdf"_s, true, true, true, true, false},
            {"file without extension", u"LEGGIMI"_s, false, true, false, false, true},
            {"plain image", u"foto.heic"_s, true, true, true, false, false},
            {"dot file is no extension", u".pdf"_s, false, true, false, false, true},
            {"accented name", u"città.docx"_s, false, true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Note n = note(u"n"_s);
        n.setAttachments({attachment(c.fileName, c.isImage)});
        EXPECT_EQ(hasAttachment(n, NoteFilter::Attach::Any), c.any);
        EXPECT_EQ(hasAttachment(n, NoteFilter::Attach::Images), c.images);
        EXPECT_EQ(hasAttachment(n, NoteFilter::Attach::Pdf), c.pdf);
        EXPECT_EQ(hasAttachment(n, NoteFilter::Attach::Other), c.other);
    }
    EXPECT_FALSE(hasAttachment(note(u"none"_s), NoteFilter::Attach::Any));
}

TEST(NoteFilter, PlainBodyTests)
{
    struct Case
    {
        QString body;
        bool todos, tables, links;
    };
    const Case cases[] = {
            {u"- [ ] comprare il pane"_s, true, false, false},
            {u"- [x] fatto"_s, false, false, false},
            {u"| a | b |"_s, false, true, false},
            {u"riga\n| a | b |"_s, false, true, false},
            {u"a | b"_s, false, false, false},
            {u"vedi [[Altra]]"_s, false, false, true},
            {u"https://example.org"_s, false, false, true},
            {u"http://example.org"_s, false, false, true},
            {u"ftp://example.org"_s, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const Note n = note(u"n"_s, c.body);
        EXPECT_EQ(hasOpenTodos(n), c.todos);
        EXPECT_EQ(hasTable(n), c.tables);
        EXPECT_EQ(hasLink(n), c.links);
    }
}

TEST(NoteFilter, RichNoteIsTestedOnlyOnItsParagraphs)
{
    const Note plainInside = richNote({RichPara{}});
    EXPECT_FALSE(hasOpenTodos(plainInside));
    EXPECT_FALSE(hasTable(plainInside));
    EXPECT_FALSE(hasLink(plainInside));

    RichPara open;
    open.list = RichList::Check;
    open.runs = {RichTest::run(u"da fare"_s)};
    // Copying keeps the Check list and the text, so the done flag is the sole difference between
    // the two paragraphs.
    RichPara done = open;
    done.done = true;
    EXPECT_TRUE(hasOpenTodos(richNote({done, open})));
    EXPECT_FALSE(hasOpenTodos(richNote({done})));

    RichPara withTable;
    // The table hangs on a run whose text is the attachment character. It sits second in the
    // paragraph, so a look at the first run alone would miss it.
    RichRun table = RichTest::run(richAttachmentChar);
    table.setTable(QList<QStringList>{{u"a"_s}});
    withTable.runs = {RichTest::run(u"x"_s), table};
    EXPECT_TRUE(hasTable(richNote({withTable})));

    RichPara withLink;
    // The link belongs to the run here; the visible text Roma has no brackets or address to find.
    withLink.runs = {RichTest::link(u"Roma"_s, u"nota:Roma"_s)};
    EXPECT_TRUE(hasLink(richNote({withLink})));
}

TEST(NoteFilter, TagsNeedExactCaseSensitiveEquality)
{
    Note n = note(u"n"_s);
    n.tags = {u"lavoro"_s, u"casa"_s};
    NoteFilter filter;
    filter.tags = {u"lavoro"_s};
    EXPECT_TRUE(filter.passes(n, baseTime()));
    filter.tags = {u"lavoro"_s, u"casa"_s};
    EXPECT_TRUE(filter.passes(n, baseTime()));
    filter.tags = {u"Lavoro"_s};
    EXPECT_FALSE(filter.passes(n, baseTime()));
    // The start of a tag the note has is not enough.
    filter.tags = {u"lavo"_s};
    EXPECT_FALSE(filter.passes(n, baseTime()));
}

TEST(NoteFilter, PeriodWindows)
{
    const QDateTime now = QDateTime(QDate(2025, 3, 10), QTime(15, 30)); // local time
    const QDateTime midnight = QDateTime(QDate(2025, 3, 10), QTime(0, 0));
    struct Case
    {
        const char *name;
        NoteFilter::Period period;
        QDateTime updated;
        bool passes;
    };
    // Today starts at local midnight, not 24 hours back: 23:59:59 on 9 March is less than 16 hours
    // before 15:30 and still fails. Week is 7 * 86400 = 604800 seconds with the limit included, so
    // one more second fails. Month is tried at 29 and 31 days, which leaves its exact limit open.
    const Case cases[] = {
            {"just after midnight", NoteFilter::Period::Today, midnight.addSecs(1), true},
            {"just before midnight", NoteFilter::Period::Today, midnight.addSecs(-1), false},
            {"exactly a week ago", NoteFilter::Period::Week, now.addSecs(-604800), true},
            {"a week and a second ago", NoteFilter::Period::Week, now.addSecs(-604801), false},
            {"29 days ago", NoteFilter::Period::Month, now.addDays(-29), true},
            {"31 days ago", NoteFilter::Period::Month, now.addDays(-31), false},
            {"any period", NoteFilter::Period::Any, now.addYears(-10), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Note n = note(u"n"_s);
        n.updatedAt = c.updated;
        NoteFilter filter;
        filter.period = c.period;
        EXPECT_EQ(filter.passes(n, now), c.passes);
    }
}

TEST(NoteFilter, EveryCriterionMustHold)
{
    Note n = note(u"n"_s, u"- [ ] latte"_s);
    n.pinned = true;
    NoteFilter filter;
    filter.todos = true;
    filter.pinned = true;
    EXPECT_TRUE(filter.passes(n, baseTime()));
    filter.links = true;
    EXPECT_FALSE(filter.passes(n, baseTime()));
}
