#include "Gallery.h"

#include "appearance/FlowLayout.h"
#include "appearance/SectionLabel.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(FlowLayout, ArrangesLikeWordsInAParagraph)
{
    struct Case
    {
        const char *what;
        QList<QSize> sizes;
        std::optional<int> width;
        QSize size;
        QList<QPoint> positions;
    };
    const Case cases[] = {
            {"no children, no width", {}, std::nullopt, {0, 0}, {}},
            {"no children, a width", {}, 120, {120, 0}, {}},
            {"no width keeps one line",
             {{30, 10}, {40, 20}, {50, 15}},
             std::nullopt,
             {30 + 40 + 50 + 2 * 5, 20},
             {{0, 0}, {35, 0}, {80, 0}}},
            {"ends exactly at the edge", {{30, 10}, {40, 10}}, 75, {75, 10}, {{0, 0}, {35, 0}}},
            {"one past the edge wraps", {{30, 10}, {41, 10}}, 75, {75, 25}, {{0, 0}, {0, 15}}},
            {"line height is the tallest; the next starts spacing below",
             {{30, 10}, {30, 24}, {60, 8}},
             70,
             {70, 24 + 5 + 8},
             {{0, 0}, {35, 0}, {0, 29}}},
            {"a too-wide first child stays",
             {{200, 10}, {20, 10}},
             100,
             {100, 25},
             {{0, 0}, {0, 15}}},
            {"a too-wide later child moves down and so does the next",
             {{20, 10}, {200, 12}, {20, 10}},
             100,
             {100, 10 + 5 + 12 + 5 + 10},
             {{0, 0}, {0, 15}, {0, 32}}},
            {"reported width is the proposal even when lines are narrower",
             {{10, 10}},
             500,
             {500, 10},
             {{0, 0}}},
    };
    for (const Case &c : cases) {
        const FlowLayout::Placement placement = FlowLayout::arrange(c.sizes, c.width, 5);
        EXPECT_EQ(placement.size, c.size) << c.what;
        EXPECT_EQ(placement.positions, c.positions) << c.what;
    }
}

TEST(FlowLayout, ParentsGrowTallerAsTheyNarrow)
{
    QWidget parent;
    auto *layout = new FlowLayout(6, &parent);
    QList<QWidget *> chips;
    for (const QString &text : {u"#lavoro"_qs, u"#città"_qs, u"#日本語"_qs, u"#🎉festa"_qs}) {
        auto *chip = new QWidget;
        chip->setFixedSize(60, 20);
        chip->setToolTip(text);
        layout->addWidget(chip);
        chips.append(chip);
    }
    EXPECT_TRUE(layout->hasHeightForWidth());
    EXPECT_EQ(layout->heightForWidth(500), 20);
    EXPECT_EQ(layout->heightForWidth(130), 20 + 6 + 20);
    EXPECT_EQ(layout->heightForWidth(60), 4 * 20 + 3 * 6);
    EXPECT_EQ(layout->sizeHint(), QSize(4 * 60 + 3 * 6, 20));
    EXPECT_EQ(layout->minimumSize().width(), 60);

    parent.resize(130, 200);
    parent.show();
    layout->activate();
    EXPECT_EQ(chips[0]->geometry(), QRect(0, 0, 60, 20));
    EXPECT_EQ(chips[1]->geometry(), QRect(66, 0, 60, 20));
    EXPECT_EQ(chips[2]->geometry(), QRect(0, 26, 60, 20));

    chips[1]->hide(); // hidden children take no room
    layout->activate();
    EXPECT_EQ(chips[2]->geometry().topLeft(), QPoint(66, 0));
}

TEST(SectionLabel, BadgeInTheSectionInkWithOptionalCount)
{
    const auto [light, dark] = Gallery::save(QStringLiteral("section-label"), [] {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->addWidget(new SectionLabel(u"Università"_qs, 14, 13, 0));
        layout->addWidget(new SectionLabel(u"日記"_qs, 11, 13));
        layout->addWidget(new SectionLabel(u"Progetti"_qs, 20, 11, 42, true));
        return column;
    });
    EXPECT_TRUE(Gallery::contains(light, rgbColor(0x23894A), 3)) << "Verde's ink";
    EXPECT_TRUE(Gallery::contains(dark, rgbColor(0x2F5BA8), 3)) << "Blu's ink";
    EXPECT_TRUE(Gallery::contains(light, rgbColor(0xB65D6E), 3)) << "index 20 wraps to Rosa";

    const SectionLabel withCount(u"Casa"_qs, 0, 13, 0);
    const SectionLabel without(u"Casa"_qs, 0, 13);
    EXPECT_GT(withCount.sizeHint().width(), without.sizeHint().width()) << "a count of 0 shows";
    EXPECT_EQ(withCount.sizeHint().height(), without.sizeHint().height());
    EXPECT_EQ(SectionLabel(u"x"_qs, -1, 13).ink(), rgbColor(0x23894A));
    EXPECT_EQ(SectionLabel(u"x"_qs, 0, 13, {}, true).sizePolicy().horizontalPolicy(),
              QSizePolicy::Expanding);
}
