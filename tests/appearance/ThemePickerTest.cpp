#include "Gallery.h"
#include "support/StandardSettings.h"

#include "appearance/ThemePicker.h"
#include "platform/Settings.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString markedCard(const ThemePicker &picker)
{
    QString marked;
    for (const ThemeCard *card : picker.cards()) {
        if (card->isMarked())
            marked += card->themeID();
    }
    return marked;
}

} // namespace

TEST(ThemePicker, MarksTheCardForWhatTheSettingHolds)
{
    StandardSettings standard;
    Settings &settings = standard.settings;
    EXPECT_EQ(ThemePicker::current(settings), u"auto"_qs) << "absent";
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

TEST(ThemePicker, ClickingACardStoresItsId)
{
    StandardSettings standard;
    Settings &settings = standard.settings;
    settings.setString(Themed::themeKey, u"mirtillo"_qs);
    ThemePicker picker;
    ASSERT_EQ(picker.cards().size(), 3);
    EXPECT_EQ(picker.cards()[0]->text(), u"Automatico"_qs);
    EXPECT_EQ(picker.cards()[1]->text(), u"Chiaro"_qs);
    EXPECT_EQ(picker.cards()[2]->text(), u"Scuro"_qs);
    EXPECT_EQ(markedCard(picker), u"dark"_qs);

    picker.resize(picker.sizeHint());
    picker.show();
    QTest::mouseClick(picker.cards()[2], Qt::LeftButton);
    EXPECT_EQ(settings.stringValue(Themed::themeKey), u"dark"_qs) << "replaces the other id";

    QSignalSpy changes(&settings, &Settings::valueChanged);
    QTest::mouseClick(picker.cards()[2], Qt::LeftButton);
    EXPECT_EQ(changes.count(), 0) << "the same id again changes nothing";

    QTest::mouseClick(picker.cards()[0], Qt::LeftButton);
    EXPECT_EQ(settings.stringValue(Themed::themeKey), u"auto"_qs);
    EXPECT_EQ(markedCard(picker), u"auto"_qs);

    settings.setString(Themed::themeKey, u"light"_qs);
    EXPECT_EQ(markedCard(picker), u"light"_qs) << "follows writes from elsewhere";
}

TEST(ThemePicker, PreviewsDoNotFollowTheTheme)
{
    StandardSettings standard;
    const auto [light, dark] = Gallery::save(
            u"theme-picker"_qs, [] { return new ThemePicker; }, QSize(420, 120));
    for (const QImage &image : {light, dark}) {
        EXPECT_TRUE(Gallery::contains(image, Palette::qLight().sidebar, 1));
        EXPECT_TRUE(Gallery::contains(image, Palette::qDark().sidebar, 1));
        EXPECT_TRUE(Gallery::contains(image, Palette::qDark().background, 1));
    }
    EXPECT_TRUE(Gallery::contains(light, Palette::qLight().accent, 2)) << "marked card border";
    EXPECT_TRUE(Gallery::contains(dark, Palette::qDark().accent, 2));

    QImage preview(120, 46, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::transparent);
    QPainter painter(&preview);
    ThemePreview::paint(painter, QRectF(preview.rect()), Palette::qLight(), Palette::qDark());
    painter.end();
    EXPECT_EQ(preview.pixelColor(10, 4), Palette::qLight().sidebar) << "upper-left stays light";
    EXPECT_EQ(preview.pixelColor(100, 44), Palette::qDark().background) << "lower-right is dark";
}
