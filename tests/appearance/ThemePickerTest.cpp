/*
 * Checks the theme picker through the setting it writes and the cards it marks: a click stores the
 * card's id, the stored id decides the mark, and a Themed on the same window recolours it. The
 * Settings object is the only link between picker and Themed, and each test makes its own in
 * memory. Further tests cover palette notices between two windows, the fitting of card names to
 * their room, and the colours of the previews, which are read from pixels.
 */
#include "Gallery.h"

#include "appearance/ThemePicker.h"
#include "appearance/Typography.h"
#include "platform/Settings.h"
#include "support/Waits.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Joins the ids of all the marked cards. Two marks would give a string such as "lightdark" and no
// mark an empty one, so comparing the result with one id also proves that exactly one card is
// marked.
QString markedCard(const ThemePicker &picker)
{
    QString marked;
    for (ThemeCard *card : picker.cards()) {
        // Readers hear the same card chosen as the eye sees marked.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(card);
        EXPECT_EQ(face->role(), QAccessible::RadioButton);
        EXPECT_EQ(face->state().checked, card->isMarked()) << card->text().toStdString();
        EXPECT_EQ(face->text(QAccessible::Name), card->text());
        if (card->isMarked())
            marked += card->themeID();
    }
    return marked;
}

// Counts the palette changes the program announces to a window.
class PaletteNoticeCounter : public QObject
{
public:
    int notices = 0;

protected:
    // Returning false lets the event go on to the window, so counting does not change what the
    // window does.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange)
            ++notices;
        return false;
    }
};

} // namespace

// A second window of the theme already set leaves the program's palette
// alone (setting it walks every widget); a change of theme still reaches
// every open window.
TEST(Themed, ANewWindowOfTheSameThemeSetsThePaletteOnlyOnce)
{
    // Declared before the windows and so destroyed after them, since each Themed follows this
    // object.
    Settings settings(std::make_unique<MemorySettingsBackend>());
    settings.setString(Themed::themeKey, u"dark"_qs);
    QWidget first;
    new Themed(&first, settings);
    first.show();
    PaletteNoticeCounter counter;
    // Installed only once the first window has its theme and is shown, so the notices of its own
    // setup are not counted.
    first.installEventFilter(&counter);

    QWidget second;
    new Themed(&second, settings);
    EXPECT_EQ(counter.notices, 0);
    EXPECT_EQ(PaletteEnvironment::of(&second).isDark, true);

    settings.setString(Themed::themeKey, u"light"_qs);
    // The program's palette is set after the write has returned, hence the wait. Qt may announce
    // it more than once, so the count has only a lower bound.
    ASSERT_EVENTUALLY(counter.notices >= 1);
    // Qt can hold a separate palette for each widget class, so two classes are compared to see
    // that both got the new theme.
    EXPECT_EQ(QApplication::palette("QLabel").color(QPalette::Window),
              QApplication::palette("QWidget").color(QPalette::Window));
    EXPECT_EQ(PaletteEnvironment::of(&first).isDark, false);
    EXPECT_EQ(PaletteEnvironment::of(&second).isDark, false);
}

TEST(ThemePicker, MarksTheCardForWhatTheSettingHolds)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    EXPECT_EQ(ThemePicker::current(settings), u"auto"_qs) << "absent";
    // Ids compare with case: "Dark" is not "dark" and falls to light, as the empty string does.
    // sumi and kuro have no card of their own and mark the dark one. Only a missing or non-text
    // value, tested around this table, falls back to auto.
    const std::pair<const char *, const char *> cases[] = {
            {"auto", "auto"}, {"light", "light"}, {"dark", "dark"},  {"sumi", "dark"},
            {"kuro", "dark"}, {"washi", "light"}, {"Dark", "light"}, {"", "light"},
    };
    for (const auto &[stored, marked] : cases) {
        settings.setString(Themed::themeKey, QString::fromLatin1(stored));
        EXPECT_EQ(ThemePicker::current(settings), QString::fromLatin1(marked)) << stored;
    }
    settings.setInt(Themed::themeKey, 3);
    EXPECT_EQ(ThemePicker::current(settings), u"auto"_qs) << "a number is no theme id";
}

TEST(ThemePicker, ClickingACardStoresItsIdAndEasesOver)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    // A dark id without a card: the dark card is marked although the setting does not hold "dark",
    // so the first click below still has something to write.
    settings.setString(Themed::themeKey, u"mirtillo"_qs);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *picker = new ThemePicker(settings);
    layout->addWidget(picker);
    new Themed(&window, settings);
    ASSERT_EQ(picker->cards().size(), 3);
    EXPECT_EQ(picker->cards()[0]->text(), u"Automatico"_qs);
    EXPECT_EQ(picker->cards()[1]->text(), u"Chiaro"_qs);
    EXPECT_EQ(picker->cards()[2]->text(), u"Scuro"_qs);
    EXPECT_EQ(markedCard(*picker), u"dark"_qs);

    window.show();
    // While a fade runs the window has a child named fadeCover, so finding one means that the old
    // look is still being eased out.
    const auto fading = [&] {
        return !window.findChildren<QWidget *>(u"fadeCover"_qs).isEmpty();
    };
    QTest::mouseClick(picker->cards()[2], Qt::LeftButton);
    EXPECT_EQ(settings.stringValue(Themed::themeKey), u"dark"_qs) << "replaces the other id";
    EXPECT_FALSE(fading()) << "the look stays the same";

    // Created after the first click, which did write, so only the repeated click can add to the
    // count.
    QSignalSpy changes(&settings, &Settings::valueChanged);
    QTest::mouseClick(picker->cards()[2], Qt::LeftButton);
    EXPECT_EQ(changes.count(), 0) << "the same id again changes nothing";

    QTest::mouseClick(picker->cards()[1], Qt::LeftButton);
    EXPECT_EQ(settings.stringValue(Themed::themeKey), u"light"_qs);
    EXPECT_EQ(markedCard(*picker), u"light"_qs);
    EXPECT_TRUE(fading()) << "the window eases from dark to light";
    // The fade has to end as well: the cover must be gone within three seconds, before the next
    // card is clicked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fading(); }, 3000));

    QTest::mouseClick(picker->cards()[0], Qt::LeftButton);
    EXPECT_EQ(settings.stringValue(Themed::themeKey), u"auto"_qs);
    EXPECT_EQ(markedCard(*picker), u"auto"_qs);

    settings.setString(Themed::themeKey, u"light"_qs);
    EXPECT_EQ(markedCard(*picker), u"light"_qs) << "follows writes from elsewhere";
}

TEST(ThemePicker, NamesShrinkUntilTheyFitThenAreCutShort)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    // The settings page centres the picker at the width it asks for, and
    // the cards share it evenly, so the widest name gets less than its own.
    QWidget page;
    page.resize(640, 200);
    auto *layout = new QVBoxLayout(&page);
    auto *picker = new ThemePicker(settings);
    layout->addWidget(picker, 0, Qt::AlignHCenter);
    page.show();
    ThemeCard *automatic = picker->cards()[0];
    // With nothing stored auto is current, so this card is marked and its name is set in DemiBold.
    // The widths compared below are those of the bolder name.
    ASSERT_TRUE(automatic->isMarked());
    const qreal fullSize = Typography::system(12).pointSizeF();

    for (ThemeCard *card : picker->cards()) {
        const ThemeCard::FittedName name = card->fittedName(card->nameRoom());
        EXPECT_EQ(name.text, card->text()) << "whole at the page's width";
        EXPECT_LE(name.width, card->nameRoom());
        // Measured again with the font handed back, so the check does not rest on the width that
        // fittedName reports.
        EXPECT_LE(QFontMetricsF(name.font, card).horizontalAdvance(name.text), card->nameRoom());
        // Names may shrink to three quarters of the full size; the small allowance absorbs
        // floating-point rounding.
        EXPECT_GE(name.font.pointSizeF(), 0.75 * fullSize - 1e-6);
    }

    const ThemeCard::FittedName roomy = automatic->fittedName(400);
    EXPECT_DOUBLE_EQ(roomy.font.pointSizeF(), fullSize) << "full size when there is room";
    EXPECT_EQ(roomy.font.weight(), QFont::DemiBold) << "the marked card's name";

    // The edge of the rule: room equal to the name's own width keeps the full size, and one pixel
    // less makes the font shrink while the text stays whole.
    const ThemeCard::FittedName wide = automatic->fittedName(roomy.width);
    EXPECT_DOUBLE_EQ(wide.font.pointSizeF(), fullSize);
    const ThemeCard::FittedName tight = automatic->fittedName(roomy.width - 1);
    EXPECT_LT(tight.font.pointSizeF(), fullSize);
    EXPECT_EQ(tight.text, u"Automatico"_qs);
    EXPECT_LE(tight.width, roomy.width - 1);

    // At 75 % of the size the name still needs about 75 % of its width, so 60 % cannot hold it. If
    // the full name took 80 pixels, the room would be 48 and the smallest whole name about 60, so
    // the text has to be cut.
    const ThemeCard::FittedName narrow = automatic->fittedName(0.6 * roomy.width);
    EXPECT_DOUBLE_EQ(narrow.font.pointSizeF(), 0.75 * fullSize) << "no smaller than 75 %";
    EXPECT_TRUE(narrow.text.endsWith(u'…')) << narrow.text.toStdString();
    EXPECT_LE(narrow.width, 0.6 * roomy.width);

    // Saving a picture does not create missing folders, so the folder is made first.
    QDir().mkpath(Gallery::folder());
    page.grab().save(QDir(Gallery::folder()).filePath(u"theme-picker-settings-page.png"_qs));
}

TEST(ThemePicker, PreviewsDoNotFollowTheTheme)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    const auto [light, dark] = Gallery::save(
            u"theme-picker"_qs, [&settings] { return new ThemePicker(settings); }, QSize(420, 120));
    // Both pictures must hold the light and the dark colours alike: a preview shows the theme its
    // card stands for, not the one in use.
    for (const QImage &image : {light, dark}) {
        EXPECT_TRUE(Gallery::contains(image, Palette::qLight().sidebar, 1));
        EXPECT_TRUE(Gallery::contains(image, Palette::qDark().sidebar, 1));
        EXPECT_TRUE(Gallery::contains(image, Palette::qDark().background, 1));
    }
    // The frame of the marked card, unlike the preview inside it, takes the accent of the theme in
    // use.
    EXPECT_TRUE(Gallery::contains(light, Palette::qLight().accent, 2)) << "marked card border";
    EXPECT_TRUE(Gallery::contains(dark, Palette::qDark().accent, 2));

    QImage preview(120, 46, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::transparent);
    QPainter painter(&preview);
    ThemePreview::paint(painter, QRectF(preview.rect()), Palette::qLight(), Palette::qDark());
    // The painter is ended before pixels are read, so the drawing is complete.
    painter.end();
    // The left sample falls on the sidebar and the right one on the background, so each is
    // compared with a different colour role.
    EXPECT_EQ(preview.pixelColor(10, 4), Palette::qLight().sidebar) << "upper-left stays light";
    EXPECT_EQ(preview.pixelColor(100, 44), Palette::qDark().background) << "lower-right is dark";
}
