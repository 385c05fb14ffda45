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

#include <QAccessible>
#include <QHash>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QSignalSpy>

#include <cstdlib>

namespace {

using NoteListViewTest = NoteListFixture;

// One card as the delegate draws it at rest in a list 320 points wide, on
// white or the colour given, at the pixel ratio given (the colour alone for
// no card).
QImage drawnCard(const NoteCardDelegate &delegate, const QModelIndex &index, QWidget &widget,
                 qreal ratio = 1, const QColor &under = Qt::white)
{
    QImage image(QSize(320, 120) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(under);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.widget = &widget;
    option.rect = QRect(0, 0, 320, 110);
    option.state = QStyle::State_Enabled;
    if (index.isValid())
        delegate.paint(&painter, option, index);
    return image;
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

// A card's texts come from a picture kept for what they show, and what it
// shows of its note is kept between paints: each change of what a card shows
// (title, body, pin, tags, place, the open note's badge, the check box, the
// folder's colour, the date as time goes by, the list's scope) draws it as a
// delegate that never drew it does, and a card drawn again unchanged looks as
// it did.
TEST_F(NoteListViewTest, ACardDrawnAgainAfterAChangeLooksAsFreshlyDrawn)
{
    QWidget widget;
    widget.resize(320, 120);
    const auto draw = [&](const NoteCardDelegate &delegate) {
        NoteListModel model(*store, settings);
        const std::optional<int> row = model.rowOfNote(a);
        return drawnCard(delegate, row ? model.index(*row) : QModelIndex(), widget);
    };
    NoteCardMarks marks;
    const auto markedBy = [&marks](const QUuid &) {
        return marks;
    };
    NoteCardDelegate kept(*store, settings, markedBy);
    QDateTime now = fixture::at(20);
    kept.setNow([&now] { return now; });
    const auto fresh = [&] {
        NoteCardDelegate delegate(*store, settings, markedBy);
        delegate.setNow([&now] { return now; });
        return draw(delegate);
    };
    const QImage first = draw(kept);
    ASSERT_EQ(first, fresh());
    EXPECT_EQ(draw(kept), first) << "drawn again unchanged";

    struct Change
    {
        const char *name;
        std::function<void()> make;
    };
    const Change changes[] = {
            {"title",
             [&] {
                 store->update(a, false, [](Note &n) { n.title = "Alfa nuova"; });
             }},
            {"body",
             [&] {
                 store->update(a, false, [](Note &n) { n.setBody("un altro testo"); });
             }},
            {"pin",
             [&] {
                 store->setPinned({a}, true);
             }},
            {"tags",
             [&] {
                 store->update(a, false, [](Note &n) { n.tags = {"cena", "casa"}; });
             }},
            {"place",
             [&] {
                 store->renameFolder(casa, "Dimora");
             }},
            {"badge",
             [&] {
                 marks.paneBadge = 2;
             }},
            {"check box",
             [&] {
                 marks.checkable = true, marks.checkShown = 1;
             }},
            {"check box sliding",
             [&] {
                 marks.checkShown = 0.4;
             }},
            {"checked",
             [&] {
                 marks.checked = true, marks.checkedShown = 1;
             }},
            {"check box slid in further",
             [&] {
                 marks.checkShown = 0.43;
             }},
            {"folder colour",
             [&] {
                 store->setFolderColor(casa, 6);
             }},
            {"time gone by",
             [&] {
                 now = now.addDays(3);
             }},
            {"list of the note's own folder",
             [&] {
                 store->setSidebarSelection(SidebarItem::folder(casa));
             }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        const QImage before = draw(kept);
        change.make();
        const QImage after = draw(kept);
        EXPECT_EQ(after, fresh());
        EXPECT_NE(after, before);
    }
}

// A card's texts slide with its check box at the width they keep beside it
// at rest, to the last bit: a picture drawn on the way, which the card keeps
// once the box has arrived, is cut where the resting card cuts its texts.
TEST(NoteCardTexts, KeepTheirRestingWidthWhileTheCheckBoxSlides)
{
    for (const QRectF card :
         {QRectF(12, 0, 288, 98), QRectF(12, 300, 301, 98), QRectF(26, 1000, 250.5, 66)}) {
        for (const bool compact : {false, true}) {
            const QRectF resting = NoteCardDelegate::textsArea(card, compact, 1);
            const QRectF without = NoteCardDelegate::textsArea(card, compact, 0);
            EXPECT_DOUBLE_EQ(resting.right(), without.right());
            for (int step = 1; step < 100; ++step) {
                const qreal shown = step / 100.0;
                const QRectF sliding = NoteCardDelegate::textsArea(card, compact, shown);
                EXPECT_EQ(sliding.width(), resting.width()) << shown << " " << card.width();
                EXPECT_DOUBLE_EQ(sliding.left(),
                                 without.left() + (resting.left() - without.left()) * shown);
            }
        }
    }
}

// The list paints its cards again at a step of the check boxes' slide only
// when the step shows: two steps alike in what a card shows of the slide
// (the spring's overshoot past the box's place, a move smaller than the
// pixels the box and the texts land on) draw the card alike, at each pixel
// ratio, and the slide's steps tell apart the many that differ.
TEST_F(NoteListViewTest, SlideStepsAlikeDrawTheCardAlike)
{
    QWidget widget;
    NoteCardMarks marks;
    marks.checkable = true;
    marks.checked = true;
    marks.checkedShown = 1;
    NoteCardDelegate delegate(*store, settings, [&marks](const QUuid &) { return marks; });
    delegate.setNow([] { return fixture::at(20); });
    NoteListModel model(*store, settings);
    const std::optional<int> row = model.rowOfNote(a);
    ASSERT_TRUE(row);
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const auto draw = [&](qreal shown) {
            marks.checkShown = shown;
            return drawnCard(delegate, model.index(*row), widget, ratio);
        };
        int alike = 0;
        int differing = 0;
        // On the way in, past the place and back, as the spring goes.
        QImage before = draw(-0.05);
        NoteCardDelegate::CheckSlide slideBefore = NoteCardDelegate::checkSlide(-0.05, ratio);
        for (int step = -49; step <= 1050; ++step) {
            const qreal shown = step / 1000.0;
            const QImage image = draw(shown);
            const NoteCardDelegate::CheckSlide slide = NoteCardDelegate::checkSlide(shown, ratio);
            if (slide == slideBefore) {
                ++alike;
                EXPECT_EQ(image, before) << shown;
            } else {
                ++differing;
            }
            before = image;
            slideBefore = slide;
        }
        // The overshoot on either side draws nothing new; on the way, a
        // step of a thousandth of the slide is mostly too small to show.
        EXPECT_GT(alike, 100);
        EXPECT_GT(differing, 100);
    }
}

// A selected card's ground is laid from a picture kept for its size and
// colour: at each pixel ratio it covers the rounded shape the card fills,
// its corners and edges as smooth, and no more.
TEST_F(NoteListViewTest, ASelectedCardsGroundFillsItsRoundedShape)
{
    QWidget widget;
    NoteCardMarks marks;
    marks.selected = true;
    NoteCardDelegate delegate(*store, settings, [&marks](const QUuid &) { return marks; });
    delegate.setNow([] { return fixture::at(20); });
    NoteListModel model(*store, settings);
    const std::optional<int> row = model.rowOfNote(a);
    ASSERT_TRUE(row);
    const QRectF card = NoteCardDelegate::cardRect(QRect(0, 0, 320, 110), 0);
    const QColor ground = PaletteEnvironment::of(&widget).selected;
    // Under the card, a colour far from the ground's.
    const QColor under = ground.lightness() > 128 ? QColor(40, 40, 40) : QColor(230, 230, 230);
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage filled(QSize(320, 120) * ratio, QImage::Format_ARGB32_Premultiplied);
        filled.setDevicePixelRatio(ratio);
        filled.fill(under);
        {
            QPainter painter(&filled);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(card, 10, 10);
            painter.fillPath(shape, ground);
        }
        // Drawn twice: the second time from the picture kept the first.
        drawnCard(delegate, model.index(*row), widget, ratio, under);
        const QImage drawn = drawnCard(delegate, model.index(*row), widget, ratio, under);
        // The card's edges and corners, where only its ground shows: the
        // rows above and below its texts, and the column before its stripe.
        int compared = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            const qreal top = y / ratio;
            const bool edgeRow = top < card.top() + 5 || (top >= card.bottom() - 5 && top < 112);
            for (int x = 0; x < drawn.width(); ++x) {
                const qreal left = x / ratio;
                if (!edgeRow && !(left < card.left() + 3 && top < 112))
                    continue;
                const QColor seen = drawn.pixelColor(x, y);
                const QColor wanted = filled.pixelColor(x, y);
                ++compared;
                ASSERT_LE(std::abs(seen.red() - wanted.red()), 2) << x << "," << y;
                ASSERT_LE(std::abs(seen.green() - wanted.green()), 2) << x << "," << y;
                ASSERT_LE(std::abs(seen.blue() - wanted.blue()), 2) << x << "," << y;
            }
        }
        EXPECT_GT(compared, 320 * 10 * ratio * ratio);
    }
}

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
    store->update(a, false,
                  [](Note &note) { note.setBody(note.body() + QStringLiteral(" e altro")); });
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
        store->update(a, true,
                      [edit](Note &note) { note.setBody(note.body() + QString::number(edit)); });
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

// A typed key changes a note's texts alone: the header lets such a change
// pass, yet a note the edit brings into a search or takes out of it, or
// moves in an order of titles or times, shows at once in the list and in
// its count.
TEST_F(NoteListViewTest, EditsOfTheTextsReachTheListAndItsCount)
{
    const auto type = [this](const QUuid &id, const QString &text) {
        store->update(id, true, [&text](Note &note) { note.setBody(text); });
    };
    const auto title = [this](const QUuid &id) {
        return view().model()->data(view().model()->index(*view().model()->rowOfNote(id)),
                                    Qt::DisplayRole);
    };
    store->setSearchText(QStringLiteral("zafferano"));
    ASSERT_TRUE(view().emptyState()->isVisible());
    ASSERT_EQ(view().header()->subtitleLabel()->text(), QStringLiteral("vuota"));

    const struct
    {
        QUuid note;
        QString body;
        QList<QUuid> listed;
        QString subtitle;
    } steps[] = {
            {a, QStringLiteral("il testo di alfa con lo zafferano"), {a}, "1 nota"},
            {b, QStringLiteral("zafferano anche qui"), {b, a}, "2 note"},
            {a, QStringLiteral("il testo di alfa"), {b}, "1 nota"},
            {b, QStringLiteral("senza"), {}, "vuota"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.body.toStdString());
        type(step.note, step.body);
        EXPECT_EQ(listed(), step.listed);
        EXPECT_EQ(view().header()->subtitleLabel()->text(), step.subtitle);
        EXPECT_EQ(view().emptyState()->isVisible(), step.listed.isEmpty());
    }

    // Every note, newest first: the edited note comes to the top, its card
    // under its new title.
    store->setSearchText({});
    ASSERT_EQ(listed(), (QList<QUuid>{b, a, c, d, e}));
    clock.advance(60000);
    store->update(e, true, [](Note &note) { note.title = QStringLiteral("Zeta"); });
    EXPECT_EQ(listed(), (QList<QUuid>{b, e, a, c, d}));
    EXPECT_EQ(title(e), QStringLiteral("Zeta"));
    // By title, a retitled note takes its place among the others.
    settings.setString(DisplayChoices::noteOrderKey, QStringLiteral("title"));
    ASSERT_EQ(listed(), (QList<QUuid>{b, a, d, c, e}));
    store->update(e, true, [](Note &note) { note.title = QStringLiteral("Bravo"); });
    EXPECT_EQ(listed(), (QList<QUuid>{b, a, e, d, c}));
    EXPECT_EQ(title(e), QStringLiteral("Bravo"));
    EXPECT_EQ(view().header()->subtitleLabel()->text(), QStringLiteral("5 note"));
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

// A reader walking the list after notes came and went meets every line as
// it is shown: its title, a card as an item selected while its note is open,
// a group's name as a heading. An item met before never reads as another
// line, and none says it has the focus once the keys left the list.
TEST_F(NoteListViewTest, ReadersFollowTheLinesAndTheFocus)
{
    store->setSidebarSelection(SidebarItem::all());
    auto *elsewhere = new QLineEdit(&view());
    elsewhere->show();
    view().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view()));
    NoteCardList *list = view().list();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(face, nullptr);
    QHash<QAccessible::Id, QUuid> met;
    const auto walk = [&](const QString &step) {
        SCOPED_TRACE(step.toStdString());
        Waits::deliverPendingEvents();
        NoteListModel *model = view().model();
        for (auto it = met.cbegin(); it != met.cend(); ++it) {
            QAccessibleInterface *before = QAccessible::accessibleInterface(it.key());
            if (!before || !before->isValid())
                continue;
            const int row = face->indexOfChild(before);
            ASSERT_GE(row, 0);
            EXPECT_EQ(model->index(row).data(NoteListModel::IdRole).toUuid(), it.value())
                    << "an item reads as another line";
        }
        ASSERT_EQ(face->childCount(), model->rowCount());
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row);
            QAccessibleInterface *item = face->child(row);
            ASSERT_NE(item, nullptr);
            const QUuid id = index.data(NoteListModel::IdRole).toUuid();
            EXPECT_EQ(item->text(QAccessible::Name), index.data(Qt::DisplayRole).toString());
            const auto kind = NoteListRow::Kind(index.data(NoteListModel::KindRole).toInt());
            const bool card =
                    kind == NoteListRow::Kind::Note || kind == NoteListRow::Kind::GroupNote;
            EXPECT_EQ(item->role(), card ? QAccessible::ListItem
                                    : kind == NoteListRow::Kind::GroupEmpty
                                            ? QAccessible::StaticText
                                            : QAccessible::Heading);
            const QAccessible::State state = item->state();
            EXPECT_EQ(state.selected, card && store->selectedNoteID() == id)
                    << item->text(QAccessible::Name).toStdString();
            EXPECT_EQ(state.focused, list->hasFocus() && list->currentIndex().row() == row);
            met.insert(QAccessible::uniqueId(item), id);
        }
    };

    walk(QStringLiteral("at start"));
    store->setSelectedNoteID(b);
    list->setFocus(Qt::TabFocusReason);
    walk(QStringLiteral("the keys on Beta"));
    elsewhere->setFocus(Qt::TabFocusReason);
    walk(QStringLiteral("the keys left"));
    for (int row = 0; row < face->childCount(); ++row)
        EXPECT_FALSE(face->child(row)->state().focused);
    store->deleteNote(a);
    walk(QStringLiteral("Alfa went"));
    store->restoreNote(a);
    walk(QStringLiteral("Alfa came back"));
    store->setSidebarSelection(SidebarItem::folder(casa));
    walk(QStringLiteral("Casa with its sub-folders"));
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
