#include "Gallery.h"
#include "support/StandardSettings.h"

#include "appearance/TagChips.h"
#include "platform/Settings.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

Note noteWith(QStringList tags, int minutes)
{
    Note note;
    note.tags = std::move(tags);
    note.updatedAt = QDateTime(QDate(2025, 5, 1), QTime(8, 0), Qt::UTC).addSecs(minutes * 60);
    return note;
}

} // namespace

TEST(TagChip, ColouredCapsuleAndOptionalRemoveButton)
{
    int removed = 0;
    TagChip chip(u"lavoro"_qs, [&removed] { ++removed; });
    ASSERT_NE(chip.removeButton(), nullptr);
    EXPECT_EQ(chip.removeButton()->toolTip(), u"Rimuovi tag"_qs);
    chip.resize(chip.sizeHint());
    QTest::mouseClick(chip.removeButton(), Qt::LeftButton);
    EXPECT_EQ(removed, 1);

    TagChip plain(u"lavoro"_qs);
    EXPECT_EQ(plain.removeButton(), nullptr);
    EXPECT_LT(plain.sizeHint().width(), chip.sizeHint().width());

    const auto [light, dark] = Gallery::save(u"tag-chips"_qs, [] {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->addWidget(new TagChip(u"abc"_qs, [] {}));
        layout->addWidget(new TagChip(u"città"_qs));
        layout->addWidget(new TagChip(u"日本"_qs, [] {}));
        return row;
    });
    EXPECT_TRUE(Gallery::contains(light, rgbColor(0xB03A5B), 40)) << "abc's light colour";
    EXPECT_TRUE(Gallery::contains(dark, rgbColor(0xF08FA8), 40)) << "abc's dark colour";
}

TEST(TagSuggestions, FollowsTheQueryAndHandsPicksOver)
{
    StandardSettings standard;
    Note mine = noteWith({u"progetto"_qs}, 30);
    QList<Note> notes{mine, noteWith({u"progetto"_qs, u"prova"_qs, u"viaggio"_qs}, 10),
                      noteWith({u"prosa"_qs}, 20)};
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *row = new TagSuggestions(mine.id, [&notes] { return notes; });
    layout->addWidget(row);
    host.show();

    EXPECT_EQ(row->caption(), u"Recenti"_qs);
    EXPECT_EQ(row->shownTags(), QStringList({u"prosa"_qs, u"prova"_qs, u"viaggio"_qs}));
    EXPECT_TRUE(row->isVisible());

    QPointer<TagSuggestionButton> leaving = row->findChild<TagSuggestionButton *>(u"viaggio"_qs);
    row->setQuery(u"pro"_qs);
    EXPECT_EQ(row->caption(), u"Suggeriti"_qs);
    EXPECT_EQ(row->shownTags(), QStringList({u"prosa"_qs, u"prova"_qs}));
    ASSERT_FALSE(leaving.isNull()) << "a dropped suggestion fades out first";
    EXPECT_FALSE(leaving->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return leaving.isNull(); }, 3000))
            << "and is gone afterwards";

    QSignalSpy picks(row, &TagSuggestions::picked);
    auto *button = row->findChild<TagSuggestionButton *>(u"prova"_qs);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(picks.count(), 1);
    EXPECT_EQ(picks.at(0).at(0).toString(), u"prova"_qs);

    row->setQuery(u"zzz"_qs);
    EXPECT_TRUE(row->shownTags().isEmpty());
    EXPECT_FALSE(row->isVisible()) << "nothing to suggest takes no room";
    EXPECT_FALSE(row->isWindow());

    notes.append(noteWith({u"zzz-top"_qs}, 40));
    row->refresh();
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(row->shownTags(), QStringList({u"zzz-top"_qs}));
    EXPECT_NE(row->graphicsEffect(), nullptr) << "fading in";
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->graphicsEffect() == nullptr; }, 3000))
            << "settled";
    EXPECT_EQ(row->layout()->contentsMargins(), QMargins());
}

TEST(TagSuggestions, Gallery)
{
    StandardSettings standard;
    const QList<Note> notes{noteWith({u"pro-jects"_qs, u"progetto"_qs, u"myproject"_qs}, 1)};
    const auto [light, dark] = Gallery::save(
            u"tag-suggestions"_qs,
            [notes] {
                auto *row = new TagSuggestions(QUuid(), [notes] { return notes; });
                row->setQuery(u"#Pro"_qs);
                return row;
            },
            QSize(360, 50));
    EXPECT_TRUE(Gallery::contains(light, Palette::qLight().secondary, 20));
    EXPECT_TRUE(Gallery::contains(dark, Palette::qDark().secondary, 20));
    EXPECT_FALSE(Gallery::contains(light, Qt::black, 10)) << "the strip is transparent";
    EXPECT_TRUE(Gallery::contains(light, Palette::qLight().tagColor(u"pro-jects"_qs), 4));
    EXPECT_TRUE(Gallery::contains(dark, Palette::qDark().tagColor(u"progetto"_qs), 4));
}
