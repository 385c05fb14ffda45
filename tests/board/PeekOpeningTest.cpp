#include "BoardFixture.h"

#include "board/HomePeekPanel.h"
#include "board/PeekListColumn.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace {

// The heights of the rows a quick look's list shows.
QList<int> peekRowHeights(const PeekListColumn &column)
{
    QList<int> heights;
    const QAbstractItemModel *model = column.list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        heights.append(column.list()->visualRect(model->index(row, 0)).height());
    return heights;
}

bool peekRowsLaidOut(const PeekListColumn &column)
{
    const QList<int> heights = peekRowHeights(column);
    return !heights.isEmpty()
           && std::all_of(heights.cbegin(), heights.cend(), [](int height) { return height > 0; });
}

} // namespace

// The panel keeps its rows' preview measures: a list opened again measures
// only the note whose text changed since, and its rows have the heights a
// board measuring every preview afresh gives them.
TEST_F(BoardFixture, QuickLookOpenedAgainMeasuresOnlyChangedPreviews)
{
    const auto openAll = [this]() -> PeekListColumn * {
        board().routed().openList(SidebarItem::all());
        HomePeekPanel *panel = board().peekPanel();
        PeekListColumn *column = panel ? panel->listColumn() : nullptr;
        if (column) {
            EXPECT_TRUE(QTest::qWaitFor([column] { return peekRowsLaidOut(*column); }, 5000));
        }
        return column;
    };
    const auto measured = [](const PeekListColumn *column) {
        return column->rowDelegate()->previewLineCounts().measured();
    };
    PeekListColumn *column = openAll();
    ASSERT_NE(column, nullptr);
    const int first = measured(column);
    EXPECT_GE(first, 5);
    board().closePeek();

    store->update(gamma, false, [](Note &note) {
        note.setBody(QStringLiteral("una riga lunga che va a capo perché parla di molte cose "
                                    "diverse, della spesa, del giardino e del tempo che fa"));
    });
    column = openAll();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(measured(column), first + 1);
    const QList<int> kept = peekRowHeights(*column);
    ASSERT_EQ(kept.size(), 5);
    // The changed preview now takes two lines: its row is the tallest.
    const int gammaRow = int(column->shownNotes().indexOf(*store->note(gamma)));
    EXPECT_EQ(kept.at(gammaRow), *std::max_element(kept.cbegin(), kept.cend()));
    EXPECT_GT(kept.at(gammaRow), *std::min_element(kept.cbegin(), kept.cend()));

    m_board.reset();
    column = openAll();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(measured(column), 5);
    EXPECT_EQ(peekRowHeights(*column), kept);
}

// The panel's backdrop is laid from kept rows: around the card, in either
// palette and at a size taller or lower, it looks as the backdrop drawn
// whole over the same board.
TEST_F(BoardFixture, QuickLookBackdropLooksAsDrawnWhole)
{
    const QColor boardColour(232, 226, 214);
    board().routed().openList(SidebarItem::all());
    HomePeekPanel *panel = board().peekPanel();
    ASSERT_NE(panel, nullptr);
    QWidget *backdrop = panel->backdrop();
    ASSERT_NE(backdrop, nullptr);
    for (const bool dark : {false, true}) {
        for (const int height : {1400, 700, 380}) {
            SCOPED_TRACE(testing::Message() << "dark " << dark << " height " << height);
            PaletteEnvironment::set(&board(), dark ? Palette::qDark() : Palette::qLight());
            board().resize(1180, height);
            ASSERT_EVENTUALLY_EQ(backdrop->size(), board().size());
            // Both at the screen's pixel ratio, which the kept rows are drawn at.
            const qreal ratio = backdrop->devicePixelRatioF();
            const QSize pixels = (QSizeF(backdrop->size()) * ratio).toSize();
            QImage laid(pixels, QImage::Format_ARGB32_Premultiplied);
            laid.setDevicePixelRatio(ratio);
            laid.fill(boardColour);
            backdrop->render(&laid, QPoint(), QRegion(), QWidget::DrawChildren);
            QImage whole(pixels, QImage::Format_ARGB32_Premultiplied);
            whole.setDevicePixelRatio(ratio);
            whole.fill(boardColour);
            {
                QPainter painter(&whole);
                HomePeekPanel::paintBackdrop(painter, QRectF(QPointF(), backdrop->size()), dark);
            }
            // The card and what it holds cover the rest.
            const QRect card = panel->cardGeometry();
            int worst = 0;
            for (int y = 0; y < laid.height(); ++y) {
                for (int x = 0; x < laid.width(); ++x) {
                    if (card.contains(int(x / ratio), int(y / ratio)))
                        continue;
                    const QRgb a = laid.pixel(x, y);
                    const QRgb b = whole.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                      std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
                }
            }
            EXPECT_LE(worst, 2);
            // The shadow shows: darker under the card than at the panel's
            // top corner.
            const QPoint under(backdrop->width() / 2, panel->cardGeometry().bottom() + 8);
            if (under.y() < laid.height()) {
                EXPECT_LT(qGray(Pixels::at(laid, under).rgb()),
                          qGray(Pixels::at(laid, 2, 2).rgb()));
            }
        }
    }
}

namespace {

// Counts the paint events of the widgets it watches.
class PeekPaintCounter : public QObject
{
public:
    void watch(QWidget *widget) { widget->installEventFilter(this); }
    int of(const QObject *widget) const { return m_paints.value(widget); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints[watched];
        return false;
    }

private:
    QHash<const QObject *, int> m_paints;
};

} // namespace

// Opening the quick look paints its backdrop around the card and leaves the
// board under the card as it is: nothing there is painted again.
TEST_F(BoardFixture, QuickLookPaintsNothingOfTheBoardUnderItsCard)
{
    HomepageView &view = board();
    const QRect card = HomePeekPanel::cardIn(view.size(), HomePeekPanel::minimumCardHeight);
    QList<QWidget *> covered;
    for (QWidget *widget : view.findChildren<QWidget *>()) {
        const QRect place(widget->mapTo(&view, QPoint()), widget->size());
        if (widget->isVisible() && !widget->size().isEmpty()
            && card.adjusted(4, 4, -4, -4).contains(place))
            covered.append(widget);
    }
    ASSERT_GE(covered.size(), 5);
    PeekPaintCounter paints;
    for (QWidget *widget : std::as_const(covered))
        paints.watch(widget);

    view.routed().openList(SidebarItem::all());
    HomePeekPanel *panel = view.peekPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->cardGeometry(), card);
    paints.watch(panel->backdrop());
    ASSERT_EVENTUALLY(paints.of(panel->backdrop()) > 0);
    QCoreApplication::processEvents();
    int coveredPaints = 0;
    for (QWidget *widget : std::as_const(covered))
        coveredPaints += paints.of(widget);
    EXPECT_EQ(coveredPaints, 0);

    // Closed, the panel shows the board again: what it covered is painted.
    view.closePeek();
    ASSERT_EVENTUALLY(paints.of(covered.first()) > 0);
}

// While the board stands idle it measures the first rows of "Tutte le
// note", at the rows' widths with the scroll bar and without: opening it
// then measures no preview, whether its rows fit or not.
TEST_F(BoardFixture, QuickLookOfAllNotesOpensOnRowsMeasuredAhead)
{
    for (const int added : {0, 40}) {
        SCOPED_TRACE(testing::Message() << added << " notes added");
        QList<Note> notes = store->notes();
        for (int n = 0; n < added; ++n)
            notes.append(fixture::note(500 + n, QStringLiteral("Nota %1").arg(n), fixture::at(9),
                                       QStringLiteral("il testo della nota %1").arg(n)));
        store->setNotes(notes);
        m_board.reset();
        HomepageView &view = board();
        HomePeekPanel *prepared = nullptr;
        ASSERT_EVENTUALLY((prepared = view.findChild<HomePeekPanel *>()) != nullptr
                          && prepared->preparedSource());
        const int rows = 5 + added;
        const int ahead = prepared->previewLineCounts().measured();
        EXPECT_EQ(ahead, 2 * rows);
        view.routed().openList(SidebarItem::all());
        ASSERT_EQ(view.peekPanel(), prepared);
        PeekListColumn *column = prepared->listColumn();
        ASSERT_TRUE(QTest::qWaitFor([column] { return peekRowsLaidOut(*column); }, 5000));
        EXPECT_EQ(peekRowHeights(*column).size(), rows);
        EXPECT_EQ(column->list()->verticalScrollBar()->isVisible(), added > 0);
        view.flush();
        QCoreApplication::processEvents();
        EXPECT_EQ(prepared->previewLineCounts().measured(), ahead);
    }
}

// A list opened with no note chosen shows its first note at once: the
// editor is switched to that note only, never to no note first, and the
// empty state stays hidden.
TEST_F(BoardFixture, QuickLookSwitchesItsEditorOnceToTheFirstNote)
{
    switchEditor = true;
    HomepageView &view = board();
    view.routed().openList(SidebarItem::pinned()); // the editor is built
    ASSERT_EQ(editorsBuilt.size(), 1);
    for (const SidebarItem &list : {SidebarItem::all(), SidebarItem::unfiled(),
                                    SidebarItem::folder(casa), SidebarItem::all()}) {
        view.closePeek();
        editorsSwitched.clear();
        view.routed().openList(list);
        ASSERT_TRUE(view.peek() && view.peek()->noteID);
        EXPECT_EQ(editorsSwitched, QList<QUuid>{*view.peek()->noteID});
        EXPECT_FALSE(view.peekPanel()->emptyState()->isVisibleTo(view.peekPanel()));
    }
    // Within the panel, going to another list switches once as well.
    editorsSwitched.clear();
    view.peekPanel()->go(PeekSource::list(SidebarItem::folder(ricette)));
    EXPECT_EQ(editorsSwitched, QList<QUuid>{gamma});
}

namespace {

// What an opened quick look shows: its note, the editor's text, its rows,
// title, count and breadcrumbs.
struct ShownPeek
{
    std::optional<QUuid> note;
    QString editor;
    QList<QUuid> rows;
    QString title;
    QString count;
    QStringList crumbs;
    QColor crumbInk;
    bool emptyState = true;
    bool operator==(const ShownPeek &) const = default;
};

// The colour the breadcrumbs' symbol is drawn in: that of its most opaque
// pixel. Those put away are hidden.
QColor crumbInkOf(const HomePeekPanel &panel)
{
    const QLabel *icon = nullptr;
    for (const QLabel *label : panel.findChildren<QLabel *>(QStringLiteral("crumbIcon"))) {
        if (!label->isHidden() || !label->testAttribute(Qt::WA_WState_ExplicitShowHide))
            icon = label;
    }
    if (!icon)
        return {};
    const QImage symbol = icon->pixmap().toImage();
    QColor ink = Qt::transparent;
    for (int y = 0; y < symbol.height(); ++y) {
        for (int x = 0; x < symbol.width(); ++x) {
            const QColor pixel = symbol.pixelColor(x, y);
            if (pixel.alpha() > ink.alpha())
                ink = pixel;
        }
    }
    return ink;
}

void PrintTo(const ShownPeek &shown, std::ostream *out)
{
    *out << "note " << (shown.note ? qPrintable(shown.note->toString()) : "none") << ", editor \""
         << qPrintable(shown.editor) << "\", " << shown.rows.size() << " rows, \""
         << qPrintable(shown.title) << "\" \"" << qPrintable(shown.count) << "\", crumbs in "
         << qPrintable(shown.crumbInk.name());
}

ShownPeek shownPeekOf(const HomepageView &view)
{
    ShownPeek shown;
    const HomePeekPanel *panel = view.peekPanel();
    if (!panel || !view.peek())
        return shown;
    shown.note = view.peek()->noteID;
    if (const auto *editor = qobject_cast<const QLabel *>(panel->editor()))
        shown.editor = editor->text();
    if (const PeekListColumn *column = panel->listColumn()) {
        for (const Note &note : column->shownNotes())
            shown.rows.append(note.id);
        shown.title = column->titleText();
        shown.count = column->countText();
    }
    shown.crumbs = panel->crumbTitles();
    shown.crumbInk = crumbInkOf(*panel);
    shown.emptyState = panel->emptyState()->isVisibleTo(panel);
    return shown;
}

} // namespace

// While the board stands idle the closed quick look gets ready for "Tutte
// le note" without touching the store: opened, it shows what a quick look
// opened at once shows, and its editor is not switched again.
TEST_F(BoardFixture, QuickLookReadiedAheadOpensAsOneOpenedAtOnce)
{
    switchEditor = true;
    HomepageView &view = board();
    view.routed().openList(SidebarItem::all());
    const ShownPeek atOnce = shownPeekOf(view);
    // Beta, pinned, leads the list.
    ASSERT_EQ(atOnce.note, beta);
    ASSERT_EQ(atOnce.rows.size(), 5);
    view.closePeek();
    store->setSelectedNoteID(std::nullopt);
    const QList<QUuid> recent = store->recentViewed();

    HomePeekPanel *panel = view.findChild<HomePeekPanel *>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EVENTUALLY(panel->preparedSource() == PeekSource::list(SidebarItem::all()));
    EXPECT_EQ(editorsSwitched.last(), beta);
    EXPECT_EQ(store->selectedNoteID(), std::nullopt);
    EXPECT_EQ(store->recentViewed(), recent);
    EXPECT_EQ(view.peekPanel(), nullptr);

    editorsSwitched.clear();
    view.routed().openList(SidebarItem::all());
    EXPECT_EQ(shownPeekOf(view), atOnce);
    EXPECT_TRUE(editorsSwitched.isEmpty());
    EXPECT_EQ(store->selectedNoteID(), beta);
    EXPECT_EQ(store->recentViewed().value(0), beta);
    EXPECT_FALSE(panel->preparedSource());

    // Readied for "Tutte le note", it opens on another list as it would
    // have without.
    view.closePeek();
    ASSERT_EVENTUALLY(panel->preparedSource().has_value());
    view.routed().openList(SidebarItem::folder(ricette));
    EXPECT_EQ(view.peek()->noteID, gamma);
    EXPECT_EQ(shownPeekOf(view).editor,
              QStringLiteral("Editor di ") + LibraryJson::uuidText(gamma));
    EXPECT_EQ(panel->listColumn()->source(), PeekSource::list(SidebarItem::folder(ricette)));
}

// The quick look readied while the board stands idle has the store's link
// index made, which its editor's links panel reads, in a step before the
// editor is built rather than inside the editor's building.
TEST_F(BoardFixture, QuickLookReadiesTheLinksBeforeItsEditor)
{
    switchEditor = true;
    HomepageView &view = board();
    HomePeekPanel *panel = nullptr;
    ASSERT_EVENTUALLY((panel = view.findChild<HomePeekPanel *>()) != nullptr
                      && panel->preparedSource());
    ASSERT_EQ(editorsBuilt.size(), 1);
    EXPECT_EQ(linksReadyAtEditor, QList<bool>{true});
    EXPECT_TRUE(store->linksReady());
}

// The quick look readies its list and breadcrumbs in one step and shows the
// list's first note in its editor in the next, each a large share of a step
// over a large library; half ready, it stands ready for nothing yet.
TEST_F(BoardFixture, QuickLookReadiesItsListAndItsEditorInStepsOfTheirOwn)
{
    switchEditor = true;
    HomepageView &view = board();
    view.routed().openList(SidebarItem::pinned()); // the panel and its editor are built
    view.closePeek();
    HomePeekPanel *panel = view.findChild<HomePeekPanel *>();
    ASSERT_NE(panel, nullptr);
    // Out of view, the board readies nothing itself.
    view.hide();
    editorsSwitched.clear();
    const PeekSource all = PeekSource::list(SidebarItem::all());

    EXPECT_TRUE(panel->prepareOpening(all));
    ASSERT_NE(panel->listColumn(), nullptr);
    EXPECT_EQ(panel->listColumn()->source(), all);
    EXPECT_EQ(panel->crumbTitles().value(0), panel->listColumn()->titleText());
    EXPECT_TRUE(editorsSwitched.isEmpty());
    EXPECT_FALSE(panel->preparedSource());

    EXPECT_FALSE(panel->prepareOpening(all));
    EXPECT_EQ(editorsSwitched, QList<QUuid>{beta});
    EXPECT_EQ(panel->preparedSource(), all);
    // Ready, it has no step left.
    EXPECT_FALSE(panel->prepareOpening(all));
    EXPECT_EQ(editorsSwitched, QList<QUuid>{beta});
}

// A search typed on the board leaves the readied quick look ready: its list
// keeps the empty field a list built at opening starts with and makes no rows
// for the keys; opened, it shows every note and follows the board's search
// from then on.
TEST_F(BoardFixture, AReadiedQuickLookStaysReadyThroughABoardSearch)
{
    HomepageView &view = board();
    view.routed().openList(SidebarItem::all());
    view.closePeek();
    HomePeekPanel *panel = view.findChild<HomePeekPanel *>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EVENTUALLY(panel->preparedSource().has_value());
    const QPointer<PeekListColumn> readied = panel->listColumn();
    ASSERT_FALSE(readied.isNull());
    const int passes = readied->rowPasses();

    store->setSearchText(QStringLiteral("r"));
    store->setSearchText(QStringLiteral("ri"));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->preparedSource(), PeekSource::list(SidebarItem::all()));
    ASSERT_FALSE(readied.isNull());
    EXPECT_EQ(panel->listColumn(), readied.data());
    EXPECT_TRUE(readied->searchField()->text().isEmpty());
    EXPECT_EQ(readied->rowPasses(), passes);

    view.routed().openList(SidebarItem::all());
    ASSERT_EQ(view.peekPanel(), panel);
    EXPECT_EQ(panel->listColumn(), readied.data());
    EXPECT_TRUE(readied->searchField()->text().isEmpty());
    EXPECT_EQ(readied->shownNotes().size(), store->notes().size());
    store->setSearchText(QStringLiteral("alfa"));
    EXPECT_EQ(readied->searchField()->text(), QStringLiteral("alfa"));
    EXPECT_EQ(fixture::titles(readied->shownNotes()), QStringList{"Alfa"});
}

// What the library does after the quick look got ready is shown when it
// opens, before it is ready again and after: it shows what a board opening
// it at once shows.
TEST_F(BoardFixture, QuickLookReadiedAheadFollowsTheLibrary)
{
    switchEditor = true;
    const auto readied = [this]() -> HomePeekPanel * {
        HomePeekPanel *panel = board().findChild<HomePeekPanel *>();
        return panel && panel->preparedSource() ? panel : nullptr;
    };
    const auto openedAtOnce = [this](const std::optional<Palette> &palette = std::nullopt) {
        m_board.reset();
        if (palette)
            PaletteEnvironment::set(&board(), *palette);
        board().routed().openList(SidebarItem::all());
        const ShownPeek shown = shownPeekOf(board());
        board().closePeek();
        store->setSelectedNoteID(std::nullopt);
        return shown;
    };
    // Each change is made twice, once opened before the panel is ready
    // again and once after: the second time (again true) it goes on or back.
    // A new palette leaves the panel ready, recoloured.
    const auto changes = std::vector<std::pair<const char *, std::function<void(bool again)>>>{
            {"the last note changed",
             [this](bool again) {
                 store->update(eta, true, [again](Note &note) {
                     note.setBody(again ? QStringLiteral("ancora") : QStringLiteral("ora"));
                 });
             }},
            {"the first note unpinned, then pinned again",
             [this](bool again) {
                 store->update(beta, false, [again](Note &note) { note.pinned = again; });
             }},
            {"a note deleted",
             [this](bool again) {
                 store->deleteNote(again ? gamma : alfa);
             }},
            {"a folder renamed",
             [this](bool again) {
                 store->renameFolder(casa, again ? QStringLiteral("Dimora di nuovo")
                                                 : QStringLiteral("Dimora"));
             }},
            {"another palette",
             [this](bool again) {
                 PaletteEnvironment::set(&board(), again ? Palette::qLight() : Palette::qDark());
             }},
    };
    const auto recolours = [](const char *what) {
        return std::string(what) == "another palette";
    };
    ShownPeek before = openedAtOnce();
    for (const auto &[what, change] : changes) {
        for (const bool readyAgain : {false, true}) {
            SCOPED_TRACE(testing::Message() << what << (readyAgain ? ", ready again" : ""));
            m_board.reset();
            ASSERT_EVENTUALLY(readied() != nullptr);
            change(readyAgain);
            EXPECT_EQ(readied() != nullptr, recolours(what));
            if (readyAgain) {
                ASSERT_EVENTUALLY(readied() != nullptr);
            }
            editorsSwitched.clear();
            board().routed().openList(SidebarItem::all());
            const ShownPeek shown = shownPeekOf(board());
            // Ready again, its editor shows the list's first note already.
            if (readyAgain) {
                EXPECT_TRUE(editorsSwitched.isEmpty());
            }
            const std::optional<Palette> palette =
                    recolours(what) ? std::optional(PaletteEnvironment::of(&board()))
                                    : std::nullopt;
            board().closePeek();
            store->setSelectedNoteID(std::nullopt);
            EXPECT_EQ(shown, openedAtOnce(palette));
            EXPECT_FALSE(shown.emptyState);
            EXPECT_EQ(shown.editor,
                      QStringLiteral("Editor di ") + LibraryJson::uuidText(*shown.note));
            if (!readyAgain)
                continue;
            // The change was one the list shows.
            if (std::string(what) == "the last note changed"
                || std::string(what) == "a note deleted") {
                EXPECT_NE(shown.rows, before.rows);
            }
            before = shown;
        }
    }
}

namespace {

// A row of the quick look's list drawn by its delegate, as the list draws it.
QImage peekRowPicture(const PeekListColumn &column, int row)
{
    const QAbstractItemModel *model = column.list()->model();
    const QModelIndex index = model->index(row, 0);
    QStyleOptionViewItem option;
    option.widget = column.list();
    option.state = QStyle::State_Enabled;
    option.rect = QRect(QPoint(), column.list()->visualRect(index).size());
    QImage picture(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    column.rowDelegate()->paint(&painter, option, index);
    return picture;
}

} // namespace

// The rows keep their laid-out texts: a note whose title and text change
// is drawn as a list made afresh draws it, not as it was.
TEST_F(BoardFixture, QuickLookRowsDrawTheirNotesAsTheyAreNow)
{
    const auto openedRowOf = [this](const QUuid &id) -> std::pair<PeekListColumn *, int> {
        board().routed().openList(SidebarItem::all());
        PeekListColumn *column = board().peekPanel()->listColumn();
        const QList<Note> shown = column->shownNotes();
        for (int row = 0; row < shown.size(); ++row) {
            if (shown.at(row).id == id)
                return {column, row};
        }
        return {column, -1};
    };
    auto [column, row] = openedRowOf(delta);
    ASSERT_GE(row, 0);
    const QImage before = peekRowPicture(*column, row);
    EXPECT_EQ(peekRowPicture(*column, row), before);

    store->update(delta, false, [](Note &note) {
        note.title = QStringLiteral("Delta, con un titolo che non entra nella riga del suo elenco");
        note.setBody(QStringLiteral("un testo nuovo e abbastanza lungo da andare a capo nella "
                                    "sua riga, per vedere se la seconda riga è quella nuova"));
    });
    ASSERT_EVENTUALLY(column->shownNotes().value(row).title.startsWith(QStringLiteral("Delta,")));
    const QImage after = peekRowPicture(*column, row);
    EXPECT_NE(after, before);

    m_board.reset();
    auto [fresh, freshRow] = openedRowOf(delta);
    ASSERT_EQ(freshRow, row);
    EXPECT_EQ(peekRowPicture(*fresh, freshRow), after);
}
