#include "NoteListFixture.h"
#include "support/AccessibleNames.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include "appearance/FittedLabel.h"
#include "appearance/SortMenu.h"
#include "appearance/Typography.h"
#include "model/Counts.h"
#include "model/DragMime.h"
#include "notelist/BulkBar.h"
#include "notelist/FilterChips.h"
#include "notelist/ListButtons.h"
#include "notelist/NewNoteBanner.h"
#include "notelist/NoteCardDelegate.h"
#include "notelist/NoteCardList.h"
#include "notelist/NoteListHeader.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>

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

TEST(NoteMetaLayout, ChipsLeaveThePlaceItsNameAndDropFromTheLast)
{
    struct Case
    {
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

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++measured;
        return NoteCardDelegate::sizeHint(option, index);
    }

    mutable int measured = 0;
};

TEST_F(NoteListViewTest, CardsAreMeasuredOnceAndAnEditRepaintsOnlyItsCard)
{
    NoteCardList *list = view().list();
    auto *counting = new CountingDelegate(*store, settings, {}, &view());
    list->setItemDelegate(counting);
    list->doItemsLayout();
    // Cards alone have one height: one row measured stands for all of them.
    EXPECT_TRUE(list->uniformItemSizes());
    EXPECT_EQ(counting->measured, 1);

    // A change of a note's text leaves the layout as it is.
    counting->measured = 0;
    store->update(a, false, [](Note &note) { note.body += QStringLiteral(" e altro"); });
    QCoreApplication::processEvents();
    list->viewport()->repaint();
    EXPECT_EQ(counting->measured, 0);

    // A folder with sub-folders mixes row heights, and each row is measured.
    store->setSidebarSelection(SidebarItem::folder(casa));
    EXPECT_TRUE(view().model()->hasSubfolders());
    EXPECT_FALSE(list->uniformItemSizes());
    store->setSidebarSelection(SidebarItem::all());
    EXPECT_TRUE(list->uniformItemSizes());
}

// Counts the layout requests and paints that reach a widget or its children.
class HeaderWorkCounter : public QObject
{
public:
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
    ASSERT_TRUE(Waits::animationsSettled(&view()));
    QCoreApplication::processEvents();
    HeaderWorkCounter counter(header);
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
    EXPECT_GT(counter.layouts, 0);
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
    QMessageBox *alert = view().pendingDelete();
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
        QMessageBox *alert = view().pendingDelete();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), QStringLiteral("Eliminare 2 note?"));
        EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("Annulla"));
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
    EXPECT_EQ(view().header()->titleLabel()->text(), store->section(quaderno)->name);
    EXPECT_NE(view().header()->titleLabel()->text(), QStringLiteral("Quaderno"));

    // Casa lists Ricette's notes under a group header named after it.
    store->setSidebarSelection(SidebarItem::folder(casa));
    const auto headerRow = [this]() -> std::optional<int> {
        for (int row = 0; row < view().model()->rowCount(); ++row) {
            if (view().model()->row(row).kind == NoteListRow::Kind::GroupHeader)
                return row;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(headerRow().has_value());
    const int header = *headerRow();
    QSignalSpy repainted(view().model(), &QAbstractItemModel::dataChanged);
    store->renameFolder(ricette, QStringLiteral("Cucina"));
    EXPECT_EQ(view().model()->index(header).data().toString(), QStringLiteral("Cucina"));
    // Every card is drawn again: each shows its folder's name.
    const auto coversAll = [this, &repainted] {
        const int last = view().model()->rowCount() - 1;
        for (const QList<QVariant> &change : std::as_const(repainted)) {
            if (change.at(0).toModelIndex().row() == 0 && change.at(1).toModelIndex().row() >= last)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(coversAll());
    repainted.clear();
    store->moveFolder(dolci, casa);
    EXPECT_TRUE(coversAll());
}

TEST_F(NoteListViewTest, TheFocusedEmptySearchFieldShowsTheChips)
{
    auto *search = new QLineEdit(&view());
    search->setObjectName(NoteListView::searchFieldName);
    auto *elsewhere = new QLineEdit(&view());
    search->show();
    elsewhere->show();
    view().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view()));
    EXPECT_FALSE(view().filterChips()->isVisible());
    search->setFocus();
    ASSERT_EVENTUALLY(view().filterChips()->isVisible());
    EXPECT_TRUE(store->searchText().isEmpty());
    elsewhere->setFocus();
    ASSERT_EVENTUALLY(!view().filterChips()->isVisible());
}

TEST_F(NoteListViewTest, EveryControlIsNamedInWords)
{
    store->setSidebarSelection(SidebarItem::folder(casa));
    view().header()->filterButton()->click();
    store->setMultiSelection({a, b});
    QCoreApplication::processEvents();
    ASSERT_TRUE(view().filterChips()->isVisible());
    ASSERT_TRUE(view().bulkBar()->isVisible());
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
    const int before = store->newNoteRequest();
    view().banner()->click();
    EXPECT_EQ(store->newNoteRequest(), before + 1);
}

TEST_F(NoteListViewTest, GroupHeadersFoldOnClickAndTakeDroppedNotes)
{
    store->setSidebarSelection(SidebarItem::folder(casa));
    NoteListModel &model = *view().model();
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
    std::unique_ptr<QMimeData> data(DragMime::make({payload}));
    const QPoint at = view().list()->visualRect(model.index(header)).center();
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(view().list()->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(view().list()->viewport(), &move);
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
    NoteListView hidden(*store, settings, services);
    PaletteEnvironment::set(&hidden, Palette::qLight());
    hidden.resize(320, 700);
    NoteListModel *model = hidden.model();
    const QList<QUuid> before = model->noteIDs();
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    for (const char *typed : {"a", "al", "alf", "alfa"})
        store->setSearchText(QString::fromLatin1(typed));
    store->togglePin(a);
    EXPECT_EQ(removed.count() + inserted.count() + changed.count(), 0);
    EXPECT_EQ(model->noteIDs(), before);

    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    EXPECT_EQ(model->noteIDs(), store->filteredNoteIDs());
    EXPECT_EQ(model->noteIDs(), QList<QUuid>{a});
}

} // namespace

TEST_F(NoteListViewTest, AShortenedHeaderTitleShowsWholeInItsTooltip)
{
    store->setSidebarSelection(SidebarItem::section(quaderno));
    FittedLabel *title = view().header()->titleLabel();
    const auto tipOver = [title] {
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), title->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(title, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    ASSERT_EVENTUALLY(title->width() > 0);
    EXPECT_FALSE(title->shown().cut);
    EXPECT_EQ(tipOver(), QString());

    const QString longName = QStringLiteral("Appunti delle lezioni di storia dell'arte moderna");
    store->renameSection(quaderno, longName);
    ASSERT_EVENTUALLY(title->text() == store->section(quaderno)->name);
    ASSERT_EVENTUALLY(title->shown().cut);
    EXPECT_LE(title->geometry().right(), view().header()->width());
    EXPECT_EQ(tipOver(), title->text());
    QToolTip::hideText();
}

// At the column's least width, with every header button showing, a title
// takes a smaller size or a second line before it is cut, and the summary
// wraps: the names and counts of a library read whole.
TEST_F(NoteListViewTest, TheHeaderFitsItsTitleAndSummaryAtTheLeastWidth)
{
    struct Case
    {
        QString name;
        int deeper; // notes in sub-folders, for a longer summary
        bool whole;
    };
    const QList<Case> cases = {
            {QStringLiteral("Casa"), 0, true},
            {QStringLiteral("Cartella 43"), 12, true},
            {QStringLiteral("Tutte le note"), 3, true},
            {QStringLiteral("Ricette di famiglia"), 1, true},
            {QStringLiteral("Appunti di viaggio in Portogallo"), 16, true},
            {QStringLiteral("Appunti delle lezioni di storia dell'arte moderna e contemporanea"), 2,
             false},
    };
    store->setSidebarSelection(SidebarItem::folder(casa));
    NoteListHeader *header = view().header();
    ASSERT_EQ(view().width(), 320);
    QList<Note> notes = store->notes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        store->renameFolder(casa, c.name);
        QList<Note> more = notes;
        for (int i = 0; i < c.deeper; ++i) {
            Note extra = fixture::note(200 + i, "Sotto", fixture::at(1));
            extra.folderID = dolci;
            more.append(extra);
        }
        store->setNotes(more);
        ASSERT_EVENTUALLY(header->titleLabel()->text() == c.name);
        // Laid out anew once the title has found its row.
        ASSERT_EVENTUALLY(header->height() >= header->sizeHint().height()
                          && header->layout()->geometry() == header->rect());
        for (QWidget *button : {static_cast<QWidget *>(header->folderButton()),
                                static_cast<QWidget *>(header->filterButton()),
                                static_cast<QWidget *>(header->sortMenu()),
                                static_cast<QWidget *>(header->selectButton())}) {
            EXPECT_TRUE(button->isVisible());
            EXPECT_FALSE(button->geometry().intersects(header->titleLabel()->geometry()));
            EXPECT_LE(button->geometry().right(), header->width());
        }
        const FittedLabel::Fit title = header->titleLabel()->shown();
        const FittedLabel::Fit subtitle = header->subtitleLabel()->shown();
        EXPECT_EQ(!title.cut, c.whole);
        if (c.whole) {
            EXPECT_EQ(title.lines.join(u' '), c.name);
        }
        EXPECT_LE(title.lines.size(), 2);
        // Every line shown has its height.
        const QFontMetrics metrics(title.font);
        EXPECT_GE(header->titleLabel()->height(),
                  metrics.height() + (title.lines.size() - 1) * metrics.lineSpacing());
        EXPECT_FALSE(subtitle.cut) << header->subtitleLabel()->text().toStdString();
        EXPECT_EQ(subtitle.lines.join(u' '), header->subtitleLabel()->text());
        EXPECT_LE(header->subtitleLabel()->geometry().right(), header->width());
    }
}

// Everything a user may type fits or is cut with an ellipsis, never past
// its width; the font shrinks no further than its least size.
TEST(FittedLabelTest, ShrinksThenWrapsThenCuts)
{
    QFont font = Typography::cozy(20, QFont::DemiBold, FontStyle::Serif);
    const qreal least = Typography::cozy(15, QFont::DemiBold, FontStyle::Serif).pointSizeF();
    const QString name = QStringLiteral("Ricette di famiglia");
    const qreal whole = QFontMetricsF(font).horizontalAdvance(name);
    struct Case
    {
        int width;
        int mostLines;
        bool smaller;
        int lines;
        bool cut;
    };
    const QList<Case> cases = {
            {int(whole) + 1, 2, false, 1, false},   {int(whole * 0.85), 2, true, 1, false},
            {int(whole * 0.55), 2, true, 2, false}, {int(whole * 0.55), 1, true, 1, true},
            {int(whole * 0.2), 2, true, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        const FittedLabel::Fit fit = FittedLabel::fit(name, font, least, c.mostLines, c.width);
        EXPECT_EQ(fit.font.pointSizeF() < font.pointSizeF(), c.smaller);
        EXPECT_GE(fit.font.pointSizeF(), least);
        EXPECT_EQ(fit.lines.size(), c.lines);
        EXPECT_EQ(fit.cut, c.cut);
        for (const QString &line : fit.lines)
            EXPECT_LE(QFontMetricsF(fit.font).horizontalAdvance(line), c.width);
        if (!c.cut) {
            EXPECT_EQ(fit.lines.join(u' '), name);
        }
    }
}

// An elided label draws its text where QPainter::drawText draws the same
// text cut to its room, whatever its alignment and length.
TEST(ElidedLabelTest, DrawsItsCutTextWhereDrawTextWould)
{
    for (const Qt::Alignment alignment :
         {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignBottom,
          Qt::Alignment(Qt::AlignCenter)}) {
        for (const QString &text : {QStringLiteral("12 note"),
                                    QStringLiteral("Appunti delle lezioni di storia moderna")}) {
            ElidedLabel label;
            label.setText(text);
            label.setAlignment(alignment);
            label.setContentsMargins(3, 2, 5, 1);
            label.resize(140, 28);
            QImage drawn(label.size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::white);
            label.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);

            QImage expected(label.size(), QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::white);
            QPainter painter(&expected);
            painter.setFont(label.font());
            painter.setPen(label.palette().color(label.foregroundRole()));
            const QRect room = label.contentsRect();
            painter.drawText(room, int(alignment) | Qt::TextSingleLine,
                             label.fontMetrics().elidedText(text, Qt::ElideRight, room.width()));
            painter.end();
            EXPECT_EQ(drawn, expected) << text.toStdString() << " " << int(alignment);
        }
    }
}

// A filter pill shows itself as it is now after every change of its state,
// text, size or palette, as a pill made in that state does.
TEST(FilterPillTest, EachChangeShowsAsAFreshPillShowsIt)
{
    const auto pictureOf = [](FilterPill &pill) {
        QImage image(pill.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        pill.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    struct State
    {
        bool on = false;
        QString title = QStringLiteral("Fissate");
        int width = 96;
        bool dark = false;
    };
    const auto freshPictureOf = [&](const State &state) {
        FilterPill pill(QStringLiteral("pin"), state.title, true);
        PaletteEnvironment::set(&pill, state.dark ? Palette::qDark() : Palette::qLight());
        pill.setOn(state.on);
        pill.resize(state.width, 28);
        return pictureOf(pill);
    };
    FilterPill pill(QStringLiteral("pin"), QStringLiteral("Fissate"), true);
    PaletteEnvironment::set(&pill, Palette::qLight());
    pill.resize(96, 28);
    State state;
    EXPECT_EQ(pictureOf(pill), freshPictureOf(state));
    const std::vector<std::pair<const char *, std::function<void()>>> changes{
            {"on",
             [&] {
                 pill.setOn(state.on = true);
             }},
            {"titled",
             [&] {
                 pill.setContent(QStringLiteral("pin"), state.title = "Oggi");
             }},
            {"wider",
             [&] {
                 pill.resize(state.width = 120, 28);
             }},
            {"dark",
             [&] {
                 PaletteEnvironment::set(&pill, Palette::qDark()), state.dark = true;
             }},
            {"off",
             [&] {
                 pill.setOn(state.on = false);
             }},
    };
    for (const auto &[name, change] : changes) {
        change();
        EXPECT_EQ(pictureOf(pill), freshPictureOf(state)) << name;
    }
}

TEST_F(NoteListViewTest, TheBannerEasesIntoItsHoverLookAndBackOut)
{
    NewNoteBanner *banner = view().banner();
    // A point of the banner's plain fill, clear of its texts.
    const QPoint fillPoint(banner->width() / 2 + 30, 6);
    const auto fill = [banner, fillPoint] {
        return banner->grab().toImage().pixelColor(fillPoint);
    };
    const QColor away = fill();
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), banner->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(banner, &enter);
    EXPECT_LT(banner->hoverAmount(), 1.0) << "the look eases in rather than jumping";
    ASSERT_EVENTUALLY(qFuzzyCompare(banner->hoverAmount(), 1.0));
    EXPECT_NE(fill(), away);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(banner, &leave);
    EXPECT_GT(banner->hoverAmount(), 0.0);
    ASSERT_EVENTUALLY(banner->hoverAmount() == 0.0);
    EXPECT_EQ(fill(), away);
}

TEST_F(NoteListViewTest, TheFilterChipsFadeInWhereTheyAppear)
{
    QWidget *row = view().chipsRow();
    const auto cover = [row] {
        return row->findChild<QWidget *>(QStringLiteral("fadeCover"), Qt::FindDirectChildrenOnly);
    };
    ASSERT_FALSE(row->isVisible());
    view().header()->filterButton()->click();
    ASSERT_TRUE(row->isVisible());
    EXPECT_NE(cover(), nullptr);
    ASSERT_EVENTUALLY(cover() == nullptr);
    // A change that leaves them shown starts no fade.
    store->setSearchText(QStringLiteral("alfa"));
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(cover(), nullptr);
}

TEST_F(NoteListViewTest, ACardsHoverFillEasesInAndOutOfTheCardLeft)
{
    NoteCardList *list = view().list();
    const auto hoverAt = [list](const QPoint &at) {
        QHoverEvent move(QEvent::HoverMove, at, list->viewport()->mapToGlobal(at), at);
        QApplication::sendEvent(list->viewport(), &move);
    };
    // The fill over a point of a card clear of its texts.
    const auto fillOf = [list, this](const QUuid &id) {
        const QPoint corner =
                list->visualRect(view().model()->index(*view().model()->rowOfNote(id))).topRight()
                + QPoint(-20, 4);
        return Pixels::at(list->viewport()->grab().toImage(), corner);
    };
    const QColor plain = fillOf(a);
    hoverAt(centreOf(a));
    EXPECT_LT(list->hoverAmount(a), 1.0) << "the fill eases in";
    ASSERT_EVENTUALLY(list->hoverAmount(a) == 1.0);
    EXPECT_NE(fillOf(a), plain);

    hoverAt(centreOf(c));
    EXPECT_GT(list->hoverAmount(a), 0.0) << "the card left fades out";
    ASSERT_EVENTUALLY(list->hoverAmount(a) == 0.0 && list->hoverAmount(c) == 1.0);
    EXPECT_EQ(fillOf(a), plain);

    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), centreOf(c));
    QApplication::sendEvent(list->viewport(), &leave);
    ASSERT_EVENTUALLY(list->hoverAmount(c) == 0.0);
}

TEST_F(NoteListViewTest, CheckBoxesSlideInWithSelectionModeAndACheckedDotGrows)
{
    EXPECT_EQ(view().marks(a).checkShown, 0.0);
    view().header()->selectButton()->click();
    EXPECT_TRUE(view().marks(a).checkable);
    EXPECT_LT(view().marks(a).checkShown, 1.0) << "the boxes slide in";
    ASSERT_EVENTUALLY(view().marks(a).checkShown == 1.0);

    click(a);
    ASSERT_TRUE(view().marks(a).checked);
    EXPECT_LT(view().marks(a).checkedShown, 1.0) << "the dot grows";
    ASSERT_EVENTUALLY(view().marks(a).checkedShown == 1.0);
    EXPECT_EQ(view().marks(b).checkedShown, 0.0);
    click(a);
    ASSERT_FALSE(view().marks(a).checked);
    EXPECT_GT(view().marks(a).checkedShown, 0.0) << "and shrinks away";
    ASSERT_EVENTUALLY(view().marks(a).checkedShown == 0.0);

    view().header()->selectButton()->click();
    EXPECT_FALSE(view().marks(a).checkable);
    EXPECT_GT(view().marks(a).checkShown, 0.0) << "the boxes slide out";
    ASSERT_EVENTUALLY(view().marks(a).checkShown == 0.0);
}

TEST_F(NoteListViewTest, ASubtitleWhoseNumberChangesFadesOverTheNewOne)
{
    QLabel *subtitle = view().header()->subtitleLabel();
    const auto cover = [subtitle] {
        return subtitle->findChild<QWidget *>(QStringLiteral("fadeCover"),
                                              Qt::FindDirectChildrenOnly);
    };
    click(a);
    click(c, Qt::ControlModifier);
    ASSERT_EQ(subtitle->text(), QStringLiteral("2 selezionate su 5"));
    ASSERT_EVENTUALLY(cover() == nullptr);
    click(d, Qt::ControlModifier);
    EXPECT_EQ(subtitle->text(), QStringLiteral("3 selezionate su 5"));
    EXPECT_NE(cover(), nullptr) << "the number rolls over";
    ASSERT_EVENTUALLY(cover() == nullptr);

    // Another line altogether shows at once.
    store->setMultiSelection({});
    store->setSidebarSelection(SidebarItem::folder(casa));
    EXPECT_NE(subtitle->text(), QStringLiteral("3 selezionate su 5"));
    EXPECT_EQ(cover(), nullptr);
}
