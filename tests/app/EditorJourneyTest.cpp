#include "editor/EditorFixture.h"

#include "app/EditorHosting.h"
#include "app/MainToolbar.h"
#include "app/PanesHosting.h"
#include "app/PlumoraApp.h"
#include "app/QtTranslations.h"
#include "appearance/CommandKeys.h"
#include "editor/ActionBar.h"
#include "editor/FormatBar.h"
#include "editor/SymbolButton.h"
#include "notelist/NoteInspector.h"
#include "richtext/NoteTextView.h"
#include "settings/ShortcutsSettings.h"
#include "store/Store.h"
#include "support/Waits.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

using namespace editortest;
using namespace fixture;

namespace {

// The program as it starts: its own settings, the library in the folder of
// PLUMORA_DATA_DIR, the editor built in, the main window shown.
std::unique_ptr<PlumoraApp> launch(bool withPanes = false)
{
    auto app = std::make_unique<PlumoraApp>(
            std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>()));
    hostEditor(*app);
    if (withPanes)
        hostPanes(*app);
    app->start();
    EXPECT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
    return app;
}

EditorView *shownEditor(QWidget *window)
{
    for (EditorView *editor : window->findChildren<EditorView *>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

void typeIntoFocus(const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    typeText(target, text);
}

void pressReturn()
{
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key_Return);
}

void collectMenuActions(const QList<QAction *> &actions, QList<QAction *> &into)
{
    for (QAction *action : actions) {
        if (action->menu())
            collectMenuActions(action->menu()->actions(), into);
        else if (!action->isSeparator())
            into.append(action);
    }
}

QList<QAction *> allMenuBarActions(QMainWindow *window)
{
    QList<QAction *> actions;
    collectMenuActions(window->menuBar()->actions(), actions);
    return actions;
}

QAction *menuBarAction(QMainWindow *window, const QString &title)
{
    for (QAction *action : allMenuBarActions(window)) {
        if (QString(action->text()).remove(u'&') == title)
            return action;
    }
    return nullptr;
}

// The keys a menu writes beside the action, as it draws them.
class MenuKeysProbe : public QMenu
{
public:
    QString keysOf(QAction *action)
    {
        // Drawn as in the menu bar's menus, which always show the keys.
        const bool shownInContextMenus = action->isShortcutVisibleInContextMenu();
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        removeAction(action);
        action->setShortcutVisibleInContextMenu(shownInContextMenus);
        return option.text.section(u'\t', 1);
    }
};

QString shownMenuKeys(QAction *action)
{
    MenuKeysProbe menu;
    return menu.keysOf(action);
}

std::optional<RichPara> paraWithText(const RichDoc &doc, const QString &text)
{
    for (const RichPara &para : doc.paras) {
        QString joined;
        for (const RichRun &run : para.runs)
            joined += run.text;
        if (joined == text)
            return para;
    }
    return std::nullopt;
}

QJsonObject storedNote(const QString &libraryFile, const QUuid &noteID)
{
    QFile file(libraryFile);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << libraryFile.toStdString();
    const QJsonArray notes =
            QJsonDocument::fromJson(file.readAll()).object().value("notes").toArray();
    for (const QJsonValue &value : notes) {
        const QJsonObject object = value.toObject();
        if (QUuid(object.value("id").toString()) == noteID)
            return object;
    }
    return {};
}

} // namespace

class EditorJourneyTest : public ::testing::Test
{
protected:
    EditorJourneyTest() { qputenv("PLUMORA_DATA_DIR", dir.path().toUtf8()); }
    ~EditorJourneyTest() override { qunsetenv("PLUMORA_DATA_DIR"); }

    QTemporaryDir dir;
};

TEST_F(EditorJourneyTest, ANewNoteWrittenInTheEditorIsThereAfterARestart)
{
    auto app = launch();
    MainToolbar *toolbar = app->mainWindow()->toolbar();
    QTest::mouseClick(toolbar->notesButton(), Qt::LeftButton);
    QTest::mouseClick(toolbar->newNoteButton(), Qt::LeftButton);
    QCoreApplication::processEvents();

    EditorView *editor = shownEditor(app->mainWindow());
    ASSERT_NE(editor, nullptr);
    const QUuid noteID = editor->noteID();
    EXPECT_EQ(app->store()->selectedNoteID(), noteID);
    // A blank note takes its title first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->titleField()->hasFocus(); }, 1000));

    typeIntoFocus(QStringLiteral("Torta di mele 🍎"));
    pressReturn();
    EXPECT_TRUE(editor->textView()->hasFocus());
    typeIntoFocus(QStringLiteral("## Ingredienti"));
    pressReturn();
    typeIntoFocus(QStringLiteral("- farina"));
    pressReturn();
    typeIntoFocus(QStringLiteral("uova"));
    pressReturn();
    pressReturn(); // an empty item ends the list
    typeIntoFocus(QStringLiteral("[ ] comprare il lievito"));
    pressReturn();
    pressReturn();
    typeIntoFocus(QStringLiteral("Cuocere per 40 minuti, poi servire tiepida."));

    const Note written = *app->store()->note(noteID);
    EXPECT_EQ(written.title, QStringLiteral("Torta di mele 🍎"));
    ASSERT_TRUE(written.rich);
    const RichDoc doc = *written.rich;
    EXPECT_EQ(written.body(), doc.plain());
    const auto heading = paraWithText(doc, QStringLiteral("Ingredienti"));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->block, RichBlock::Heading);
    for (const char *item : {"farina", "uova"}) {
        const auto bullet = paraWithText(doc, QString::fromUtf8(item));
        ASSERT_TRUE(bullet) << item;
        EXPECT_EQ(bullet->list, RichList::Bullet) << item;
    }
    const auto check = paraWithText(doc, QStringLiteral("comprare il lievito"));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->list, RichList::Check);
    EXPECT_FALSE(check->done);
    const auto closing =
            paraWithText(doc, QStringLiteral("Cuocere per 40 minuti, poi servire tiepida."));
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->list, RichList::None);
    EXPECT_EQ(closing->block, RichBlock::Body);

    // The editor on paper in both palettes.
    app->settings().setString(QStringLiteral("themeID"), QStringLiteral("light"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->basePalette().isDark);
    saveShot(app->mainWindow(), QStringLiteral("editor-light.png"));
    app->settings().setString(QStringLiteral("themeID"), QStringLiteral("dark"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor->basePalette().isDark);
    EXPECT_FALSE(editor->paperPalette().isDark);
    saveShot(app->mainWindow(), QStringLiteral("editor-dark.png"));

    // Leaving the program saves at once; the next start finds the note as it was.
    const QString libraryFile = app->store()->libraryFilePath();
    app.reset();
    const QJsonObject saved = storedNote(libraryFile, noteID);
    EXPECT_EQ(saved.value("title").toString(), written.title);
    EXPECT_EQ(saved.value("body").toString(), written.body());
    ASSERT_TRUE(saved.value("rich").isObject());
    EXPECT_EQ(RichDoc::fromJson(QJsonDocument(saved.value("rich").toObject()).toJson()), doc);

    app = launch();
    const std::optional<Note> reloaded = app->store()->note(noteID);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->title, written.title);
    EXPECT_EQ(reloaded->body(), written.body());
    EXPECT_EQ(reloaded->rich, written.rich);
    // The file keeps whole seconds.
    EXPECT_EQ(reloaded->updatedAt.toSecsSinceEpoch(), written.updatedAt.toSecsSinceEpoch());

    // Opened again, the editor shows it and writes nothing back.
    NoteWindow *window = app->openNoteWindow(noteID);
    EditorView *again = shownEditor(window);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->titleField()->toPlainText(), written.title);
    EXPECT_EQ(again->textView()->coordinator()->currentDoc(), doc);
    EXPECT_EQ(app->store()->note(noteID)->updatedAt, reloaded->updatedAt);
}

TEST_F(EditorJourneyTest, TheMainWindowAndANoteWindowShowTheSameEdits)
{
    auto app = launch();
    QTest::mouseClick(app->mainWindow()->toolbar()->notesButton(), Qt::LeftButton);
    app->store()->newNote();
    const QUuid noteID = *app->store()->selectedNoteID();
    EditorView *inMain = shownEditor(app->mainWindow());
    ASSERT_NE(inMain, nullptr);
    NoteWindow *window = app->openNoteWindow(noteID);
    EditorView *inWindow = shownEditor(window);
    ASSERT_NE(inWindow, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    inWindow->textView()->setFocus();
    typeText(inWindow->textView(), QStringLiteral("scritto altrove ✍️"));
    EXPECT_EQ(inMain->textView()->coordinator()->text(), QStringLiteral("scritto altrove ✍️"));

    app->mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
    inMain->textView()->setFocus();
    inMain->textView()->moveCursor(QTextCursor::End);
    typeText(inMain->textView(), QStringLiteral(" e qui"));
    EXPECT_EQ(app->store()->note(noteID)->body(), QStringLiteral("scritto altrove ✍️ e qui"));
    EXPECT_EQ(inWindow->textView()->coordinator()->text(),
              QStringLiteral("scritto altrove ✍️ e qui"));

    // Focus mode reaches every editor from the store.s switch.
    app->store()->setFocusMode(true);
    EXPECT_TRUE(inMain->focusMode());
    EXPECT_TRUE(inWindow->focusMode());
}

TEST_F(EditorJourneyTest, ANoteWindowOpensWithNoFieldFocusedUnlessTheNoteIsBlank)
{
    auto app = launch();
    app->store()->newNote();
    const QUuid written = *app->store()->selectedNoteID();
    app->store()->update(written, true,
                         [](Note &note) { note.setBody(QStringLiteral("già scritto")); });
    NoteWindow *window = app->openNoteWindow(written);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Waits::deliverPendingEvents();
    EXPECT_EQ(QApplication::focusWidget(), window);

    app->store()->newNote();
    const QUuid blank = *app->store()->selectedNoteID();
    NoteWindow *blankWindow = app->openNoteWindow(blank);
    ASSERT_TRUE(QTest::qWaitForWindowActive(blankWindow));
    EditorView *editor = shownEditor(blankWindow);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->titleField()->hasFocus(); }, 3000));
}

TEST_F(EditorJourneyTest, CtrlWInItsTextClosesANoteWindowAndNothingElse)
{
    auto app = launch();
    app->store()->newNote();
    const QUuid noteID = *app->store()->selectedNoteID();
    QPointer<NoteWindow> window = app->openNoteWindow(noteID);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EditorView *editor = shownEditor(window);
    ASSERT_NE(editor, nullptr);
    editor->textView()->setFocus();
    typeText(editor->textView(), QStringLiteral("resta scritto"));
    QTest::keyClick(editor->textView(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 3000));
    EXPECT_TRUE(app->mainWindow()->isVisible());
    EXPECT_EQ(app->store()->note(noteID)->body(), QStringLiteral("resta scritto"));
}

TEST_F(EditorJourneyTest, CtrlShiftLInTheTextMakesACheckListInsteadOfTheMenuCommand)
{
    auto app = launch();
    QTest::mouseClick(app->mainWindow()->toolbar()->notesButton(), Qt::LeftButton);
    app->store()->newNote();
    const QUuid noteID = *app->store()->selectedNoteID();
    EditorView *editor = shownEditor(app->mainWindow());
    ASSERT_NE(editor, nullptr);
    editor->textView()->setFocus();
    typeText(editor->textView(), QStringLiteral("comprare il pane"));
    const bool panelsHidden = app->settings().boolValue(QStringLiteral("sidebarHidden"), false);

    // The menu's "Mostra o nascondi barra ed elenco" has the same keys.
    QTest::keyClick(editor->textView(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(app->store()->note(noteID)->rich.has_value());
    EXPECT_EQ(app->store()->note(noteID)->rich->paras.first().list, RichList::Check);
    EXPECT_EQ(app->settings().boolValue(QStringLiteral("sidebarHidden"), false), panelsHidden);

    // Away from the text the menu command has them back.
    editor->titleField()->setFocus();
    QTest::keyClick(editor->titleField(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(app->settings().boolValue(QStringLiteral("sidebarHidden"), false), panelsHidden);
}

TEST_F(EditorJourneyTest, TheInspectorOpensAnotherNoteInTheEditorThatAskedForIt)
{
    auto app = launch();
    QTest::mouseClick(app->mainWindow()->toolbar()->notesButton(), Qt::LeftButton);
    app->store()->newNote();
    const QUuid original = *app->store()->selectedNoteID();
    app->store()->update(original, true, [](Note &note) { note.title = QStringLiteral("Diario"); });
    QPointer<EditorView> editor = shownEditor(app->mainWindow());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->noteID(), original);

    // The copy opens in the same editor: the panel, which was about the
    // note copied, closes once its click is over.
    editor->actionBar()->infoButton()->click();
    ASSERT_NE(editor->actionBar()->inspector(), nullptr);
    QPointer<QWidget> panel = editor->actionBar()->inspector();
    auto *inspector = panel->findChild<NoteInspector *>();
    ASSERT_NE(inspector, nullptr);
    static_cast<QAbstractButton *>(inspector->actionButton(QStringLiteral("Duplica")))->click();
    ASSERT_EVENTUALLY(app->store()->selectedNoteID() != original);
    ASSERT_EVENTUALLY(panel.isNull());
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(shownEditor(app->mainWindow()), editor.data());
    EXPECT_EQ(editor->noteID(), app->store()->selectedNoteID());
    EXPECT_EQ(editor->titleField()->toPlainText(), QStringLiteral("Diario (copia)"));
    EXPECT_EQ(app->store()->note(original)->title, QStringLiteral("Diario"));
}

TEST_F(EditorJourneyTest, NoTwoCommandsOfTheMainWindowShareAKey)
{
    auto app = launch();
    QTest::mouseClick(app->mainWindow()->toolbar()->notesButton(), Qt::LeftButton);
    app->store()->newNote();
    ASSERT_NE(shownEditor(app->mainWindow()), nullptr);

    QHash<QKeySequence, QString> bound;
    QList<QAction *> actions = allMenuBarActions(app->mainWindow());
    for (QAction *action : app->mainWindow()->findChildren<QAction *>()) {
        if (!actions.contains(action))
            actions.append(action);
    }
    for (QAction *action : std::as_const(actions)) {
        for (const QKeySequence &key : action->shortcuts()) {
            EXPECT_FALSE(bound.contains(key))
                    << key.toString().toStdString() << ": " << bound.value(key).toStdString()
                    << " and " << action->text().toStdString();
            bound.insert(key, action->text());
        }
    }
    EXPECT_GE(bound.size(), 15);
    // The editor's own keys, as the shortcuts card lists them, are no
    // window command's, but for the check list's, which the panels toggle
    // shares: the editor takes it while its text has the keyboard focus.
    for (const ShortcutsSettings::Row &row : ShortcutsSettings::rows()) {
        if (row.group != ShortcutsSettings::groups().at(1))
            continue;
        for (const QKeySequence &key : row.keys) {
            if (key != QKeySequence(CommandKeys::checkList)) {
                EXPECT_FALSE(bound.contains(key)) << key.toString().toStdString();
            }
        }
    }
}

TEST_F(EditorJourneyTest, HelpTextsNameTheirKeysAsTheMenusDo)
{
    // In the program's language, where Qt's own key names are Italian.
    QTranslator *italian = QtTranslations::installItalian();
    auto app = launch();
    MainToolbar *toolbar = app->mainWindow()->toolbar();
    QTest::mouseClick(toolbar->notesButton(), Qt::LeftButton);
    app->store()->newNote();
    EditorView *editor = shownEditor(app->mainWindow());
    ASSERT_NE(editor, nullptr);
    const auto menuKeys = [&](const char *title) {
        QAction *action = menuBarAction(app->mainWindow(), QString::fromUtf8(title));
        EXPECT_NE(action, nullptr) << title;
        return action ? shownMenuKeys(action) : QString();
    };
    const auto helpWith = [](QWidget *root, const QString &start) {
        for (QWidget *widget : root->findChildren<QWidget *>()) {
            if (widget->toolTip().startsWith(start))
                return widget->toolTip();
        }
        return QString();
    };

    const QString panelsKeys = menuKeys("Mostra o nascondi barra ed elenco");
    const QString focusKeys = menuKeys("Focus");
    const QString newNoteKeys = menuKeys("Nuova nota");
    ASSERT_FALSE(panelsKeys.isEmpty());
    ASSERT_FALSE(focusKeys.isEmpty());
    ASSERT_FALSE(newNoteKeys.isEmpty());
    EXPECT_TRUE(toolbar->panelsButton()->toolTip().endsWith(u'(' + panelsKeys + u')'))
            << toolbar->panelsButton()->toolTip().toStdString();
    EXPECT_TRUE(toolbar->newNoteButton()->toolTip().contains(u'(' + newNoteKeys + u')'))
            << toolbar->newNoteButton()->toolTip().toStdString();
    const QString focusHelp = helpWith(editor->actionBar(), QStringLiteral("Focus"));
    EXPECT_TRUE(focusHelp.endsWith(u'(' + focusKeys + u')')) << focusHelp.toStdString();

    // The editor's keys read as the menus would write them: the card names
    // them with the menus' keys in the same words.
    const QString checkListHelp =
            helpWith(editor->formatBar(), QStringLiteral("Elenco di cose da fare"));
    const ShortcutsSettings::Row checkListRow = ShortcutsSettings::rows().at(5);
    ASSERT_EQ(checkListRow.keys.size(), 1);
    QAction probe(QStringLiteral("Elenco di cose da fare"));
    probe.setShortcut(checkListRow.keys.first());
    EXPECT_EQ(checkListHelp,
              QStringLiteral("Elenco di cose da fare (%1)").arg(shownMenuKeys(&probe)));
    EXPECT_EQ(checkListRow.keysText(), shownMenuKeys(&probe));

    app.reset();
    QCoreApplication::removeTranslator(italian);
    delete italian;
}

TEST_F(EditorJourneyTest, ThePanesShowEachChosenNoteInTheSameEditor)
{
    auto app = launch(true);
    Store &store = *app->store();
    QTest::mouseClick(app->mainWindow()->toolbar()->notesButton(), Qt::LeftButton);
    store.newNote();
    const QUuid first = *store.selectedNoteID();
    store.update(first, true, [](Note &note) { note.title = QStringLiteral("Prima"); });
    ASSERT_EVENTUALLY(shownEditor(app->mainWindow()));
    QPointer<EditorView> editor = shownEditor(app->mainWindow());
    ASSERT_EQ(editor->noteID(), first);

    // A new note, then the first again: one editor throughout, showing
    // whichever note is selected, a blank one titled first.
    store.newNote();
    const QUuid blank = *store.selectedNoteID();
    ASSERT_EVENTUALLY(editor && editor->noteID() == blank);
    EXPECT_TRUE(editor->titleField()->toPlainText().isEmpty());
    ASSERT_EVENTUALLY(editor->titleField()->hasFocus());
    store.setSelectedNoteID(first);
    ASSERT_EVENTUALLY(editor && editor->noteID() == first);
    EXPECT_EQ(editor->titleField()->toPlainText(), QStringLiteral("Prima"));
    EXPECT_EQ(shownEditor(app->mainWindow()), editor.data());
}
