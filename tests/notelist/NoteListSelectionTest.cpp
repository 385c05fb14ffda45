#include "NoteListFixture.h"
#include "support/AccessibleNames.h"
#include "support/Waits.h"

#include "appearance/FittedLabel.h"
#include "appearance/KeyFocus.h"
#include "appearance/WindowSheet.h"

#include "appearance/QuestionSheet.h"
#include "appearance/SortMenu.h"
#include "model/Counts.h"
#include "notelist/BulkBar.h"
#include "notelist/FilterChips.h"
#include "notelist/ListButtons.h"

#include "notelist/NewNoteBanner.h"
#include "notelist/NoteCardDelegate.h"
#include "notelist/NoteCardList.h"
#include "notelist/NoteListHeader.h"

#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>

namespace {

using NoteListViewTest = NoteListFixture;

TEST_F(NoteListViewTest, APlainClickOpensTheNoteAndAltClickOpensItBeside)
{
    click(a);
    EXPECT_EQ(store->selectedNoteID(), a);
    EXPECT_FALSE(store->splitOpen());
    EXPECT_TRUE(view().list()->hasFocus());
    click(c, Qt::AltModifier);
    EXPECT_TRUE(store->splitOpen());
    EXPECT_EQ(store->splitItem(), PaneItem::note(c));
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
    openedWindows.clear();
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
    click(c, Qt::ControlModifier);
    EXPECT_EQ(store->multiSelection(), (QSet<QUuid>{a, c}));
    EXPECT_TRUE(view().bulkBar()->isVisible());
    EXPECT_EQ(view().header()->subtitleLabel()->text(), QStringLiteral("2 selezionate su 5"));
    // Toggling both out returns to browsing.
    click(c, Qt::ControlModifier);
    click(a, Qt::ControlModifier);
    EXPECT_TRUE(store->multiSelection().isEmpty());
    ASSERT_EVENTUALLY(!view().bulkBar()->isVisible());

    // Shift ranges start at the anchor, which a range leaves alone. The
    // list reads b, a, c, d, e.
    click(c);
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
    const int settledTop = view().height() - 6 - bar->height();
    EXPECT_GT(bar->y(), settledTop) << "it starts below its place";
    ASSERT_EVENTUALLY(bar->y() == settledTop && bar->graphicsEffect() == nullptr);
    EXPECT_FALSE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));

    click(c, Qt::ControlModifier);
    click(a, Qt::ControlModifier);
    ASSERT_TRUE(store->multiSelection().isEmpty());
    // On its way down it takes no clicks, and then it is gone.
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_EVENTUALLY(bar->isHidden());
    EXPECT_FALSE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(bar->graphicsEffect(), nullptr);

    // Selected again, it comes back up.
    click(a);
    click(c, Qt::ControlModifier);
    ASSERT_EVENTUALLY(bar->y() == settledTop && bar->graphicsEffect() == nullptr);
    EXPECT_TRUE(bar->isVisible());
}

// Counts the paints, moves and layout requests a widget receives.
class PaintsAndMoves : public QObject
{
public:
    explicit PaintsAndMoves(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;
    int moves = 0;
    int layouts = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        moves += event->type() == QEvent::Move ? 1 : 0;
        layouts += event->type() == QEvent::LayoutRequest ? 1 : 0;
        return false;
    }
};

// The bar fades by laying down one picture of itself on each frame: it is
// drawn once on its way up, not once per frame of the rise.
TEST_F(NoteListViewTest, TheRisingBulkBarIsDrawnOnce)
{
    BulkBar *bar = view().bulkBar();
    PaintsAndMoves seen(bar);
    click(a);
    click(c, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_EVENTUALLY(bar->graphicsEffect() == nullptr);
    // Once into the picture, and once plainly when the bar has arrived,
    // however many frames the rise took on this machine.
    EXPECT_LE(seen.paints, 3);
    EXPECT_GT(seen.moves, seen.paints) << "not drawn again on each frame of the rise";
}

// Each frame of the rise and the fall moves the bar and no more: its row is
// fitted to the column once, and the column is not laid out again per frame.
TEST_F(NoteListViewTest, TheMovingBulkBarLaysNothingOutAgain)
{
    BulkBar *bar = view().bulkBar();
    PaintsAndMoves barSeen(bar);
    PaintsAndMoves columnSeen(&view());
    click(a);
    click(c, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_EVENTUALLY(bar->graphicsEffect() == nullptr);
    click(c, Qt::ControlModifier);
    click(a, Qt::ControlModifier);
    ASSERT_EVENTUALLY(bar->isHidden());
    EXPECT_GT(barSeen.moves, 8) << "the bar moved in steps";
    // A few for its coming and going, however many frames they took.
    EXPECT_LE(barSeen.layouts, 4);
    EXPECT_LE(columnSeen.layouts, 4);
}

// The column paints the whole of itself: the window under it is not drawn
// again at each frame of the check boxes sliding in.
TEST_F(NoteListViewTest, TheSlidingCheckBoxesRepaintTheColumnOnly)
{
    QWidget window;
    NoteListView *column = new NoteListView(*store, settings, {}, &window);
    PaletteEnvironment::set(column, Palette::qLight());
    window.resize(320, 700);
    column->resize(320, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PaintsAndMoves windowSeen(&window);
    PaintsAndMoves listSeen(column->list()->viewport());
    store->setMultiSelection({a, c});
    ASSERT_EVENTUALLY(column->marks(a).checkShown == 1.0);
    // However many frames a busy machine leaves the slide, the column
    // painted them and the window under it none.
    EXPECT_GT(listSeen.paints, 0);
    EXPECT_EQ(windowSeen.paints, 0);
}

// Where a widget was painted.
class RegionsPainted : public QObject
{
public:
    explicit RegionsPainted(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// The list paints its own ground: while its check boxes slide, the column
// under it is not painted first at each frame.
TEST_F(NoteListViewTest, TheSlidingCheckBoxesPaintNothingUnderTheList)
{
    NoteListView &column = view();
    QWidget *viewport = column.list()->viewport();
    QCoreApplication::processEvents(); // the first paint of the shown column
    RegionsPainted columnSeen(&column);
    PaintsAndMoves listSeen(viewport);
    store->setMultiSelection({a});
    ASSERT_EVENTUALLY(column.marks(a).checkShown == 1.0);
    EXPECT_GT(listSeen.paints, 0);
    const QRect underList(viewport->mapTo(&column, QPoint()), viewport->size());
    EXPECT_TRUE(columnSeen.painted.intersected(underList).isEmpty())
            << columnSeen.painted.intersected(underList).boundingRect().height();
}

TEST_F(NoteListViewTest, CommandClickOnTheSelectedNoteSelectsItAlone)
{
    click(a);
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
    EXPECT_GE(bar->moveButton()->width(), bar->moveButton()->sizeHint().width());
    EXPECT_GE(bar->doneButton()->width(), bar->doneButton()->sizeHint().width());
    EXPECT_LE(bar->doneButton()->geometry().right(), bar->width());
    // "Tutte" and "Fine" read as two words, a clear gap between them, in
    // the roomy column and in a narrow one.
    for (const int width : {bar->width(), 300}) {
        bar->fitTo(width);
        bar->resize(width, bar->height());
        QCoreApplication::processEvents();
        const qreal gap = bar->doneButton()->x() - (bar->allButton()->geometry().right() + 1)
                          + bar->allButton()->padding() + bar->doneButton()->padding();
        EXPECT_GE(gap, 10) << width;
    }
}

TEST_F(NoteListViewTest, TheBulkCountBadgeGrowsWithItsNumber)
{
    QList<Note> notes = store->notes();
    QSet<QUuid> all;
    for (int i = 0; i < 10000; ++i) {
        notes.append(fixture::note(1000 + i, "Nota", fixture::at(9)));
        all.insert(notes.last().id);
    }
    store->setNotes(notes);
    QCoreApplication::processEvents();
    // Ten thousand notes and more read with their thousands grouped.
    EXPECT_EQ(view().header()->subtitleLabel()->text(),
              QStringLiteral("10.%1 note").arg(notes.size() - 10000, 3, 10, QChar(u'0')));
    BulkBar *bar = view().bulkBar();
    // In the column at its narrowest too, no item lies over another.
    for (const int width : {view().width(), view().minimumWidth()}) {
        view().resize(width, view().height());
        for (const QSet<QUuid> &selection : {QSet<QUuid>{a, c}, all}) {
            SCOPED_TRACE(std::to_string(width) + " wide, " + std::to_string(selection.size()));
            store->setMultiSelection(selection);
            QCoreApplication::processEvents(); // lays the bar's row out
            QLabel *badge = bar->countBadge();
            EXPECT_EQ(badge->text(), Counts::number(selection.size()));
            // The whole number fits, with room to spare at its ends.
            EXPECT_GE(badge->width(), badge->fontMetrics().horizontalAdvance(badge->text()) + 8);
            EXPECT_GE(badge->width(), badge->height());
            int right = 0;
            for (int i = 0; i < bar->layout()->count(); ++i) {
                const QRect item = bar->layout()->itemAt(i)->geometry();
                EXPECT_GE(item.left(), right) << "item " << i;
                EXPECT_GE(item.width(), bar->layout()->itemAt(i)->minimumSize().width());
                right = item.right() + 1;
            }
            EXPECT_LE(right, bar->width());
            EXPECT_EQ(bar->moveButton()->accessibleName(), QStringLiteral("Sposta"));
        }
    }
}

// The keys on the list always show: on the open note's card, or, with no
// card of it listed, around the list itself.
TEST_F(NoteListViewTest, TheKeysOnTheListAlwaysShowWhere)
{
    NoteCardList *list = view().list();
    view().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view()));
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    KeyFocus::setVisible(true);
    const QColor accent = PaletteEnvironment::of(list).accent;
    // How much of the list's left edge wears the accent.
    const auto ringedEdge = [list, accent] {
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
        return double(ringed) / picture.height();
    };
    store->setSelectedNoteID(std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ringedEdge() > 0.8; })) << ringedEdge();

    // An open note's card wears the ring, the list no more.
    store->setSelectedNoteID(a);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ringedEdge() < 0.2; })) << ringedEdge();
    KeyFocus::setVisible(false);
}

// The keys coming to the list bring the open note's card, which wears the
// ring, into view; a click leaves the list scrolled where it is.
TEST_F(NoteListViewTest, TheKeysComingToTheListBringTheOpenCardIntoView)
{
    QList<Note> notes = store->notes();
    for (int i = 0; i < 40; ++i)
        notes.append(fixture::note(300 + i, QStringLiteral("Altra"), fixture::at(1)));
    store->setNotes(notes);
    NoteCardList *list = view().list();
    view().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view()));
    const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
    store->setSelectedNoteID(last.data(NoteListModel::IdRole).toUuid());
    list->scrollToTop();
    const auto cardShows = [list, &last] {
        return list->viewport()->rect().contains(list->visualRect(last));
    };
    ASSERT_FALSE(cardShows());

    KeyFocus::setVisible(false);
    list->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(cardShows());
    view().setFocus(Qt::OtherFocusReason);

    KeyFocus::setVisible(true);
    list->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(cardShows());
    KeyFocus::setVisible(false);
}

TEST_F(NoteListViewTest, ArrowKeysMoveTheSelectionWithoutWrapping)
{
    view().list()->setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(store->selectedNoteID(), b);
    key(Qt::Key_Down);
    EXPECT_EQ(store->selectedNoteID(), a);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(store->selectedNoteID(), b);
    store->setSelectedNoteID(std::nullopt);
    key(Qt::Key_Up);
    EXPECT_EQ(store->selectedNoteID(), e);
    key(Qt::Key_Down);
    EXPECT_EQ(store->selectedNoteID(), e);
}

TEST_F(NoteListViewTest, CtrlASelectsTheListedNotesAndEscapeEnds)
{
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
    QuestionSheet *alert = view().pendingDelete();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Eliminare “Alfa”?"));
    EXPECT_EQ(alert->informativeText(),
              QStringLiteral("Resta in “Eliminate di recente” per 7 giorni."));
    EXPECT_TRUE(store->note(a).has_value());
    for (QAbstractButton *button : alert->buttons()) {
        if (button->text() == QStringLiteral("Elimina nota"))
            button->click();
    }
    EXPECT_FALSE(store->note(a).has_value());
}

TEST_F(NoteListViewTest, ReturnAndEscapeKeepTheNotesAndGoneNotesAreNotAskedAbout)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        view().deleteNotes({a, b});
        QuestionSheet *alert = view().pendingDelete();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), QStringLiteral("Eliminare 2 note?"));
        EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("Annulla"));
        // A sheet of the list's window.
        EXPECT_FALSE(alert->isWindow());
        EXPECT_NE(WindowSheet::of(alert), nullptr);
        QTest::keyClick(alert, key);
        ASSERT_EVENTUALLY(view().pendingDelete() == nullptr);
        EXPECT_TRUE(store->note(a) && store->note(b)) << key;
    }
    // A gone note is neither named with an empty title nor counted.
    const QUuid gone = fixture::id(999);
    view().deleteNotes({gone});
    EXPECT_EQ(view().pendingDelete(), nullptr);
    view().deleteNotes({gone, c});
    ASSERT_NE(view().pendingDelete(), nullptr);
    EXPECT_EQ(view().pendingDelete()->text(), QStringLiteral("Eliminare “Gamma”?"));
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
    QuestionSheet *first = nullptr;
    view().list()->setFocus();
    ASSERT_EVENTUALLY(view().list()->hasFocus());
    for (const Ask &ask : asks) {
        view().deleteNotes(ask.notes);
        QuestionSheet *alert = view().pendingDelete();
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
        QAbstractButton *remove = nullptr;
        QAbstractButton *cancel = nullptr;
        for (QAbstractButton *button : alert->buttons()) {
            if (button->text() == ask.remove)
                remove = button;
            if (button->text() == QStringLiteral("Annulla"))
                cancel = button;
        }
        ASSERT_TRUE(remove && cancel) << ask.question.toStdString();
        EXPECT_EQ(alert->buttons().size(), 2);
        // The focus on Cancel, never on the button that deletes.
        ASSERT_EVENTUALLY(cancel->hasFocus()) << ask.question.toStdString();
        const auto *removePush = qobject_cast<QPushButton *>(remove);
        EXPECT_TRUE(qobject_cast<QPushButton *>(cancel)->isDefault()) << ask.question.toStdString();
        EXPECT_FALSE(removePush->isDefault() || removePush->autoDefault())
                << ask.question.toStdString();
        switch (ask.answer) {
        case Answer::Return:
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
        for (const QUuid &id : {a, b, c, d, e})
            EXPECT_EQ(store->note(id).has_value(), !ask.gone.contains(id))
                    << ask.question.toStdString();
    }
}

TEST_F(NoteListViewTest, WithoutConfirmationTheBulkDeleteActsAndEndsTheSelection)
{
    settings.setBool(NoteListView::confirmDeleteKey, false);
    store->setMultiSelection({c, d, e});
    view().bulkBar()->deleteButton()->click();
    EXPECT_FALSE(store->note(c) || store->note(d) || store->note(e));
    EXPECT_TRUE(store->multiSelection().isEmpty());
    EXPECT_EQ(store->trash().size(), 3);
}

TEST_F(NoteListViewTest, NotesGoneMeanwhileLeaveTheSelection)
{
    store->setMultiSelection({a, c, d});
    view();
    store->deleteNote(c);
    EXPECT_EQ(store->multiSelection(), (QSet<QUuid>{a, d}));
    EXPECT_EQ(view().bulkBar()->ids().size(), 2);
}

TEST_F(NoteListViewTest, ChangingTheScopeEndsTheSelection)
{
    view().selectAll();
    store->setSidebarSelection(SidebarItem::pinned());
    EXPECT_TRUE(store->multiSelection().isEmpty());
    EXPECT_FALSE(view().isSelecting());
}

TEST_F(NoteListViewTest, BulkPinOnlyPinsAndTheSelectionStays)
{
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
    for (QAction *action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{"Apri accanto (Alt+clic)", "Apri sotto",
                                  "Apri in una nuova finestra", "-", "Togli dalle fissate",
                                  "Sposta in", "Seleziona", "Esporta come", "-", "Elimina…"}));
    const QDateTime updated = store->note(b)->updatedAt;
    menu.actions().at(4)->trigger();
    EXPECT_FALSE(store->note(b)->pinned);
    EXPECT_EQ(store->note(b)->updatedAt, updated);
    menu.actions().at(1)->trigger();
    EXPECT_TRUE(store->splitStacked());
    EXPECT_EQ(store->splitItem(), PaneItem::note(b));
}

} // namespace
