#include "support/KeyboardAccess.h"
#include "OnePagePDF.h"

#include "app/AllHosting.h"
#include "app/ContentView.h"
#include "app/MainToolbar.h"
#include "app/Navigation.h"
#include "app/PlumoraApp.h"
#include "app/RootSheets.h"
#include "appearance/ReadingOrder.h"
#include "board/BachecaTour.h"
#include "board/BoardHeader.h"
#include "board/BoardPanels.h"
#include "board/BoardSections.h"
#include "board/HomePeekPanel.h"
#include "board/HomepageView.h"
#include "canvas/CanvaBottomBar.h"
#include "canvas/CanvaEditor.h"
#include "canvas/CanvaHome.h"
#include "canvas/CanvaLibrary.h"
#include "editor/EditorView.h"
#include "editor/TitleField.h"
#include "notelist/NoteCardList.h"
#include "notelist/NoteListView.h"
#include "panes/NoteDetailArea.h"
#include "panes/PanePicker.h"
#include "pdf/PDFReaderView.h"
#include "platform/Settings.h"
#include "richtext/NoteTextView.h"
#include "settings/SettingsView.h"
#include "sidebar/SidebarListView.h"
#include "sidebar/SidebarModel.h"
#include "sidebar/SidebarView.h"
#include "store/Store.h"
#include "support/ScopedEnv.h"
#include "support/Waits.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QString nameOf(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    return QStringLiteral("%1 \"%2\"")
            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->accessibleName());
}

// Whether a user could see the control: shown, and of some size.
bool seen(const QWidget *widget)
{
    return widget && widget->isVisible() && widget->width() > 0 && widget->height() > 0;
}

// The whole program as it starts, on a library folder of its own seeded with
// the tutorial, the board's tour already seen.
class KeyboardAccessTest : public ::testing::Test
{
protected:
    KeyboardAccessTest()
    {
        app = std::make_unique<PlumoraApp>(
                std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>()));
        hostEverySubsystem(*app);
        app->settings().setBool(QStringLiteral("tour.bacheca.done"), true);
        app->start();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
    }
    ~KeyboardAccessTest() override { app.reset(); }

    MainWindow *window() const { return app->mainWindow(); }
    Navigation &navigation() const { return *app->navigation(); }
    Store &store() const { return *app->store(); }

    void show(HomeMode mode)
    {
        navigation().setHomeMode(mode);
        QCoreApplication::processEvents();
        Waits::animationsSettled(window());
        QCoreApplication::processEvents();
    }
    // The notes page with a note of its own open in the editor.
    EditorView *openNewNote()
    {
        show(HomeMode::Notes);
        store().setSidebarSelection(SidebarItem::all());
        const QUuid id = store().newInboxNote();
        store().setSelectedNoteID(id);
        QCoreApplication::processEvents();
        for (EditorView *editor : window()->findChildren<EditorView *>()) {
            if (editor->isVisible() && editor->noteID() == id)
                return editor;
        }
        return nullptr;
    }
    SidebarListView *sidebarList() const { return window()->findChild<SidebarView *>()->list(); }
    // The shown control that takes the focus after (or before) the widget
    // in the window's reading order.
    QWidget *besideInReading(QWidget *widget, int step) const
    {
        const QList<QWidget *> order = ReadingOrder::controls(window());
        qsizetype at = order.indexOf(widget);
        for (qsizetype moved = 1; moved < order.size(); ++moved) {
            QWidget *candidate =
                    order.at(((at + step * moved) % order.size() + order.size()) % order.size());
            if (seen(candidate) && candidate->isEnabled())
                return candidate;
        }
        return nullptr;
    }

    QTemporaryDir dir;
    ScopedEnv dataDir{"PLUMORA_DATA_DIR", dir.path().toUtf8()};
    QTemporaryDir trashHome;
    ScopedEnv dataHome{"XDG_DATA_HOME", trashHome.path().toUtf8()};
    std::unique_ptr<PlumoraApp> app;
};

} // namespace

// On every page, a control that is hidden or of no size never keeps the
// keys: given them, it hands them on to one that is shown, and Tab walks
// only among controls that are shown.
TEST_F(KeyboardAccessTest, NoHiddenControlTakesTheFocus)
{
    const auto check = [this](const QString &page) {
        SCOPED_TRACE(page.toStdString());
        QWidget *start = QApplication::focusWidget();
        int tried = 0;
        // Giving the keys may make or drop widgets: each is followed.
        QList<QPointer<QWidget>> widgets;
        for (QWidget *widget : window()->findChildren<QWidget *>())
            widgets.append(widget);
        for (const QPointer<QWidget> &widget : std::as_const(widgets)) {
            if (!widget || seen(widget) || !(widget->focusPolicy() & Qt::TabFocus)
                || !widget->isEnabled() || widget->window() != window())
                continue;
            ++tried;
            widget->setFocus(Qt::OtherFocusReason);
            Waits::deliverPendingEvents();
            QWidget *focus = QApplication::focusWidget();
            EXPECT_TRUE(!focus || seen(focus))
                    << nameOf(focus).toStdString() << " keeps the keys, given to "
                    << nameOf(widget).toStdString();
        }
        EXPECT_GT(tried, 0);
        if (start && seen(start))
            start->setFocus(Qt::OtherFocusReason);
        for (int presses = 0; presses < 60; ++presses) {
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, Qt::Key_Tab);
            Waits::deliverPendingEvents();
            ASSERT_TRUE(seen(QApplication::focusWidget()))
                    << nameOf(QApplication::focusWidget()).toStdString() << " after " << presses
                    << " presses of Tab";
        }
    };
    show(HomeMode::Home);
    window()->toolbar()->findChild<QLineEdit *>()->setFocus(Qt::OtherFocusReason);
    check(QStringLiteral("Bacheca"));
    ASSERT_NE(openNewNote(), nullptr);
    check(QStringLiteral("Note"));
    for (const auto &[mode, page] : {std::pair{HomeMode::Dashboard, QStringLiteral("Dashboard")},
                                     std::pair{HomeMode::Canva, QStringLiteral("Lavagne")},
                                     std::pair{HomeMode::Pdf, QStringLiteral("PDF")}}) {
        show(mode);
        check(page);
    }
}

// A page shown by its key, the first time or again, gives the keys that were
// on the page that goes to its first control, not to the area it scrolls in; keys on the sidebar,
// which stays, stay there. The notes page shown again gets them back where
// they were.
TEST_F(KeyboardAccessTest, APageShownByItsKeyGivesTheKeysToItsFirstControl)
{
    const struct
    {
        Qt::Key key;
        HomeMode mode;
    } pages[] = {{Qt::Key_2, HomeMode::Dashboard},
                 {Qt::Key_3, HomeMode::Canva},
                 {Qt::Key_4, HomeMode::Pdf}};
    auto *content = window()->findChild<ContentView *>();
    ASSERT_NE(content, nullptr);
    for (const auto &[key, mode] : pages) {
        // The page was seen before, while the keys were on the toolbar.
        window()->toolbar()->findChild<QLineEdit *>()->setFocus(Qt::MouseFocusReason);
        show(mode);
        Waits::finishBackgroundWork();
        EditorView *editor = openNewNote();
        ASSERT_NE(editor, nullptr);
        // A blank note would call the keys to its title.
        editor->textView()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(editor->textView(), QStringLiteral("Appunti"));
        const struct
        {
            QWidget *start;
            bool onThePage;
        } starts[] = {{editor->textView(), true},
                      {window()->findChild<NoteListView *>()->list(), true},
                      {sidebarList(), false}};
        for (const auto &[start, onThePage] : starts) {
            SCOPED_TRACE(
                    (homeModes.raw(mode) + QStringLiteral(" from ") + nameOf(start)).toStdString());
            start->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(start->hasFocus());
            QTest::keyClick(start, key, Qt::ControlModifier);
            ASSERT_EQ(navigation().homeMode(), mode);
            Waits::animationsSettled(window());
            QWidget *first = ReadingOrder::firstShown(content->currentPage());
            ASSERT_NE(first, nullptr);
            QWidget *expected = onThePage || !seen(start) ? first : start;
            ASSERT_EVENTUALLY(QApplication::focusWidget() == expected)
                    << nameOf(QApplication::focusWidget()).toStdString() << " instead of "
                    << nameOf(expected).toStdString();

            QTest::keyClick(expected, Qt::Key_1, Qt::ControlModifier);
            Waits::animationsSettled(window());
            ASSERT_EVENTUALLY(QApplication::focusWidget() == start)
                    << nameOf(QApplication::focusWidget()).toStdString();
        }
    }
}

// The dashboard shows its figures a moment after it comes: the keys that
// came with it then go on to its first control.
TEST_F(KeyboardAccessTest, TheDashboardsFiguresTakeTheKeysThatCameWithIt)
{
    EditorView *editor = openNewNote();
    ASSERT_NE(editor, nullptr);
    editor->textView()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(editor->textView(), QStringLiteral("Appunti"));
    QTest::keyClick(editor->textView(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(navigation().homeMode(), HomeMode::Dashboard);
    QWidget *page = window()->findChild<ContentView *>()->currentPage();
    // Until then the page holds no control but the area it scrolls in.
    ASSERT_EVENTUALLY(!qobject_cast<QScrollArea *>(ReadingOrder::firstShown(page)));
    QWidget *first = ReadingOrder::firstShown(page);
    ASSERT_EVENTUALLY(QApplication::focusWidget() == first)
            << nameOf(QApplication::focusWidget()).toStdString() << " instead of "
            << nameOf(first).toStdString();
}

// The tour closed with Escape leaves the keys on the board, where Tab goes
// on among its controls; coming back to the board later never hands them
// to a button of the tour.
TEST_F(KeyboardAccessTest, TheClosedTourKeepsNoFocus)
{
    show(HomeMode::Home);
    auto *board = window()->findChild<HomepageView *>();
    ASSERT_NE(board, nullptr);
    board->startTour();
    TourOverlay *tour = board->tourOverlay();
    ASSERT_EVENTUALLY(tour->isVisible()
                      && (tour->hasFocus() || tour->isAncestorOf(QApplication::focusWidget())));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // onto "Salta"
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_FALSE(board->tourStep().has_value());
    Waits::deliverPendingEvents();
    EXPECT_TRUE(seen(QApplication::focusWidget()))
            << nameOf(QApplication::focusWidget()).toStdString();
    for (int presses = 0; presses < 4; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Waits::deliverPendingEvents();
        QWidget *focus = QApplication::focusWidget();
        EXPECT_TRUE(seen(focus) && !tour->isAncestorOf(focus)) << nameOf(focus).toStdString();
    }
    for (int turn = 0; turn < 3; ++turn) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
        Waits::animationsSettled(window());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_0, Qt::ControlModifier);
        Waits::animationsSettled(window());
        Waits::deliverPendingEvents();
        QWidget *focus = QApplication::focusWidget();
        EXPECT_TRUE(seen(focus) && !tour->isAncestorOf(focus)) << nameOf(focus).toStdString();
    }
}

// The second pane of a split is a part of its own: F6 comes to its picker,
// Ctrl+Alt+\ takes the keys from one pane to the other with the highlight,
// and a note picked there gets the keys in its body.
TEST_F(KeyboardAccessTest, TheSecondPaneTakesTheKeys)
{
    EditorView *editor = openNewNote();
    ASSERT_NE(editor, nullptr);
    store().setSplitOpen(true);
    store().setActivePane(1);
    auto *area = window()->findChild<NoteDetailArea *>();
    ASSERT_NE(area, nullptr);
    ASSERT_EVENTUALLY(qobject_cast<PanePicker *>(area->content(1))
                      && area->content(1)->isVisible());
    QWidget *second = area->paneFrame(1);
    editor->textView()->setFocus(Qt::MouseFocusReason);
    store().setActivePane(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_TRUE(second->isAncestorOf(QApplication::focusWidget()))
            << nameOf(QApplication::focusWidget()).toStdString();

    // Back to the first pane and over again with the highlight.
    editor->textView()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backslash,
                    Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(store().activePane(), 1);
    ASSERT_EVENTUALLY(second->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backslash,
                    Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(store().activePane(), 0);
    ASSERT_EVENTUALLY(area->paneFrame(0)->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backslash,
                    Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EVENTUALLY(second->isAncestorOf(QApplication::focusWidget()));

    // A note picked with the keys opens there with the keys in its body.
    auto *picker = qobject_cast<PanePicker *>(area->content(1));
    ASSERT_NE(picker, nullptr);
    QAbstractButton *row = nullptr;
    for (QAbstractButton *button : picker->buttons()) {
        for (const Note &note : store().notes()) {
            if (!row && !button->text().isEmpty() && button->text() == note.displayTitle())
                row = button;
        }
    }
    ASSERT_NE(row, nullptr);
    row->setFocus(Qt::TabFocusReason);
    // Readers hear nothing outside the pane on the way.
    QStringList strayed;
    QObject watch;
    QObject::connect(qApp, &QApplication::focusChanged, &watch, [&](QWidget *, QWidget *now) {
        if (now && now != second && !second->isAncestorOf(now))
            strayed.append(nameOf(now));
    });
    QTest::keyClick(row, Qt::Key_Return);
    ASSERT_EVENTUALLY(qobject_cast<EditorView *>(area->content(1)) != nullptr);
    auto *picked = qobject_cast<EditorView *>(area->content(1));
    ASSERT_EVENTUALLY(picked->textView()->hasFocus());
    EXPECT_EQ(strayed, QStringList());
}

// The shortcuts' page holds no control: Tab comes to the page itself,
// named, and the keys scroll it, also after a page with controls was shown.
TEST_F(KeyboardAccessTest, TheShortcutsPageScrollsByKeys)
{
    QWidget *settingsWindow = app->openSettingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settingsWindow));
    settingsWindow->resize(640, 420);
    auto *settingsView = settingsWindow->findChild<SettingsView *>();
    settingsView->setTab(SettingsView::Tab::General);
    QCoreApplication::processEvents();
    settingsView->tabRow(SettingsView::Tab::General)->setFocus(Qt::TabFocusReason);
    for (int presses = 0; presses < 3; ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settingsView->setTab(SettingsView::Tab::Shortcuts);
    QCoreApplication::processEvents();
    settingsView->tabRow(SettingsView::Tab::Shortcuts)->setFocus(Qt::TabFocusReason);
    QScrollArea *page = nullptr;
    for (int presses = 0; presses < 10 && !page; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        page = qobject_cast<QScrollArea *>(QApplication::focusWidget());
    }
    ASSERT_NE(page, nullptr) << nameOf(QApplication::focusWidget()).toStdString();
    EXPECT_EQ(page->accessibleName(), QStringLiteral("Scorciatoie"));
    ASSERT_GT(page->verticalScrollBar()->maximum(), 0);
    QTest::keyClick(page, Qt::Key_PageDown);
    EXPECT_GT(page->verticalScrollBar()->value(), 0);
    settingsWindow->close();
}

// F10 opens the menu bar's first menu, as on the desktop; Escape closes it.
TEST_F(KeyboardAccessTest, F10OpensTheMenus)
{
    EditorView *editor = openNewNote();
    ASSERT_NE(editor, nullptr);
    editor->textView()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    ASSERT_EVENTUALLY(qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    EXPECT_EQ(menu->title(), QStringLiteral("&File"));
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_EVENTUALLY(QApplication::activePopupWidget() == nullptr);
}

// Every item of a menu has a letter of its own, in focus mode too, and the
// letter picks the item while its menu is open.
TEST_F(KeyboardAccessTest, EveryMenuItemHasALetterOfItsOwn)
{
    const auto check = [this] {
        for (QAction *title : window()->menuBar()->actions()) {
            SCOPED_TRACE(title->text().toStdString());
            ASSERT_NE(title->menu(), nullptr);
            QStringList letters;
            for (QAction *item : title->menu()->actions()) {
                if (item->isSeparator())
                    continue;
                const QString letter = QKeySequence::mnemonic(item->text()).toString();
                EXPECT_FALSE(letter.isEmpty()) << item->text().toStdString();
                EXPECT_FALSE(letter.isEmpty() || letters.contains(letter))
                        << item->text().toStdString() << " repeats " << letter.toStdString();
                letters.append(letter);
            }
        }
    };
    check();
    store().setFocusMode(true);
    check();
    store().setFocusMode(false);

    EditorView *editor = openNewNote();
    ASSERT_NE(editor, nullptr);
    editor->textView()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    ASSERT_EVENTUALLY(qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    ASSERT_EVENTUALLY(QApplication::activePopupWidget()
                      && static_cast<QMenu *>(QApplication::activePopupWidget())->title()
                                 == QStringLiteral("&Vista"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_D);
    ASSERT_EVENTUALLY(navigation().homeMode() == HomeMode::Dashboard);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Tab in the body is a character; Ctrl+Tab and Ctrl+Shift+Tab take the
// focus on to the next control and back to the one before.
TEST_F(KeyboardAccessTest, CtrlTabLeavesTheBodyWherePlainTabTypes)
{
    EditorView *editor = openNewNote();
    ASSERT_NE(editor, nullptr);
    NoteTextView *body = editor->textView();
    body->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(body->hasFocus());

    QTest::keyClicks(body, QStringLiteral("uno"));
    QTest::keyClick(body, Qt::Key_Tab);
    QTest::keyClicks(body, QStringLiteral("due"));
    EXPECT_TRUE(body->hasFocus());
    EXPECT_EQ(body->toPlainText(), QStringLiteral("uno\tdue"));

    QWidget *after = besideInReading(body, 1);
    QTest::keyClick(body, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(body->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), after)
            << nameOf(QApplication::focusWidget()).toStdString() << " instead of "
            << nameOf(after).toStdString();

    body->setFocus(Qt::MouseFocusReason);
    QWidget *before = besideInReading(body, -1);
    QTest::keyClick(body, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before)
            << nameOf(QApplication::focusWidget()).toStdString() << " instead of "
            << nameOf(before).toStdString();
    EXPECT_EQ(body->toPlainText(), QStringLiteral("uno\tdue"));

    // A one-line field, and the title that wraps but is left by Tab, are
    // left the same way.
    QWidget *tag = nullptr;
    for (QLineEdit *field : editor->findChildren<QLineEdit *>()) {
        if (field->accessibleName() == QStringLiteral("Nuovo tag"))
            tag = field;
    }
    ASSERT_NE(tag, nullptr);
    editor->titleField()->setPlainText(QStringLiteral("Una nota dal titolo lungo"));
    for (QWidget *field : {tag, static_cast<QWidget *>(editor->titleField())}) {
        SCOPED_TRACE(nameOf(field).toStdString());
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(field->hasFocus());
        after = besideInReading(field, 1);
        QTest::keyClick(field, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), after)
                << nameOf(QApplication::focusWidget()).toStdString() << " instead of "
                << nameOf(after).toStdString();
        field->setFocus(Qt::MouseFocusReason);
        before = besideInReading(field, -1);
        QTest::keyClick(field, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), before)
                << nameOf(QApplication::focusWidget()).toStdString() << " instead of "
                << nameOf(before).toStdString();
    }
    EXPECT_EQ(editor->titleField()->toPlainText(), QStringLiteral("Una nota dal titolo lungo"));
}

// The sidebar is a tree for the keys: Up and Down move, Right unfolds and
// Left folds a block, Return shows what the line stands for, Shift+F10
// opens the line's menu and Escape closes it again.
TEST_F(KeyboardAccessTest, TheSidebarWorksWithArrowsAndReturn)
{
    show(HomeMode::Notes);
    SidebarListView *list = sidebarList();
    SidebarModel *model = list->sidebarModel();
    store().setSidebarSelection(SidebarItem::all());
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    const auto currentEntry = [&] {
        return model->entry(list->currentIndex().row());
    };
    // The keys start on the list shown.
    ASSERT_TRUE(list->currentIndex().isValid());
    EXPECT_EQ(currentEntry().item, std::optional(SidebarItem::all()));

    QTest::keyClick(list, Qt::Key_Down);
    const SidebarEntry below = currentEntry();
    ASSERT_TRUE(below.item.has_value());
    EXPECT_NE(below.item, std::optional(SidebarItem::all()));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(store().sidebarSelection(), below.item);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(store().sidebarSelection(), std::optional(SidebarItem::all()));

    // Down to the first section, folded at start.
    while (currentEntry().kind != SidebarEntry::Kind::SectionHeader) {
        const int row = list->currentIndex().row();
        QTest::keyClick(list, Qt::Key_Down);
        ASSERT_NE(list->currentIndex().row(), row) << "no section below";
    }
    const int header = list->currentIndex().row();
    ASSERT_TRUE(currentEntry().collapsed);
    const int folded = model->rowCount();
    QTest::keyClick(list, Qt::Key_Right);
    ASSERT_EVENTUALLY(!model->entry(header).collapsed);
    EXPECT_GT(model->rowCount(), folded);
    QTest::keyClick(list, Qt::Key_Right); // into the block
    EXPECT_EQ(list->currentIndex().row(), header + 1);
    ASSERT_EQ(currentEntry().kind, SidebarEntry::Kind::Folder);
    const QUuid folder = currentEntry().id;

    // The folder's menu from the keyboard, closed by Escape.
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->actions().isEmpty());
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_EVENTUALLY(QApplication::activePopupWidget() == nullptr);
    EXPECT_TRUE(list->hasFocus());

    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(store().sidebarSelection(), std::optional(SidebarItem::folder(folder)));
    QTest::keyClick(list, Qt::Key_Left); // back to the section
    EXPECT_EQ(list->currentIndex().row(), header);
    QTest::keyClick(list, Qt::Key_Left);
    ASSERT_EVENTUALLY(model->entry(header).collapsed);
    EXPECT_EQ(model->rowCount(), folded);
}

// F6 and Shift+F6 go round the main parts of the window.
TEST_F(KeyboardAccessTest, F6CyclesTheMainPartsOfTheWindow)
{
    EditorView *editor = openNewNote();
    ASSERT_NE(editor, nullptr);
    auto *search = window()->toolbar()->findChild<QLineEdit *>();
    ASSERT_NE(search, nullptr);
    search->setFocus(Qt::MouseFocusReason);
    QWidget *noteList = window()->findChild<NoteListView *>()->list();
    const QList<QWidget *> parts{sidebarList(), noteList, editor->textView(), search};
    for (QWidget *expected : parts) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        EXPECT_EQ(QApplication::focusWidget(), expected)
                << nameOf(QApplication::focusWidget()).toStdString() << " instead of "
                << nameOf(expected).toStdString();
    }
    for (qsizetype back = parts.size() - 2; back >= 0; --back) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), parts.at(back))
                << nameOf(QApplication::focusWidget()).toStdString();
    }

    // On the board: its header, its panels and its sections.
    show(HomeMode::Home);
    auto *board = window()->findChild<HomepageView *>();
    ASSERT_NE(board, nullptr);
    // The board has its own search field, not the toolbar's: from the
    // toolbar's page switch.
    window()->toolbar()->boardButton()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(window()->toolbar()->boardButton()->hasFocus());
    for (QWidget *part : std::initializer_list<QWidget *>{board->findChild<BoardHeader *>(),
                                                          board->findChild<BoardPanels *>(),
                                                          board->findChild<BoardSections *>()}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        EXPECT_TRUE(part->isAncestorOf(QApplication::focusWidget()))
                << nameOf(QApplication::focusWidget()).toStdString() << " outside "
                << part->metaObject()->className();
    }
}

// Return presses the board's buttons as Space does: a panel's header opens
// the quick look, where Tab goes round its own controls, and Escape closes
// it and gives the focus back to the header.
TEST_F(KeyboardAccessTest, TheQuickLookOpensWithReturnKeepsTabAndGivesTheFocusBack)
{
    show(HomeMode::Home);
    auto *board = window()->findChild<HomepageView *>();
    auto *panels = board->findChild<BoardPanels *>();
    window()->toolbar()->findChild<QLineEdit *>()->setFocus(Qt::MouseFocusReason);
    for (int presses = 0; presses < 5 && !panels->isAncestorOf(QApplication::focusWidget());
         ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QWidget *header = QApplication::focusWidget();
    ASSERT_TRUE(panels->isAncestorOf(header)) << nameOf(header).toStdString();

    QTest::keyClick(header, Qt::Key_Return);
    ASSERT_TRUE(board->peek().has_value());
    auto *peek = board->findChild<HomePeekPanel *>();
    ASSERT_EVENTUALLY(peek && peek->isVisible());
    QSet<QWidget *> visited;
    for (int presses = 0; presses < 30; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(peek->isAncestorOf(focus)) << nameOf(focus).toStdString();
        visited.insert(focus);
    }
    EXPECT_GT(visited.size(), 5);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EVENTUALLY(!board->peek().has_value());
    ASSERT_EVENTUALLY_EQ(QApplication::focusWidget(), header);
}

// The drawing's sheet panel opens from the keyboard with its colour in the
// focus; readers find its colours and patterns under the button that opened
// it, named and checked as shown; the arrows choose and Escape gives the
// focus back to the button.
TEST_F(KeyboardAccessTest, TheSheetPanelIsReachedByKeysAndReaders)
{
    const QUuid drawing = CanvaLibrary::shared(store()).create();
    navigation().openCanvaDoc(drawing);
    Waits::animationsSettled(window());
    auto *home = qobject_cast<CanvaHome *>(window()->content()->currentPage());
    ASSERT_TRUE(home && home->editor());
    QAbstractButton *opener = home->editor()->bottomBar()->sheetButton();
    // Tab goes from the board through the panels' controls to the button.
    home->editor()->setFocus(Qt::MouseFocusReason);
    for (int presses = 0; presses < 40 && !opener->hasFocus(); ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(opener->hasFocus()) << nameOf(QApplication::focusWidget()).toStdString();
    QTest::keyClick(opener, Qt::Key_Space);
    QWidget *panel = QApplication::activePopupWidget();
    ASSERT_NE(panel, nullptr);
    ASSERT_EVENTUALLY(panel->isAncestorOf(QApplication::focusWidget()));
    auto *chosen = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->isChecked());
    EXPECT_EQ(chosen->accessibleName(), QStringLiteral("Come il tema"));

    // Down the tree from the button: the panel, its colours, its patterns.
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(opener);
    EXPECT_TRUE(button->state().expanded);
    QStringList named;
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        for (int index = 0; index < node->childCount(); ++index) {
            QAccessibleInterface *child = node->child(index);
            if (!child)
                continue;
            if (child->role() == QAccessible::CheckBox || child->role() == QAccessible::Button)
                named.append(child->text(QAccessible::Name)
                             + (child->state().checked ? QStringLiteral(" ✓") : QString()));
            walk(child);
        }
    };
    walk(button);
    EXPECT_TRUE(named.contains(QStringLiteral("Come il tema ✓"))) << named.join(u',').toStdString();
    EXPECT_TRUE(named.contains(QStringLiteral("Bianco"))) << named.join(u',').toStdString();
    EXPECT_GE(named.size(), 11 + 4);

    QTest::keyClick(chosen, Qt::Key_Right);
    QWidget *next = QApplication::focusWidget();
    EXPECT_NE(next, chosen);
    QTest::keyClick(next, Qt::Key_Space);
    EXPECT_EQ(CanvaLibrary::shared(store()).doc(drawing)->background, CanvaSheetPanel::colors()[1]);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EVENTUALLY(!panel->isVisible());
    EXPECT_TRUE(opener->hasFocus());
    EXPECT_FALSE(button->state().expanded);
}

// The arrows move within a set of tabs and a switch of two: the settings'
// tabs (Space then shows the tab) and the toolbar's Bacheca and Note, which
// choose as radio buttons do.
TEST_F(KeyboardAccessTest, TheArrowsMoveWithinTabsAndSwitches)
{
    QWidget *settingsWindow = app->openSettingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settingsWindow));
    auto *settingsView = settingsWindow->findChild<SettingsView *>();
    QAbstractButton *general = settingsView->tabRow(SettingsView::Tab::General);
    QAbstractButton *appearance = settingsView->tabRow(SettingsView::Tab::Appearance);
    general->setFocus(Qt::TabFocusReason);
    QTest::keyClick(general, Qt::Key_Down);
    EXPECT_TRUE(appearance->hasFocus());
    QTest::keyClick(appearance, Qt::Key_Space);
    EXPECT_EQ(settingsView->tab(), SettingsView::Tab::Appearance);
    QTest::keyClick(appearance, Qt::Key_Up);
    EXPECT_TRUE(general->hasFocus());
    QAccessibleInterface *tab = QAccessible::queryAccessibleInterface(appearance);
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_TRUE(tab->state().selected);
    settingsWindow->close();

    show(HomeMode::Home);
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QAbstractButton *board = window()->toolbar()->boardButton();
    board->setFocus(Qt::TabFocusReason);
    QTest::keyClick(board, Qt::Key_Right);
    EXPECT_TRUE(window()->toolbar()->notesButton()->hasFocus());
    EXPECT_EQ(navigation().homeMode(), HomeMode::Notes);

    // Tab comes to the view shown: "Note" on the notes page, also when it
    // was shown with Ctrl+1 while the keys were on "Bacheca".
    show(HomeMode::Home);
    board->setFocus(Qt::TabFocusReason);
    QTest::keyClick(board, Qt::Key_1, Qt::ControlModifier);
    Waits::animationsSettled(window());
    EXPECT_TRUE(window()->toolbar()->notesButton()->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(board->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(ReadingOrder::controls(window()).contains(window()->toolbar()->notesButton()));
}

// Every screen, sheet, popover and window: each control a pointer can use
// has a name in words and is reached by Tab while it is enabled and shown,
// and the lines and items views draw themselves are named too.
TEST_F(KeyboardAccessTest, EveryScreenNamesItsControlsAndReachesThemWithTheKeys)
{
    QStringList found;
    const auto check = [&found](const QString &screen, QWidget *root) {
        ASSERT_NE(root, nullptr) << screen.toStdString();
        int n = 0;
        for (QWidget *w : root->findChildren<QWidget *>())
            if (w->isVisible() && KeyboardAccess::interactive(w))
                ++n;
        std::cout << screen.toStdString() << " " << n << "\n";
        for (const QString &fault : KeyboardAccess::faults(root))
            found.append(screen + QStringLiteral(": ") + fault);
    };
    const auto press = [](QWidget *root, const QString &name) {
        for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->accessibleName() == name) {
                button->click();
                QCoreApplication::processEvents();
                return true;
            }
        }
        ADD_FAILURE() << "no button " << name.toStdString();
        return false;
    };
    // A popover the button opens, checked and closed again.
    const auto popover = [&](const QString &screen, QWidget *root, const QString &opener) {
        if (!press(root, opener))
            return;
        QWidget *shown = QApplication::activePopupWidget();
        check(screen, shown);
        if (shown)
            shown->close();
        QCoreApplication::processEvents();
    };

    show(HomeMode::Home);
    auto *board = window()->findChild<HomepageView *>();
    check(QStringLiteral("Bacheca"), window());
    board->openPeek(HomePeek{PeekSource::todos(), std::nullopt});
    Waits::animationsSettled(window());
    check(QStringLiteral("Bacheca, da fare"), window());
    board->closePeek();
    press(board, QStringLiteral("Seleziona"));
    check(QStringLiteral("Bacheca, selezione"), window());
    press(board, QStringLiteral("Fatto"));
    auto *boardSearch = board->findChild<BoardHeader *>()->findChild<QLineEdit *>();
    QTest::keyClicks(boardSearch, QStringLiteral("no"));
    QCoreApplication::processEvents();
    check(QStringLiteral("Bacheca, ricerca"), window());
    boardSearch->clear();

    EditorView *editor = openNewNote();
    ASSERT_NE(editor, nullptr);
    store().setSelectedNoteID(store().notes().first().id);
    QCoreApplication::processEvents();
    check(QStringLiteral("Note"), window());
    popover(QStringLiteral("Colori"), window(), QStringLiteral("Colore e evidenziatore"));
    popover(QStringLiteral("Informazioni"), window(), QStringLiteral("Informazioni sulla nota"));
    press(window(), QStringLiteral("Collega una nota (Ctrl+K o >>)"));
    check(QStringLiteral("Collegamento"), window());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    auto *noteList = window()->findChild<NoteListView *>();
    press(noteList, QStringLiteral("Filtra"));
    check(QStringLiteral("Note, filtri"), window());
    press(noteList, QStringLiteral("Seleziona"));
    check(QStringLiteral("Note, selezione"), window());
    QTest::keyClick(noteList->list(), Qt::Key_Escape);
    store().setFocusMode(true);
    Waits::animationsSettled(window());
    check(QStringLiteral("Focus"), window());
    store().setFocusMode(false);
    Waits::animationsSettled(window());

    store().deleteNote(store().notes().last().id);
    SidebarListView *sidebar = sidebarList();
    for (int row = 0; row < sidebar->sidebarModel()->rowCount(); ++row) {
        if (sidebar->sidebarModel()->entry(row).kind == SidebarEntry::Kind::Trash)
            sidebar->activateRow(row);
    }
    QCoreApplication::processEvents();
    QDialog *trash = nullptr;
    for (QDialog *dialog : window()->findChildren<QDialog *>()) {
        if (dialog->isVisible())
            trash = dialog;
    }
    check(QStringLiteral("Cestino"), trash);
    if (trash)
        trash->reject();

    for (const auto &[mode, screen] : {std::pair{HomeMode::Dashboard, QStringLiteral("Dashboard")},
                                       std::pair{HomeMode::Canva, QStringLiteral("Lavagne")},
                                       std::pair{HomeMode::Pdf, QStringLiteral("PDF")}}) {
        show(mode);
        check(screen, window());
    }
    const QUuid drawing = CanvaLibrary::shared(store()).create();
    navigation().openCanvaDoc(drawing);
    Waits::animationsSettled(window());
    check(QStringLiteral("Lavagna"), window());
    popover(QStringLiteral("Foglio"), window(), QStringLiteral("Foglio: colore e trama"));
    press(window(), QStringLiteral("Rettangolo — R"));
    check(QStringLiteral("Lavagna, stile"), window());

    // A PDF of one page in the library, open in the reader.
    const std::optional<PDFItem> pdf = addOnePagePDF(PDFLibrary::shared(store()), dir.path());
    ASSERT_TRUE(pdf);
    navigation().openPDFDoc(pdf->id);
    Waits::animationsSettled(window());
    ASSERT_EVENTUALLY(window()->findChild<PDFReaderView *>()
                      && window()->findChild<PDFReaderView *>()->isVisible());
    check(QStringLiteral("Lettore PDF"), window());

    const auto sheet = [&](const QString &screen, auto open) {
        open();
        QCoreApplication::processEvents();
        QDialog *dialog = window()->sheets()->dialog();
        check(screen, dialog);
        if (dialog)
            dialog->reject();
        QCoreApplication::processEvents();
    };
    const QUuid folder = store().folders().first().id;
    sheet(QStringLiteral("Nuova cartella"),
          [&] { store().setNewFolderRequest(NewFolderRequest{}); });
    sheet(QStringLiteral("Modifica cartella"), [&] { store().setFolderSettingsID(folder); });
    sheet(QStringLiteral("Elimina cartella"), [&] { store().setDeletingFolderID(folder); });
    sheet(QStringLiteral("Elimina sezione"),
          [&] { store().setDeletingSectionID(store().sections().first().id); });
    sheet(QStringLiteral("Feedback"), [&] { store().setShowFeedback(true); });

    QWidget *settingsWindow = app->openSettingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settingsWindow));
    auto *settingsView = settingsWindow->findChild<SettingsView *>();
    for (const SettingsView::TabInfo &tab : SettingsView::tabs()) {
        settingsView->setTab(tab.tab);
        QCoreApplication::processEvents();
        check(tab.title, settingsWindow);
    }
    settingsWindow->close();

    NoteWindow *noteWindow = app->openNoteWindow(store().notes().first().id);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(noteWindow));
    check(QStringLiteral("Finestra della nota"), noteWindow);

    EXPECT_EQ(found, QStringList());
}
