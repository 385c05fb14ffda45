/*
 * Checks the path from a stored theme id to the colours widgets draw with: the id and the
 * desktop's scheme resolve to a palette, a paper style may overlay it, and Themed gives the result
 * to a window and follows the setting. The palette tests compare plain values, while the Themed
 * tests write the setting and watch live windows. A window's own palette changes within the write,
 * but other windows and repaints follow on later event turns, so some results are checked at once
 * and others waited for. The application palette and the pixmap cache are shared by the whole
 * process.
 */
#include "appearance/Theme.h"

#include "appearance/Animations.h"
#include "appearance/PaperColors.h"
#include "appearance/PaperViews.h"
#include "platform/Settings.h"
#include "platform/SystemAppearance.h"
#include "support/EventCounter.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Palette, ResolvesThemeIds)
{
    struct Case
    {
        const char *id;
        ColorScheme scheme;
        const char *palette;
    };
    // Only "auto" listens to the scheme. Most other rows pair an id with the opposite scheme to
    // show that it is ignored: "dark" stays dark on a light desktop, and "washi" light on a dark
    // one. Ids compare with case, and an unknown or empty id gives the light palette.
    const Case cases[] = {
            {"auto", ColorScheme::Dark, "q-dark"},      {"auto", ColorScheme::Light, "q-light"},
            {"dark", ColorScheme::Light, "q-dark"},     {"q-dark", ColorScheme::Light, "q-dark"},
            {"sumi", ColorScheme::Light, "q-dark"},     {"kuro", ColorScheme::Light, "q-dark"},
            {"mirtillo", ColorScheme::Light, "q-dark"}, {"hai", ColorScheme::Light, "q-dark"},
            {"Dark", ColorScheme::Dark, "q-light"},     {"washi", ColorScheme::Dark, "q-light"},
            {"light", ColorScheme::Dark, "q-light"},    {"", ColorScheme::Dark, "q-light"},
            {"Auto", ColorScheme::Dark, "q-light"},     {"nonsense", ColorScheme::Light, "q-light"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Palette::resolve(QString::fromUtf8(c.id), c.scheme).id,
                  QString::fromUtf8(c.palette))
                << c.id;
}

TEST(Palette, BuiltInsCarryTheirColours)
{
    EXPECT_EQ(Palette::qLight().accent, rgbColor(0xBC4330));
    EXPECT_EQ(Palette::qDark().sidebar, rgbColor(0x16171F));
    EXPECT_EQ(Palette::washi().accent, rgbColor(0xE3402B));
    EXPECT_TRUE(Palette::qDark().isDark);
    EXPECT_FALSE(Palette::washi().isDark);
    // The two ends of raw are pinned, the last entry in the dark palette and the first in the
    // light one, so an entry added or moved there is noticed.
    EXPECT_EQ(Palette::qDark().raw.back(), 0xF29372u);
    EXPECT_EQ(Palette::qLight().raw.front(), 0xF0EFEBu);
    EXPECT_EQ(Palette::qLight().name, QStringLiteral("Chiaro"));
    // Both palettes are light, so equality has to look at more than darkness.
    EXPECT_FALSE(Palette::qLight() == Palette::washi());
}

TEST(Palette, TagColoursHashTheNameUnchanged)
{
    // With no characters the hash keeps its starting value, and 5381 % 7 = 5 picks the colour. The
    // light and dark palettes have different colours at the same index.
    EXPECT_EQ(Palette::qLight().tagColor({}), rgbColor(0x34495E));
    EXPECT_EQ(Palette::qDark().tagColor({}), rgbColor(0x9FB3C8));
    // Taken modulo 7, the hash goes from 5 to 3 after "a", 1 after "b" and 6 after "c". That is
    // the index "A" reaches below, hence the same colour.
    EXPECT_EQ(Palette::qLight().tagColor(QStringLiteral("abc")), rgbColor(0xB03A5B));
    EXPECT_EQ(Palette::qDark().tagColor(QStringLiteral("abc")), rgbColor(0xF08FA8));
    // "a" = 97: (5381 * 33 + 97) % 7 = 3; "A" = 65 gives 6.
    EXPECT_EQ(Palette::qLight().tagColor(QStringLiteral("a")), rgbColor(0xA04000));
    // The name is hashed with its case kept, so "A" and "a" may differ in colour.
    EXPECT_EQ(Palette::qLight().tagColor(QStringLiteral("A")), rgbColor(0xB03A5B));
    // A character outside the basic plane counts as one scalar, not two UTF-16
    // units: U+1F389 gives index 2, its surrogate pair would give 6.
    EXPECT_EQ(Palette::qLight().tagColor(QStringLiteral("🎉")), rgbColor(0x8E44AD));
}

TEST(Palette, PaperOverlaysItsColours)
{
    // A paper replaces the colours of the page, such as paper, accent and text, and the darkness
    // with them. The sidebar, list, background and raw values stay those of the theme, so a light
    // window can hold a dark page.
    const Palette sumi = Palette::qLight().withPaper(PaperStyle::Sumi);
    EXPECT_TRUE(sumi.isDark);
    EXPECT_EQ(sumi.paper, rgbColor(0x2A2826));
    EXPECT_EQ(sumi.accent, rgbColor(0xE8896A));
    EXPECT_EQ(sumi.sidebar, Palette::qLight().sidebar);
    EXPECT_EQ(sumi.list, Palette::qLight().list);
    EXPECT_EQ(sumi.background, Palette::qLight().background);
    EXPECT_EQ(sumi.raw, Palette::qLight().raw);

    // The other way round: a light paper turns isDark off although the sidebar around it stays
    // dark.
    const Palette washiOnDark = Palette::qDark().withPaper(PaperStyle::Washi);
    EXPECT_FALSE(washiOnDark.isDark);
    EXPECT_EQ(washiOnDark.sidebar, Palette::qDark().sidebar);
    EXPECT_EQ(washiOnDark.text, rgbColor(0x23211E));

    // PaperStyle::Theme means no overlay, and the result still equals the palette it came from.
    EXPECT_TRUE(Palette::qDark().withPaper(PaperStyle::Theme) == Palette::qDark());
    // Two palettes are equal only when both the theme and the paper agree: kraft over dark differs
    // from plain dark and also from kraft over light.
    const Palette kraft = Palette::qDark().withPaper(PaperStyle::Kraft);
    EXPECT_FALSE(kraft == Palette::qDark());
    EXPECT_EQ(kraft.variant, QStringLiteral("|paper:kraft"));
    EXPECT_TRUE(kraft == Palette::qDark().withPaper(PaperStyle::Kraft));
    EXPECT_FALSE(kraft == Palette::qLight().withPaper(PaperStyle::Kraft));
}

TEST(Palette, MixesChannelByChannel)
{
    // Halfway between 0 and 255 is 127.5, which becomes 128, or 0x80: channels are rounded, not
    // cut off.
    EXPECT_EQ(Palette::mix(0x000000, 0xFFFFFF, 0.5), 0x808080u);
    EXPECT_EQ(Palette::mix(0x123456, 0xABCDEF, 0), 0x123456u);
    EXPECT_EQ(Palette::mix(0x123456, 0xABCDEF, 1), 0xABCDEFu);
    // Each channel moves a quarter of the way: red 255 - 63.75 = 191.25 gives 0xBF, and blue 63.75
    // rounds up to 0x40.
    EXPECT_EQ(Palette::mix(0xFF0000, 0x0000FF, 0.25), 0xBF0040u);
}

TEST(Palette, FolderColoursFollowTheTableAndTheTheme)
{
    // A folder without a colour index gets the same value as the light palette's accent.
    EXPECT_EQ(Palette::qLight().folderColor(std::nullopt), rgbColor(0xBC4330));
    EXPECT_EQ(Palette::qLight().folderColor(0), rgbColor(0xC66E4C));
    EXPECT_EQ(Palette::qDark().folderColor(0), rgbColor(0xF3B49B));
    // Indexes past the end wrap round, so 20 and 5 meet at the same entry.
    EXPECT_EQ(Palette::qLight().folderColor(20), Palette::qLight().folderColor(5));
    // A negative index is valid too. In C++ the remainder of -1 is negative, so a plain % would
    // reach before the table.
    EXPECT_EQ(Palette::qDark().folderColor(-1), rgbColor(0x9CCFA4));
}

TEST(PaperColors, EveryPaperButTheThemesHasColours)
{
    // The theme's own paper has no colours to overlay, so both lookups come back empty and callers
    // have to test the result before using it.
    EXPECT_FALSE(PaperColors::colors(PaperStyle::Theme));
    EXPECT_FALSE(PaperColors::swatch(PaperStyle::Theme));
    EXPECT_EQ(PaperColors::swatch(PaperStyle::Kraft), rgbColor(0xD9C7A7));
    const QList<PaperStyle> choices = PaperColors::choices();
    EXPECT_EQ(choices.size(), 6);
    EXPECT_FALSE(choices.contains(PaperStyle::Theme));
    EXPECT_EQ(choices.front(), PaperStyle::Washi);
}

TEST(Themed, DarknessFromSettingAndDesktop)
{
    // The second argument is the desktop's darkness, and it counts for "auto" alone; the other ids
    // decide by themselves.
    EXPECT_TRUE(Themed::isDark(QStringLiteral("auto"), true));
    EXPECT_FALSE(Themed::isDark(QStringLiteral("auto"), false));
    EXPECT_TRUE(Themed::isDark(QStringLiteral("dark"), false));
    EXPECT_TRUE(Themed::isDark(QStringLiteral("sumi"), false));
    EXPECT_FALSE(Themed::isDark(QStringLiteral("light"), true));
    EXPECT_FALSE(Themed::isDark(QStringLiteral("Dark"), true));
}

TEST(Themed, RecoloursTheWindowWhenTheSettingChanges)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    settings.setString(Themed::themeKey, QStringLiteral("dark"));
    QWidget window;
    auto *child = new QWidget(&window);
    // Until the window has a Themed, the lookup from a child falls back to the washi palette.
    EXPECT_EQ(PaletteEnvironment::of(child).id, QStringLiteral("washi"));

    auto *themed = new Themed(&window, settings);
    // Connected after the constructor has applied the first palette, so the count below covers
    // later changes only.
    QSignalSpy spy(themed, &Themed::paletteChanged);
    EXPECT_EQ(PaletteEnvironment::of(child).id, QStringLiteral("q-dark"));
    EXPECT_EQ(child->palette().color(QPalette::Window), rgbColor(0x0E0F14));

    // Other windows (menus, dialogs) take the theme too, while the
    // platform's own palette stays as it was for reading the desktop scheme.
    QMenu menu;
    // The menu is never shown, so it has to be polished by hand before its palette is read.
    menu.ensurePolished();
    EXPECT_EQ(menu.palette().color(QPalette::Window), rgbColor(0x0E0F14));
    EXPECT_NE(QGuiApplication::palette().color(QPalette::Window), rgbColor(0x0E0F14));

    // A change recolours the window at once, and the other windows on the
    // turn after.
    settings.setString(Themed::themeKey, QStringLiteral("light"));
    EXPECT_EQ(PaletteEnvironment::of(child).id, QStringLiteral("q-light"));
    ASSERT_EVENTUALLY(menu.palette().color(QPalette::Window) == rgbColor(0xEFEEEA));
    // A menu created after the change must get the new colours as well, not only the one that was
    // already there.
    QMenu later;
    later.ensurePolished();
    EXPECT_EQ(later.palette().color(QPalette::Window), rgbColor(0xEFEEEA));
    EXPECT_EQ(child->palette().color(QPalette::Highlight), rgbColor(0xBC4330));
    // Counted before "auto" is stored, because whether that changes the palette depends on the
    // desktop the test runs on.
    EXPECT_EQ(spy.count(), 1);

    settings.setString(Themed::themeKey, QStringLiteral("auto"));
    // The desktop may be light or dark, so the expected value is read from it rather than written
    // down.
    EXPECT_EQ(PaletteEnvironment::of(child).isDark, SystemAppearance::shared().isDark());
}

TEST(Themed, LetsThePicturesKeptOfTheOldLookGo)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    settings.setString(Themed::themeKey, QStringLiteral("light"));
    QWidget window;
    new Themed(&window, settings);
    const QSizeF size(120, 90);
    // The image is thrown away; painting into it serves only to make LayeredBackground keep its
    // picture for this palette.
    const auto keepBackground = [&size](const Palette &palette) {
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        LayeredBackground::paint(painter, QRectF(QPointF(), size), palette, palette.sidebar);
    };
    // Asks with the same size, palette and fill as the painting above, since a kept picture is
    // looked up by them.
    const auto isKept = [&size](const Palette &palette) {
        return LayeredBackground::isKept(size, 1, palette, palette.sidebar);
    };
    // A key of the test's own stands for any picture in the application's shared pixmap cache.
    const QString cachedKey = QStringLiteral("theme-test-picture");
    const auto isCached = [&cachedKey] {
        QPixmap found;
        return QPixmapCache::find(cachedKey, &found);
    };
    const Palette &light = Palette::qLight();
    const Palette &dark = Palette::qDark();
    keepBackground(light);
    ASSERT_EVENTUALLY(isKept(light));
    QPixmapCache::insert(cachedKey, QPixmap(8, 8));

    settings.setString(Themed::themeKey, QStringLiteral("dark"));
    // Both stores are emptied within the write, so no wait is needed here.
    EXPECT_FALSE(isKept(light));
    EXPECT_FALSE(isCached());

    // Another theme of the same darkness keeps what the window's look uses.
    keepBackground(dark);
    ASSERT_EVENTUALLY(isKept(dark));
    QPixmapCache::insert(cachedKey, QPixmap(8, 8));
    settings.setString(Themed::themeKey, QStringLiteral("sumi"));
    EXPECT_TRUE(isKept(dark));
    EXPECT_TRUE(isCached());
}

TEST(Themed, ChangesInsideATransactionCrossFade)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    settings.setString(Themed::themeKey, QStringLiteral("light"));
    QWidget window;
    window.resize(200, 120);
    new Themed(&window, settings);
    window.show();
    // A running fade shows as a child of the window named fadeCover, and its absence means that
    // nothing is being faded.
    const auto fading = [&] {
        return !window.findChildren<QWidget *>(QStringLiteral("fadeCover")).isEmpty();
    };

    settings.setString(Themed::themeKey, QStringLiteral("dark"));
    EXPECT_FALSE(fading()) << "a change outside a transaction shows at once";

    {
        // The transaction lasts as long as this object, so both writes in the block fall inside it
        // and the fade is checked after it has ended.
        const Animation::Transaction change({QEasingCurve(QEasingCurve::InOutQuad), 250, false});
        settings.setString(Themed::themeKey, QStringLiteral("sumi"));
        EXPECT_FALSE(fading()) << "the same palette again has nothing to fade";
        settings.setString(Themed::themeKey, QStringLiteral("light"));
    }
    EXPECT_TRUE(fading());
    EXPECT_EQ(PaletteEnvironment::of(&window).id, QStringLiteral("q-light")) << "at once beneath";
    // The cover has to remove itself, or the window would stay hidden behind its old look.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fading(); }, 3000));
}

// Qt tells the widgets of every class given a palette of its own, once per
// class: those of a themed window take their colours from its root, which
// has just given them, and hear of the new palette once. A widget a style
// sheet draws takes the palette of its class, and is told.
TEST(Themed, EachWidgetOfTheWindowHearsOfANewThemeOnce)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    settings.setString(Themed::themeKey, QStringLiteral("light"));
    QWidget window;
    window.resize(200, 120);
    auto *label = new QLabel(QStringLiteral("Note"), &window);
    auto *field = new QLineEdit(&window);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: none; }"));
    field->move(0, 40);
    new Themed(&window, settings);
    window.show();
    // Waits until the window is on screen before the counters are attached, so palette events from
    // its setup are not counted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EventCounter told(QEvent::ApplicationPaletteChange);
    told.watch(label);
    EventCounter changed(QEvent::PaletteChange);
    changed.watch(label);

    settings.setString(Themed::themeKey, QStringLiteral("dark"));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), Palette::qDark().text);
    // The styled field gets its colours from the application, a turn later. Waiting for it also
    // means that the application's palette has been announced by then, so the zero checked next is
    // a real one.
    ASSERT_EVENTUALLY(field->palette().color(QPalette::Base) == Palette::qDark().paper);
    EXPECT_EQ(told.count(), 0);
    // The label's single change comes down from the window, which is why its text colour was right
    // without waiting.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(field->palette().color(QPalette::Text), Palette::qDark().text);
}

namespace {

// Fills itself with the paper colour of the palette it draws with.
class PaperPanel : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    // The palette is looked up at each paint rather than stored, so a repaint after a change of
    // theme shows the new paper, and the count tells whether one took place.
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), PaletteEnvironment::of(this).paper);
    }
};

} // namespace

TEST(Themed, TheThemeTheWindowShowsAlreadyDrawsNothing)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    settings.setString(Themed::themeKey, QStringLiteral("light"));
    QWidget window;
    window.resize(200, 120);
    auto *panel = new PaperPanel(&window);
    panel->resize(window.size());
    new Themed(&window, settings);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EVENTUALLY(panel->paints > 0);
    // Repaints still queued from showing the window are delivered before the counter is reset;
    // otherwise they would be taken for an effect of the next write.
    QCoreApplication::sendPostedEvents();
    panel->paints = 0;

    // Another light theme gives the same palette.
    settings.setString(Themed::themeKey, QStringLiteral("washi"));
    // A widget's update is only queued, so the queue is emptied before the count is read. Without
    // this a zero would prove nothing.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(panel->paints, 0);
    // The counterpart: a palette that does differ must repaint the panel, which shows that the
    // counter sees repaints.
    settings.setString(Themed::themeKey, QStringLiteral("dark"));
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(panel->paints, 0);
}

// A window as large as the main one takes a new theme a part at a time
// behind the look it shows, and shows the new one whole: no frame shows
// both.
TEST(Themed, ALargeWindowShowsItsNewThemeWhole)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    settings.setString(Themed::themeKey, QStringLiteral("light"));
    QWidget window;
    window.resize(900, 700);
    // The two panels split the window at y = 350, so the samples at y = 100 and y = 600 below come
    // from different widgets.
    auto *top = new PaperPanel(&window);
    top->setGeometry(0, 0, 900, 350);
    auto *bottom = new PaperPanel(&window);
    bottom->setGeometry(0, 350, 900, 350);
    new Themed(&window, settings);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EVENTUALLY(Pixels::at(Pixels::ofWindow(window), {450, 600}) == Palette::qLight().paper);

    settings.setString(Themed::themeKey, QStringLiteral("dark"));
    EXPECT_EQ(PaletteEnvironment::of(top).id, QStringLiteral("q-dark")) << "at once beneath";
    bool dark = false;
    // Each turn delivers the queued events and takes a picture. Both halves must match in each
    // one, including the turn in which the upper half first turns dark and ends the loop.
    for (int turns = 0; turns < 20 && !dark; ++turns) {
        QCoreApplication::sendPostedEvents();
        const QImage seen = Pixels::ofWindow(window);
        const QColor above = Pixels::at(seen, {450, 100});
        dark = above == Palette::qDark().paper;
        EXPECT_EQ(Pixels::at(seen, {450, 600}), above) << "turn " << turns;
    }
    // Without this check a window that stayed light for all twenty turns would pass, as its halves
    // would match throughout.
    EXPECT_TRUE(dark);
}
