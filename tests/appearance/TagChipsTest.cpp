#include "Gallery.h"
#include "support/StoreOnFolder.h"

#include "appearance/TagChips.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QGraphicsOpacityEffect>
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
    note.id = QUuid::createUuid();
    note.tags = std::move(tags);
    note.updatedAt = QDateTime(QDate(2025, 5, 1), QTime(8, 0), Qt::UTC).addSecs(minutes * 60);
    return note;
}

// A store on a folder of its own; the suggestions read its tags and notes.
class TagSuggestionsTest : public StoreOnFolder
{
protected:
    std::unique_ptr<Store> store = makeStore();
};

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

TEST_F(TagSuggestionsTest, FollowsTheQueryAndTheStoreAndHandsPicksOver)
{
    Note mine = noteWith({u"progetto"_qs}, 30);
    store->setNotes({mine, noteWith({u"progetto"_qs, u"prova"_qs, u"viaggio"_qs}, 10),
                     noteWith({u"prosa"_qs}, 20)});
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *row = new TagSuggestions(*store, settings, mine.id);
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

    // A tag carried twice counts twice, as the store counts it.
    store->setNotes({mine, noteWith({u"prova"_qs}, 10), noteWith({u"prosa"_qs, u"prosa"_qs}, 20)});
    EXPECT_EQ(row->shownTags(), QStringList({u"prosa"_qs, u"prova"_qs})) << "follows the store";
    store->setNotes({mine, noteWith({u"prova"_qs, u"prova"_qs}, 10), noteWith({u"prosa"_qs}, 20)});
    EXPECT_EQ(row->shownTags(), QStringList({u"prova"_qs, u"prosa"_qs}));
}

TEST_F(TagSuggestionsTest, TheRowFadesAndSlidesInAndOut)
{
    Note mine = noteWith({}, 30);
    store->setNotes({mine, noteWith({u"prova"_qs}, 10)});
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *row = new TagSuggestions(*store, settings, mine.id);
    layout->addWidget(row);
    host.show();
    ASSERT_TRUE(row->isVisible());
    const auto fade = [row] {
        const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(row->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };

    row->setQuery(u"zzz"_qs);
    EXPECT_TRUE(row->shownTags().isEmpty());
    EXPECT_TRUE(row->isVisible()) << "leaving, not gone at once";
    EXPECT_EQ(row->caption(), u"Recenti"_qs) << "a leaving row keeps its caption";
    EXPECT_TRUE(QTest::qWaitFor([&] { return fade() < 1 && row->contentOffset() < 0; }, 3000))
            << "it fades and slides towards its top edge";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !row->isVisible(); }, 3000))
            << "nothing to suggest takes no room";
    EXPECT_FALSE(row->isWindow());
    EXPECT_EQ(row->graphicsEffect(), nullptr);

    store->setNotes({mine, noteWith({u"prova"_qs}, 10), noteWith({u"zzz-top"_qs}, 40)});
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(row->shownTags(), QStringList({u"zzz-top"_qs}));
    EXPECT_NE(row->graphicsEffect(), nullptr) << "fading in";
    EXPECT_LT(row->contentOffset(), 0) << "from its top edge";
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->graphicsEffect() == nullptr; }, 3000))
            << "settled";
    EXPECT_EQ(row->contentOffset(), 0);

    // Suggestions back while the row leaves: it turns round where it is.
    row->setQuery(u"nessuna"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fade() < 1; }, 3000));
    row->setQuery(u"zz"_qs);
    EXPECT_EQ(row->shownTags(), QStringList({u"zzz-top"_qs}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->graphicsEffect() == nullptr; }, 3000));
    EXPECT_TRUE(row->isVisible());

    // A row its owner hid stays hidden.
    row->hide();
    row->setQuery(u"nessuna"_qs);
    row->setQuery(u"zz"_qs);
    EXPECT_TRUE(row->isHidden());
}

TEST_F(TagSuggestionsTest, AHiddenRowCatchesUpOnceItsParentShows)
{
    Note mine = noteWith({}, 30);
    store->setNotes({mine, noteWith({u"prova"_qs}, 10)});
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *box = new QWidget;
    auto *boxLayout = new QVBoxLayout(box);
    auto *row = new TagSuggestions(*store, settings, mine.id);
    boxLayout->addWidget(row);
    layout->addWidget(box);
    host.show();
    ASSERT_EQ(row->shownTags(), QStringList{u"prova"_qs});

    // Nothing is worked out over the library while no one can see the row.
    box->hide();
    store->setNotes({mine, noteWith({u"prova"_qs}, 10), noteWith({u"viaggio"_qs}, 40)});
    EXPECT_EQ(row->shownTags(), QStringList{u"prova"_qs});
    box->show();
    EXPECT_EQ(row->shownTags(), QStringList({u"viaggio"_qs, u"prova"_qs}));
}

TEST_F(TagSuggestionsTest, Gallery)
{
    store->setNotes({noteWith({u"pro-jects"_qs, u"progetto"_qs, u"myproject"_qs}, 1)});
    const auto [light, dark] = Gallery::save(
            u"tag-suggestions"_qs,
            [this] {
                auto *row = new TagSuggestions(*store, settings, QUuid());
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
