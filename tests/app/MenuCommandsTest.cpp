/*
 * Drives the application's menu actions by title and checks what each trigger leaves behind in the
 * store, the settings and the current mode. The fixture builds the commands over the same
 * navigation and settings that the base fixture uses, so a test can prepare state directly,
 * trigger an action, and read the outcome from those shared objects. Much of this is checked as
 * soon as trigger() returns; creating a note goes through a request, so that test calls settle()
 * first. Two tests build their own navigation and commands to try other services.
 */
#include "ShellFixture.h"

#include "app/MenuCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using namespace fixture;

// Adds the menu commands to the base fixture, so a test can mix direct changes to the store or
// settings with triggered actions.
class MenuCommandsTest : public ShellTest
{
protected:
    // Dereferences navigation in the initialiser list, so the base fixture must create it in its
    // own constructor. Googletest calls SetUp() after construction, which would be too late here.
    MenuCommandsTest()
        : commands(*navigation, settings)
    { }

    // Titles are decoded as UTF-8 because several contain characters outside ASCII, such as the
    // ellipsis in "Esporta nota come PDF…". The title acts as a lookup key and not as the
    // displayed text: "Focus" still finds its action after the text has become "Esci dal &focus".
    QAction *action(const char *title) const { return commands.action(QString::fromUtf8(title)); }

    // A member of the derived class is destroyed before the base fixture's members, so the
    // commands go away before the navigation and settings they were built from.
    MenuCommands commands;
};

TEST_F(MenuCommandsTest, ShortcutsUseCtrlForCommandAndAltForOption)
{
    // An empty QKeySequence() is a requirement as well: the Word export must have no shortcut. The
    // doubled backslash is C++ escaping, so the expected keys are Ctrl+Alt+\.
    const QList<std::pair<const char *, QKeySequence>> cases{
            {"Nuova nota", QKeySequence(QStringLiteral("Ctrl+N"))},
            {"Nuova cartella", QKeySequence(QStringLiteral("Ctrl+Shift+N"))},
            {"Nuova sezione", QKeySequence(QStringLiteral("Ctrl+Alt+N"))},
            {"Salva ora", QKeySequence(QStringLiteral("Ctrl+S"))},
            {"Esporta nota come PDF…", QKeySequence(QStringLiteral("Ctrl+Shift+P"))},
            {"Esporta nota come Word…", QKeySequence()},
            {"Esporta nota come Markdown…", QKeySequence(QStringLiteral("Ctrl+E"))},
            {"Esporta tutte le note in Markdown…", QKeySequence(QStringLiteral("Ctrl+Shift+E"))},
            {"Bacheca", QKeySequence(QStringLiteral("Ctrl+0"))},
            {"Note", QKeySequence(QStringLiteral("Ctrl+1"))},
            {"Dashboard", QKeySequence(QStringLiteral("Ctrl+2"))},
            {"Lavagna", QKeySequence(QStringLiteral("Ctrl+3"))},
            {"PDF", QKeySequence(QStringLiteral("Ctrl+4"))},
            {"Mostra o nascondi barra ed elenco", QKeySequence(QStringLiteral("Ctrl+Shift+L"))},
            {"Apri un secondo riquadro accanto", QKeySequence(QStringLiteral("Ctrl+Alt+Right"))},
            {"Apri un secondo riquadro sotto", QKeySequence(QStringLiteral("Ctrl+Alt+Down"))},
            {"Passa all'altro riquadro", QKeySequence(QStringLiteral("Ctrl+Alt+\\"))},
            {"Chiudi il secondo riquadro", QKeySequence(QStringLiteral("Ctrl+Alt+W"))},
            {"Apri un PDF accanto…", QKeySequence(QStringLiteral("Ctrl+Shift+O"))},
            {"Focus", QKeySequence(QStringLiteral("Ctrl+Shift+F"))}};
    for (const auto &[title, keys] : cases) {
        // ASSERT leaves the test on a missing title, before the next line would dereference a null
        // pointer. Streaming the title names the row that failed.
        ASSERT_NE(action(title), nullptr) << title;
        EXPECT_EQ(action(title)->shortcut(), keys) << title;
    }
}

// Fills two menu bars from one MenuCommands. Qt lets a QAction sit in several widgets, so a change
// to its enabled state, check mark or text shows in both bars at once.
TEST_F(MenuCommandsTest, EveryWindowGetsTheSameActions)
{
    QMenuBar first;
    QMenuBar second;
    commands.populate(&first);
    commands.populate(&second);
    QStringList titles;
    // The actions of a menu bar are the entries that open its menus, and their text keeps the &
    // that marks the Alt letter. This order also fixes the indexes used elsewhere: 0 is File and 3
    // is the help menu.
    for (QAction *menu : first.actions())
        titles.append(menu->text());
    // Each menu opens with Alt and its own letter.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&File"), QStringLiteral("&Vista"),
                                   QStringLiteral("&Tema"), QStringLiteral("&Aiuto")}));
    // contains() compares pointers, so a copy of the action with the same title would fail here.
    EXPECT_TRUE(first.actions().at(0)->menu()->actions().contains(action("Nuova nota")));
    EXPECT_TRUE(second.actions().at(0)->menu()->actions().contains(action("Nuova nota")));
}

TEST_F(MenuCommandsTest, NewNoteAsksTheMainWindow)
{
    setMode("notes");
    action("Nuova nota")->trigger();
    // The action raises a request in the store, and the note is made by whoever answers it.
    // settle() gives that answer time to run before the notes are counted.
    settle();
    EXPECT_EQ(store->newNoteRequest(), 1);
    EXPECT_EQ(store->notes().size(), 1);
}

TEST_F(MenuCommandsTest, NewFolderProposesASubfolderOnlyWithAFolderSelected)
{
    store->setFolders({folder(50, QStringLiteral("Casa"))});
    store->setSidebarSelection(SidebarItem::section(id(60)));
    action("Nuova cartella")->trigger();
    // The request is optional, so its presence is asserted before the lines below dereference it.
    ASSERT_TRUE(store->newFolderRequest());
    EXPECT_FALSE(store->newFolderRequest()->parentID);
    EXPECT_FALSE(store->newFolderRequest()->sectionID);
    EXPECT_TRUE(store->newFolderRequest()->noSection);

    store->setSidebarSelection(SidebarItem::folder(id(50)));
    action("Nuova cartella")->trigger();
    EXPECT_EQ(store->newFolderRequest()->parentID, id(50));
    EXPECT_FALSE(store->newFolderRequest()->noSection);
}

// No settle() is needed here: by the time trigger() returns, the section exists, is selected, and
// has its id in renamingSectionID.
TEST_F(MenuCommandsTest, NewSectionIsSelectedAndRenamed)
{
    action("Nuova sezione")->trigger();
    ASSERT_TRUE(store->renamingSectionID());
    const QUuid created = *store->renamingSectionID();
    EXPECT_TRUE(store->section(created));
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::section(created));
}

// The enabled state follows the selection as soon as the setters return. With nothing selected,
// exporting everything is still possible, while the note and folder exports wait for a note or a
// folder.
TEST_F(MenuCommandsTest, ExportsFollowTheSelection)
{
    EXPECT_FALSE(action("Esporta nota come PDF…")->isEnabled());
    EXPECT_FALSE(action("Esporta nota come Markdown…")->isEnabled());
    EXPECT_FALSE(action("Esporta cartella come Markdown…")->isEnabled());
    EXPECT_TRUE(action("Esporta tutte le note in Markdown…")->isEnabled());

    store->setFolders({folder(50, QStringLiteral("Casa"))});
    store->setNotes({note(1, QStringLiteral("Perù"))});
    store->setSidebarSelection(SidebarItem::folder(id(50)));
    store->setSelectedNoteID(id(1));
    EXPECT_TRUE(action("Esporta nota come Word…")->isEnabled());
    EXPECT_TRUE(action("Esporta cartella come Markdown…")->isEnabled());
    action("Esporta nota come Word…")->trigger();
    action("Esporta cartella come Markdown…")->trigger();
    action("Esporta tutte le note in Markdown…")->trigger();
    // The recorded list keeps trigger order and shows what each export was handed: the note id
    // with its format after a colon, the bare folder id, then "all".
    EXPECT_EQ(exports, (QStringList{id(1).toString(QUuid::WithoutBraces) + QStringLiteral(":word"),
                                    id(50).toString(QUuid::WithoutBraces), QStringLiteral("all")}));
}

TEST_F(MenuCommandsTest, ModeCommandsAndTheirListFlags)
{
    // Both lists start hidden, so the checks after the loop pass only if the mode commands showed
    // them again.
    settings.setBool(QStringLiteral("canva.hideList"), true);
    settings.setBool(QStringLiteral("pdf.hideList"), true);
    const QList<std::pair<const char *, const char *>> cases{{"Bacheca", "home"},
                                                             {"Note", "notes"},
                                                             {"Dashboard", "dashboard"},
                                                             {"Lavagna", "canva"},
                                                             {"PDF", "pdf"}};
    for (const auto &[title, raw] : cases) {
        action(title)->trigger();
        EXPECT_EQ(mode(), QLatin1String(raw));
    }
    EXPECT_FALSE(flag("canva.hideList"));
    EXPECT_FALSE(flag("pdf.hideList"));
}

// The command works on the sidebar together with the list of the page in view. The canvas has its
// own key, canva.hideList, while the dashboard shares hideNoteList with the notes page.
TEST_F(MenuCommandsTest, PanelsCommandWorksOnTheCurrentPagesList)
{
    setMode("canva");
    action("Mostra o nascondi barra ed elenco")->trigger();
    EXPECT_TRUE(flag("sidebarHidden"));
    EXPECT_TRUE(flag("canva.hideList"));
    EXPECT_FALSE(flag("hideNoteList"));
    setMode("dashboard");
    // Starts half hidden: sidebar hidden, list visible. That counts as not hidden, so the first
    // press hides the list too and the second shows both.
    settings.setBool(QStringLiteral("sidebarHidden"), true);
    action("Mostra o nascondi barra ed elenco")->trigger();
    EXPECT_TRUE(flag("hideNoteList"));
    action("Mostra o nascondi barra ed elenco")->trigger();
    EXPECT_FALSE(flag("sidebarHidden"));
    EXPECT_FALSE(flag("hideNoteList"));
}

TEST_F(MenuCommandsTest, SplitCommands)
{
    EXPECT_FALSE(action("Passa all'altro riquadro")->isEnabled());
    EXPECT_FALSE(action("Scambia i riquadri")->isEnabled());
    EXPECT_FALSE(action("Chiudi il secondo riquadro")->isEnabled());

    setMode("dashboard");
    // Opening a pane from the dashboard also moves to the notes page. The new pane starts empty
    // and becomes the active one, pane 1.
    action("Apri un secondo riquadro sotto")->trigger();
    EXPECT_EQ(mode(), QStringLiteral("notes"));
    EXPECT_TRUE(store->splitOpen());
    EXPECT_TRUE(store->splitStacked());
    EXPECT_FALSE(store->splitItem());
    EXPECT_EQ(store->activePane(), 1);

    // Open and stacked: turns side by side and keeps its item.
    store->setSplitItem(PaneItem::pdf(id(9)));
    // Puts pane 0 back in charge, so the later check for pane 1 proves that the command activates
    // the second pane even when the split is already open.
    store->setActivePane(0);
    action("Apri un secondo riquadro accanto")->trigger();
    EXPECT_FALSE(store->splitStacked());
    EXPECT_EQ(store->splitItem(), PaneItem::pdf(id(9)));
    EXPECT_EQ(store->activePane(), 1);

    EXPECT_TRUE(action("Passa all'altro riquadro")->isEnabled());
    action("Passa all'altro riquadro")->trigger();
    EXPECT_EQ(store->activePane(), 0);
    action("Scambia i riquadri")->trigger();
    EXPECT_TRUE(store->splitSwapped());
    // Closing drops the open flag but keeps the PDF as the split item.
    action("Chiudi il secondo riquadro")->trigger();
    EXPECT_FALSE(store->splitOpen());
    EXPECT_EQ(store->splitItem(), PaneItem::pdf(id(9)));
}

// The page changes to notes even when the import is cancelled, but the split opens only once there
// is a PDF to show.
TEST_F(MenuCommandsTest, OpenPdfBesideShowsTheFirstImported)
{
    setMode("home");
    action("Apri un PDF accanto…")->trigger(); // cancelled
    EXPECT_EQ(mode(), QStringLiteral("notes"));
    EXPECT_FALSE(store->splitOpen());
    importedPDF = id(70);
    action("Apri un PDF accanto…")->trigger();
    EXPECT_EQ(store->splitItem(), PaneItem::pdf(id(70)));
    EXPECT_TRUE(store->splitOpen());
    EXPECT_EQ(store->activePane(), 1);
}

TEST_F(MenuCommandsTest, FocusTitleFollowsTheMode)
{
    EXPECT_EQ(action("Focus")->text(), QStringLiteral("&Focus"));
    action("Focus")->trigger();
    EXPECT_TRUE(store->focusMode());
    EXPECT_EQ(action("Focus")->text(), QStringLiteral("Esci dal &focus"));
    action("Focus")->trigger();
    EXPECT_EQ(action("Focus")->text(), QStringLiteral("&Focus"));
}

TEST_F(MenuCommandsTest, ThemeMenuWritesAndMarksTheSetting)
{
    // No themeID has been written yet, so the automatic entry is the one marked.
    EXPECT_TRUE(action("Automatico")->isChecked());
    action("Scuro")->trigger();
    EXPECT_EQ(settings.stringValue(QStringLiteral("themeID")), QStringLiteral("dark"));
    EXPECT_TRUE(action("Scuro")->isChecked());
    // Written past the menu on purpose: the check marks must follow the setting itself, whoever
    // changes it.
    settings.setString(QStringLiteral("themeID"), QStringLiteral("light"));
    EXPECT_TRUE(action("Chiaro")->isChecked());
    EXPECT_FALSE(action("Scuro")->isChecked());
}

TEST_F(MenuCommandsTest, TourShowsTheBoardAndClearsItsFlag)
{
    settings.setBool(QStringLiteral("tour.bacheca.done"), true);
    action("Tour della Bacheca")->trigger();
    EXPECT_EQ(mode(), QStringLiteral("home"));
    // Compares the raw JSON value, which asks for a stored boolean false and not just for
    // something that reads as false.
    EXPECT_EQ(settings.value(QStringLiteral("tour.bacheca.done")), QJsonValue(false));
}

TEST_F(MenuCommandsTest, FeedbackIsRequested)
{
    action("Invia un feedback…")->trigger();
    EXPECT_TRUE(store->showFeedback());
}

// Two notes carry the exact tag "tutorial", and the pinned one wins although it comes last. The
// first note is pinned too, but its tag is "Tutorial" with a capital, so the match is
// case-sensitive. Opening the winner selects its folder and clears the search.
TEST_F(MenuCommandsTest, TutorialNotesPreferThePinnedOne)
{
    Note plain = note(1, QStringLiteral("Guida"));
    plain.tags = {QStringLiteral("tutorial")};
    Note pinned = note(2, QStringLiteral("Benvenuto"));
    pinned.tags = {QStringLiteral("tutorial")};
    pinned.pinned = true;
    pinned.folderID = id(50);
    Note lookalike = note(3, QStringLiteral("Quasi"));
    lookalike.tags = {QStringLiteral("Tutorial")};
    lookalike.pinned = true;
    store->setFolders({folder(50, QStringLiteral("Guide"))});
    store->setNotes({lookalike, plain, pinned});
    store->setSearchText(QStringLiteral("x"));
    action("Note tutorial")->trigger();
    EXPECT_EQ(mode(), QStringLiteral("notes"));
    EXPECT_EQ(store->searchText(), QString());
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::folder(id(50)));
    EXPECT_EQ(store->selectedNoteID(), id(2));
}

// Without a tagged note the page still changes to notes, but the sidebar keeps its list.
TEST_F(MenuCommandsTest, TutorialNotesWithoutAnyLeaveTheSelection)
{
    store->setNotes({note(1, QStringLiteral("Altro"))});
    store->setSidebarSelection(SidebarItem::pinned());
    action("Note tutorial")->trigger();
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::pinned());
    EXPECT_EQ(mode(), QStringLiteral("notes"));
}

TEST_F(MenuCommandsTest, TutorialNotesFindTheTagOfAnyTutorialLanguage)
{
    services.tutorialTags = [] {
        return QStringList{QStringLiteral("tutorial"), QStringLiteral("tutoriel"),
                           QStringLiteral("チュートリアル")};
    };
    // A second navigation and its commands are built once the callback is set, over the fixture's
    // store and settings. The chapter carries just the third tag of the list, so matching the
    // first one alone would not find it.
    Navigation withTags(*store, settings, services);
    MenuCommands japanese(withTags, settings);
    Note chapter = note(1, QStringLiteral("1 · ボードとメモ"));
    chapter.tags = {QStringLiteral("チュートリアル")};
    store->setNotes({note(2, QStringLiteral("Altro")), chapter});
    japanese.action(QStringLiteral("Note tutorial"))->trigger();
    EXPECT_EQ(store->selectedNoteID(), id(1));
}

TEST_F(MenuCommandsTest, ExamplesCommandAddsThemOnce)
{
    action("Aggiungi le note di esempio")->trigger();
    EXPECT_EQ(examplesAdded, 1);
    QMenuBar bar;
    commands.populate(&bar);
    EXPECT_TRUE(
            bar.actions().at(3)->menu()->actions().contains(action("Aggiungi le note di esempio")));

    // The help menu ends with the program's "About".
    const QList<QAction *> help = bar.actions().at(3)->menu()->actions();
    ASSERT_FALSE(help.isEmpty());
    EXPECT_EQ(help.constLast(), action("Informazioni su Plumora"));

    // Services with nothing assigned must leave the examples action present but disabled.
    ShellServices without;
    Navigation bare(*store, settings, without);
    MenuCommands withoutExamples(bare, settings);
    EXPECT_FALSE(
            withoutExamples.action(QStringLiteral("Aggiungi le note di esempio"))->isEnabled());
}
