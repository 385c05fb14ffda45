#include "app/EditorHosting.h"
#include "app/MenuCommands.h"
#include "app/OnboardingHosting.h"
#include "app/PlumoraApp.h"
#include "app/WelcomeView.h"
#include "editor/EditorView.h"
#include "onboarding/FeedbackParts.h"
#include "onboarding/FeedbackView.h"
#include "onboarding/Quotes.h"
#include "onboarding/TutorialContent.h"
#include "support/QtPrinters.h"
#include "support/ScopedEnv.h"
#include "support/Screenshots.h"
#include "support/StoreOnFolder.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

namespace {

// Installs the tutorial in one language as the first-run content while it
// lives.
class TutorialFirstRun
{
public:
    explicit TutorialFirstRun(const QString &language)
    {
        Store::setFirstRunContent([language](const QUuid &id, const QDateTime &now) {
            return TutorialContent::make(id, language, now).library();
        });
    }
    ~TutorialFirstRun() { Store::setFirstRunContent({}); }
};

} // namespace

class FirstRunStoreTest : public StoreOnFolder
{
protected:
    StandardSettingsScope standard{settings};
};

TEST_F(FirstRunStoreTest, AnEmptyFolderIsSeededWithTheTutorialAndSavedAtOnce)
{
    TutorialFirstRun tutorial(QStringLiteral("de"));
    const std::unique_ptr<Store> store = makeStore();

    ASSERT_EQ(store->notes().size(), 13);
    ASSERT_EQ(store->sections().size(), 2);
    EXPECT_EQ(store->folders().size(), 5);
    EXPECT_EQ(store->sortedSections().first().id, Store::defaultSectionID());
    EXPECT_EQ(store->sortedSections().first().name, QStringLiteral("HIER ANFANGEN"));
    EXPECT_TRUE(store->justSeeded());
    const Note welcome = store->notes().first();
    EXPECT_TRUE(welcome.pinned);
    EXPECT_EQ(store->selectedNoteID(), welcome.id);
    EXPECT_EQ(welcome.createdAt, clock.now().addSecs(-60));
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("library.json"))));

    // The seeded links resolve in the store, and back-links appear.
    for (const Note &note : store->notes()) {
        for (const QString &target : note.linkTitles()) {
            const bool isFolder = target.startsWith(QStringLiteral("📁 "));
            const bool found = isFolder ? store->folder(target.mid(3)).has_value()
                                        : store->noteTitled(target).has_value();
            EXPECT_TRUE(found) << note.title.toStdString() << " → " << target.toStdString();
        }
    }
    const Note &links = store->notes()[TutorialContent::Links];
    QStringList backlinks;
    for (const Note &note : store->backlinks(links.id))
        backlinks.append(note.title);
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
        first->saveNow();
    }
    TutorialFirstRun tutorial(QStringLiteral("it"));
    const std::unique_ptr<Store> store = makeStore();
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
    ~FirstStartTest() override
    {
        app.reset();
        Store::setFirstRunContent({});
    }

    QTemporaryDir dir;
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
        const QList<EditorView *> editors = app->mainWindow()->findChildren<EditorView *>();
        return std::any_of(editors.cbegin(), editors.cend(),
                           [](const EditorView *editor) { return editor->isVisible(); });
    }));
    saveShot(app->mainWindow(), QStringLiteral("onboarding-seeded-library.png"));

    // With nothing open the welcome card shows this run's quotation.
    store.setSelectedNoteID(std::nullopt);
    QCoreApplication::processEvents();
    auto *quote = app->mainWindow()->findChild<QLabel *>(QStringLiteral("welcomeQuote"));
    ASSERT_NE(quote, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote->isVisible(); }));
    const Quote &current = Quotes::current(app->settings());
    EXPECT_TRUE(quote->text().contains(current.text().toHtmlEscaped()));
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

TEST_F(FirstStartTest, TheHelpMenuAddsTheExamplesOnceAndFindsTheTutorial)
{
    Store &store = *app->store();
    QAction *examples = app->commands()->action(QStringLiteral("Aggiungi le note di esempio"));
    ASSERT_NE(examples, nullptr);
    EXPECT_TRUE(examples->isEnabled());
    examples->trigger();
    EXPECT_EQ(store.sections().size(), 5);
    EXPECT_EQ(store.notes().size(), 33);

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
    EXPECT_EQ(sheet->parentWidget()->size(), sheet->size());
    EXPECT_EQ(sheet->width(), FeedbackView::sheetSize.width());
    EXPECT_GE(sheet->height(), FeedbackView::sheetSize.height());
    sheet->closeButton()->click();
    EXPECT_FALSE(app->store()->showFeedback());
}
