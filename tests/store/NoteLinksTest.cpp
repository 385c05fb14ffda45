/*
 * Pins down how links between notes are read and indexed. A link target is reduced to a title and
 * the title to a key; the index maps each key to the notes that link to it, with the lines where
 * they do. Plain notes are read line by line from their body, rich ones from the links on their
 * runs. The last test keeps one NoteIndexes across a series of edits and compares it after each
 * with an index built from nothing.
 */
#include "store/NoteLinks.h"
#include "store/NoteIndexes.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fixture;
using namespace Qt::Literals::StringLiterals;

namespace {

// With the default nullopt the run carries no link, which is how ordinary text is made here.
RichRun run(const QString &text, const std::optional<QString> &link = std::nullopt)
{
    RichRun r;
    r.text = text;
    r.setLink(link);
    return r;
}

Note richNote(const QString &title, const QList<RichPara> &paras)
{
    // If this body were read, the key ignorata would turn up in an index that is expected to hold
    // roma alone.
    Note n = note(title, u"[[Ignorata]]"_s);
    n.rich = RichDoc();
    n.rich->paras = paras;
    return n;
}

RichPara para(const QList<RichRun> &runs)
{
    RichPara p;
    p.runs = runs;
    return p;
}

} // namespace

TEST(NoteLinks, TitleKeyTrimsSpacesAndTabsOnly)
{
    // Keys are in lower case with accents and inner spaces kept. A newline is not trimmed, so a
    // title ending in one gets a key of its own.
    EXPECT_EQ(NoteLinks::titleKey(u" \tCittà Èlite\t "_s), u"città èlite"_s);
    EXPECT_EQ(NoteLinks::titleKey(u"Roma\n"_s), u"roma\n"_s);
}

TEST(NoteLinks, TargetTitle)
{
    struct Case
    {
        QString target;
        QString title;
    };
    // The title is the first non-empty piece between pipes: "||Roma" skips two empty pieces and
    // gives Roma. With no such piece, as in "|", the target comes back whole. Nothing is trimmed
    // at this stage, so two spaces stay two spaces.
    const Case cases[] = {
            {u"Roma"_s, u"Roma"_s},  {u"Roma|la città"_s, u"Roma"_s},
            {u"|Roma"_s, u"Roma"_s}, {u"||Roma"_s, u"Roma"_s},
            {u"a|b|c"_s, u"a"_s},    {u"|"_s, u"|"_s},
            {QString(), QString()},  {u"  "_s, u"  "_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        EXPECT_EQ(NoteLinks::targetTitle(c.target), c.title);
    }
}

TEST(NoteLinks, TitleMapPrefersLatestUpdateThenStoredOrder)
{
    // The last argument sets the update time, so ROMA at 10 beats Roma at 0. Parigi and "parigi "
    // share both key and time, and the one stored first wins. Four notes thus leave two entries.
    Note older = note(u"Roma"_s, {}, 0);
    Note newer = note(u"ROMA"_s, {}, 10);
    Note tieFirst = note(u"Parigi"_s, {}, 5);
    Note tieSecond = note(u"parigi "_s, {}, 5);
    const auto map = NoteLinks::titleMap({older, newer, tieFirst, tieSecond});
    EXPECT_EQ(map.value(u"roma"_s), newer.id);
    EXPECT_EQ(map.value(u"parigi"_s), tieFirst.id);
    EXPECT_EQ(map.size(), 2);
}

TEST(NoteLinks, PlainBodyLinksGiveOneEntryPerKeyAndLine)
{
    // Adjacent literals join, so this is one body of six lines. The first links twice to the key
    // roma but is listed once, trimmed at both ends.
    Note n = note(u"Fonte"_s, u"  vedi [[Roma|la capitale]] e [[roma]]\t\n"
                              "\n"
                              "ancora [[Roma]] qui\n"
                              "aperto [[Milano senza chiusura\n"
                              "vuoto [[   ]] e [[ 東京 ]] 🚀\n"
                              "chiuso ]] prima [[Napoli]]"_s);
    const NoteLinks::LinkIndex index = NoteLinks::buildLinkIndex({n});
    ASSERT_TRUE(index.contains(u"roma"_s));
    EXPECT_EQ(index.value(u"roma"_s),
              QList<NoteLinks::LinkSource>(
                      {{n.id,
                        {u"vedi [[Roma|la capitale]] e [[roma]]"_s, u"ancora [[Roma]] qui"_s}}}));
    // Brackets left open on their line make no link, and a blank target, which trims to an empty
    // key, gives no entry either.
    EXPECT_FALSE(index.contains(u"milano senza chiusura"_s));
    EXPECT_FALSE(index.contains(QString()));
    EXPECT_EQ(index.value(u"東京"_s).first().lines,
              QStringList({u"vuoto [[   ]] e [[ 東京 ]] 🚀"_s}));
    // Stray closing brackets ahead of a link don't disturb it.
    EXPECT_EQ(index.value(u"napoli"_s).first().lines,
              QStringList({u"chiuso ]] prima [[Napoli]]"_s}));
    EXPECT_EQ(index.size(), 3);
}

TEST(NoteLinks, RichNotesUseNoteRunsAndParagraphText)
{
    // This run puts an attachment in the middle of the text; its character must not show up in the
    // listed line.
    RichRun attachmentRun = run(richAttachmentChar);
    attachmentRun.setAttachment(u"allegato:ABC"_s);
    // The first paragraph has two runs leading to the key roma but is listed once. Spaces around
    // the title after "nota:" are trimmed, and a title of spaces alone gives no entry.
    const Note n = richNote(
            u"Ricca"_s, {para({run(u" Vedi "_s), run(u"Roma"_s, u"nota: Roma "_s), attachmentRun,
                               run(u" e "_s), run(u"ROMA"_s, u"nota:roma"_s)}),
                         para({run(u"sito"_s, u"https://roma.it"_s), run(u"x"_s, u"Nota:Roma"_s)}),
                         para({run(u"vuoto"_s, u"nota:  "_s)})});
    const NoteLinks::LinkIndex index = NoteLinks::buildLinkIndex({n});
    EXPECT_EQ(index.size(), 1); // the plain body is never scanned, "Nota:" is no note link
    EXPECT_EQ(index.value(u"roma"_s),
              QList<NoteLinks::LinkSource>({{n.id, {u"Vedi Roma e ROMA"_s}}}));
}

TEST(NoteLinks, IndexKeepsStoredOrderOfNotes)
{
    const Note first = note(u"Uno"_s, u"[[Meta]]"_s, 100);
    const Note second = note(u"Due"_s, u"[[meta]]"_s, 0);
    // Unlike titleMap, which weighs update times, the index lists its sources as stored: the note
    // at 100 stays ahead of the one at 0.
    const auto entries = NoteLinks::buildLinkIndex({first, second}).value(u"meta"_s);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).noteID, first.id);
    EXPECT_EQ(entries.at(1).noteID, second.id);
}

// A long note edited one paragraph at a time, as the editor stores each
// keystroke: the paragraphs it leaves alone stay shared. After each edit the
// titles it links to and the kept link index are those a fresh reading
// finds, and an edit away from every link is known as such.
TEST(NoteLinks, ALongNoteEditedParagraphByParagraphKeepsItsLinksRight)
{
    QList<RichPara> paras;
    for (int p = 0; p < 120; ++p)
        paras.append(para({run(u"paragrafo %1"_s.arg(p))}));
    paras[10] = para({run(u"vedi "_s), run(u"Roma"_s, u"nota:Roma"_s)});
    paras[90] = para({run(u"Milano"_s, u"nota:Milano"_s), run(u" e poi"_s)});
    QList<Note> notes{richNote(u"Lunga"_s, paras), note(u"Roma"_s), note(u"Milano"_s)};
    NoteIndexes indexes(notes);
    ASSERT_EQ(indexes.links(), NoteLinks::buildLinkIndex(notes));

    // Reads the titles straight from the runs, in order and with repeats, as the yardstick for
    // linkTitles(). mid(5) drops the five characters of "nota:". After the step that adds a link
    // the result is Roma, Roma, Milano.
    const auto freshTitles = [](const QList<RichPara> &all) {
        QStringList titles;
        for (const RichPara &p : all) {
            for (const RichRun &r : p.runs) {
                if (r.link() && r.link()->startsWith(u"nota:"_s))
                    titles.append(r.link()->mid(5));
            }
        }
        return titles;
    };
    // The steps build on one another, since each starts from the note the former one left. Their
    // order matters: the insertion at 60 moves the Milano link from 90 to 91, where a later step
    // removes it.
    const struct
    {
        const char *what;
        std::function<void(QList<RichPara> &)> edit;
        // The answer expected from linksUntouched. False is right even when the titles stay the
        // same, because the index stores the line too: "vedi Roma" becomes "vedi yRoma".
        bool untouched;
    } steps[] = {
            {"a letter in a paragraph without links",
             [](QList<RichPara> &all) { all[50].runs[0].text += u"x"_s; }, true},
            {"a letter in a linked paragraph's line",
             [](QList<RichPara> &all) { all[10].runs[0].text += u"y"_s; }, false},
            {"a new paragraph without links",
             [](QList<RichPara> &all) { all.insert(60, para({run(u"nuovo"_s)})); }, true},
            {"a link added",
             [](QList<RichPara> &all) { all[30].runs.append(run(u"Roma"_s, u"nota:Roma"_s)); },
             false},
            {"a linked paragraph removed", [](QList<RichPara> &all) { all.removeAt(91); }, false},
            {"an address link added",
             [](QList<RichPara> &all) { all[40].runs.append(run(u"sito"_s, u"https://a.it"_s)); },
             true},
            {"the first and the last paragraphs",
             [](QList<RichPara> &all) {
                 // With 120 paragraphs left, the edits fall at 0 and 119, on either side of the
                 // links now at 10 and 30.
                 all.first().runs[0].text = u"a"_s + all.first().runs[0].text.toString();
                 all.last().runs[0].text += u"z"_s;
             },
             false}, // the changed span reaches over the links
            {"the paragraphs unchanged, copied anew",
             [](QList<RichPara> &all) {
                 // A list built from an iterator range gets storage of its own, so looking at
                 // shared data alone would take everything for changed; the contents have to be
                 // compared.
                 all = QList<RichPara>(all.cbegin(), all.cend());
                 for (RichPara &p : all)
                     p.runs = QList<RichRun>(p.runs.cbegin(), p.runs.cend());
             },
             true}, // equal copies: nothing to read again
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        // The old note must be saved before the list is written, as linksUntouched and changed()
        // both need it.
        const Note before = notes.first();
        QList<RichPara> edited = before.rich->paras;
        step.edit(edited);
        notes.first().rich->paras = edited;
        EXPECT_EQ(NoteLinks::linksUntouched(before, notes.first()), step.untouched);
        EXPECT_EQ(notes.first().linkTitles(), freshTitles(edited));
        // changed() gets just the position and the old note, so the new one must already be in
        // notes.
        indexes.changed(0, before);
        EXPECT_EQ(indexes.links(), NoteLinks::buildLinkIndex(notes));
    }
}
