// The window's shell: the tab column, the page header, switching tabs, the
// shortcuts card, and pictures of every tab in both palettes.

#include "SettingsFixture.h"

#include "appearance/Gallery.h"

#include "appearance/Theme.h"
#include "settings/GeneralSettings.h"
#include "settings/Preferences.h"
#include "settings/ShortcutsSettings.h"
#include "settings/StorageSettings.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Counts over all tabs, so a result of 1 proves that the other rows were unchecked and not only
// that the right one is checked.
int checkedRows(const SettingsView &view)
{
    int checked = 0;
    for (const SettingsView::TabInfo &info : SettingsView::tabs())
        checked += view.tabRow(info.tab)->isChecked() ? 1 : 0;
    return checked;
}

// The keys as the menus write them: the modifiers by the desktop's names.
QString nativeKeys(QString text)
{
    const std::pair<Qt::Modifier, const char *> modifiers[] = {
            {Qt::CTRL, "Ctrl+"}, {Qt::SHIFT, "Shift+"}, {Qt::ALT, "Alt+"}};
    for (const auto &[modifier, name] : modifiers) {
        // Asks Qt for a whole shortcut such as "Ctrl+A" and cuts off the letter, which leaves the
        // modifier with its separator, if the desktop uses one. The expected texts can so be
        // written once and hold on each desktop.
        QString native = QKeySequence(modifier | Qt::Key_A).toString(QKeySequence::NativeText);
        native.chop(1); // the "A"
        text.replace(QLatin1String(name), native);
    }
    return text;
}

} // namespace

TEST(SettingsTabs, RawValuesTitlesAndVersion)
{
    const QList<SettingsView::TabInfo> tabs = SettingsView::tabs();
    const std::tuple<const char *, const char *, const char *, quint32> expected[] = {
            {"general", "Generale", "Avvio, elenco e cestino", 0x5F6B77},
            {"appearance", "Aspetto", "Tema, colori e animazioni", 0xE3402B},
            {"writing", "Scrittura", "Carattere, foglio e aiuti mentre scrivi", 0x2F3A40},
            {"shortcuts", "Scorciatoie", "I tasti rapidi della tastiera", 0xC9822B},
            {"storage", "Archivio", "Dove stanno le note, importa ed esporta", 0x5B8DB8},
    };
    // Stops here on another count, since the loop indexes the list up to 4.
    ASSERT_EQ(tabs.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const auto &[raw, title, subtitle, tile] = expected[i];
        EXPECT_EQ(tabs[i].rawValue, QLatin1String(raw));
        EXPECT_EQ(tabs[i].title, QString::fromUtf8(title));
        EXPECT_EQ(tabs[i].subtitle, QString::fromUtf8(subtitle));
        EXPECT_EQ(tabs[i].tileColor, tile);
        EXPECT_EQ(SettingsView::tabFromRawValue(QLatin1String(raw)), tabs[i].tab);
    }
    // Only the exact raw value is accepted: a title, a capital letter, an empty text or a leading
    // blank gives no tab.
    for (const char *other : {"Generale", "General", "", " general"})
        EXPECT_FALSE(SettingsView::tabFromRawValue(QLatin1String(other))) << other;

    EXPECT_EQ(SettingsView::versionText("2.3"), "v2.3");
    // An empty version shows as v1.0 instead of a lone "v".
    EXPECT_EQ(SettingsView::versionText(""), "v1.0");
}

class SettingsViewTest : public SettingsFixture
{
};

TEST_F(SettingsViewTest, OpensOnGeneralAndShowsOneTabAtATime)
{
    makeStore();
    auto view = makeView();
    EXPECT_EQ(view->size(), QSize(780, 580));
    EXPECT_EQ(view->tab(), SettingsView::Tab::General);
    EXPECT_EQ(view->pageTitle()->text(), "Generale");
    EXPECT_EQ(view->pageSubtitle()->text(), "Avvio, elenco e cestino");
    EXPECT_NE(qobject_cast<GeneralSettings *>(view->content()), nullptr);
    EXPECT_EQ(checkedRows(*view), 1);

    // Comparing the pointers shows that a click on the row already chosen doesn't build the page
    // anew, which would lose its state.
    QWidget *general = view->content();
    view->tabRow(SettingsView::Tab::General)->click();
    EXPECT_EQ(view->content(), general) << "the shown tab is kept";

    for (const SettingsView::TabInfo &info : SettingsView::tabs()) {
        QAbstractButton *row = view->tabRow(info.tab);
        // A click right of the title counts as well.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 6, row->height() / 2));
        EXPECT_EQ(view->tab(), info.tab);
        EXPECT_TRUE(row->isChecked());
        EXPECT_EQ(checkedRows(*view), 1);
        EXPECT_EQ(view->pageTitle()->text(), info.title);
        // A page that was merely hidden would still be found among the children, so this checks
        // that the old page leaves the view when another tab is chosen.
        EXPECT_EQ(view->findChildren<GeneralSettings *>().size(),
                  info.tab == SettingsView::Tab::General ? 1 : 0);
    }
}

TEST_F(SettingsViewTest, TextFollowsEveryChangeOfTheTheme)
{
    makeStore();
    // As the application hosts it: in a window that follows the theme key.
    // Another window of the program follows the same key.
    QWidget mainWindow;
    // Belongs to the window passed as its parent, which deletes it, so no pointer is kept.
    new Themed(&mainWindow, settings);
    mainWindow.show();
    QWidget window;
    auto *view = new SettingsView(
            SettingsContext{*store, settings, clock, *activity, recordingServices()}, &window);
    // Attached after the view is in the window, so the theme has to reach widgets that exist
    // already.
    new Themed(&window, settings);
    window.show();
    // The colour the label draws its text in.
    const auto ink = [](QLabel *label) {
        // Drawing the label first makes it take up its current style and palette, so the colour
        // read next is the one used for painting.
        label->grab();
        return label->palette().color(QPalette::WindowText);
    };
    // Going through the pair twice covers the change in both directions, and the return to a theme
    // that was shown before.
    for (const char *theme : {"light", "dark", "light", "dark"}) {
        settings.setString(Themed::themeKey, QString::fromLatin1(theme));
        QCoreApplication::processEvents();
        const Palette palette = PaletteEnvironment::of(view);
        // Asserted before any colour is compared: if the switch itself failed, the checks below
        // would only repeat that failure.
        ASSERT_EQ(palette.isDark, QByteArray(theme) == "dark");
        for (const SettingsView::TabInfo &info : SettingsView::tabs()) {
            // The header is shared by all tabs, so its colours are checked after each switch of
            // tab as well as after each change of theme.
            view->setTab(info.tab);
            EXPECT_EQ(ink(view->pageTitle()), palette.text) << theme;
            EXPECT_EQ(ink(view->pageSubtitle()), palette.secondary) << theme;
        }
        // The rest of a label's colours stay the window's.
        EXPECT_EQ(view->pageTitle()->palette().color(QPalette::Window),
                  view->palette().color(QPalette::Window));
    }
}

TEST_F(SettingsViewTest, TallTabsScrollWithoutAScrollBar)
{
    makeStore();
    auto view = makeView();
    view->show();
    view->setTab(SettingsView::Tab::Writing);
    QCoreApplication::processEvents();
    QScrollArea *scroll = view->scrollArea();
    // The page must be taller than the space it is shown in, or there would be nothing to scroll
    // and the wheel check below would prove nothing.
    EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height());
    EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Hiding the bar must not take away its range, because the scroll area still moves through it.
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    QTest::qWait(0);
    // An angle of -240 is two notches of 120 towards the user, which scrolls down, so the value
    // must rise above 0. The pixel delta is left null, as with a plain mouse wheel.
    QWheelEvent wheel(QPointF(100, 100), scroll->viewport()->mapToGlobal(QPointF(100, 100)),
                      QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(scroll->viewport(), &wheel);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
}

TEST_F(SettingsViewTest, EscapeAndCtrlWCloseTheWindow)
{
    makeStore();
    const std::pair<Qt::Key, Qt::KeyboardModifiers> closing[] = {{Qt::Key_Escape, Qt::NoModifier},
                                                                 {Qt::Key_W, Qt::ControlModifier}};
    for (const auto &[key, modifiers] : closing) {
        // Each key gets a window of its own, since the first one closes the window it is sent to.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *view = new SettingsView(
                SettingsContext{*store, settings, clock, *activity, recordingServices()}, &window);
        layout->addWidget(view);
        window.show();
        window.activateWindow();
        // Shortcuts fire only in the active window, so the test waits for that before it sends a
        // key.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // From wherever the focus is inside, the storage tab included.
        view->setTab(SettingsView::Tab::Storage);
        // The key goes to the page, not to the view or the window, so closing has to work from
        // deep inside.
        QTest::keyClick(view->content(), key, modifiers);
        EXPECT_FALSE(window.isVisible()) << QKeySequence(key | modifiers).toString().toStdString();
    }
}

TEST(ShortcutsCard, NineRowsInThreeGroupsWithCtrlKeys)
{
    const QList<ShortcutsSettings::Row> rows = ShortcutsSettings::rows();
    // Ctrl+Shift+L appears in two groups with different meanings, so the keys alone don't identify
    // a row.
    const std::tuple<const char *, const char *, const char *> expected[] = {
            {"Note e cartelle", "Ctrl+N", "Nuova nota (nell'Inbox o nella cartella aperta)"},
            {"Note e cartelle", "Ctrl+Shift+N", "Nuova cartella"},
            {"Note e cartelle", "Ctrl+Alt+N", "Nuova sezione"},
            {"Note e cartelle", "Ctrl+A", "Nell'elenco: seleziona tutte le note"},
            {"Mentre scrivi", "Ctrl+B  Ctrl+I", "Grassetto, corsivo"},
            {"Mentre scrivi", "Ctrl+Shift+L", "Lista di cose da fare"},
            {"Mentre scrivi", "Ctrl+K o >>", "Collega un'altra nota"},
            {"Finestra", "Ctrl+1 / Ctrl+2", "Note / Dashboard"},
            {"Finestra", "Ctrl+Shift+L", "Mostra o nascondi barra laterale ed elenco"},
    };
    ASSERT_EQ(rows.size(), 9);
    for (int i = 0; i < 9; ++i) {
        const auto &[group, keys, description] = expected[i];
        EXPECT_EQ(rows[i].group, QString::fromUtf8(group)) << i;
        EXPECT_EQ(rows[i].keysText(), nativeKeys(QLatin1String(keys))) << i;
        EXPECT_EQ(rows[i].description, QString::fromUtf8(description)) << i;
    }
    ShortcutsSettings card;
    // One section for each group of the table, which holds four, three and two rows.
    EXPECT_EQ(card.findChildren<SettingsSection *>().size(), 3);
}

// ----- Pictures -----

class SettingsPictures : public SettingsFixture
{
};

TEST_F(SettingsPictures, EveryTabInBothPalettes)
{
    makeStore();
    // Set before any view is built, so the views for all ten pairs of palette and tab start from
    // the same message.
    store->setStorageMessage("Le note ora sono salvate solo su questo dispositivo.",
                             Store::MessageKind::Report);
    for (const Palette *palette : {&Palette::qLight(), &Palette::qDark()}) {
        const QString variant = palette->isDark ? "dark" : "light";
        for (const SettingsView::TabInfo &info : SettingsView::tabs()) {
            // A fresh view for each picture keeps the scroll position and the state of one tab out
            // of the next.
            auto view = makeView();
            // Sets the palette on the view directly, without the theme setting, and before it is
            // shown, so the first drawing already uses it.
            PaletteEnvironment::set(view.get(), *palette);
            view->setTab(info.tab);
            view->show();
            QCoreApplication::processEvents();
            const QImage shot = view->grab().toImage();
            // Finding the sidebar and list colours of this palette in the picture shows that the
            // view was painted, and with the palette asked for.
            EXPECT_TRUE(Gallery::contains(shot, palette->sidebar)) << info.rawValue.toStdString();
            EXPECT_TRUE(Gallery::contains(shot, palette->list)) << info.rawValue.toStdString();
            const QDir dir(Gallery::folder());
            shot.save(
                    dir.filePath(QStringLiteral("settings-%1-%2.png").arg(info.rawValue, variant)));
            // The whole tab, also what lies below the window's edge.
            QWidget *page = view->scrollArea()->widget();
            // Grabs the page inside the scroll area, not the viewport, so its full height is
            // drawn. "full" in the name, as in settings-writing-full-light.png, keeps it from
            // overwriting the picture of the window.
            page->grab().save(dir.filePath(
                    QStringLiteral("settings-%1-full-%2.png").arg(info.rawValue, variant)));
        }
    }
}
