/*
 * Drives the whole dashboard view over a store with a small fixed library and checks the figures,
 * texts, clicks and layout it shows. Edits go into the store; the view's feed waits for the
 * coalescing delay on the test clock, computes on a worker and hands its figures back through the
 * event loop. A check therefore has to advance the clock first and let events run afterwards. The
 * count of finished computations is the shared yardstick: it tells when new figures are in, and
 * also that an edit caused no work.
 */
#include "dashboard/DashboardView.h"
#include "appearance/Theme.h"
#include "dashboard/AdaptiveGrid.h"
#include "dashboard/DashboardCards.h"
#include "dashboard/DashboardLists.h"
#include "dashboard/HeatMap.h"
#include "model/Pastels.h"
#include "support/QtPrinters.h"
#include "support/SaveWait.h"
#include "support/StoreOnFolder.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QTimeZone rome("Europe/Rome");
// Saturday 15 March 2025, 10:30 in Rome.
const QDateTime start(QDate(2025, 3, 15), QTime(9, 30), QTimeZone::utc());

// Created and updated are the same moment, so ordering by either gives the same result. The
// default of one day ago keeps a note out of today's counts.
Note note(const QString &title, const QString &body, std::optional<QUuid> folder, int daysAgo = 1)
{
    Note n;
    n.title = title;
    n.setBody(body);
    n.folderID = folder;
    n.createdAt = start.addDays(-daysAgo);
    n.updatedAt = n.createdAt;
    return n;
}

QStringList titlesOf(const QList<DashboardPanel *> &panels)
{
    QStringList titles;
    for (const DashboardPanel *panel : panels)
        titles.append(panel->title());
    return titles;
}

} // namespace

// A store on a library of its own, the dashboard over it in Rome's time zone
// and Italian, and a clock the test moves.
class DashboardViewTest : public StoreOnFolder
{
protected:
    DashboardViewTest()
        : StoreOnFolder(start)
    {
        store = makeStore();
        Notebook section;
        section.name = u"lavoro"_s;
        section.color = 20;
        store->setSections({section});
        Folder folder;
        folder.name = u"Progetti"_s;
        folder.sectionID = section.id;
        store->setFolders({folder});
        // Links go by title: Roma cites Milano and Torino, Milano cites Torino, Torino cites
        // Firenze. That makes four links, with Torino cited twice and Napoli on its own.
        Note roma = note(u"Roma"_s, u"[[Milano]] e [[Torino]] oggi"_s, folder.id);
        roma.tags = {u"idee"_s};
        roma.pinned = true;
        notes = {roma, note(u"Milano"_s, u"[[Torino]]"_s, folder.id),
                 note(u"Torino"_s, u"verso [[Firenze]]"_s, std::nullopt),
                 note(u"Firenze"_s, u"arte"_s, std::nullopt, 3),
                 note(u"Napoli"_s, u"ferma da tanto"_s, std::nullopt, 100)};
        store->setNotes(notes);
        store->setTrash({note(u"Cestinata"_s, {}, std::nullopt)});
        view = std::make_unique<DashboardView>(*store, clock, rome,
                                               QLocale(QLocale::Italian, QLocale::Italy),
                                               [this](const QUuid &id) { opened.append(id); });
        PaletteEnvironment::set(view.get(), Palette::qLight());
        view->resize(900, 900);
    }

    ~DashboardViewTest() override
    {
        // The view goes first, because it was built over the store and the clock, and settleSaves
        // still has to work with both.
        view.reset();
        settleSaves(clock, store.get());
    }

    // Lets the coalescing delay pass and waits for the figures of that many
    // computations in all.
    void waitForFigures(int computations)
    {
        // The number is a total since the view was made, so a second wait asks for 2. A failing
        // ASSERT leaves this helper only; the calling test goes on.
        clock.advance(StatsFeed::coalesceMs);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->feed().computations() == computations; },
                                    10000));
    }

    std::unique_ptr<Store> store;
    QList<Note> notes;
    std::unique_ptr<DashboardView> view;
    QList<QUuid> opened;
};

TEST_F(DashboardViewTest, ShowsEveryBlockFilledFromTheLibrary)
{
    view->show();
    EXPECT_FALSE(view->column()->isVisible()); // nothing before the first figures
    waitForFigures(1);
    EXPECT_TRUE(view->column()->isVisible());

    QStringList tiles;
    for (const MetricTile *tile : view->tiles())
        tiles.append(tile->title() + u'=' + tile->value() + u'|' + tile->detail());
    // The bodies hold 4, 1, 2, 1 and 3 words, 11 in all: the mean of 2.2 is shown as 2, and the
    // median is 2. The 107 characters add up as 73 in the bodies, 29 in the titles and one more
    // per note; less 6 spaces and those 5, they are 96. Titles add no words.
    EXPECT_EQ(tiles,
              (QStringList{u"NOTE=5|1 fissata"_s, u"PAROLE=11|media 2 · mediana 2"_s,
                           u"CARATTERI=107|96 senza spazi"_s,
                           u"LETTURA=0 min|a 220 parole al minuto"_s, u"SEZIONI=1|1 cartella"_s,
                           u"TAG=1|4 note senza tag"_s, u"COLLEGAMENTI=4|1 nota isolata"_s,
                           u"ALLEGATI=0|1 nel cestino"_s}));
    EXPECT_EQ(view->header()->status(), u"DATI LOCALI · AGGIORNATI 10:30"_s);
    // The active days are 14 March, 12 March and 5 December. None is next to another, so the run
    // stays at 1.
    EXPECT_EQ(view->activityPanel()->trailing(), u"3 giorni attivi · serie 1"_s);
    EXPECT_EQ(view->heatMap()->days().size(), 182);

    EXPECT_EQ(titlesOf(view->panels()),
              (QStringList{u"NOTE CREATE PER MESE"_s, u"ORDINE DELL'ARCHIVIO"_s,
                           u"PAROLE PER QUADERNO"_s, u"ORA DI SCRITTURA"_s,
                           u"GIORNI DELLA SETTIMANA"_s, u"LUNGHEZZA DELLE NOTE (PAROLE)"_s,
                           u"TAG PIÙ USATI"_s}));
    EXPECT_EQ(view->panels()[0]->trailing(), u"+4 questa settimana"_s);
    EXPECT_EQ(view->panels()[1]->trailing(), u"60/100"_s);
    // The notes were created at 9:30 UTC, so 09:00 here would mean that the view's time zone was
    // not applied.
    EXPECT_EQ(view->panels()[3]->trailing(), u"picco alle 10:00"_s);
    EXPECT_EQ(view->panels()[6]->trailing(), u"1 tag"_s);
    EXPECT_TRUE(view->panels()[6]->isVisible());
    const auto *sections = qobject_cast<BarList *>(view->panels()[2]->content());
    ASSERT_TRUE(sections);
    // Roma and Milano reach the section through their folder and give it 4 + 1 words. Notes
    // without a folder share a row of their own after it.
    ASSERT_EQ(sections->rows().size(), 2);
    EXPECT_EQ(sections->rows()[0]->data().label, u"Lavoro"_s);
    EXPECT_EQ(sections->rows()[0]->data().detail, u"5 parole · 2 note"_s);
    EXPECT_EQ(sections->rows()[0]->data().color,
              BarRow::Color::of(rgbColor(Pastels::pastel(5).ink))); // 20 wraps to 5
    EXPECT_EQ(sections->rows()[1]->data().label, u"Note sciolte"_s);
    EXPECT_EQ(sections->rows()[1]->data().color, BarRow::Color::secondary());

    QStringList lists;
    // Ties keep the order of the library: Roma, Milano and Torino are all from yesterday, and
    // Milano comes before Firenze with one word each. Napoli is alone in the last two lists, being
    // 100 days old, past the limit of 60, and without links.
    for (const NoteList *list : view->noteLists()) {
        QStringList rows;
        for (const NoteRow *row : list->rows())
            rows.append(row->text() + u':' + row->detail());
        lists.append(rows.join(u", "_s));
    }
    EXPECT_EQ(
            lists,
            (QStringList{
                    u"Roma:ieri, Milano:ieri, Torino:ieri, Firenze:3 giorni fa, Napoli:3 mesi fa"_s,
                    u"Roma:4 parole, Napoli:3 parole, Torino:2 parole, Milano:1 parola, Firenze:1 parola"_s,
                    u"Torino:\u2190 2, Milano:\u2190 1, Firenze:\u2190 1"_s,
                    u"Napoli:5 dic 2024"_s,
                    u"Napoli:3 mesi fa"_s,
            }));
    EXPECT_EQ(view->listPanels()[0]->trailing(), u"0 oggi · 4 in 7 gg"_s);
    EXPECT_EQ(view->listPanels()[2]->trailing(), u"4 collegamenti"_s);
    EXPECT_EQ(view->listPanels()[3]->trailing(), u"1 ferma da 60+ giorni"_s);
    EXPECT_EQ(view->listPanels()[4]->trailing(), u"1 senza collegamenti"_s);
    EXPECT_FALSE(view->noteLists()[2]->emptyLine()->isVisible());
}

TEST_F(DashboardViewTest, AClickOnAListedNoteOpensItAndChangesNothingElse)
{
    view->show();
    waitForFigures(1);
    NoteList *cited = view->noteLists()[2];
    ASSERT_EQ(cited->rows().size(), 3);
    // The third row is Firenze, which is notes[3] in the library, so the row has to report its own
    // note and not its position.
    QTest::mouseClick(cited->rows()[2], Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUuid>{notes[3].id});
    EXPECT_EQ(store->notes(), notes);
    EXPECT_EQ(view->feed().computations(), 1);
}

TEST_F(DashboardViewTest, ABurstOfEditsGivesOneComputationOffTheWindowThread)
{
    view->show();
    waitForFigures(1);
    // Napoli goes from three words to one, two and three again, so the word total ends where it
    // began. It is the new update time that brings the note to the top of the recent list. Setting
    // the same folders again belongs to the burst too.
    for (const QString &word : {u"uno"_s, u"uno due"_s, u"uno due tre"_s})
        store->update(notes[4].id, true, [&](Note &n) { n.setBody(word); });
    store->setFolders(store->folders());
    EXPECT_EQ(view->feed().computations(), 1); // nothing before the delay passes
    clock.advance(StatsFeed::coalesceMs);
    // The computation runs on the worker: the window has its answer only
    // once it gets back to its event loop.
    EXPECT_TRUE(view->feed().isComputing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->feed().computations() == 2; }, 10000));
    EXPECT_EQ(view->tiles()[1]->value(), u"11"_s); // three words for three
    EXPECT_EQ(view->listPanels()[0]->trailing(), u"1 oggi · 5 in 7 gg"_s);
    EXPECT_EQ(view->noteLists()[0]->rows()[0]->text(), u"Napoli"_s);
    EXPECT_EQ(view->noteLists()[0]->rows()[0]->detail(), u"ora"_s);
    clock.advance(10 * StatsFeed::coalesceMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->feed().computations(), 2);
}

TEST_F(DashboardViewTest, AnEditNoFigureReadsAsksForNoComputation)
{
    view->show();
    waitForFigures(1);
    // The paper, untouched: nothing the statistics read of the note moved.
    store->update(notes[1].id, false, [](Note &n) { n.setPaper(u"lines"_s); });
    // Without this stretch of time the check would also pass if a computation were merely waiting
    // for its delay.
    clock.advance(10 * StatsFeed::coalesceMs);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->feed().isComputing());
    EXPECT_EQ(view->feed().computations(), 1);

    // The same note pinned, untouched: the pinned count moves.
    store->update(notes[1].id, false, [](Note &n) { n.pinned = true; });
    waitForFigures(2);
}

TEST_F(DashboardViewTest, EditsThatGoOnPutTheComputationOffOnlyUpToTheLongestWait)
{
    view->show();
    waitForFigures(1);
    // Just short of the delay, so the next edit comes before the computation can start.
    const int step = StatsFeed::coalesceMs - 50;
    int waited = 0;
    int edits = 0;
    // Typing elsewhere with short pauses: each edit moves the computation on.
    while (waited + step < StatsFeed::maxWaitMs) {
        store->update(notes[0].id, true, [&](Note &n) { n.setBody(n.body() + u" parola"_s); });
        ++edits;
        clock.advance(step);
        waited += step;
        ASSERT_EQ(view->feed().computations(), 1) << waited;
        ASSERT_FALSE(view->feed().isComputing()) << waited;
    }
    store->update(notes[0].id, true, [&](Note &n) { n.setBody(n.body() + u" parola"_s); });
    ++edits;
    // The loop stops with at most one step left, which is less than the coalescing delay. So it is
    // the longest wait that runs out here, not the delay counted from the last edit.
    clock.advance(StatsFeed::maxWaitMs - waited);
    EXPECT_TRUE(view->feed().isComputing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->feed().computations() == 2; }, 10000));
    // An edit adds one word to Roma, so 11 + edits shows that the last one, made after the loop,
    // is in the figures as well.
    EXPECT_EQ(view->tiles()[1]->value(), QString::number(11 + edits));
}

TEST_F(DashboardViewTest, AHiddenPageComputesOnlyWhenShownAgain)
{
    view->show();
    waitForFigures(1);
    view->hide();
    store->update(notes[0].id, true, [](Note &n) { n.tags.append(u"nuovo"_s); });
    clock.advance(10 * StatsFeed::coalesceMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->feed().computations(), 1);
    // No further edit is made: being shown again is what brings the figures up to date.
    view->show();
    waitForFigures(2);
    EXPECT_EQ(view->tiles()[5]->value(), u"2"_s);
}

TEST_F(DashboardViewTest, AnEmptyLibraryShowsZerosEmptyTextsAndNoTagPanel)
{
    // Emptied before the first show, so the first figures are already those of a library without
    // notes. The section and the folder stay.
    store->setNotes({});
    store->setTrash({});
    view->show();
    waitForFigures(1);
    EXPECT_EQ(view->tiles()[0]->value(), u"0"_s);
    EXPECT_EQ(view->tiles()[0]->detail(), u"0 fissate"_s);
    EXPECT_EQ(view->tiles()[3]->value(), u"0 min"_s);
    EXPECT_FALSE(view->panels()[6]->isVisible());
    EXPECT_EQ(view->panels()[3]->trailing(), std::nullopt);
    for (int i : {0, 1})
        EXPECT_TRUE(view->noteLists()[i]->rows().isEmpty());
    // The first list has no empty line at all, hence the null pointer, while the last three have
    // one with a text.
    EXPECT_FALSE(view->noteLists()[0]->emptyLine());
    for (int i : {2, 3, 4})
        EXPECT_TRUE(view->noteLists()[i]->emptyLine()->isVisible()) << i;
    EXPECT_EQ(view->noteLists()[3]->emptyLine()->text(), u"Tutto aggiornato."_s);
}

TEST_F(DashboardViewTest, CountsOfOneAreSingular)
{
    Note alone = note(u"Sola"_s, u"parola"_s, std::nullopt, 0);
    alone.pinned = true;
    store->setNotes({alone});
    store->setTrash({});
    view->show();
    waitForFigures(1);
    EXPECT_EQ(view->tiles()[0]->detail(), u"1 fissata"_s);
    EXPECT_EQ(view->tiles()[5]->detail(), u"1 nota senza tag"_s);
    EXPECT_EQ(view->tiles()[6]->detail(), u"1 nota isolata"_s);
    EXPECT_EQ(view->activityPanel()->trailing(), u"1 giorno attivo · serie 1"_s);
    const auto *sections = qobject_cast<BarList *>(view->panels()[2]->content());
    ASSERT_TRUE(sections);
    // The section made by the fixture keeps its row although no note is left in it.
    ASSERT_EQ(sections->rows().size(), 2);
    EXPECT_EQ(sections->rows()[1]->data().label, u"Note sciolte"_s);
    EXPECT_EQ(sections->rows()[1]->data().detail, u"1 parola · 1 nota"_s);
    ASSERT_EQ(view->noteLists()[1]->rows().size(), 1);
    EXPECT_EQ(view->noteLists()[1]->rows()[0]->detail(), u"1 parola"_s);
    EXPECT_EQ(view->listPanels()[4]->trailing(), u"1 senza collegamenti"_s);
}

TEST_F(DashboardViewTest, GridsAdaptToTheWidthAndThePageStaysWithinItsMaximum)
{
    view->show();
    waitForFigures(1);
    struct Case
    {
        int width;
        int metricColumns;
        int panelColumns;
        int listColumns;
    };
    // These are the columns that would fit. The tiles number eight, so with 7 fitting the layout
    // still balances them into two rows of four. The widest case has to come last, because the
    // checks after the loop read the page at 1600.
    for (const Case &c : {Case{600, 3, 1, 1}, Case{900, 5, 2, 2}, Case{1600, 7, 3, 3}}) {
        view->resize(c.width, 900);
        QCoreApplication::processEvents();
        const int inner = view->column()->width() - 2 * DashboardView::pagePadding;
        EXPECT_EQ(view->metricGrid()->columnCount(inner), c.metricColumns) << c.width;
        EXPECT_EQ(view->panelGrid()->columnCount(inner), c.panelColumns) << c.width;
        EXPECT_EQ(view->listGrid()->columnCount(inner), c.listColumns) << c.width;
    }
    EXPECT_EQ(view->column()->width(), DashboardView::maxPageWidth);
    EXPECT_EQ(view->column()->x(), (1600 - DashboardView::maxPageWidth) / 2);
}

TEST_F(DashboardViewTest, PicturesAtThreeWidthsInBothPalettes)
{
    view->show();
    waitForFigures(1);
    const QString folder = qEnvironmentVariable("PLUMORA_TEST_OUTPUT");
    // An unset folder is a failure and not a skip, so missing pictures cannot go unnoticed.
    ASSERT_FALSE(folder.isEmpty()) << "PLUMORA_TEST_OUTPUT is not set";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const Palette *palette : {&Palette::qLight(), &Palette::qDark()}) {
        PaletteEnvironment::set(view.get(), *palette);
        for (int width : {640, 980, 1400}) {
            view->resize(width, 900);
            QCoreApplication::processEvents();
            // The height depends on the column's width, which the first resize has just settled.
            // This second one makes the view tall enough for the grab to hold the whole page.
            view->resize(width, view->column()->heightForWidth(view->column()->width()));
            QCoreApplication::processEvents();
            const QImage image = view->grab().toImage();
            EXPECT_EQ(image.pixelColor(2, 2), palette->background);
            const QString name = u"dashboard-%1-%2.png"_s.arg(width).arg(
                    palette->isDark ? u"dark"_s : u"light"_s);
            ASSERT_TRUE(image.save(QDir(folder).filePath(name)));
        }
    }
}
