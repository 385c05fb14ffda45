/*
 * Starts a store, and then the whole program, on a temporary folder and checks what a first run
 * leaves there: the tutorial's notes, folders and sections, the selected note and the quotation on
 * the welcome card. The store tests pass the tutorial in themselves; the program tests attach it
 * with hostOnboarding before start() and then reach the store, the commands and the window through
 * PlumoraApp. The last tests drive the help commands, the feedback sheet and the message for a
 * file that cannot be shown. Counts such as 13 notes follow the tutorial's content and change with
 * it.
 */
#include "app/EditorHosting.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/OnboardingHosting.h"
#include "app/PlumoraApp.h"
#include "app/WelcomeView.h"
#include "appearance/WindowSheet.h"
#include "editor/EditorView.h"
#include "onboarding/FeedbackParts.h"
#include "onboarding/FeedbackView.h"
#include "onboarding/Quotes.h"
#include "onboarding/TutorialContent.h"
#include "platform/FileReveal.h"
#include "support/QtPrinters.h"
#include "support/ScopedEnv.h"
#include "support/Screenshots.h"
#include "support/StoreOnFolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

namespace {

// The tutorial in one language as a store's first-run content.
Store::FirstRunContent tutorialIn(const QString &language)
{
    // The language is captured by value, because the function is called after tutorialIn has
    // returned.
    return [language](const QUuid &id, const QDateTime &now) {
        return TutorialContent::make(id, language, now).library();
    };
}

} // namespace

class FirstRunStoreTest : public StoreOnFolder
{
protected:
    // Built after the base class, whose settings it works on, and destroyed before it.
    StandardSettingsScope standard{settings};
};

TEST_F(FirstRunStoreTest, AnEmptyFolderIsSeededWithTheTutorialAndSavedAtOnce)
{
    const std::unique_ptr<Store> store = makeStore(tutorialIn(QStringLiteral("de")));

    ASSERT_EQ(store->notes().size(), 13);
    ASSERT_EQ(store->sections().size(), 2);
    EXPECT_EQ(store->folders().size(), 5);
    EXPECT_EQ(store->sortedSections().first().id, Store::defaultSectionID());
    EXPECT_EQ(store->sortedSections().first().name, QStringLiteral("HIER ANFANGEN"));
    EXPECT_TRUE(store->justSeeded());
    const Note welcome = store->notes().first();
    EXPECT_TRUE(welcome.pinned);
    EXPECT_EQ(store->selectedNoteID(), welcome.id);
    // The comparison is exact, so it holds only while the clock stands still between the seeding
    // and this line.
    EXPECT_EQ(welcome.createdAt, clock.now().addSecs(-60));
    // The test asks for no save, so the file must come from the seeding itself.
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("library.json"))));

    // The seeded links resolve in the store, and back-links appear.
    for (const Note &note : store->notes()) {
        for (const QString &target : note.linkTitles()) {
            const bool isFolder = target.startsWith(QStringLiteral("📁 "));
            // The prefix is three UTF-16 units long, two for the emoji and one for the space, so
            // mid(3) leaves the bare folder name. A different prefix would need a different number
            // here.
            const bool found = isFolder ? store->folder(target.mid(3)).has_value()
                                        : store->noteTitled(target).has_value();
            EXPECT_TRUE(found) << note.title.toStdString() << " → " << target.toStdString();
        }
    }
    // The constant serves as an index, so the store has to keep the notes in the tutorial's order.
    const Note &links = store->notes()[TutorialContent::Links];
    QStringList backlinks;
    for (const Note &note : store->backlinks(links.id))
        backlinks.append(note.title);
    // Sorting makes the order of the back-links irrelevant. The comparison goes by code unit,
    // which puts the B before the emoji's surrogate pair.
    backlinks.sort();
    EXPECT_EQ(backlinks, (QStringList{QStringLiteral("Besprechung am Montag"),
                                      QStringLiteral("👋 Willkommen bei Plumora")}));
    EXPECT_EQ(store->sectionID(store->folders()[4].id), store->sections()[1].id);
    EXPECT_EQ(store->inboxCount(), 1);
}

TEST_F(FirstRunStoreTest, AFolderWithALibraryIsNotSeeded)
{
    {
        const std::unique_ptr<Store> first = makeStore(); // default section only
        // The saved library has a section but no notes, and this store is gone before the next one
        // opens the folder. A library without notes still counts as one, so the tutorial offered
        // below goes unused.
        first->saveNow();
    }
    const std::unique_ptr<Store> store = makeStore(tutorialIn(QStringLiteral("it")));
    EXPECT_TRUE(store->notes().isEmpty());
    EXPECT_FALSE(store->justSeeded());
}

class FirstStartTest : public ::testing::Test
{
protected:
    FirstStartTest()
    {
        app = std::make_unique<PlumoraApp>(
                std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>()));
        hostEditor(*app);
        hostOnboarding(*app);
        app->start();
    }
    // The program goes first, while its folder and the variable naming it still exist.
    ~FirstStartTest() override { app.reset(); }

    QTemporaryDir dir;
    // Declared after dir, whose path it reads, and set before the constructor's body creates the
    // program.
    ScopedEnv dataDir{"PLUMORA_DATA_DIR", dir.path().toUtf8()};
    std::unique_ptr<PlumoraApp> app;
};

TEST_F(FirstStartTest, OpensTheSeededTutorialOnTheBoardAndShowsTheQuotation)
{
    Store &store = *app->store();
    const TutorialText &text = TutorialContent::text();
    ASSERT_EQ(store.notes().size(), 13);
    EXPECT_EQ(store.notes().first().title, text.notes.first().title);
    Settings &settings = app->settings();
    EXPECT_EQ(settings.stringValue(QStringLiteral("homeMode")), QStringLiteral("home"));

    settings.setString(QStringLiteral("homeMode"), QStringLiteral("notes"));
    app->mainWindow()->resize(1220, 780);
    // The notes page shows the welcome note, selected by the seeding.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The editors are looked up again at each poll, since one may be created only after the
        // page has changed.
        const QList<EditorView *> editors = app->mainWindow()->findChildren<EditorView *>();
        return std::any_of(editors.cbegin(), editors.cend(),
                           [](const EditorView *editor) { return editor->isVisible(); });
    }));
    saveShot(app->mainWindow(), QStringLiteral("onboarding-seeded-library.png"));

    // With nothing open the welcome card shows this run's quotation.
    store.setSelectedNoteID(std::nullopt);
    // Lets the window react to the cleared selection; the label is looked up only once, right
    // after this.
    QCoreApplication::processEvents();
    auto *quote = app->mainWindow()->findChild<QLabel *>(QStringLiteral("welcomeQuote"));
    ASSERT_NE(quote, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote->isVisible(); }));
    const Quote &current = Quotes::current(app->settings());
    // The label holds HTML, so a quotation containing a quote mark or an ampersand is found only
    // in its escaped form.
    EXPECT_TRUE(quote->text().contains(current.text().toHtmlEscaped()));
    // The default of -1 tells a missing entry from a stored index 0, and the range is asserted
    // before the index is used.
    const int stored = settings.intValue(Quotes::lastKey, -1);
    ASSERT_TRUE(stored >= 0 && stored < Quotes::count);
    EXPECT_EQ(Quotes::all()[stored], current);
    // The picture waits for the card to finish rising.
    HomeWelcome *welcome = nullptr;
    for (HomeWelcome *candidate : app->mainWindow()->findChildren<HomeWelcome *>()) {
        if (candidate->isVisible())
            welcome = candidate;
    }
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return welcome->entranceProgress() >= 1; }));
    saveShot(app->mainWindow(), QStringLiteral("onboarding-welcome-quote.png"));
}

// The tutorial is the first run of the program it was built into, and of
// no store made after that program has gone.
TEST(FirstRunContent, BelongsToTheProgramThatHostsIt)
{
    {
        QTemporaryDir dir;
        const ScopedEnv dataDir{"PLUMORA_DATA_DIR", dir.path().toUtf8()};
        PlumoraApp app(std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>()));
        hostOnboarding(app);
        app.start();
        ASSERT_EQ(app.store()->notes().size(), 13);
    }
    QTemporaryDir dir;
    Settings settings(std::make_unique<MemorySettingsBackend>());
    ManualClock clock(QDateTime(QDate(2025, 3, 2), QTime(9, 0), Qt::UTC));
    // No first-run content is passed here. If hosting had left the tutorial behind as a default
    // for the process, this store would hold notes as well.
    const Store store(settings, clock, dir.path());
    EXPECT_TRUE(store.notes().isEmpty());
    EXPECT_EQ(store.sections().size(), 1);
}

TEST_F(FirstStartTest, TheHelpMenuAddsTheExamplesOnceAndFindsTheTutorial)
{
    Store &store = *app->store();
    QAction *examples = app->commands()->action(QStringLiteral("Aggiungi le note di esempio"));
    ASSERT_NE(examples, nullptr);
    EXPECT_TRUE(examples->isEnabled());
    examples->trigger();
    EXPECT_EQ(store.sections().size(), 5);
    // The 13 seeded notes plus 20 examples.
    EXPECT_EQ(store.notes().size(), 33);

    // The seeding had selected the welcome note; clearing the selection proves that the command
    // selects it.
    store.setSelectedNoteID(std::nullopt);
    app->commands()->action(QStringLiteral("Note tutorial"))->trigger();
    EXPECT_EQ(store.selectedNoteID(), store.notes().first().id);
}

TEST_F(FirstStartTest, TheFeedbackRequestOpensTheSheetAndClosingItClearsTheRequest)
{
    app->commands()->action(QStringLiteral("Invia un feedback…"))->trigger();
    FeedbackView *sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        sheet = app->mainWindow()->findChild<FeedbackView *>();
        return sheet && sheet->isVisible();
    }));
    // The sheet is drawn inside the main window, as tall as its fields.
    EXPECT_EQ(sheet->window(), app->mainWindow());
    // The sheet fills its parent exactly. Its width is fixed, while the height may grow beyond the
    // nominal size to fit the fields.
    EXPECT_EQ(sheet->parentWidget()->size(), sheet->size());
    EXPECT_EQ(sheet->width(), FeedbackView::sheetSize.width());
    EXPECT_GE(sheet->height(), FeedbackView::sheetSize.height());
    sheet->closeButton()->click();
    // Checked without waiting: the request must be cleared by the time click() returns.
    EXPECT_FALSE(app->store()->showFeedback());
}

// A file nothing on the desktop could show is told in a sheet of the main
// window, with its path, and Return closes it.
TEST_F(FirstStartTest, AFileNothingCouldShowIsToldInASheetOfTheWindow)
{
    MainWindow *window = app->mainWindow();
    ASSERT_NE(window, nullptr);
    const QString path = dir.filePath(QStringLiteral("Allegati/foto.png"));
    // Both ways of showing a file refuse, the first through its callback and the second by its
    // return value, so reveal() is left with nothing but the message.
    FileReveal::Desktop nothing{
            [](const QStringList &, std::function<void(bool)> answered) { answered(false); },
            [](const QUrl &) {
                return false;
            }};
    FileReveal::reveal(QStringList{path}, nothing, {});
    QMessageBox *told = nullptr;
    for (QMessageBox *box : window->findChildren<QMessageBox *>()) {
        if (box->isVisible())
            told = box;
    }
    ASSERT_NE(told, nullptr);
    EXPECT_FALSE(told->isWindow());
    EXPECT_NE(WindowSheet::of(told), nullptr);
    EXPECT_EQ(told->text(), FileReveal::failureMessage(path));
    // The QPointer turns null when the box is deleted, which may happen only once events are
    // processed after accept().
    const QPointer<QMessageBox> gone = told;
    told->accept();
    EXPECT_TRUE(QTest::qWaitFor([&gone] { return gone.isNull(); }));
}
