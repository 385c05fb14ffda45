// The pages a window does not show keep their colours while it takes a new
// palette, and take the window's as they show.

#include "appearance/HiddenPalettes.h"
#include "appearance/Theme.h"
#include "platform/Settings.h"
#include "support/EventCounter.h"
#include "support/Waits.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A shown window in the light palette, with a page shown and one hidden,
// each holding a label.
class HiddenPalettesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        PaletteEnvironment::set(&window, Palette::qLight());
        shownPage = new QWidget(&window);
        shownLabel = new QLabel(QStringLiteral("Note"), shownPage);
        hiddenPage = new QWidget(&window);
        hiddenLabel = new QLabel(QStringLiteral("Bacheca"), hiddenPage);
        hiddenPage->hide();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The window's colours as the theme changes them.
    void takeDark()
    {
        HiddenPalettes::holdWithin(&window);
        PaletteEnvironment::set(&window, Palette::qDark());
    }

    static QColor background(const QWidget *widget)
    {
        return widget->palette().color(QPalette::Window);
    }

    QWidget window;
    QWidget *shownPage = nullptr;
    QLabel *shownLabel = nullptr;
    QWidget *hiddenPage = nullptr;
    QLabel *hiddenLabel = nullptr;
};

} // namespace

TEST_F(HiddenPalettesTest, AHiddenPageHearsOfANewPaletteOnlyAsItShows)
{
    EventCounter shownChanges(QEvent::PaletteChange);
    shownChanges.watch(shownLabel);
    EventCounter hiddenChanges(QEvent::PaletteChange);
    hiddenChanges.watch(hiddenLabel);
    hiddenChanges.watch(hiddenPage);

    takeDark();
    EXPECT_EQ(shownChanges.count(), 1);
    EXPECT_EQ(background(shownLabel), Palette::qDark().background);
    EXPECT_EQ(hiddenChanges.count(), 0) << "nobody sees the hidden page";
    EXPECT_TRUE(HiddenPalettes::holds(hiddenPage));
    EXPECT_FALSE(HiddenPalettes::holds(shownPage));

    hiddenPage->show();
    EXPECT_EQ(hiddenChanges.count(), 2) << "the page and its label, as it shows";
    EXPECT_EQ(background(hiddenPage), Palette::qDark().background);
    EXPECT_EQ(background(hiddenLabel), Palette::qDark().background);
    EXPECT_EQ(hiddenLabel->palette().color(QPalette::WindowText), Palette::qDark().text);
    EXPECT_FALSE(HiddenPalettes::holds(hiddenPage));

    // Shown, it follows the window at once again.
    PaletteEnvironment::set(&window, Palette::qLight());
    EXPECT_EQ(background(hiddenLabel), Palette::qLight().background);
}

TEST_F(HiddenPalettesTest, APanelStillHiddenInAPageThatShowsWaitsUntilItShows)
{
    auto *panel = new QWidget(hiddenPage);
    auto *panelLabel = new QLabel(QStringLiteral("Cestino"), panel);
    panel->hide();
    EventCounter panelChanges(QEvent::PaletteChange);
    panelChanges.watch(panelLabel);

    takeDark();
    hiddenPage->show();
    EXPECT_EQ(background(hiddenLabel), Palette::qDark().background);
    EXPECT_EQ(panelChanges.count(), 0);
    EXPECT_TRUE(HiddenPalettes::holds(panel));

    panel->show();
    EXPECT_EQ(panelChanges.count(), 1);
    EXPECT_EQ(background(panelLabel), Palette::qDark().background);
}

TEST_F(HiddenPalettesTest, APageKeepsTheColoursSetOnItBeforeAndWhileHidden)
{
    QPalette own = hiddenPage->palette();
    own.setColor(QPalette::WindowText, Qt::red);
    hiddenPage->setPalette(own);
    takeDark();
    QPalette meanwhile = hiddenPage->palette();
    meanwhile.setColor(QPalette::Base, Qt::green);
    hiddenPage->setPalette(meanwhile);

    hiddenPage->show();
    EXPECT_EQ(hiddenPage->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(hiddenLabel->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(hiddenPage->palette().color(QPalette::Base), QColor(Qt::green));
    EXPECT_EQ(background(hiddenPage), Palette::qDark().background) << "the rest from the window";
    EXPECT_EQ(hiddenPage->palette().color(QPalette::Text), Palette::qDark().text);

    // Those colours stay its own: the window's next palette leaves them.
    PaletteEnvironment::set(&window, Palette::qLight());
    EXPECT_EQ(hiddenPage->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(background(hiddenPage), Palette::qLight().background);
}

TEST_F(HiddenPalettesTest, APaletteGivenWholeToAHiddenPageStands)
{
    takeDark();
    PaletteEnvironment::set(hiddenPage, Palette::qLight().withPaper(PaperStyle::Kraft));
    EXPECT_FALSE(HiddenPalettes::holds(hiddenPage));
    hiddenPage->show();
    EXPECT_EQ(background(hiddenLabel), Palette::qLight().background);
    EXPECT_EQ(PaletteEnvironment::of(hiddenLabel).variant, QStringLiteral("|paper:kraft"));
}

TEST_F(HiddenPalettesTest, APageHiddenWithTheWindowTakesThePaletteAtOnce)
{
    window.hide();
    takeDark();
    EXPECT_FALSE(HiddenPalettes::holds(hiddenPage)) << "a window not shown is drawn anew anyway";
    EXPECT_EQ(background(hiddenLabel), Palette::qDark().background);
}

// Widgets a style sheet draws take the palette of their class rather than
// their parent's; in a page that shows later they have it all the same.
TEST(HiddenPalettes, AStyledFieldOfAHiddenPageShowsInTheNewTheme)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    settings.setString(Themed::themeKey, QStringLiteral("light"));
    QWidget window;
    window.resize(300, 200);
    new Themed(&window, settings);
    auto *page = new QWidget(&window);
    auto *column = new QVBoxLayout(page);
    auto *field = new QLineEdit(page);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: none; }"));
    column->addWidget(field);
    auto *label = new QLabel(QStringLiteral("Cerca"), page);
    column->addWidget(label);
    page->hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    settings.setString(Themed::themeKey, QStringLiteral("dark"));
    page->show();
    ASSERT_EVENTUALLY(field->palette().color(QPalette::Base) == Palette::qDark().paper);
    EXPECT_EQ(field->palette().color(QPalette::Text), Palette::qDark().text);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), Palette::qDark().text);

    page->hide();
    settings.setString(Themed::themeKey, QStringLiteral("light"));
    page->show();
    ASSERT_EVENTUALLY(field->palette().color(QPalette::Base) == Palette::qLight().paper);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), Palette::qLight().text);
}
