/*
 * Checks the plain functions behind the board: the stored set of collapsed sections, the greeting,
 * panel rows and lists, search hits, the bulk delete key, pinning and the tour. Most tests hand
 * literal values, or notes made by the fixture helpers, straight to one function and compare the
 * answer, so no board is built and no state passes between tests. The delete key test also makes
 * real widgets to sort them into text entries and others, and the pinned test first puts its notes
 * in a store. Note lists are compared by id and in order, so a failure can mean a wrong note or a
 * wrong place.
 */
#include "support/Fixtures.h"
#include "support/StoreOnFolder.h"

#include "board/BachecaTour.h"
#include "board/BoardRules.h"
#include "model/RichDoc.h"
#include "store/Store.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace BoardRules;

TEST(BoardCollapsed, ReadsTheNonEmptyPiecesAndWritesThemSorted)
{
    // The expected strings hold only while the text of id 1 sorts before that of id 2, and both
    // before ZZZ.
    const QUuid a = fixture::id(1);
    const QUuid b = fixture::id(2);
    EXPECT_EQ(parseCollapsed(QStringLiteral(",X,,Y,")), (QSet<QString>{"X", "Y"}));
    EXPECT_TRUE(parseCollapsed(QString()).isEmpty());
    // A stored piece that names no section stays; empty pieces go.
    EXPECT_EQ(toggledCollapsed(QStringLiteral(",ZZZ,,") + LibraryJson::uuidText(b) + ",", a),
              LibraryJson::uuidText(a) + "," + LibraryJson::uuidText(b) + ",ZZZ");
    // Toggling twice gives back the same set, sorted.
    const QString once = toggledCollapsed(LibraryJson::uuidText(b), a);
    EXPECT_EQ(toggledCollapsed(once, a), LibraryJson::uuidText(b));
    // Taking out the last piece leaves an empty string. QString compares null and empty as equal,
    // so either may come back.
    EXPECT_EQ(toggledCollapsed(LibraryJson::uuidText(a), a), QString());
}

TEST(BoardGreeting, ChangesAtFiveThirteenAndEighteen)
{
    // Takes the hours on both sides of each change: 4 and 5, 12 and 13, 17 and 18. Hours 0 and 23
    // show that the evening greeting runs on past midnight.
    const struct
    {
        int hour;
        const char *text;
    } cases[] = {{0, "Buonasera"},   {4, "Buonasera"},        {5, "Buongiorno"},
                 {12, "Buongiorno"}, {13, "Buon pomeriggio"}, {17, "Buon pomeriggio"},
                 {18, "Buonasera"},  {23, "Buonasera"}};
    for (const auto &c : cases)
        EXPECT_EQ(greeting(c.hour), QString::fromUtf8(c.text)) << c.hour;
}

TEST(BoardPanelRules, SlotsLinksAndExpandControl)
{
    EXPECT_EQ(sharedRows(0, false), 2);
    EXPECT_EQ(sharedRows(7, false), 5);
    EXPECT_EQ(sharedRows(7, true), 7);
    EXPECT_EQ(sharedRows(12, true), 10);
    // The control depends on the count alone and starts at 6, one more than the collapsed limit.
    // The link depends on whether notes stay out of sight: 7 expanded shows all 7 and has no link,
    // while 12 expanded shows 10 and has one.
    const struct
    {
        int n;
        bool expanded;
        int visible;
        bool control;
        bool link;
    } cases[] = {{0, false, 0, false, false}, {5, false, 5, false, false},
                 {6, false, 5, true, true},   {7, true, 7, true, false},
                 {12, true, 10, true, true},  {12, false, 5, true, true}};
    for (const auto &c : cases) {
        EXPECT_EQ(visibleRows(c.n, c.expanded), c.visible) << c.n;
        EXPECT_EQ(showsExpandControl(c.n), c.control) << c.n;
        EXPECT_EQ(showsAllLink(c.n, c.expanded), c.link) << c.n;
    }
    EXPECT_EQ(panelFromRaw(QStringLiteral("pinned")), PanelKind::Pinned);
    EXPECT_FALSE(panelFromRaw(QStringLiteral("trash")).has_value());
}

TEST(BoardPanelRules, ListsTheirNotesLatestFirstWithTiesInLibraryOrder)
{
    using namespace fixture;
    // Due and Tre share a time, so their place in this list decides between them. Diario and Fatta
    // are the newest: if the journal day or the folder set below failed to keep them out of the
    // Inbox, they would head its list.
    QList<Note> notes{note(1, "Uno", at(9)),     note(2, "Due", at(11)),   note(3, "Tre", at(11)),
                      note(4, "Diario", at(12)), note(5, "Fatta", at(13)), note(6, "Piana", at(8))};
    notes[1].pinned = true;
    notes[2].pinned = true;
    notes[3].setJournalDay(QStringLiteral("2025-03-01"));
    notes[4].folderID = id(50);
    // A rich document whose check items are all done has nothing to do,
    // whatever its plain body says; a plain body with "- [ ] " has.
    notes[4].setBody(QStringLiteral("- [ ] vecchio"));
    RichDoc done;
    RichPara item;
    item.list = RichList::Check;
    item.done = true;
    RichRun run;
    run.text = QStringLiteral("fatto");
    item.runs = {run};
    done.paras = {item};
    notes[4].rich = done;
    notes[5].setBody(QStringLiteral("spesa\n- [ ] latte"));

    const auto ids = [](const QList<Note> &list) {
        QList<QUuid> out;
        for (const Note &note : list)
            out.append(note.id);
        return out;
    };
    EXPECT_EQ(ids(panelNotes(notes, PanelKind::Inbox, 10).notes),
              (QList<QUuid>{id(2), id(3), id(1), id(6)}));
    EXPECT_EQ(ids(panelNotes(notes, PanelKind::Pinned, 10).notes), (QList<QUuid>{id(2), id(3)}));
    // Fatta drops out because its rich document has only a done item. Piana counts although its
    // open item is on the second line of the body.
    EXPECT_EQ(ids(panelNotes(notes, PanelKind::Todos, 10).notes), (QList<QUuid>{id(6)}));
    // Only the first rows are copied out; the count covers the whole panel.
    const PanelList firstTwo = panelNotes(notes, PanelKind::Inbox, 2);
    EXPECT_EQ(ids(firstTwo.notes), (QList<QUuid>{id(2), id(3)}));
    EXPECT_EQ(firstTwo.count, 4);
    EXPECT_TRUE(panelNotes(notes, PanelKind::Inbox, 0).notes.isEmpty());
    EXPECT_EQ(panelNotes(notes, PanelKind::Inbox, 0).count, 4);
}

TEST(BoardSearchRules, FolderHitsSortPinnedThenOrderThenNameByNumber)
{
    using namespace fixture;
    QList<Folder> folders{folder(1, "Progetto 10"),   folder(2, "Progetto 2"),
                          folder(3, "Zeta progetto"), folder(4, "Altro progetto"),
                          folder(5, "Città"),         folder(6, "Progetti vecchi")};
    folders[2].pinned = true;
    folders[3].order = 4;
    const QList<Folder> hits = folderHits(orderedFolders(folders), QStringLiteral("PROGETTO"));
    QStringList names;
    for (const Folder &folder : hits)
        names.append(folder.name);
    // The query matches anywhere in a name and ignores case; Progetti vecchi does not contain it.
    // Progetto 2 comes before Progetto 10 because the digits are compared as a number; character
    // by character, 10 would come first.
    EXPECT_EQ(names, (QStringList{"Zeta progetto", "Altro progetto", "Progetto 2", "Progetto 10"}));
    // Accents count; an empty query finds nothing.
    EXPECT_TRUE(folderHits(orderedFolders(folders), QStringLiteral("citta")).isEmpty());
    EXPECT_EQ(folderHits(orderedFolders(folders), QStringLiteral("città")).size(), 1);
    EXPECT_TRUE(folderHits(orderedFolders(folders), QString()).isEmpty());
    EXPECT_EQ(trimmedQuery(QStringLiteral(" \tcasa \t")), QStringLiteral("casa"));
    // Spaces and tabs at the ends are cut, but a line break stays. QString::trimmed() would drop
    // it and fail here.
    EXPECT_EQ(trimmedQuery(QStringLiteral("\ncasa")), QStringLiteral("\ncasa"));
}

TEST(BoardSelectionKeys, DeleteAsksOnlyOutsideTextInTheBoardWindow)
{
    // DeleteKey is filled by position, so the arguments must follow the order of its fields.
    // Swapping two of its bool fields would still compile and change what the cases below test.
    const auto press = [](int key, Qt::KeyboardModifiers modifiers, bool inWindow, bool onText,
                          bool active, int selected) {
        return asksBulkDelete(DeleteKey{key, modifiers, inWindow, onText, active, selected});
    };
    EXPECT_TRUE(press(Qt::Key_Backspace, Qt::NoModifier, true, false, true, 2));
    EXPECT_TRUE(press(Qt::Key_Delete, Qt::NoModifier, true, false, true, 1));
    EXPECT_TRUE(
            press(Qt::Key_Delete, Qt::ShiftModifier | Qt::KeypadModifier, true, false, true, 1));
    EXPECT_FALSE(press(Qt::Key_Delete, Qt::ControlModifier, true, false, true, 1));
    EXPECT_FALSE(press(Qt::Key_Backspace, Qt::AltModifier, true, false, true, 1));
    EXPECT_FALSE(press(Qt::Key_Backspace, Qt::MetaModifier, true, false, true, 1));
    EXPECT_FALSE(press(Qt::Key_Backspace, Qt::NoModifier, false, false, true, 1));
    EXPECT_FALSE(press(Qt::Key_Backspace, Qt::NoModifier, true, true, true, 1));
    EXPECT_FALSE(press(Qt::Key_Backspace, Qt::NoModifier, true, false, true, 0));
    EXPECT_FALSE(press(Qt::Key_Backspace, Qt::NoModifier, true, false, false, 0));
    EXPECT_FALSE(press(Qt::Key_A, Qt::NoModifier, true, false, true, 3));

    QLineEdit line;
    QTextEdit rich;
    QPlainTextEdit plain;
    QDoubleSpinBox spin;
    QComboBox editable;
    editable.setEditable(true);
    QComboBox fixed;
    QPushButton button;
    // The list type is written out because the pointers have different types, from which a braced
    // list could not deduce one. The viewport is a child widget of the text edit and no QTextEdit
    // itself, so it needs its own check.
    for (QWidget *entry :
         std::initializer_list<QWidget *>{&line, &rich, rich.viewport(), &plain, &spin, &editable})
        EXPECT_TRUE(isTextEntry(entry)) << entry->metaObject()->className();
    EXPECT_FALSE(isTextEntry(&fixed));
    EXPECT_FALSE(isTextEntry(&button));
    EXPECT_FALSE(isTextEntry(nullptr));
    button.setProperty("plumoraTextEntry", true);
    EXPECT_TRUE(isTextEntry(&button));
}

class BoardPinnedState : public StandardStoreOnFolder
{
};

TEST_F(BoardPinnedState, NeedsEveryIdToBeALivePinnedNote)
{
    using namespace fixture;
    QList<Note> notes{note(1, "A"), note(2, "B"), note(3, "C")};
    notes[0].pinned = true;
    notes[1].pinned = true;
    store->setNotes(notes);
    EXPECT_TRUE(allPinned(*store, {id(1), id(2)}));
    EXPECT_FALSE(allPinned(*store, {id(1), id(3)}));
    EXPECT_FALSE(allPinned(*store, {id(1), id(99)}));
    // An empty list gives false, where a bare std::all_of over the ids would give true.
    EXPECT_FALSE(allPinned(*store, {}));
}

TEST(BoardTour, StepsMoveAndEnd)
{
    // Moving back stops at the first step, while moving on from the last gives no value, which is
    // how a caller can tell that the tour is over.
    EXPECT_EQ(Tour::moved(TourStep::Welcome, -1), TourStep::Welcome);
    EXPECT_EQ(Tour::moved(TourStep::Welcome, 1), TourStep::Create);
    EXPECT_EQ(Tour::moved(TourStep::Views, 1), TourStep::Done);
    EXPECT_EQ(Tour::moved(TourStep::Done, 1), std::nullopt);
    EXPECT_EQ(Tour::moved(TourStep::Done, -1), TourStep::Views);
    EXPECT_EQ(Tour::step(8), TourStep::Done);
    EXPECT_FALSE(Tour::step(9).has_value());
    EXPECT_FALSE(Tour::step(-1).has_value());
    for (int raw = 0; raw < Tour::stepCount; ++raw) {
        EXPECT_FALSE(Tour::title(TourStep(raw)).isEmpty());
        EXPECT_FALSE(Tour::text(TourStep(raw)).isEmpty());
    }
}

TEST(BoardTour, CardPlacement)
{
    // The height of 800 decides the above and below cases. A target from 600 to 700, grown by 8,
    // ends at 708 and leaves 92 below it but 592 above. One from 100 to 700 leaves 92 on either
    // side, too little for the card.
    const QSizeF window(1000, 800);
    // No target: centred, no hole.
    Tour::CardLayout none = Tour::layout(TourStep::Resume, std::nullopt, window);
    EXPECT_EQ(none.placement, Tour::Placement::Center);
    EXPECT_FALSE(none.hole.has_value());
    EXPECT_EQ(none.width, 330);

    // Room below: the hole grows by 8 and the card goes under it.
    Tour::CardLayout below = Tour::layout(TourStep::Tools, QRectF(100, 100, 400, 60), window);
    EXPECT_EQ(below.placement, Tour::Placement::Below);
    EXPECT_EQ(*below.hole, QRectF(92, 92, 416, 76));
    EXPECT_EQ(below.centerX, 300);
    EXPECT_EQ(below.arrowOffset, 0);

    // No room below but room above.
    EXPECT_EQ(Tour::layout(TourStep::Board, QRectF(100, 600, 400, 100), window).placement,
              Tour::Placement::Above);
    // Neither: at the bottom centre.
    EXPECT_EQ(Tour::layout(TourStep::Board, QRectF(0, 100, 1000, 600), window).placement,
              Tour::Placement::Center);

    // A target at the edge is cut back 6 pt inside the window; the card's
    // centre stays 16 pt inside and the arrow 24 pt inside the card.
    Tour::CardLayout edge = Tour::layout(TourStep::Create, QRectF(0, 10, 40, 30), window);
    // Grown by 8, the target spans -8 to 48 across and 2 to 48 down; cut at 6, both become 6 to
    // 48, which is 42.
    EXPECT_EQ(*edge.hole, QRectF(6, 6, 42, 42));
    EXPECT_EQ(edge.centerX, 165 + 16);
    // The target's middle is at 20 and the card's centre at 181, so the arrow would need an offset
    // of -161. The limit holds it at -141.
    EXPECT_EQ(edge.arrowOffset, 24 - 165);
    // A target wholly outside keeps its grown rectangle.
    EXPECT_EQ(*Tour::layout(TourStep::Create, QRectF(2000, 10, 40, 30), window).hole,
              QRectF(1992, 2, 56, 46));

    // "views" sits at the top left with its arrow 120 pt from the card's edge.
    Tour::CardLayout views = Tour::layout(TourStep::Views, QRectF(10, 10, 50, 50), window);
    EXPECT_EQ(views.placement, Tour::Placement::TopLeft);
    EXPECT_FALSE(views.hole.has_value());
    EXPECT_EQ(views.arrowOffset, 120 - 165);

    // A narrow window makes the card 32 pt narrower than the window.
    EXPECT_EQ(Tour::layout(TourStep::Welcome, std::nullopt, QSizeF(300, 600)).width, 268);
}

TEST(BoardResume, LatestNotesSkipBlankOnesAndKeepLibraryOrderOnTies)
{
    using namespace fixture;
    // Note 2 is the latest but holds only white space, so it is passed over. That leaves six notes
    // for five places, and Sei, the oldest, falls off.
    QList<Note> notes{note(1, "Uno", at(9)),   note(2, "", at(15), " \n "),
                      note(3, "Tre", at(11)),  note(4, "Quattro", at(11)),
                      note(5, "", at(12)),     note(6, "Sei", at(8)),
                      note(7, "Sette", at(10))};
    Attachment file;
    file.name = QStringLiteral("foto.png");
    notes[4].setAttachments({file}); // empty, but with an attachment
    QList<QUuid> ids;
    for (const Note &note : latestNotes(notes, 5))
        ids.append(note.id);
    EXPECT_EQ(ids, (QList<QUuid>{id(5), id(3), id(4), id(7), id(1)}));
    EXPECT_EQ(latestNotes(notes, 2).size(), 2);
    EXPECT_TRUE(latestNotes(notes, 0).isEmpty());
    EXPECT_TRUE(latestNotes({note(1, " ")}, 5).isEmpty());
}

TEST(BoardTour, PulseGoesOutAndBackWithEasedEnds)
{
    struct Case
    {
        qreal loop;
        qreal pulse;
    };
    for (const Case &c : {Case{0, 0}, Case{0.25, 0.5}, Case{0.5, 1}, Case{0.75, 0.5}, Case{1, 0}})
        EXPECT_NEAR(Tour::pulseAt(c.loop), c.pulse, 1e-9) << c.loop;
    // Eased: slow near rest and near the widest point, fast between.
    EXPECT_LT(Tour::pulseAt(0.05), 0.1 * 0.5);
    // A steady pulse would be twice the loop on the way out: 0.1 at 0.05 and 0.9 at 0.45. The
    // eased one must stay below 0.05 at the first and above 0.95 at the second.
    EXPECT_GT(Tour::pulseAt(0.45), 1 - 0.1 * 0.5);
    EXPECT_NEAR(Tour::pulseAt(0.1), Tour::pulseAt(0.9), 1e-9);
}
