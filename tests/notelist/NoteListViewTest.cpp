/*
 * Drives the note list with clicks, keys, drops and direct changes to the store, then checks what
 * the store and the widgets hold. An input on the list changes the store, and the cards, header,
 * bulk bar, banner and empty state are expected to follow it. The fixture's list reads b, a, c, d,
 * e with b pinned; a and b lie in the folder Casa, c in its sub-folder Ricette. State in the store
 * is mostly read straight after the input, while animations, focus and closing questions are
 * awaited. Small event filters and a counting delegate measure how much painting, layout and
 * measuring a change costs.
 */
#include "NoteListFixture.h"
#include "support/AccessibleNames.h"
#include "support/Waits.h"

#include "appearance/FittedLabel.h"
#include "appearance/KeyFocus.h"
#include "appearance/WindowSheet.h"

#include "appearance/SortMenu.h"
#include "model/Counts.h"
#include "model/DragMime.h"
#include "notelist/BulkBar.h"
#include "notelist/FilterChips.h"
#include "notelist/ListButtons.h"

#include "notelist/NewNoteBanner.h"
#include "notelist/NoteCardDelegate.h"
#include "notelist/NoteCardList.h"
#include "notelist/NoteListHeader.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using NoteListViewTest = NoteListFixture;

TEST_F(NoteListViewTest, APlainClickOpensTheNoteAndAltClickOpensItBeside)
{
    // A plain click both opens the note and gives the list the keyboard, which the key tests
    // further down depend on in real use.
    click(a);
    EXPECT_EQ(store->selectedNoteID(), a);
    EXPECT_FALSE(store->splitOpen());
    EXPECT_TRUE(view().list()->hasFocus());
    click(c, Qt::AltModifier);
    EXPECT_TRUE(store->splitOpen());
    EXPECT_EQ(store->splitItem(), PaneItem::note(c));
    // The store counts panes from 0 and the badges count from 1: c sits in pane 1 and wears badge
    // 2. The main selection stays on a, because the note opened beside is held apart as the split
    // item.
    EXPECT_EQ(store->activePane(), 1);
    EXPECT_EQ(store->selectedNoteID(), a);
    // Both cards are marked, each with its pane badge.
    EXPECT_EQ(view().marks(a).paneBadge, 1);
    EXPECT_EQ(view().marks(c).paneBadge, 2);
    EXPECT_TRUE(view().marks(c).badgeActive);
}

TEST_F(NoteListViewTest, ADoubleClickOpensAWindowOnlyWhileBrowsing)
{
    QTest::mouseDClick(view().list()->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(d));
    EXPECT_EQ(openedWindows, QList<QUuid>{d});
    // Emptied so that the next check sees just the windows asked for by the second double click.
    openedWindows.clear();
    // With Control held the gesture belongs to selecting, so it must not open a window even though
    // nothing was selected before.
    QTest::mouseDClick(view().list()->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(e));
    EXPECT_TRUE(openedWindows.isEmpty());

    // With notes selected together the two clicks act as single clicks:
    // each toggles the card, and no window opens.
    store->setMultiSelection({a, c});
    QTest::mouseDClick(view().list()->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(e));
    EXPECT_TRUE(openedWindows.isEmpty());
    EXPECT_TRUE(store->multiSelection().contains(a));
    EXPECT_TRUE(store->multiSelection().contains(c));
}

TEST_F(NoteListViewTest, CommandAndShiftClicksBuildTheMultiSelection)
{
    click(a);
    // The open note joins in: after the plain click on a, this Control-click on c gives {a, c} and
    // not {c} alone. Qt maps ControlModifier to the Command key on macOS.
    click(c, Qt::ControlModifier);
    EXPECT_EQ(store->multiSelection(), (QSet<QUuid>{a, c}));
    EXPECT_TRUE(view().bulkBar()->isVisible());
    EXPECT_EQ(view().header()->subtitleLabel()->text(), QStringLiteral("2 selezionate su 5"));
    // Toggling both out returns to browsing.
    click(c, Qt::ControlModifier);
    click(a, Qt::ControlModifier);
    EXPECT_TRUE(store->multiSelection().isEmpty());
    // The store empties at once, but the bar stays visible while it sinks, so its disappearance
    // has to be awaited.
    ASSERT_EVENTUALLY(!view().bulkBar()->isVisible());

    // Shift ranges start at the anchor, which a range leaves alone. The
    // list reads b, a, c, d, e.
    click(c);
    // The anchor is c, set by the plain click. Shift on e takes c to e; Shift on b then takes b to
    // c, and d and e drop out because the new range replaces the old one instead of adding to it.
    click(e, Qt::ShiftModifier);
    EXPECT_EQ(store->multiSelection(), (QSet<QUuid>{c, d, e}));
    click(b, Qt::ShiftModifier);
    EXPECT_EQ(store->multiSelection(), (QSet<QUuid>{b, a, c}));
}

TEST_F(NoteListViewTest, TheBulkBarRisesFromTheBottomEdgeAndSinksBack)
{
    click(a);
    click(c, Qt::ControlModifier);
    BulkBar *bar = view().bulkBar();
    ASSERT_TRUE(bar->isVisible());
    // The bar rests 6 above the view's bottom edge. In a view 700 high with a bar 40 high, its top
    // settles at 700 - 6 - 40 = 654.
    const int settledTop = view().height() - 6 - bar->height();
    // Read before any event loop runs, while the bar is still at the start of its rise. A wait
    // placed above this line would let it arrive and the check would fail.
    EXPECT_GT(bar->y(), settledTop) << "it starts below its place";
    // Position alone is not enough: the fade's graphics effect must be gone too, since that marks
    // the end of the animation.
    ASSERT_EVENTUALLY(bar->y() == settledTop && bar->graphicsEffect() == nullptr);
    // The attribute must be off once the bar has risen, or its buttons would let clicks through to
    // the cards below.
    EXPECT_FALSE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));

    click(c, Qt::ControlModifier);
    click(a, Qt::ControlModifier);
    ASSERT_TRUE(store->multiSelection().isEmpty());
    // On its way down it takes no clicks, and then it is gone.
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_EVENTUALLY(bar->isHidden());
    // The flag and the effect belong to the way down. If either were left on the hidden bar, the
    // next rise would bring up a bar that is deaf to clicks or still faded.
    EXPECT_FALSE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(bar->graphicsEffect(), nullptr);

    // Selected again, it comes back up.
    click(a);
    click(c, Qt::ControlModifier);
    ASSERT_EVENTUALLY(bar->y() == settledTop && bar->graphicsEffect() == nullptr);
    EXPECT_TRUE(bar->isVisible());
}

// Counts the paints and moves a widget receives.
class PaintsAndMoves : public QObject
{
public:
    // Watches from outside through an event filter and does not own the widget. Qt drops the
    // filter by itself when this object is destroyed.
    explicit PaintsAndMoves(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;
    int moves = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        moves += event->type() == QEvent::Move ? 1 : 0;
        // Returning false passes the event on, so the widget paints and moves as if nobody were
        // counting.
        return false;
    }
};

// The bar fades by laying down one picture of itself on each frame: it is
// drawn once on its way up, not once per frame of the rise.
TEST_F(NoteListViewTest, TheRisingBulkBarIsDrawnOnce)
{
    BulkBar *bar = view().bulkBar();
    // Installed before the clicks, so the very first frame of the rise is counted too.
    PaintsAndMoves seen(bar);
    click(a);
    click(c, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_EVENTUALLY(bar->graphicsEffect() == nullptr);
    // Without this the limit on paints would prove little: a bar that jumped into place in one
    // step would also paint just a few times, even if each frame redrew it.
    ASSERT_GT(seen.moves, 4) << "the rise is seen in several frames";
    // Once into the picture, and once plainly when the bar has arrived.
    EXPECT_LE(seen.paints, 3);
}

TEST_F(NoteListViewTest, CommandClickOnTheSelectedNoteSelectsItAlone)
{
    click(a);
    // The first Control-click on the open note puts it into the selection instead of toggling it
    // out. A selection of one already counts as selecting, with checkable cards and “Fine” on the
    // header's button, but the bulk bar stays away.
    click(a, Qt::ControlModifier);
    EXPECT_EQ(store->multiSelection(), QSet<QUuid>{a});
    EXPECT_FALSE(view().bulkBar()->isVisible());
    EXPECT_TRUE(view().marks(b).checkable);
    EXPECT_EQ(view().header()->selectButton()->text(), QStringLiteral("Fine"));
}

TEST_F(NoteListViewTest, TheBulkBarFitsTheColumnWithItsMoveLabel)
{
    store->setMultiSelection({a, c});
    BulkBar *bar = view().bulkBar();
    ASSERT_TRUE(bar->isVisible());
    QCoreApplication::processEvents(); // lays the bar's row out
    // "Sposta" keeps the room for its symbol and its text, and "Fine" is whole.
    EXPECT_EQ(bar->moveButton()->text(), QStringLiteral("Sposta"));
    // A button narrower than its size hint would clip its label, so comparing the two shows that
    // the row was not squeezed.
    EXPECT_GE(bar->moveButton()->width(), bar->moveButton()->sizeHint().width());
    EXPECT_GE(bar->doneButton()->width(), bar->doneButton()->sizeHint().width());
    EXPECT_LE(bar->doneButton()->geometry().right(), bar->width());
}

TEST_F(NoteListViewTest, TheBulkCountBadgeGrowsWithItsNumber)
{
    QList<Note> notes = store->notes();
    QSet<QUuid> all;
    for (int i = 0; i < 10000; ++i) {
        // The new notes go on top of the fixture's five, and the set takes in just the new ones.
        // The header therefore counts 10005 notes while the badge shows 10000.
        notes.append(fixture::note(1000 + i, "Nota", fixture::at(9)));
        all.insert(notes.last().id);
    }
    store->setNotes(notes);
    // Lets the view catch up with the new notes. The expected text below pads what exceeds ten
    // thousand to three digits: 10005 - 10000 = 5 becomes “005”, giving “10.005 note”.
    QCoreApplication::processEvents();
    // Ten thousand notes and more read with their thousands grouped.
    EXPECT_EQ(view().header()->subtitleLabel()->text(),
              QStringLiteral("10.%1 note").arg(notes.size() - 10000, 3, 10, QChar(u'0')));
    BulkBar *bar = view().bulkBar();
    // In the column at its narrowest too, no item lies over another.
    for (const int width : {view().width(), view().minimumWidth()}) {
        // The second pass repeats both selections at the minimum width, where an item that refuses
        // to shrink would push its neighbours over each other or past the bar's end.
        view().resize(width, view().height());
        // From 2 the number grows to 10000, and the next width starts again at 2, so the badge has
        // to refit in both directions.
        for (const QSet<QUuid> &selection : {QSet<QUuid>{a, c}, all}) {
            SCOPED_TRACE(std::to_string(width) + " wide, " + std::to_string(selection.size()));
            store->setMultiSelection(selection);
            QCoreApplication::processEvents(); // lays the bar's row out
            QLabel *badge = bar->countBadge();
            EXPECT_EQ(badge->text(), Counts::number(selection.size()));
            // The whole number fits, with room to spare at its ends.
            EXPECT_GE(badge->width(), badge->fontMetrics().horizontalAdvance(badge->text()) + 8);
            // A single digit is narrower than it is tall; this keeps the badge at least as wide as
            // it is high.
            EXPECT_GE(badge->width(), badge->height());
            // Holds the first free pixel after the items passed so far, so each item must start
            // there or further right.
            int right = 0;
            for (int i = 0; i < bar->layout()->count(); ++i) {
                const QRect item = bar->layout()->itemAt(i)->geometry();
                EXPECT_GE(item.left(), right) << "item " << i;
                EXPECT_GE(item.width(), bar->layout()->itemAt(i)->minimumSize().width());
                // QRect::right() is the last pixel inside the rectangle, hence the 1. An item at x
                // 4 and 10 wide has right() 13, and the next one may start at 14.
                right = item.right() + 1;
            }
            EXPECT_LE(right, bar->width());
            // Whatever room the label gets, the name given to screen readers has to stay whole at
            // both widths and both counts.
            EXPECT_EQ(bar->moveButton()->accessibleName(), QStringLiteral("Sposta"));
        }
    }
}

// The layout is worked out from plain numbers, so this runs without the fixture. In the first case
// 200 - 20 leaves 180; one chip of 50 takes 56 with its gap and leaves the name 124, while a
// second would leave 68, less than the 80 it keeps. In the second the name needs just 30, so two
// chips fit and leave 68, and a third would leave 12.
TEST(NoteMetaLayout, ChipsLeaveThePlaceItsNameAndDropFromTheLast)
{
    struct Case
    {
        // The widths are the whole row, what stands before the name, and the name at its full
        // length. A lead of 0 stands for a row without a place.
        qreal room, lead, name;
        QList<qreal> chips;
        int shown;
        qreal nameRoom;
    };
    const QList<Case> cases{
            // A long place keeps 80 of its name: one chip of three fits.
            {200, 20, 150, {50, 50, 50}, 1, 124},
            // A short place keeps its whole name and leaves more to the chips.
            {200, 20, 30, {50, 50, 50}, 2, 68},
            // Without a place the chips take the row.
            {200, 0, 0, {50, 50, 50}, 3, 0},
            // A narrow row drops every chip before cutting into the place.
            {90, 20, 150, {50}, 0, 70},
    };
    for (const Case &c : cases) {
        const NoteMetaLayout layout = NoteMetaLayout::of(c.room, c.lead, c.name, c.chips);
        EXPECT_EQ(layout.chips, c.shown) << c.room << " " << c.name;
        EXPECT_DOUBLE_EQ(layout.nameRoom, c.nameRoom) << c.room << " " << c.name;
        // The floor is the smallest of three widths: the full name, the kept 80, and what the row
        // has after the lead. For the narrow row that is min(150, 80, 70) = 70. Rows without a
        // place have no name to protect.
        if (c.lead > 0) {
            EXPECT_GE(layout.nameRoom,
                      std::min({c.name, NoteMetaLayout::keptNameRoom, c.room - c.lead}));
        }
    }
}

// Counts how often the list asks for the size of a row.
class CountingDelegate : public NoteCardDelegate
{
public:
    using NoteCardDelegate::NoteCardDelegate;

    // Counts the call and hands it on, so the rows keep their real heights and the layout is the
    // same as with the plain delegate.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++measured;
        return NoteCardDelegate::sizeHint(option, index);
    }

    // Mutable because sizeHint() is const in Qt's interface and still has to count.
    mutable int measured = 0;
};

TEST_F(NoteListViewTest, CardsAreMeasuredOnceAndAnEditRepaintsOnlyItsCard)
{
    NoteCardList *list = view().list();
    auto *counting = new CountingDelegate(*store, settings, {}, &view());
    // QAbstractItemView does not take ownership of its delegate, so setting it here leaves its
    // lifetime with whoever created it.
    list->setItemDelegate(counting);
    // Runs the layout at once instead of on a later event, so that the count can be read on the
    // next lines.
    list->doItemsLayout();
    // Cards alone have one height: one row measured stands for all of them.
    EXPECT_TRUE(list->uniformItemSizes());
    EXPECT_EQ(counting->measured, 1);

    // A change of a note's text leaves the layout as it is.
    counting->measured = 0;
    store->update(a, false, [](Note &note) { note.body += QStringLiteral(" e altro"); });
    // Runs whatever layout the edit may have posted, and the repaint after it draws the cards now.
    // Either could ask for sizes again, so the count is read after both.
    QCoreApplication::processEvents();
    list->viewport()->repaint();
    EXPECT_EQ(counting->measured, 0);

    // A folder with sub-folders mixes row heights, and each row is measured.
    store->setSidebarSelection(SidebarItem::folder(casa));
    EXPECT_TRUE(view().model()->hasSubfolders());
    EXPECT_FALSE(list->uniformItemSizes());
    // Leaving the folder must bring the shortcut back; otherwise one visit to a folder with
    // sub-folders would make long lists measure every row from then on.
    store->setSidebarSelection(SidebarItem::all());
    EXPECT_TRUE(list->uniformItemSizes());
}

// Counts the layout requests and paints that reach a widget or its children.
class HeaderWorkCounter : public QObject
{
public:
    // Watches the root and its descendants at every depth, as findChildren() searches recursively.
    // Widgets created after this point are not counted, so the counter has to be built once the
    // header is complete.
    explicit HeaderWorkCounter(QWidget *root)
    {
        root->installEventFilter(this);
        for (QWidget *child : root->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++layouts;
        else if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int layouts = 0;
    int paints = 0;
};

TEST_F(NoteListViewTest, AnEditOfAListedNoteLaysOutAndPaintsNothingOfTheHeader)
{
    NoteListHeader *header = view().header();
    // Animations and events left over from building the view would be counted as the edit's work,
    // so they are let run out before the counter starts.
    ASSERT_TRUE(Waits::animationsSettled(&view()));
    QCoreApplication::processEvents();
    HeaderWorkCounter counter(header);
    // Events are run after each edit; three edits in a row without that could merge into one
    // update and hide work done per edit.
    for (int edit = 0; edit < 3; ++edit) {
        store->update(a, true, [edit](Note &note) { note.body += QString::number(edit); });
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.layouts, 0);
    EXPECT_EQ(counter.paints, 0);
    // Entering selection mode still changes the button's text and layout.
    header->selectButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(header->selectButton()->text(), QStringLiteral("Fine"));
    // This also shows that the counter does see the header's work, which gives the zeros above
    // their meaning.
    EXPECT_GT(counter.layouts, 0);
}

// The keys on the list always show: on the open note's card, or, with no
// card of it listed, around the list itself.
TEST_F(NoteListViewTest, TheKeysOnTheListAlwaysShowWhere)
{
    NoteCardList *list = view().list();
    view().activateWindow();
    // hasFocus() is true only within the active window, so the focus checks below would fail
    // before activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view()));
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    KeyFocus::setVisible(true);
    const QColor accent = PaletteEnvironment::of(list).accent;
    // How much of the list's left edge wears the accent.
    const auto ringedEdge = [list, accent] {
        // Looks at the six leftmost pixels of each row; one near the accent marks the row, and the
        // break keeps it from counting twice. Near means less than 24 away in each channel, so a
        // red of 200 accepts 177 to 223 and blended edge pixels still pass.
        const QImage picture = list->viewport()->grab().toImage();
        int ringed = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < 6; ++x) {
                const QColor at = picture.pixelColor(x, y);
                if (std::abs(at.red() - accent.red()) < 24
                    && std::abs(at.green() - accent.green()) < 24
                    && std::abs(at.blue() - accent.blue()) < 24) {
                    ++ringed;
                    break;
                }
            }
        }
        // A share of the height, so it does not depend on the window's size: 630 ringed rows of
        // 700 give 0.9.
        return double(ringed) / picture.height();
    };
    // With no open note there is no card to carry the ring, so it runs around the list. The limits
    // of 0.8 here and 0.2 below leave a margin, and the picture is taken again until it settles.
    store->setSelectedNoteID(std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ringedEdge() > 0.8; })) << ringedEdge();

    // An open note's card wears the ring, the list no more.
    store->setSelectedNoteID(a);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ringedEdge() < 0.2; })) << ringedEdge();
    // Set through a static call and not on this view, so it is put back for the tests that follow.
    KeyFocus::setVisible(false);
}

// The keys coming to the list bring the open note's card, which wears the
// ring, into view; a click leaves the list scrolled where it is.
TEST_F(NoteListViewTest, TheKeysComingToTheListBringTheOpenCardIntoView)
{
    // Adds enough notes to overflow the viewport, so that the last card can lie out of sight.
    QList<Note> notes = store->notes();
    for (int i = 0; i < 40; ++i)
        notes.append(fixture::note(300 + i, QStringLiteral("Altra"), fixture::at(1)));
    store->setNotes(notes);
    NoteCardList *list = view().list();
    view().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view()));
    // Taken after the notes are set, because a plain QModelIndex does not survive changes to the
    // rows. Nothing below adds or removes any.
    const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
    store->setSelectedNoteID(last.data(NoteListModel::IdRole).toUuid());
    // Undoes any scrolling that opening the last note may have caused; the check below confirms
    // that its card starts out of view.
    list->scrollToTop();
    // The card counts as shown when its whole rectangle lies inside the viewport; one that is cut
    // off does not.
    const auto cardShows = [list, &last] {
        return list->viewport()->rect().contains(list->visualRect(last));
    };
    ASSERT_FALSE(cardShows());

    KeyFocus::setVisible(false);
    list->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(cardShows());
    // Takes the focus away first. Setting it on a widget that already has it sends no focus event,
    // and the Tab case below would then test nothing.
    view().setFocus(Qt::OtherFocusReason);

    KeyFocus::setVisible(true);
    list->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(cardShows());
    KeyFocus::setVisible(false);
}

TEST_F(NoteListViewTest, ArrowKeysMoveTheSelectionWithoutWrapping)
{
    view().list()->setFocus();
    // Nothing is open yet, so Down starts at the top with b, and the next one reaches a. Of the
    // two Ups, the first returns to b and the second stays there, since the list does not wrap
    // round to e.
    key(Qt::Key_Down);
    EXPECT_EQ(store->selectedNoteID(), b);
    key(Qt::Key_Down);
    EXPECT_EQ(store->selectedNoteID(), a);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(store->selectedNoteID(), b);
    store->setSelectedNoteID(std::nullopt);
    // With nothing open, Up starts from the other end, at e, and Down then has nowhere further to
    // go.
    key(Qt::Key_Up);
    EXPECT_EQ(store->selectedNoteID(), e);
    key(Qt::Key_Down);
    EXPECT_EQ(store->selectedNoteID(), e);
}

TEST_F(NoteListViewTest, CtrlASelectsTheListedNotesAndEscapeEnds)
{
    // Casa itself holds a and b. Note c, in its sub-folder Ricette, appears under a group and has
    // to stay out of the selection.
    store->setSidebarSelection(SidebarItem::folder(casa));
    view().list()->setFocus();
    key(Qt::Key_A, Qt::ControlModifier);
    // Only the listed notes, not those inside the sub-folder groups.
    EXPECT_EQ(store->multiSelection(), (QSet<QUuid>{a, b}));
    EXPECT_TRUE(view().isSelecting());
    key(Qt::Key_Escape);
    EXPECT_TRUE(store->multiSelection().isEmpty());
    EXPECT_FALSE(view().isSelecting());
}

TEST_F(NoteListViewTest, DeletingAsksWhileConfirmDeleteIsOnAndNamesTheRetention)
{
    settings.setInt(QStringLiteral("trashDays"), 7);
    click(a);
    view().list()->setFocus();
    key(Qt::Key_Delete);
    QMessageBox *alert = view().pendingDelete();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Eliminare “Alfa”?"));
    EXPECT_EQ(alert->informativeText(),
              QStringLiteral("Resta in “Eliminate di recente” per 7 giorni."));
    // Asking must not delete: the note is still there until the button is pressed.
    EXPECT_TRUE(store->note(a).has_value());
    // Buttons are found by their text because QMessageBox orders them differently from platform to
    // platform.
    for (QAbstractButton *button : alert->buttons()) {
        if (button->text() == QStringLiteral("Elimina nota"))
            button->click();
    }
    EXPECT_FALSE(store->note(a).has_value());
}

TEST_F(NoteListViewTest, ReturnAndEscapeKeepTheNotesAndGoneNotesAreNotAskedAbout)
{
    // Return and Enter press the default button and Escape the escape button. All three must mean
    // “Annulla”, so the same two notes can be asked about in every round.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        view().deleteNotes({a, b});
        QMessageBox *alert = view().pendingDelete();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), QStringLiteral("Eliminare 2 note?"));
        EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("Annulla"));
        // A sheet of the list's window.
        EXPECT_FALSE(alert->isWindow());
        EXPECT_NE(WindowSheet::of(alert), nullptr);
        QTest::keyClick(alert, key);
        // The question closes a little after the key, and the next round needs it gone before it
        // asks again.
        ASSERT_EVENTUALLY(view().pendingDelete() == nullptr);
        EXPECT_TRUE(store->note(a) && store->note(b)) << key;
    }
    // A gone note is neither named with an empty title nor counted.
    const QUuid gone = fixture::id(999);
    // With nothing left to delete there must be no question at all.
    view().deleteNotes({gone});
    EXPECT_EQ(view().pendingDelete(), nullptr);
    // The gone note is dropped first and the wording chosen afterwards: one note is left, so the
    // question names Gamma instead of counting 2.
    view().deleteNotes({gone, c});
    ASSERT_NE(view().pendingDelete(), nullptr);
    EXPECT_EQ(view().pendingDelete()->text(), QStringLiteral("Eliminare “Gamma”?"));
    // Closes the last question without deleting anything.
    view().pendingDelete()->reject();
}

// One question is asked again and again: each time it names the notes of
// that delete, keeps Cancel on Return and Escape, and its answer removes
// those notes and no others.
TEST_F(NoteListViewTest, TheDeleteQuestionAskedAgainAnswersForItsOwnNotes)
{
    enum class Answer { Return, Escape, Cancel, Delete };
    struct Ask
    {
        QList<QUuid> notes;
        QString question;
        QString remove;
        Answer answer;
        QList<QUuid> gone; // all the notes gone after the answer
    };
    // The rounds build on each other, so their order matters. Note c goes in the second, and the
    // refusals after it must still leave just c gone; the last round then deletes the pair that
    // was refused in the first, with the expected list growing to a, b and c.
    const QList<Ask> asks = {
            {{a, b},
             QStringLiteral("Eliminare 2 note?"),
             QStringLiteral("Elimina 2 note"),
             Answer::Escape,
             {}},
            {{c},
             QStringLiteral("Eliminare “Gamma”?"),
             QStringLiteral("Elimina nota"),
             Answer::Delete,
             {c}},
            {{a},
             QStringLiteral("Eliminare “Alfa”?"),
             QStringLiteral("Elimina nota"),
             Answer::Return,
             {c}},
            {{d},
             QStringLiteral("Eliminare “Delta”?"),
             QStringLiteral("Elimina nota"),
             Answer::Cancel,
             {c}},
            {{a, b},
             QStringLiteral("Eliminare 2 note?"),
             QStringLiteral("Elimina 2 note"),
             Answer::Delete,
             {a, b, c}},
    };
    // Remembers the box of the first round; the later rounds must hand back that same object, with
    // its texts and answer renewed.
    QMessageBox *first = nullptr;
    view().list()->setFocus();
    ASSERT_EVENTUALLY(view().list()->hasFocus());
    for (const Ask &ask : asks) {
        view().deleteNotes(ask.notes);
        QMessageBox *alert = view().pendingDelete();
        ASSERT_NE(alert, nullptr) << ask.question.toStdString();
        if (!first)
            first = alert;
        EXPECT_EQ(alert, first) << "asked again, the same question";
        ASSERT_EVENTUALLY(alert->isVisible());
        EXPECT_EQ(alert->text(), ask.question);
        EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("Annulla"))
                << ask.question.toStdString();
        EXPECT_EQ(alert->escapeButton()->text(), QStringLiteral("Annulla"))
                << ask.question.toStdString();
        // Both buttons are looked up again in every round, since the text on the deleting one
        // changes between “Elimina nota” and “Elimina 2 note”.
        QAbstractButton *remove = nullptr;
        QAbstractButton *cancel = nullptr;
        for (QAbstractButton *button : alert->buttons()) {
            if (button->text() == ask.remove)
                remove = button;
            if (button->text() == QStringLiteral("Annulla"))
                cancel = button;
        }
        ASSERT_TRUE(remove && cancel) << ask.question.toStdString();
        // Buttons added anew on each asking, without the old ones going, would show up here as a
        // third.
        EXPECT_EQ(alert->buttons().size(), 2);
        // The focus on Cancel, never on the button that deletes.
        ASSERT_EVENTUALLY(cancel->hasFocus()) << ask.question.toStdString();
        const auto *removePush = qobject_cast<QPushButton *>(remove);
        EXPECT_TRUE(qobject_cast<QPushButton *>(cancel)->isDefault()) << ask.question.toStdString();
        // autoDefault matters as much as default: such a button becomes the default when it gets
        // the focus, and Return would then delete.
        EXPECT_FALSE(removePush->isDefault() || removePush->autoDefault())
                << ask.question.toStdString();
        switch (ask.answer) {
        case Answer::Return:
            // Sent to the box and not to a button, so it also tests which button the box gives the
            // key to.
            QTest::keyClick(alert, Qt::Key_Return);
            break;
        case Answer::Escape:
            QTest::keyClick(alert, Qt::Key_Escape);
            break;
        case Answer::Cancel:
            cancel->click();
            break;
        case Answer::Delete:
            remove->click();
            break;
        }
        ASSERT_EVENTUALLY(view().pendingDelete() == nullptr);
        // The keys back with the list, for the next delete.
        ASSERT_EVENTUALLY(view().list()->hasFocus()) << ask.question.toStdString();
        // Goes through all five notes, not just those asked about, so an answer that still acted
        // on an earlier round's notes would be caught.
        for (const QUuid &id : {a, b, c, d, e})
            EXPECT_EQ(store->note(id).has_value(), !ask.gone.contains(id))
                    << ask.question.toStdString();
    }
}

TEST_F(NoteListViewTest, WithoutConfirmationTheBulkDeleteActsAndEndsTheSelection)
{
    settings.setBool(NoteListView::confirmDeleteKey, false);
    store->setMultiSelection({c, d, e});
    // The notes are gone as soon as the click returns, so the checks need no wait and no question
    // to answer.
    view().bulkBar()->deleteButton()->click();
    EXPECT_FALSE(store->note(c) || store->note(d) || store->note(e));
    EXPECT_TRUE(store->multiSelection().isEmpty());
    EXPECT_EQ(store->trash().size(), 3);
}

TEST_F(NoteListViewTest, NotesGoneMeanwhileLeaveTheSelection)
{
    store->setMultiSelection({a, c, d});
    // Called for its effect alone: the view has to be there before the delete, so that the change
    // reaches it.
    view();
    store->deleteNote(c);
    EXPECT_EQ(store->multiSelection(), (QSet<QUuid>{a, d}));
    // The bar keeps its own ids for its actions, and they have to shrink from three to two along
    // with the store's selection.
    EXPECT_EQ(view().bulkBar()->ids().size(), 2);
}

TEST_F(NoteListViewTest, ChangingTheScopeEndsTheSelection)
{
    // A selection carried into another scope could hold notes that are not listed there, and a
    // bulk action would reach them unseen.
    view().selectAll();
    store->setSidebarSelection(SidebarItem::pinned());
    EXPECT_TRUE(store->multiSelection().isEmpty());
    EXPECT_FALSE(view().isSelecting());
}

TEST_F(NoteListViewTest, BulkPinOnlyPinsAndTheSelectionStays)
{
    // Note b is pinned already and a is not. A toggle would unpin b, so both ending up pinned
    // shows that the button just sets. Its tooltip stays “Fissa” even when every selected note is
    // pinned.
    store->setMultiSelection({a, b});
    view().bulkBar()->pinButton()->click();
    EXPECT_TRUE(store->note(a)->pinned);
    EXPECT_TRUE(store->note(b)->pinned);
    EXPECT_EQ(store->multiSelection(), (QSet<QUuid>{a, b}));
    EXPECT_EQ(view().bulkBar()->pinButton()->toolTip(), QStringLiteral("Fissa"));
}

TEST_F(NoteListViewTest, TheContextMenuOffersTheNoteActions)
{
    QMenu menu;
    view().fillContextMenu(&menu, b);
    QStringList texts;
    // Separators are written as “-” so that the grouping is compared along with the texts.
    for (QAction *action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{"Apri accanto (Alt+clic)", "Apri sotto",
                                  "Apri in una nuova finestra", "-", "Togli dalle fissate",
                                  "Sposta in", "Seleziona", "Esporta come", "-", "Elimina…"}));
    // Unpinning is not an edit, so the note must keep its time; a new one could move it in a list
    // sorted by date.
    const QDateTime updated = store->note(b)->updatedAt;
    // Positions count the separators too: 4 is “Togli dalle fissate”, right after the separator at
    // 3, and 1 is “Apri sotto”. A new entry in the menu shifts them.
    menu.actions().at(4)->trigger();
    EXPECT_FALSE(store->note(b)->pinned);
    EXPECT_EQ(store->note(b)->updatedAt, updated);
    menu.actions().at(1)->trigger();
    EXPECT_TRUE(store->splitStacked());
    EXPECT_EQ(store->splitItem(), PaneItem::note(b));
}

TEST_F(NoteListViewTest, HeaderAndEmptyStateFollowTheScope)
{
    struct Case
    {
        SidebarItem scope;
        QString search;
        QString subtitle;
        bool empty;
        bool banner;
        bool sort;
    };
    // The flags differ for a reason in each row: a search or the recent notes hide the banner, and
    // an empty list hides the sort menu. For Casa the subtitle counts a and b, then c apart as
    // lying in a sub-folder.
    const QList<Case> cases{
            {SidebarItem::all(), {}, "5 note", false, true, true},
            {SidebarItem::folder(casa),
             {},
             "2 note · altre 1 nelle sottocartelle",
             false,
             true,
             true},
            {SidebarItem::folder(ricette), {}, "1 nota", false, true, true},
            {SidebarItem::folder(casa), "alfa", "1 di 2 note", false, false, true},
            {SidebarItem::unfiled(), {}, "1 da sistemare", false, true, true},
            {SidebarItem::recent(), {}, "Le ultime 10 che hai aperto", true, false, false},
            {SidebarItem::tagNamed("nessuno"), {}, "vuota", true, true, false},
            {SidebarItem::all(), "zzz", "vuota", true, false, false},
    };
    for (const Case &c : cases) {
        // Both the scope and the search are set in each round, since the store carries them over
        // from the case before.
        store->setSidebarSelection(c.scope);
        store->setSearchText(c.search);
        SCOPED_TRACE(c.subtitle.toStdString());
        EXPECT_EQ(view().header()->subtitleLabel()->text(), c.subtitle);
        EXPECT_EQ(view().emptyState()->isVisible(), c.empty);
        EXPECT_EQ(view().banner()->isVisible(), c.banner);
        EXPECT_EQ(view().header()->sortMenu()->isVisible(), c.sort);
        EXPECT_EQ(view().filterChips()->isVisible(), !c.search.isEmpty());
    }
}

TEST_F(NoteListViewTest, RenamedAndMovedFoldersAndSectionsAreShownAtOnce)
{
    store->setSidebarSelection(SidebarItem::section(quaderno));
    EXPECT_EQ(view().header()->titleLabel()->text(), QStringLiteral("Quaderno"));
    store->renameSection(quaderno, QStringLiteral("Diario"));
    // Compared with the name the store holds, while the next check makes sure that it did change.
    EXPECT_EQ(view().header()->titleLabel()->text(), store->section(quaderno)->name);
    EXPECT_NE(view().header()->titleLabel()->text(), QStringLiteral("Quaderno"));

    // Casa lists Ricette's notes under a group header named after it.
    store->setSidebarSelection(SidebarItem::folder(casa));
    // Finds the first group header, or nothing when no group is listed. Casa has the one for
    // Ricette.
    const auto headerRow = [this]() -> std::optional<int> {
        for (int row = 0; row < view().model()->rowCount(); ++row) {
            if (view().model()->row(row).kind == NoteListRow::Kind::GroupHeader)
                return row;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(headerRow().has_value());
    const int header = *headerRow();
    // Created after the scope is set, so it records the changes caused by the rename and not those
    // of filling the list.
    QSignalSpy repainted(view().model(), &QAbstractItemModel::dataChanged);
    store->renameFolder(ricette, QStringLiteral("Cucina"));
    EXPECT_EQ(view().model()->index(header).data().toString(), QStringLiteral("Cucina"));
    // Every card is drawn again: each shows its folder's name.
    const auto coversAll = [this, &repainted] {
        // One signal has to span everything from row 0 to the last; several partial ones do not
        // count. The last row is read at the time of the call, so rows added by a change must be
        // covered as well.
        const int last = view().model()->rowCount() - 1;
        for (const QList<QVariant> &change : std::as_const(repainted)) {
            if (change.at(0).toModelIndex().row() == 0 && change.at(1).toModelIndex().row() >= last)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(coversAll());
    // Without this the signals of the rename would satisfy the second check too.
    repainted.clear();
    store->moveFolder(dolci, casa);
    EXPECT_TRUE(coversAll());
}

TEST_F(NoteListViewTest, TheFocusedEmptySearchFieldShowsTheChips)
{
    auto *search = new QLineEdit(&view());
    // The view knows the search field by this object name. The second field gets none and just
    // gives the focus somewhere else to go.
    search->setObjectName(NoteListView::searchFieldName);
    auto *elsewhere = new QLineEdit(&view());
    search->show();
    elsewhere->show();
    view().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view()));
    EXPECT_FALSE(view().filterChips()->isVisible());
    search->setFocus();
    ASSERT_EVENTUALLY(view().filterChips()->isVisible());
    // Shows that the chips came from the focus and not from a search text.
    EXPECT_TRUE(store->searchText().isEmpty());
    elsewhere->setFocus();
    ASSERT_EVENTUALLY(!view().filterChips()->isVisible());
}

TEST_F(NoteListViewTest, EveryControlIsNamedInWords)
{
    store->setSidebarSelection(SidebarItem::folder(casa));
    // The chips and the bulk bar are hidden by default, so both are brought up first; the
    // visibility checks below keep the search for unnamed controls from passing without them.
    view().header()->filterButton()->click();
    store->setMultiSelection({a, b});
    QCoreApplication::processEvents();
    ASSERT_TRUE(view().filterChips()->isVisible());
    ASSERT_TRUE(view().bulkBar()->isVisible());
    // Compared with an empty list, so a failure prints the controls that lack a name.
    EXPECT_EQ(unnamedControls(&view()), QStringList());
}

TEST_F(NoteListViewTest, TheBannerNamesWhereANewNoteLands)
{
    const Palette &palette = Palette::qLight();
    struct Case
    {
        SidebarItem scope;
        QString name;
        QColor tint;
    };
    // An unknown folder gives an empty name and the accent. A section and the unfiled notes both
    // lead to “Inbox”, but with different tints, so the name alone does not tell them apart.
    const QList<Case> cases{
            {SidebarItem::folder(casa), "Casa", palette.folderColor(3)},
            {SidebarItem::folder(ricette), "Ricette", palette.accent},
            {SidebarItem::folder(fixture::id(999)), "", palette.accent},
            {SidebarItem::tagNamed("cena"), "#cena", palette.tagColor("cena")},
            {SidebarItem::pinned(), "Fissate", QColor(217, 154, 62)},
            {SidebarItem::unfiled(), "Inbox", QColor(91, 141, 184)},
            {SidebarItem::section(quaderno), "Inbox", palette.accent},
    };
    for (const Case &c : cases) {
        store->setSidebarSelection(c.scope);
        const NewNoteBanner::Place place = NewNoteBanner::place(*store, palette);
        EXPECT_EQ(place.name, c.name);
        EXPECT_EQ(place.tint, c.tint) << c.name.toStdString();
    }
    // The store holds a running count of requests, so the click is checked as one more than before
    // and not as a fixed value.
    const int before = store->newNoteRequest();
    view().banner()->click();
    EXPECT_EQ(store->newNoteRequest(), before + 1);
}

TEST_F(NoteListViewTest, GroupHeadersFoldOnClickAndTakeDroppedNotes)
{
    store->setSidebarSelection(SidebarItem::folder(casa));
    NoteListModel &model = *view().model();
    // While the group is folded it adds nothing but its header, which is therefore the last row.
    // Once open, its card follows at header + 1, and the header's own row number stays valid.
    const int header = int(model.rows().size()) - 1;
    ASSERT_EQ(model.row(header).kind, NoteListRow::Kind::GroupHeader);
    const QRect rect = view().list()->visualRect(model.index(header));
    QTest::mouseClick(view().list()->viewport(), Qt::LeftButton, {}, rect.center() - QPoint(60, 0));
    EXPECT_TRUE(model.isOpen(ricette));
    // A click on a group's card opens the note.
    const int card = header + 1;
    ASSERT_EQ(model.row(card).kind, NoteListRow::Kind::GroupNote);
    QTest::mouseClick(view().list()->viewport(), Qt::LeftButton, {},
                      view().list()->visualRect(model.index(card)).center());
    EXPECT_EQ(store->selectedNoteID(), c);
    // Dropping note A on the group's header moves it into Ricette.
    const QString payload = QStringLiteral("note:") + a.toString(QUuid::WithoutBraces).toUpper();
    // The drag events below keep a bare pointer to this data and do not own it, so it has to
    // outlive all of them.
    std::unique_ptr<QMimeData> data(DragMime::make({payload}));
    const QPoint at = view().list()->visualRect(model.index(header)).center();
    // Enter, move and drop are sent by hand in the order of a real drag, and to the viewport,
    // where Qt's item views receive them.
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(view().list()->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(view().list()->viewport(), &move);
    // In a real drag a refused move means that no drop follows, so the move has to be accepted as
    // well as the drop.
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(view().list()->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(store->note(a)->folderID, ricette);
}

// A list on a page that was never shown (the board shown first) answers no
// search key and no edit; it catches up once when it appears.
TEST_F(NoteListViewTest, AListNeverShownWorksNothingOutUntilItAppears)
{
    NoteListServices services;
    // A view of its own is needed, as this one must not have been shown before. It listens to the
    // same store as the others.
    NoteListView hidden(*store, settings, services);
    PaletteEnvironment::set(&hidden, Palette::qLight());
    hidden.resize(320, 700);
    NoteListModel *model = hidden.model();
    // The list as first filled; it has to stay exactly so while the store moves on.
    const QList<QUuid> before = model->noteIDs();
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // One search per letter, as typing would send them, so work done per key would show up in the
    // counts.
    for (const char *typed : {"a", "al", "alf", "alfa"})
        store->setSearchText(QString::fromLatin1(typed));
    store->togglePin(a);
    EXPECT_EQ(removed.count() + inserted.count() + changed.count(), 0);
    // Covers a model that replaced its rows wholesale, which the three signals counted above would
    // not report.
    EXPECT_EQ(model->noteIDs(), before);

    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    // Compared with the store's current answer first, then with the expected one: just a matches
    // “alfa”. The list has to catch up with the last state and not with each step on the way.
    EXPECT_EQ(model->noteIDs(), store->filteredNoteIDs());
    EXPECT_EQ(model->noteIDs(), QList<QUuid>{a});
}

} // namespace
