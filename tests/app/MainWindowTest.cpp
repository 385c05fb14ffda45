#include "ShellFixture.h"

#include "app/ContentView.h"
#include "app/MainToolbar.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/NoteWindow.h"
#include "app/PlaceholderPage.h"
#include "app/PlumoraApp.h"
#include "app/RootSheets.h"
#include "app/SelectionSummary.h"
#include "app/WelcomeView.h"
#include "appearance/Animations.h"
#include "appearance/ColumnGrip.h"
#include "appearance/Theme.h"
#include "appearance/ThemePicker.h"
#include "appearance/ThinScrollBars.h"
#include "settings/SettingsView.h"
#include "store/Store.h"
#include "support/Pixels.h"
#include "support/Screenshots.h"
#include "support/Waits.h"

#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

#include <utility>

using namespace fixture;

namespace {

// Records where a widget is asked to paint.
class WelcomePaintRecorder : public QObject
{
public:
    explicit WelcomePaintRecorder(QList<QRect> *painted)
        : m_painted(painted)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A paint event outside the widget draws nothing (rendering such a
        // part only lays the widget out).
        if (event->type() == QEvent::Paint
            && static_cast<QPaintEvent *>(event)->rect().intersects(
                    static_cast<QWidget *>(watched)->rect()))
            m_painted->append(static_cast<QPaintEvent *>(event)->rect());
        return false;
    }

private:
    QList<QRect> *m_painted;
};

} // namespace

class MainWindowTest : public ShellTest
{
protected:
    MainWindowTest()
    {
        services.quote = [] {
            return std::optional<WelcomeQuote>(
                    WelcomeQuote{QStringLiteral("La semplicità è la suprema sofisticazione."),
                                 QStringLiteral("Leonardo da Vinci")});
        };
        buildWindow();
    }
    ~MainWindowTest() override
    {
        delete window;
        commands.reset();
    }

    MainToolbar *toolbar() const { return window->toolbar(); }
    ContentView *content() const { return window->content(); }

    void buildWindow()
    {
        navigation = std::make_unique<Navigation>(*store, settings, services);
        commands = std::make_unique<MenuCommands>(*navigation, settings);
        window = new MainWindow(*navigation, *commands);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // A window started afresh on the board, built with the services as the
    // test has set them.
    void rebuildWindowOnTheBoard()
    {
        delete std::exchange(window, nullptr);
        commands.reset();
        setMode("home");
        buildWindow();
    }

    std::unique_ptr<MenuCommands> commands;
    MainWindow *window = nullptr;
};

TEST_F(MainWindowTest, OpensAtItsDefaultSizeWithAMinimum)
{
    window->show();
    EXPECT_EQ(window->size(), QSize(1220, 780));
    EXPECT_EQ(content()->minimumSize(), QSize(900, 560));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Plumora"));
}

// Each page shows its items and marks one page as the current one, the
// right one: the board, the notes or the dashboard on the bar; the drawings
// and the PDFs by their sidebar tiles, with no bar button on. The board
// has its own search field, so the bar shows none there.
TEST_F(MainWindowTest, ToolbarItemsAndTheCurrentPageByPage)
{
    struct Case
    {
        const char *mode;
        bool panels;
        bool panes;
        bool newNote;
        bool search;
        QToolButton *(MainToolbar::*current)() const;
    };
    for (const Case &c :
         {Case{"home", false, false, false, false, &MainToolbar::boardButton},
          Case{"dashboard", false, false, false, true, &MainToolbar::dashboardButton},
          Case{"canva", true, true, false, true, nullptr},
          Case{"pdf", true, true, false, true, nullptr},
          Case{"notes", true, true, true, true, &MainToolbar::notesButton},
          Case{"home", false, false, false, false, &MainToolbar::boardButton},
          Case{"canva", true, true, false, true, nullptr}}) {
        setMode(c.mode);
        EXPECT_EQ(toolbar()->panelsShown(), c.panels) << c.mode;
        EXPECT_EQ(toolbar()->panesShown(), c.panes) << c.mode;
        EXPECT_EQ(toolbar()->newNoteShown(), c.newNote) << c.mode;
        EXPECT_EQ(toolbar()->searchShown(), c.search) << c.mode;
        QToolButton *current = c.current ? (toolbar()->*c.current)() : nullptr;
        int checked = 0;
        for (QToolButton *button :
             {toolbar()->boardButton(), toolbar()->notesButton(), toolbar()->dashboardButton()}) {
            checked += button->isChecked() ? 1 : 0;
            EXPECT_EQ(button->isChecked(), button == current)
                    << c.mode << " " << button->text().toStdString();
        }
        EXPECT_LE(checked, 1) << c.mode;
        EXPECT_EQ(toolbar()->currentPageButton(), current) << c.mode;
    }
    // A click on the page already showing leaves it marked.
    setMode("home");
    toolbar()->boardButton()->click();
    EXPECT_TRUE(toolbar()->boardButton()->isChecked());
    setMode("dashboard");
    toolbar()->dashboardButton()->click();
    EXPECT_EQ(mode(), QStringLiteral("notes"));
    EXPECT_EQ(toolbar()->currentPageButton(), toolbar()->notesButton());
}

// The bar draws its buttons as its own: no stock menu arrow, no frame
// around the checked one, only its faint accent fill.
TEST_F(MainWindowTest, ToolbarButtonsAreDrawnInTheProgramsLook)
{
    setMode("notes");
    for (QToolButton *button :
         {toolbar()->boardButton(), toolbar()->notesButton(), toolbar()->dashboardButton(),
          toolbar()->panesButton(), toolbar()->newNoteButton()})
        EXPECT_NE(qobject_cast<ToolbarButton *>(button), nullptr) << button->text().toStdString();
    const Palette palette = window->theme()->palette();
    const QImage notes = toolbar()->notesButton()->grab().toImage();
    const QImage board = toolbar()->boardButton()->grab().toImage();
    // The checked segment's corner pixel inside its rounding is its fill, the
    // accent faintly over the bar, and the unchecked one's is the bar's.
    const QPoint inside(toolbar()->notesButton()->width() / 2, 2);
    const QColor checkedFill = Pixels::at(notes, inside);
    const QColor plainFill = Pixels::at(board, inside);
    EXPECT_NE(checkedFill.rgb(), plainFill.rgb());
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
               + std::abs(a.blue() - b.blue());
    };
    EXPECT_LT(distance(checkedFill, palette.accent), distance(plainFill, palette.accent))
            << checkedFill.name().toStdString() << " " << plainFill.name().toStdString();
}

// A key typed into the search paints no symbol again; going to the
// dashboard paints its own.
TEST_F(MainWindowTest, ToolbarSymbolsArePaintedAgainOnlyWhenTheyChange)
{
    setMode("notes");
    const auto symbolOf = [](QAbstractButton *button) {
        return button->icon().cacheKey();
    };
    const qint64 board = symbolOf(toolbar()->boardButton());
    const qint64 dashboard = symbolOf(toolbar()->dashboardButton());
    store->setSearchText(QStringLiteral("giardino"));
    QCoreApplication::processEvents();
    EXPECT_EQ(toolbar()->searchField()->text(), QStringLiteral("giardino"));
    EXPECT_EQ(symbolOf(toolbar()->boardButton()), board);
    EXPECT_EQ(symbolOf(toolbar()->dashboardButton()), dashboard);

    toolbar()->dashboardButton()->click();
    QCoreApplication::processEvents();
    EXPECT_NE(symbolOf(toolbar()->dashboardButton()), dashboard);
    EXPECT_EQ(symbolOf(toolbar()->boardButton()), board);
}

// A page switch leaves the toolbar's icons as they are; a new palette draws
// them anew in its ink.
TEST_F(MainWindowTest, ToolbarIconsAreDrawnAgainOnlyForANewInk)
{
    settings.setString(QStringLiteral("themeID"), QStringLiteral("light"));
    QCoreApplication::processEvents();
    setMode("notes");
    const auto iconKeys = [this] {
        return QList<qint64>{toolbar()->boardButton()->icon().cacheKey(),
                             toolbar()->notesButton()->icon().cacheKey(),
                             toolbar()->newNoteButton()->icon().cacheKey()};
    };
    const QList<qint64> before = iconKeys();
    for (const char *page : {"home", "notes", "home", "notes"})
        setMode(page);
    EXPECT_EQ(iconKeys(), before);

    settings.setString(QStringLiteral("themeID"), QStringLiteral("dark"));
    QCoreApplication::processEvents();
    const QList<qint64> dark = iconKeys();
    for (qsizetype i = 0; i < dark.size(); ++i)
        EXPECT_NE(dark.at(i), before.at(i)) << i;
    const QColor ink = window->theme()->palette().text;
    const QImage board = toolbar()->boardButton()->icon().pixmap(16, 16).toImage();
    bool inked = false;
    for (int y = 0; y < board.height() && !inked; ++y) {
        for (int x = 0; x < board.width() && !inked; ++x) {
            const QColor seen = board.pixelColor(x, y);
            inked = seen.alpha() > 200 && std::abs(seen.lightness() - ink.lightness()) < 12;
        }
    }
    EXPECT_TRUE(inked) << "the dark palette's ink";
}

TEST_F(MainWindowTest, PanelsButtonReadsItsState)
{
    setMode("notes");
    settings.setBool(QStringLiteral("sidebarHidden"), true);
    EXPECT_EQ(toolbar()->panelsButton()->text(), QStringLiteral("Nascondi barra ed elenco"));
    toolbar()->panelsButton()->click();
    EXPECT_TRUE(flag("hideNoteList"));
    EXPECT_EQ(toolbar()->panelsButton()->text(), QStringLiteral("Mostra barra ed elenco"));
}

TEST_F(MainWindowTest, DashboardButtonGoesThereAndBackToTheNotes)
{
    setMode("canva");
    toolbar()->dashboardButton()->click();
    EXPECT_EQ(mode(), QStringLiteral("dashboard"));
    EXPECT_EQ(toolbar()->dashboardButton()->toolTip(), QStringLiteral("Torna alle note"));
    toolbar()->dashboardButton()->click();
    EXPECT_EQ(mode(), QStringLiteral("notes"));
}

TEST_F(MainWindowTest, SearchFieldIsBoundBothWays)
{
    toolbar()->searchField()->setText(QString());
    QTest::keyClicks(toolbar()->searchField(), QStringLiteral("caffe"));
    EXPECT_EQ(store->searchText(), QStringLiteral("caffe"));
    store->setSearchText(QStringLiteral("東京"));
    EXPECT_EQ(toolbar()->searchField()->text(), QStringLiteral("東京"));
    EXPECT_EQ(toolbar()->searchField()->placeholderText(), QStringLiteral("Cerca nelle note"));
}

TEST_F(MainWindowTest, RecentNotesMenuListsTheLatest)
{
    Note empty = note(3, QString());
    empty.setBody(QString());
    store->setNotes({note(1, QStringLiteral("Vecchia"), at(8)),
                     note(2, QStringLiteral("Recente"), at(12)), empty});
    setMode("notes");
    QMenu *menu = toolbar()->newNoteButton()->menu();
    Q_EMIT menu->aboutToShow();
    QStringList titles;
    for (QAction *entry : menu->actions()) {
        if (!entry->isSeparator())
            titles.append(entry->text());
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Recente"), QStringLiteral("Vecchia")}));
    menu->actions().last()->trigger();
    EXPECT_EQ(store->selectedNoteID(), id(1));
}

TEST_F(MainWindowTest, PagesFollowTheHomeMode)
{
    window->show();
    for (HomeMode mode : homeModes.all()) {
        navigation->setHomeMode(mode);
        EXPECT_EQ(content()->currentPage(), content()->page(mode));
    }
    navigation->setHomeMode(HomeMode::Home);
    EXPECT_FALSE(content()->sidebarColumn()->isVisible());
    auto *board = qobject_cast<PlaceholderPage *>(content()->page(HomeMode::Home));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->viewName(), QStringLiteral("HomepageView"));
    navigation->setHomeMode(HomeMode::Notes);
    EXPECT_TRUE(content()->sidebarColumn()->isVisible());
    EXPECT_TRUE(content()->noteListColumn()->isVisible());
    store->setFocusMode(true);
    EXPECT_FALSE(content()->sidebarColumn()->isVisible());
    EXPECT_FALSE(content()->noteListShown());
    // The list slides out, then hides.
    EXPECT_TRUE(
            QTest::qWaitFor([this] { return !content()->noteListColumn()->isVisible(); }, 2000));
    store->setFocusMode(false);
    EXPECT_TRUE(content()->noteListShown());
    EXPECT_TRUE(content()->noteListColumn()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor(
            [this] { return content()->noteListColumn()->width() == ContentView::noteListWidth; },
            2000));
}

TEST_F(MainWindowTest, OnlyTheFirstPageIsBuiltAtOnceAndTheOthersFollowOnTheirOwn)
{
    const auto builtPages = [this] {
        QStringList names;
        for (const PlaceholderPage *page : content()->findChildren<PlaceholderPage *>())
            names << page->viewName();
        names.sort();
        return names;
    };
    const QStringList others{QStringLiteral("CanvaHome"), QStringLiteral("DashboardView"),
                             QStringLiteral("HomepageView"), QStringLiteral("PDFHome")};
    ASSERT_EQ(navigation->homeMode(), HomeMode::Notes);
    for (const QString &name : others)
        EXPECT_FALSE(builtPages().contains(name)) << name.toStdString();
    EXPECT_NE(content()->noteListColumn(), nullptr);

    // The others wait until the first screen has painted and stood.
    QSignalSpy painted(window, &MainWindow::firstPainted);
    QSignalSpy settled(window, &MainWindow::firstScreenSettled);
    window->show();
    ASSERT_TRUE(painted.count() == 1 || painted.wait());
    EXPECT_EQ(settled.count(), 0);
    // At most the page shown (a first run shows the board).
    EXPECT_LE(std::count_if(others.cbegin(), others.cend(),
                            [&](const QString &name) { return builtPages().contains(name); }),
              1)
            << builtPages().join(u' ').toStdString();
    ASSERT_EVENTUALLY(std::all_of(others.cbegin(), others.cend(), [&](const QString &name) {
        return builtPages().contains(name);
    }));
    EXPECT_EQ(painted.count(), 1) << "the first painting is told once";
    EXPECT_EQ(settled.count(), 1);
    // Each page once, the shown one still in front.
    EXPECT_EQ(builtPages().count(QStringLiteral("HomepageView")), 1);
    EXPECT_EQ(content()->currentPage(), content()->page(navigation->homeMode()));
}

// Built ahead while the board shows, the notes page finds the store's note
// list made in a turn before its own: its list, read as it is built, then
// costs no pass over the notes.
TEST_F(MainWindowTest, TheNotesPageBuiltAheadFindsTheStoresListMade)
{
    QList<bool> listKept;
    services.views.noteList = [&](QWidget *parent) {
        listKept.append(store->noteListKept());
        return new QWidget(parent);
    };
    rebuildWindowOnTheBoard();
    ASSERT_EQ(navigation->homeMode(), HomeMode::Home);

    QSignalSpy painted(window, &MainWindow::firstPainted);
    window->show();
    ASSERT_TRUE(painted.count() == 1 || painted.wait());
    EXPECT_TRUE(listKept.isEmpty());
    EXPECT_FALSE(store->noteListKept()) << "nothing else asked for the list";
    ASSERT_EVENTUALLY(!listKept.isEmpty());
    EXPECT_EQ(listKept, QList<bool>{true});

    navigation->setHomeMode(HomeMode::Notes);
    EXPECT_EQ(content()->currentPage(), content()->page(HomeMode::Notes));
    EXPECT_EQ(listKept.size(), 1) << "the page is built once";
}

// Built ahead while the board shows, the notes page takes its note list,
// built hidden in a turn of its own, and builds the rest in a later turn;
// shown, the page holds that list, built once.
TEST_F(MainWindowTest, TheNotesPageBuiltAheadBuildsItsListInATurnOfItsOwn)
{
    QObject turns; // the timers below go with it
    QList<QWidget *> lists;
    bool listTurnEnded = false;
    QList<bool> listTurnEndedAtDetail;
    services.views.noteList = [&](QWidget *parent) {
        QTimer::singleShot(0, &turns, [&] { listTurnEnded = true; });
        lists.append(new QWidget(parent));
        return lists.last();
    };
    services.views.noteDetailArea = [&](QWidget *parent) {
        listTurnEndedAtDetail.append(listTurnEnded);
        return new QWidget(parent);
    };
    rebuildWindowOnTheBoard();

    QSignalSpy painted(window, &MainWindow::firstPainted);
    window->show();
    ASSERT_TRUE(painted.count() == 1 || painted.wait());
    ASSERT_EVENTUALLY(!listTurnEndedAtDetail.isEmpty());
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(listTurnEndedAtDetail, QList<bool>{true});

    navigation->setHomeMode(HomeMode::Notes);
    QWidget *page = content()->page(HomeMode::Notes);
    EXPECT_EQ(content()->currentPage(), page);
    EXPECT_EQ(lists.size(), 1) << "the list is built once";
    EXPECT_EQ(content()->noteListColumn(), lists.first());
    EXPECT_EQ(lists.first()->parentWidget(), page);
    EXPECT_TRUE(lists.first()->isVisible());
}

TEST_F(MainWindowTest, TwoSelectedNotesShowTheSummary)
{
    window->show();
    setMode("notes");
    store->setNotes({note(1, QStringLiteral("Uno")), note(2, QStringLiteral("Due"))});
    store->setMultiSelection({id(1)});
    EXPECT_EQ(content()->notesDetail(), content()->noteDetailArea());
    store->setMultiSelection({id(1), id(2)});
    EXPECT_EQ(content()->notesDetail(), content()->selectionSummary());

    // The summary appears at rest; once seen, a further note moves the pile.
    SelectionSummary *summary = content()->selectionSummary();
    EXPECT_EQ(summary->pileProgress(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor(
            [summary] { return summary->paintedHeading() == u"2 note selezionate"_qs; }, 2000));
    store->setNotes(store->notes() + QList<Note>{note(3, QStringLiteral("Tre"))});
    store->setMultiSelection({id(1), id(2), id(3)});
    EXPECT_LT(summary->pileProgress(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor([summary] { return summary->pileProgress() == 1.0; }, 2000));
    EXPECT_EQ(summary->heading(), QStringLiteral("3 note selezionate"));
}

TEST_F(MainWindowTest, WelcomeCardStartsANewNote)
{
    window->show();
    setMode("notes");
    auto *detail = qobject_cast<SingleNoteDetail *>(content()->noteDetailArea());
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->showsWelcome());
    auto *welcome = detail->findChild<HomeWelcome *>();
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->quoteLabel()->isVisible(), true);
    EXPECT_EQ(welcome->authorLabel()->text(), QStringLiteral("LEONARDO DA VINCI"));
    EXPECT_EQ(welcome->newNoteButton()->text(), QStringLiteral("Nuova nota"));
    EXPECT_TRUE(QTest::qWaitFor([welcome] { return welcome->entranceProgress() == 1.0; }, 2000));

    store->setSidebarSelection(SidebarItem::tagNamed(QStringLiteral("idee")));
    QTest::mouseClick(welcome->newNoteButton(), Qt::LeftButton);
    ASSERT_EQ(store->notes().size(), 1);
    EXPECT_EQ(store->notes().first().tags, QStringList{QStringLiteral("idee")});
    EXPECT_EQ(store->selectedNoteID(), store->notes().first().id);
    EXPECT_FALSE(detail->showsWelcome());

    // Shown again once the page has come in: the same quotation, and the
    // card enters again.
    ASSERT_EVENTUALLY(window->findChild<QWidget *>(QStringLiteral("fadeCover")) == nullptr);
    const QString quotation = welcome->quoteLabel()->text();
    store->setSelectedNoteID(std::nullopt);
    EXPECT_TRUE(detail->showsWelcome());
    EXPECT_LT(welcome->entranceProgress(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor([welcome] { return welcome->entranceProgress() == 1.0; }, 2000));
    EXPECT_EQ(welcome->quoteLabel()->text(), quotation);
}

// The cover over a welcome screen while its card enters, if it is entering.
QWidget *entranceCover(const HomeWelcome &welcome)
{
    return welcome.findChild<QWidget *>(QStringLiteral("fadeCover"), Qt::FindDirectChildrenOnly);
}

// While the card enters, the welcome screen is drawn once, into a picture,
// and each step draws again only the card's place and its shadow, never
// the backdrop away from it; the window keeps the last step's look.
TEST_F(MainWindowTest, TheWelcomeEntranceDrawsTheCardOnceAndOnlyAroundIt)
{
    // The screen inside a window that stays shown: hiding and showing a
    // window of its own would have the window system ask for the whole
    // window again, at a moment of its choosing, during the entrance.
    QWidget window;
    window.resize(900, 760);
    auto *screen = new HomeWelcome(*store, services, &window);
    HomeWelcome &welcome = *screen;
    welcome.setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EVENTUALLY(welcome.entranceProgress() == 1.0);

    welcome.hide();
    welcome.show(); // enters again
    QWidget *cover = entranceCover(welcome);
    ASSERT_NE(cover, nullptr);
    QList<QRect> drawn;
    WelcomePaintRecorder welcomeRecorder(&drawn);
    welcome.installEventFilter(&welcomeRecorder);
    QList<QRect> steps;
    WelcomePaintRecorder stepRecorder(&steps);
    cover->installEventFilter(&stepRecorder);
    ASSERT_EVENTUALLY(entranceCover(welcome) == nullptr);
    EXPECT_EQ(welcome.entranceProgress(), 1.0);

    EXPECT_EQ(drawn.size(), 1) << "drawn into the picture, once for the whole entrance";
    ASSERT_GE(steps.size(), 4);
    // The cover's first drawing, as it shows, and its first step cover
    // everything; the steps after them stay off the corner, far from the
    // card.
    const QRect corner(0, 0, 40, 40);
    for (qsizetype i = 2; i < steps.size(); ++i)
        EXPECT_FALSE(steps.at(i).intersects(corner)) << i;
}

// A step of the entrance that would leave every pixel as it is draws
// nothing, and the entrance ends once the card is at rest, before its
// curve's full length.
TEST_F(MainWindowTest, TheWelcomeEntranceDrawsOnlyStepsThatChangeItsLook)
{
    HomeWelcome welcome(*store, services);
    welcome.resize(900, 760);
    welcome.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&welcome));
    QWidget *cover = entranceCover(welcome);
    ASSERT_NE(cover, nullptr);
    auto *entrance = cover->findChild<QVariantAnimation *>();
    ASSERT_NE(entrance, nullptr);
    entrance->pause();

    QList<QRect> painted;
    WelcomePaintRecorder recorder(&painted);
    cover->installEventFilter(&recorder);
    entrance->setCurrentTime(300);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(painted.isEmpty()) << "the card rose and grew darker";
    // What showing the screen set going beneath the cover (the window
    // becoming active, its button taking the focus) is drawn, the entrance
    // held.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&welcome));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();

    // Past 300 ms of the 500 the card moves by less than a pixel and
    // darkens by less than one of its steps in a millisecond.
    painted.clear();
    entrance->setCurrentTime(301);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(painted.isEmpty());
    EXPECT_LT(welcome.entranceProgress(), 1.0);

    // Where the card has reached its last step, nothing is left to move.
    entrance->setCurrentTime(460);
    ASSERT_EVENTUALLY(entranceCover(welcome) == nullptr);
    EXPECT_EQ(welcome.entranceProgress(), 1.0);
}

// Shown on a page that fades in from a picture of itself, the card is at
// rest in that picture and comes in with the page, rather than rising unseen
// under it and appearing once the page's fade has ended.
TEST_F(MainWindowTest, TheWelcomeCardComesInWithAPageThatFadesIn)
{
    QWidget page;
    page.resize(900, 760);
    auto *welcome = new HomeWelcome(*store, services, &page);
    welcome->resize(page.size());
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_EVENTUALLY(welcome->entranceProgress() == 1.0);

    welcome->hide();
    welcome->show(); // enters again, as the page comes in
    EXPECT_NE(entranceCover(*welcome), nullptr);
    const QColor background = PaletteEnvironment::of(&page).background;
    Animation::fadeInStill(&page, background, {QEasingCurve(QEasingCurve::Linear), 100000, false});
    EXPECT_EQ(entranceCover(*welcome), nullptr);
    EXPECT_EQ(welcome->entranceProgress(), 1.0);
    auto *pageCover =
            page.findChild<QWidget *>(QStringLiteral("fadeCover"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(pageCover, nullptr);

    // Half way through the page's fade the dark card shows half faded.
    auto *pageMotion = pageCover->findChild<QVariantAnimation *>();
    pageMotion->pause();
    pageMotion->setCurrentTime(50000);
    const QImage half = page.grab().toImage();
    const QColor seen = Pixels::at(half, welcome->card()->geometry().center());
    EXPECT_LT(seen.lightness(), background.lightness() - 40) << qPrintable(seen.name());
    EXPECT_GT(seen.lightness(), 60) << qPrintable(seen.name());
    pageMotion->setCurrentTime(100000);
    ASSERT_EVENTUALLY(page.findChild<QWidget *>(QStringLiteral("fadeCover")) == nullptr);
}

TEST_F(MainWindowTest, WelcomeWithoutAQuotationLeavesItsSlotEmpty)
{
    ShellServices bare;
    HomeWelcome welcome(*store, bare);
    EXPECT_TRUE(welcome.quoteLabel()->isHidden());
    EXPECT_EQ(HomeWelcome::quotedText(QStringLiteral("Ciao")), QStringLiteral("\u201CCiao\u201D"));
}

TEST_F(MainWindowTest, SheetsOpenOneAtATimeAndClearTheirRequest)
{
    window->show();
    NewFolderRequest request;
    store->setNewFolderRequest(request);
    store->setShowFeedback(true);
    RootSheets *sheets = window->sheets();
    ASSERT_NE(sheets->dialog(), nullptr);
    EXPECT_EQ(sheets->showing(), RootSheets::Kind::NewFolder);
    sheets->dialog()->reject();
    EXPECT_FALSE(store->newFolderRequest());
    EXPECT_TRUE(QTest::qWaitFor(
            [sheets] { return sheets->showing() == RootSheets::Kind::Feedback; }, 1000));
    // Withdrawn elsewhere: the dialog closes.
    store->setShowFeedback(false);
    EXPECT_EQ(sheets->showing(), RootSheets::Kind::None);
}

TEST_F(MainWindowTest, NoteWindowFollowsItsNote)
{
    store->setNotes({note(1, QStringLiteral("Ricetta 🍝"), at(10), QStringLiteral("Pasta e ceci"))});
    QList<QUuid> opened;
    NoteWindow noteWindow(id(1), *store, settings, services,
                          [&opened](const QUuid &other) { opened.append(other); });
    noteWindow.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(noteWindow.windowTitle(), QStringLiteral("Ricetta 🍝"));
    EXPECT_TRUE(noteWindow.showsEditor());
    EXPECT_EQ(noteWindow.minimumSize(), QSize(480, 420));
    EXPECT_EQ(noteWindow.size(), QSize(780, 820));

    store->update(id(1), true, [](Note &note) { note.title.clear(); });
    EXPECT_EQ(noteWindow.windowTitle(), QStringLiteral("Pasta e ceci"));

    store->deleteNote(id(1));
    EXPECT_FALSE(noteWindow.showsEditor());
    EXPECT_EQ(noteWindow.windowTitle(), QStringLiteral("Nota"));
    store->restoreNote(id(1));
    EXPECT_TRUE(noteWindow.showsEditor());
}

TEST_F(MainWindowTest, NoteWindowForAnUnknownNoteShowsThePlaceholder)
{
    NoteWindow noteWindow(id(404), *store, settings, services, {});
    noteWindow.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_FALSE(noteWindow.showsEditor());
    EXPECT_EQ(noteWindow.windowTitle(), QStringLiteral("Nota"));
    EXPECT_EQ(MissingNoteView::message(), QStringLiteral("Questa nota non c'è più"));
}

namespace {

QColor centreColour(QWidget *window, QWidget *area)
{
    const QImage image = window->grab().toImage();
    const QPoint centre = area->mapTo(window, QPoint(20, area->height() - 20));
    return image.pixelColor(centre * image.devicePixelRatio());
}

} // namespace

TEST_F(MainWindowTest, ScreenshotsInTheLightAndDarkPalettes)
{
    Note first = note(1, QStringLiteral("Lista della spesa"), at(12));
    Note second = note(2, QStringLiteral("Idee per il weekend ☀️"), at(11));
    store->setNotes({first, second});
    window->show();
    // The welcome card on the notes page, beside the note list.
    setMode("notes");
    store->setSelectedNoteID(std::nullopt);
    store->setShowWelcome(true);
    EXPECT_TRUE(Waits::animationsSettled(window));

    settings.setString(QStringLiteral("themeID"), QStringLiteral("light"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->theme()->palette().isDark);
    const QColor light = centreColour(window, content()->noteDetailArea());
    saveShot(window, QStringLiteral("main-window-light.png"));

    settings.setString(QStringLiteral("themeID"), QStringLiteral("dark"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->theme()->palette().isDark);
    const QColor dark = centreColour(window, content()->noteDetailArea());
    saveShot(window, QStringLiteral("main-window-dark.png"));
    EXPECT_LT(dark.lightness(), light.lightness());

    store->setMultiSelection({id(1), id(2)});
    QCoreApplication::processEvents();
    saveShot(window, QStringLiteral("main-window-selection-dark.png"));
}

TEST_F(ShellTest, FolderSettingsHandOverToTheDeleteSheetOutlivesTheirSheet)
{
    store->setFolders({fixture::folder(10, QStringLiteral("Lavoro"))});
    std::function<void(const QUuid &)> handOver;
    services.views.folderSettings = [&handOver](const QUuid &, ShellViews::IdCallback callback,
                                                QWidget *parent) {
        handOver = std::move(callback);
        return new QWidget(parent);
    };
    services.views.folderDelete = [](const QUuid &, QWidget *parent) {
        return new QWidget(parent);
    };
    QWidget window;
    window.show();
    RootSheets sheets(*store, services, &window);
    store->setFolderSettingsID(fixture::id(10));
    ASSERT_EQ(sheets.showing(), RootSheets::Kind::FolderSettings);
    // The sheet asks, then closes and is gone before the wait ends.
    handOver(fixture::id(10));
    sheets.dialog()->reject();
    EXPECT_FALSE(store->folderSettingsID().has_value());
    EXPECT_FALSE(store->deletingFolderID().has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->deletingFolderID() == fixture::id(10); }));
    EXPECT_TRUE(
            QTest::qWaitFor([&] { return sheets.showing() == RootSheets::Kind::FolderDelete; }));
}

// The note list widens by its edge, never below its least width nor so far
// that the note loses its room; the width chosen is kept for the next
// start and follows a narrower window.
TEST_F(MainWindowTest, TheNoteListWidensByItsEdgeAndKeepsItsWidth)
{
    window->resize(1600, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    navigation->setHomeMode(HomeMode::Notes);
    QWidget *list = content()->noteListColumn();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
    EXPECT_EQ(list->width(), ContentView::noteListWidth);
    auto *grip = content()->findChild<ColumnGrip *>();
    ASSERT_NE(grip, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([grip] { return grip->isVisible(); }));
    EXPECT_LE(grip->geometry().left(), list->geometry().right() + 1);
    EXPECT_GE(grip->geometry().right(), list->geometry().right() + 1);
    EXPECT_FALSE(grip->accessibleName().isEmpty());

    const auto drag = [grip](int dx) {
        const QPoint from = grip->rect().center();
        QTest::mousePress(grip, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(dx, 0)),
                         QPointF(grip->mapToGlobal(from + QPoint(dx, 0))), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(grip, &move);
        QTest::mouseRelease(grip, Qt::LeftButton, {}, from + QPoint(dx, 0));
    };
    struct Case
    {
        int dx;
        int width;
    };
    const int page = list->parentWidget()->width();
    const QList<Case> cases = {
            {100, 420},
            {-40, 380},
            {-500, ContentView::noteListWidth},
            {5000, page - ContentView::noteDetailLeastWidth},
    };
    for (const Case &c : cases) {
        drag(c.dx);
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->width() == c.width; }))
                << c.dx << ": " << list->width();
        EXPECT_EQ(settings.intValue(ContentView::noteListWidthKey), c.width) << c.dx;
    }
    // Keys move the edge too.
    drag(-5000);
    grip->setFocus();
    QTest::keyClick(grip, Qt::Key_Right);
    EXPECT_TRUE(QTest::qWaitFor(
            [&] { return list->width() == ContentView::noteListWidth + ColumnGrip::keyStep; }));

    // A narrower window narrows the list, which widens again with it.
    drag(120);
    const int chosen = list->width();
    window->resize(900, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return list->width()
               == std::max(ContentView::noteListWidth,
                           list->parentWidget()->width() - ContentView::noteDetailLeastWidth);
    }));
    window->resize(1600, 900);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->width() == chosen; }));

    // The next window starts at the width kept.
    MainWindow second(*navigation, *commands);
    second.resize(1600, 900);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return second.content()->noteListColumn()
               && second.content()->noteListColumn()->width() == chosen;
    }));
}
