/*
 * Checks how the board and its tour are laid out: that cards, panels, buttons and titles stand
 * whole and clear of one another, and that scrolling, keyboard focus and expanding behave as the
 * layout needs. The tests fill the fixture's store first, then let the board build itself from it,
 * and read geometry back from the live widgets. Changes to settings or store are followed by a
 * flush, and places that may settle later are awaited with the EVENTUALLY checks. The wide tests
 * add enough folders and notes to fill many columns and use a helper that looks for widgets
 * clipped by an ancestor.
 */
#include "BoardFixture.h"

#include "board/BachecaTour.h"
#include "board/BoardBlocks.h"
#include "board/BoardFolderCard.h"
#include "board/BoardLooks.h"
#include "board/BoardPanels.h"
#include "board/BoardResults.h"
#include "board/BoardSections.h"
#include "board/BoardSelectionBar.h"
#include "board/BoardTagStrip.h"
#include "board/HomePeekPanel.h"
#include "board/PeekListColumn.h"
#include "support/Waits.h"

#include <QAbstractButton>
#include <QHash>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {

// The widgets of list whose rectangle does not lie inside each of its
// ancestors up to top: a part of them is cut off and never shown.
template<typename Widget>
QStringList cutOffWithin(const QList<Widget *> &list, const QWidget *top)
{
    QStringList cut;
    for (const Widget *widget : list) {
        // The rectangle starts in the widget's own coordinates and is moved into each parent's in
        // turn. A widget 100 wide at x = 10 spans 10 to 109, so a parent 90 wide, spanning 0 to
        // 89, cuts it off.
        QRect box = widget->rect();
        for (const QWidget *at = widget; at != top && at->parentWidget(); at = at->parentWidget()) {
            box.translate(at->pos());
            if (!at->parentWidget()->rect().contains(box)) {
                // The entry names the widget and the class of the ancestor that clips it, so a
                // failed comparison with an empty list tells where to look.
                cut.append(widget->accessibleName() + QStringLiteral(" in ")
                           + at->parentWidget()->metaObject()->className());
                // One clipping ancestor is enough; going on could list the same widget twice.
                break;
            }
        }
    }
    return cut;
}

// Counts the wheel events that reach a widget.
class WheelWitness : public QObject
{
public:
    int seen = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel)
            ++seen;
        // Returning false lets the event go on as if nobody watched, so counting does not change
        // the scrolling.
        return false;
    }
};

// Where each panel of a board stood, in the board, when it was first
// painted.
class FirstPaintWitness : public QObject
{
public:
    explicit FirstPaintWitness(const QWidget *board)
        : m_board(board)
    { }
    // Keyed by panel and written once for each, so later paints do not overwrite the first place.
    QHash<const QWidget *, QRect> firstPainted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sits on the application and sees the events of every object; the cast gives
        // null for whatever is not a panel. The ancestor test also has to come before mapTo, which
        // needs the board to be an ancestor of the panel.
        auto *panel = qobject_cast<BoardPanel *>(watched);
        if (event->type() == QEvent::Paint && panel && m_board->isAncestorOf(panel)
            && !firstPainted.contains(panel))
            firstPainted.insert(panel, QRect(panel->mapTo(m_board, QPoint()), panel->size()));
        return false;
    }

private:
    const QWidget *m_board;
};

} // namespace

// A library to fill a wide board: fourteen folders in Archivio, each with a
// few notes called "Spesa", forty of them in all.
class WideBoardFixture : public BoardFixture
{
protected:
    static constexpr int boxes = 14;
    static constexpr int shopping = 40;

    WideBoardFixture()
    {
        // The lists are read back from the store and added to, so the sections' folders and the
        // notes of the base fixture stay beside the new ones.
        QList<Folder> folders = store->folders();
        for (int i = 0; i < boxes; ++i)
            folders.append(
                    fixture::folder(200 + i, QStringLiteral("Scatola %1").arg(i), {}, archivio));
        store->setFolders(folders);
        QList<Note> notes = store->notes();
        for (int i = 0; i < shopping; ++i) {
            Note note = fixture::note(1000 + i, QStringLiteral("Spesa %1").arg(i),
                                      fixture::at(9, i), QStringLiteral("latte e pane"));
            // Notes are dealt round the folders: 40 over 14 gives three each to the first twelve
            // and two each to the last two.
            note.folderID = fixture::id(200 + i % boxes);
            notes.append(note);
        }
        store->setNotes(notes);
    }

    // The board is first built and shown at the fixture's own size, then resized; the flush brings
    // it up to date before a test measures it.
    HomepageView &wideBoard(int width)
    {
        HomepageView &view = board();
        view.resize(width, 900);
        view.flush();
        return view;
    }

    // The page inside the scroll area, not its viewport: a card that is merely scrolled out of
    // view does not count as cut off.
    QWidget *pageTop() { return board().scrollArea()->widget(); }

    // Looks the block up afresh after a flush, so callers need not keep a pointer across changes
    // of layout. It gives null when Archivio has no block, and the callers here use the result at
    // once.
    BoardSectionBlock *archive()
    {
        board().flush();
        for (BoardSectionBlock *block : board().sections()->blocks())
            if (block->sectionID() == archivio)
                return block;
        return nullptr;
    }
};

// The board's first showing is filled and laid out before it is painted:
// its panels are first drawn where they stay, not half laid out and again.
TEST_F(WideBoardFixture, TheFirstShowingPaintsThePanelsWhereTheyStay)
{
    // A board of its own, since the fixture's board() shows and flushes before a test could start
    // watching. The filter must be in place before show(), or the first paint would be missed.
    HomepageView fresh(*store, settings, clock, BoardActions{});
    PaletteEnvironment::set(&fresh, Palette::qLight());
    fresh.resize(1180, 900);
    FirstPaintWitness witness(&fresh);
    qApp->installEventFilter(&witness);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    // An exposed window need not have painted its panels yet, and with nothing recorded the loop
    // below would pass without checking anything.
    ASSERT_EVENTUALLY(!witness.firstPainted.isEmpty());
    // Whatever is still pending is applied now, so that the recorded places are compared with the
    // final ones.
    fresh.flush();
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&witness);
    for (auto it = witness.firstPainted.cbegin(); it != witness.firstPainted.cend(); ++it) {
        const QWidget *panel = it.key();
        EXPECT_EQ(it.value(), QRect(panel->mapTo(&fresh, QPoint()), panel->size()))
                << panel->accessibleName().toStdString();
    }
}

TEST_F(WideBoardFixture, WideWindowsShowEveryFolderCardWholeInEachLayout)
{
    struct Case
    {
        bool detailed;
        bool all;
        int cards;
    };
    HomepageView &view = wideBoard(1600);
    for (const Case &c : {Case{true, false, 6}, Case{false, false, 12}, Case{true, true, boxes},
                          Case{false, true, boxes}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2")
                             .arg(c.detailed ? "detailed" : "compact", c.all ? "all" : "limited")
                             .toStdString());
        settings.setBool(BoardKeys::detailed, c.detailed);
        // The cases share one board, so the button is pressed only when the count is not yet the
        // expected one. Going from 6 limited cards to all 14 takes a click; a block already
        // showing 14 is left alone.
        if (archive()->folderCards().size() != c.cards)
            archive()->toggleButton()->click();
        ASSERT_EQ(archive()->folderCards().size(), c.cards);
        // Every section's cards are checked, not just those of Archivio, and each block gets time
        // to settle.
        for (BoardSectionBlock *block : view.sections()->blocks())
            ASSERT_EVENTUALLY_EQ(cutOffWithin(block->folderCards(), pageTop()), QStringList());
        // Compact cards take columns from 170 up, detailed ones from 230.
        const int width = archive()->folderCards().first()->width();
        EXPECT_GE(width, c.detailed ? 230 : 170);
        // Together the bounds allow 230 to 459 for detailed cards and 170 to 229 for compact ones,
        // so a compact card stays narrower than the narrowest detailed one.
        EXPECT_LT(width, c.detailed ? 230 * 2 : 230);
    }
}

TEST_F(WideBoardFixture, WideWindowsShowEveryFoundNoteAndFolderWhole)
{
    HomepageView &view = wideBoard(1600);
    for (const bool detailed : {true, false}) {
        SCOPED_TRACE(detailed ? "detailed" : "compact");
        settings.setBool(BoardKeys::detailed, detailed);
        store->setSearchText(QStringLiteral("spesa"));
        view.flush();
        ASSERT_EQ(view.results()->countText(), "40 trovate");
        // Results are not limited as the folder cards of a section are: all 40 notes, and below
        // all 14 folders, must have a card.
        ASSERT_EQ(view.results()->noteCards().size(), shopping);
        ASSERT_EVENTUALLY_EQ(cutOffWithin(view.results()->noteCards(), pageTop()), QStringList());
        store->setSearchText(QStringLiteral("scatola"));
        view.flush();
        ASSERT_EQ(view.results()->folderCards().size(), boxes);
        ASSERT_EVENTUALLY_EQ(cutOffWithin(view.results()->folderCards(), pageTop()), QStringList());
        // The search is cleared so that the next look is set on a board without one and its search
        // starts anew.
        store->setSearchText(QString());
    }
}

TEST_F(WideBoardFixture, SelectionBarHasItsOwnBandUnderThePageAndTheQuickLook)
{
    HomepageView &view = wideBoard(1220);
    view.selection().setActive(true);
    // The quick look is opened while the selection bar is already up, so it has to take the bar
    // into account from its first layout.
    view.routed().openList(SidebarItem::all());
    ASSERT_NE(view.peekPanel(), nullptr);
    const QRect bar = view.selectionBar()->geometry();
    EXPECT_FALSE(view.selectionBar()->isHidden());
    // QRect::bottom() is the last row inside the rectangle. In a view 900 high the last row is
    // 899, so the bar ends at 889 and leaves 10 rows free under it.
    EXPECT_EQ(bar.bottom(), view.height() - 1 - 10);
    ASSERT_EVENTUALLY(view.scrollArea()->geometry().bottom() < bar.top());
    EXPECT_LT(view.peekPanel()->geometry().bottom(), bar.top());

    // Without selection mode both reach the bottom again.
    view.selection().end();
    ASSERT_EVENTUALLY(view.scrollArea()->geometry().bottom() == view.height() - 1);
    EXPECT_EQ(view.peekPanel()->geometry().bottom(), view.height() - 1);
}

TEST_F(BoardFixture, ExpandedSidePanelsCollapseWhenTheBoardComesBack)
{
    QList<Note> notes = store->notes();
    // These six have no folder and join Delta and Eta in the Inbox: eight rows when expanded, five
    // when collapsed.
    for (int i = 0; i < 6; ++i)
        notes.append(fixture::note(200 + i, QStringLiteral("Nuova %1").arg(i), fixture::at(9)));
    store->setNotes(notes);
    HomepageView &view = board();
    BoardPanel *inbox = view.panels()->panel(BoardRules::PanelKind::Inbox);
    inbox->expandButton()->click();
    ASSERT_TRUE(view.panels()->expanded());
    ASSERT_EQ(inbox->visibleRows().size(), 8);
    view.hide();
    view.show();
    view.flush();
    EXPECT_FALSE(view.panels()->expanded());
    EXPECT_EQ(inbox->visibleRows().size(), 5);
    EXPECT_EQ(inbox->expandButton()->text(), "Mostra di più");
}

TEST_F(BoardFixture, FooterTagsScrollSidewaysWithThePlainWheel)
{
    QList<Note> notes = store->notes();
    for (int i = 0; i < 30; ++i) {
        Note note = fixture::note(300 + i, QStringLiteral("Etichettata %1").arg(i), fixture::at(8));
        // The number is padded to two digits, 00 to 29, which keeps the tags distinct and equally
        // long in characters. Thirty of them are meant to overflow the strip, which the wait on
        // the scroll bar's maximum confirms.
        note.tags = {
                QStringLiteral("etichetta-piuttosto-lunga-%1").arg(i, 2, 10, QLatin1Char('0'))};
        notes.append(note);
    }
    store->setNotes(notes);
    HomepageView &view = board();
    BoardTagStrip *strip = view.footer()->tagStrip();
    QScrollBar *sideways = strip->horizontalScrollBar();
    ASSERT_EVENTUALLY(sideways->maximum() > 0);
    EXPECT_FALSE(strip->hidesBefore());
    EXPECT_TRUE(strip->hidesAfter());

    // The witness watches the footer, an ancestor of the strip. Qt passes a wheel event that a
    // widget ignores on to its parent, so a count of zero means the strip kept it.
    WheelWitness page;
    view.footer()->installEventFilter(&page);
    const auto rollDown = [strip] {
        const QPointF at(20, 10);
        // One notch down of a plain wheel: a vertical angle of -120, with no sideways part and no
        // pixel delta. Any sideways movement is therefore the strip's own doing.
        QWheelEvent wheel(at, strip->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(strip->viewport(), &wheel);
    };
    // Rolling down moves the chips on; both ends then hide chips, and the
    // page hears nothing of it.
    rollDown();
    EXPECT_GT(sideways->value(), 0);
    EXPECT_TRUE(strip->hidesBefore());
    EXPECT_EQ(page.seen, 0);
    // The cap on turns ends the loop if the strip stops moving early; the check after it then
    // fails instead of the test hanging.
    for (int turns = 0; sideways->value() < sideways->maximum() && turns < 500; ++turns)
        rollDown();
    EXPECT_EQ(sideways->value(), sideways->maximum());
    EXPECT_FALSE(strip->hidesAfter());
    EXPECT_EQ(page.seen, 0);
}

TEST_F(BoardFixture, SearchResultsHeadFoldersOnlyWhenFoldersMatch)
{
    struct Case
    {
        QString query;
        bool pinnedOnly;
        bool heading;
    };
    // All cases run on the same board, and each sets both filter and search text, so nothing
    // carries over from the case before. The heading thus has to appear for "cas", which matches
    // the folder Casa, and go away again for "nessuna".
    HomepageView &view = board();
    // The first search of the board finds no folder: no heading from the start.
    for (const Case &c : {Case{"alfa", false, false}, Case{"", true, false},
                          Case{"cas", false, true}, Case{"nessuna", false, false}}) {
        SCOPED_TRACE(c.query.toStdString());
        NoteFilter filter;
        if (c.pinnedOnly)
            filter.pinned = true;
        view.setHomeFilter(filter);
        store->setSearchText(c.query);
        view.flush();
        ASSERT_TRUE(view.showsResults());
        // isVisibleTo asks whether the heading would show if the results did, so the answer does
        // not depend on the windows above.
        EXPECT_EQ(view.results()->foldersHeading()->isVisibleTo(view.results()), c.heading);
        EXPECT_EQ(view.results()->folderCards().isEmpty(), !c.heading);
    }
}

TEST_F(BoardFixture, NoteCardsCutAPathAtItsHeadAndANameAtItsEnd)
{
    struct Case
    {
        QUuid note;
        QString place;
        Qt::TextElideMode cut;
    };
    const QList<BoardNoteCard *> latest = board().resumeStrip()->visibleCards();
    // Gamma lies in Ricette inside Casa, so its place is a path and loses its beginning, which
    // keeps the innermost folder readable. A single name, or Inbox for a note without a folder,
    // loses its end.
    for (const Case &c :
         {Case{alfa, "Casa", Qt::ElideRight}, Case{gamma, "Casa \u203A Ricette", Qt::ElideLeft},
          Case{delta, "Inbox", Qt::ElideRight}}) {
        // Cards are found by note id, so the order of the strip does not matter here.
        const auto card = std::find_if(latest.begin(), latest.end(), [&c](BoardNoteCard *card) {
            return card->note().id == c.note;
        });
        ASSERT_NE(card, latest.end());
        EXPECT_EQ((*card)->placeText(), c.place);
        EXPECT_EQ((*card)->placeElision(), c.cut);
    }
}

TEST_F(BoardFixture, TourRingBreathesOutAndBackEachWayInOnePointOneSeconds)
{
    TourOverlay overlay;
    PaletteEnvironment::set(&overlay, Palette::qLight());
    // The ring breathes out and back, each way in 1.1 s.
    auto *pulse = overlay.findChild<QVariantAnimation *>();
    ASSERT_NE(pulse, nullptr);
    // One loop holds both ways, hence twice the time of one; a loop count of -1 repeats it until
    // it is stopped.
    EXPECT_EQ(pulse->duration(), 2 * Tour::pulseWayMs);
    EXPECT_EQ(pulse->loopCount(), -1);
}

// While the tour shows, Tab and Shift+Tab go round the tour and its
// buttons, on a step with "Indietro" and on one without, and never reach
// the dimmed board under it.
TEST_F(BoardFixture, TabGoesRoundTheTourAndItsButtonsOnly)
{
    QWidget window;
    PaletteEnvironment::set(&window, Palette::qLight());
    // A sibling that takes focus, so there is somewhere for Tab to go should it leave the overlay.
    auto *underneath = new QLineEdit(&window);
    auto *overlay = new TourOverlay(&window);
    window.resize(900, 700);
    overlay->setGeometry(window.rect());
    window.show();
    // The window must be active, not just exposed: without an active window there is no focus
    // widget to send keys to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const TourStep step : {TourStep::Welcome, TourStep::Create}) {
        overlay->showStep(step, std::nullopt);
        for (const Qt::KeyboardModifier direction : {Qt::NoModifier, Qt::ShiftModifier}) {
            QSet<QWidget *> reached;
            // The overlay and its three buttons make at most four stops, so eight presses go round
            // them fully even when all take focus.
            for (int key = 0; key < 8; ++key) {
                // Each key goes to the widget that has the focus at that moment, so every press
                // continues from where the last one landed.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, direction);
                QWidget *focus = QApplication::focusWidget();
                ASSERT_TRUE(focus == overlay || overlay->isAncestorOf(focus))
                        << "Tab " << key << " left the tour at step " << int(step);
                reached.insert(focus);
            }
            EXPECT_FALSE(reached.contains(underneath));
            EXPECT_TRUE(reached.contains(overlay->skipButton()));
            EXPECT_TRUE(reached.contains(overlay->nextButton()));
            EXPECT_EQ(reached.contains(overlay->backButton()), step != TourStep::Welcome);
        }
    }
}

// At every step of the tour its card's footer keeps the progress dots clear
// of its buttons, each button as wide as its words ask, none over another.
TEST_F(BoardFixture, TheTourCardsButtonsLeaveItsDotsClear)
{
    QWidget window;
    PaletteEnvironment::set(&window, Palette::qDark());
    auto *overlay = new TourOverlay(&window);
    window.resize(1000, 650);
    overlay->setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect anchor(660, 120, 310, 40);
    for (int raw = 0; raw < Tour::stepCount; ++raw) {
        const TourStep step = *Tour::step(raw);
        overlay->showStep(step, QRectF(anchor));
        // Lays the card out at once; otherwise the geometry read below could still be that of the
        // previous step.
        overlay->card()->layout()->activate();
        // Holds the item to the left of the one being checked: first the dots, then each visible
        // button in turn.
        QRect before = overlay->progressDots()->geometry();
        for (QAbstractButton *button :
             {overlay->skipButton(), overlay->backButton(), overlay->nextButton()}) {
            // A hidden button takes no room in the layout and its geometry may be out of date, so
            // it is neither checked nor used as a neighbour.
            if (button->isHidden())
                continue;
            EXPECT_GE(button->width(), button->sizeHint().width()) << raw;
            // QRect::right() is the last column inside, so the 1 steps to the first free one. With
            // a neighbour ending at 99, the button may start at 105 at the earliest, leaving 100
            // to 104 free.
            EXPECT_GE(button->geometry().left(), before.right() + 1 + 5) << raw;
            before = button->geometry();
        }
        // The skip button keeps a wider gap from the dots, at least 8 columns: dots ending at 119
        // and a button starting at 128 give exactly 8. When it is hidden the value 8 stands in and
        // the check passes.
        EXPECT_GE(overlay->skipButton()->isHidden()
                          ? 8
                          : overlay->skipButton()->geometry().left()
                                    - overlay->progressDots()->geometry().right() - 1,
                  8)
                << raw;
    }
}

TEST_F(BoardFixture, QuickLookTitleEndsBeforeItsNewNoteButton)
{
    const QString name = QStringLiteral("Una cartella dal nome lunghissimo che non entra");
    QList<Folder> folders = store->folders();
    // Casa is renamed in place and keeps its id, so its notes still belong to it and the list can
    // be opened by that id.
    for (Folder &folder : folders)
        if (folder.id == casa)
            folder.name = name;
    store->setFolders(folders);
    HomepageView &view = board();
    view.routed().openList(SidebarItem::folder(casa));
    ASSERT_NE(view.peekPanel(), nullptr);
    PeekListColumn *column = view.peekPanel()->listColumn();
    ASSERT_NE(column, nullptr);
    // The column still reports the whole name, however little of it fits in the label.
    EXPECT_EQ(column->titleText(), name);
    // Until the column is laid out the label may have no width, and comparing edges would prove
    // nothing.
    ASSERT_EVENTUALLY(column->titleLabel()->width() > 0);
    EXPECT_LT(column->titleLabel()->geometry().right(), column->newNoteButton()->geometry().left());
}
