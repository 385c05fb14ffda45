#include "appearance/Contrast.h"
#include "appearance/ButtonStyles.h"
#include "appearance/Theme.h"
#include "model/Pastels.h"

#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <gtest/gtest.h>

// Every coloured fill a palette puts text on (its accent, the colours of
// folders and sections, the papers' accents) reads at 4.5:1 or better with
// the ink chosen for it.
TEST(Contrast, TextOnEveryPalettesFillsIsLegible)
{
    QList<Palette> palettes{Palette::washi(), Palette::qLight(), Palette::qDark()};
    for (const Palette &base : {Palette::qLight(), Palette::qDark()}) {
        for (const auto &entry : paperStyles.entries)
            palettes.append(base.withPaper(entry.value));
    }
    for (const Palette &palette : palettes) {
        QList<QColor> fills{palette.accent};
        for (int index = 0; index < Pastels::count; ++index)
            fills.append(palette.folderColor(index));
        for (const QColor &fill : fills) {
            const QColor ink = Contrast::inkOn(fill);
            EXPECT_GE(Contrast::ratio(ink, fill), Contrast::legible)
                    << palette.variant.toStdString() << " " << fill.name().toStdString();
        }
    }
}

// Text selected in a field, drawn on the widget palette's highlight, reads
// at 4.5:1 or better under every palette and paper.
TEST(Contrast, SelectedTextIsLegibleOnEveryPalette)
{
    QList<Palette> palettes{Palette::washi(), Palette::qLight(), Palette::qDark()};
    for (const Palette &base : {Palette::qLight(), Palette::qDark()}) {
        for (const auto &entry : paperStyles.entries)
            palettes.append(base.withPaper(entry.value));
    }
    for (const Palette &palette : palettes) {
        const QPalette widgets = widgetPalette(palette);
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            EXPECT_GE(Contrast::ratio(widgets.color(group, QPalette::HighlightedText),
                                      widgets.color(group, QPalette::Highlight)),
                      Contrast::legible)
                    << palette.variant.toStdString() << " group " << int(group);
        }
    }
}

TEST(Contrast, MeasuresAsTheWebGuidelinesDo)
{
    struct Case
    {
        QColor a;
        QColor b;
        qreal ratio;
    };
    const QList<Case> cases = {
            {Qt::black, Qt::white, 21.0},
            {Qt::white, Qt::white, 1.0},
            {QColor(0xF29372), Qt::white, 2.28},
            {QColor(0x767676), Qt::white, 4.54},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(Contrast::ratio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
    // The dark theme's accent takes dark ink, the light theme's white.
    EXPECT_NE(Contrast::inkOn(Palette::qDark().accent), QColor(Qt::white));
    EXPECT_EQ(Contrast::inkOn(Palette::qLight().accent), QColor(Qt::white));
}

// A button in the accent writes its words in the ink that reads on it: dark
// on the dark theme's light coral, white on the light theme's deep red.
TEST(Contrast, AccentButtonsWriteInTheInkThatReads)
{
    for (const Palette &palette : {Palette::qLight(), Palette::qDark()}) {
        CozyButton button(QStringLiteral("Scrivi una nota"));
        PaletteEnvironment::set(&button, palette);
        button.resize(button.sizeHint());
        button.show();
        const QImage picture = button.grab().toImage();
        const QColor ink = Contrast::inkOn(palette.accent);
        // Inside the capsule, clear of its rounded ends.
        const QRect inside =
                picture.rect().adjusted(picture.height() / 2, 2, -picture.height() / 2, -2);
        int inked = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (Contrast::ratio(picture.pixelColor(x, y), ink) < 1.3)
                    ++inked;
            }
        }
        EXPECT_GT(inked, 20) << palette.id.toStdString();
    }
}

// An ink that reads on its fill stays; one that does not is deepened on a
// light fill and lightened on a dark one, just enough to read, and keeps
// its hue.
TEST(Contrast, ReadableInkChangesOnlyAsFarAsItMust)
{
    struct Case
    {
        const char *what;
        QColor ink;
        QColor fill;
        bool changes;
    };
    const QColor red(217, 83, 79);
    const QList<Case> cases = {
            {"red on a light tint", red, Contrast::over(QColor(217, 83, 79, 26), Qt::white), true},
            {"red on a dark tint", red, Contrast::over(QColor(217, 83, 79, 26), QColor(28, 28, 30)),
             true},
            {"black on white", Qt::black, Qt::white, false},
            {"white on a deep red", Qt::white, QColor(0xA3, 0x2D, 0x28), false},
    };
    for (const Case &c : cases) {
        const QColor ink = Contrast::readable(c.ink, c.fill);
        EXPECT_GE(Contrast::ratio(ink, c.fill), Contrast::legible) << c.what;
        EXPECT_EQ(ink != c.ink, c.changes) << c.what;
        if (c.changes) {
            EXPECT_LT(Contrast::ratio(ink, c.fill), Contrast::legible + 0.6)
                    << "no further, " << c.what;
            EXPECT_NEAR(ink.hslHueF(), c.ink.hslHueF(), 0.02) << c.what;
        }
    }
    // A colour laid over another at half its strength.
    EXPECT_EQ(Contrast::over(QColor(0, 0, 0, 128), Qt::white).red(), 127);
}
