/*
 * Checks how SystemAppearance settles on dark or light from an ordered list of sources, and how
 * PortalAppearanceSource turns a settings value into such an answer. A FakeSource is given its
 * answer by the test and announces a new one through changed(); the result reaches isDark() only
 * once the event loop has run.
 */
#include "platform/SystemAppearance.h"

#include <QCoreApplication>
#include <QDBusVariant>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class FakeSource : public AppearanceSource
{
public:
    explicit FakeSource(std::optional<bool> dark)
        : answer(dark)
    { }
    std::optional<bool> prefersDark() const override { return answer; }
    void report(std::optional<bool> dark)
    {
        // Stored before the signal goes out, so a listener that calls prefersDark() from changed()
        // gets the new answer.
        answer = dark;
        Q_EMIT changed();
    }
    std::optional<bool> answer;
};

} // namespace

TEST(SystemAppearance, FirstSourceThatKnowsWins)
{
    struct Case
    {
        std::optional<bool> portal;
        std::optional<bool> palette;
        bool dark;
    };
    // A source that answers nullopt is passed over: {nullopt, true} takes the palette's dark,
    // while {false, true} stops at the portal's light. With no answer at all the result is light.
    const Case cases[] = {
            {true, false, true},
            {false, true, false},
            {std::nullopt, true, true},
            {std::nullopt, false, false},
            {std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SystemAppearance appearance({new FakeSource(c.portal), new FakeSource(c.palette)});
        EXPECT_EQ(appearance.isDark(), c.dark);
        EXPECT_EQ(appearance.read(), c.dark);
    }
}

TEST(SystemAppearance, FollowsChangesAndStaysQuietWhenNothingChanges)
{
    auto *portal = new FakeSource(false);
    SystemAppearance appearance({portal});
    QSignalSpy spy(&appearance, &SystemAppearance::isDarkChanged);

    portal->report(true);
    EXPECT_FALSE(appearance.isDark()) << "the change is read after the report is handled";
    QCoreApplication::processEvents();
    EXPECT_TRUE(appearance.isDark());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());

    portal->report(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);

    // Losing the only answer falls back to light, a change from dark, hence the second signal.
    portal->report(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_FALSE(appearance.isDark());
    EXPECT_EQ(spy.count(), 2);
}

TEST(PortalAppearanceSource, ReadsTheColorSchemeValue)
{
    EXPECT_EQ(PortalAppearanceSource::schemeFromValue(QVariant(uint(1))), true);
    EXPECT_EQ(PortalAppearanceSource::schemeFromValue(QVariant(uint(2))), false);
    EXPECT_EQ(PortalAppearanceSource::schemeFromValue(QVariant(uint(0))), std::nullopt);
    EXPECT_EQ(PortalAppearanceSource::schemeFromValue(QVariant(uint(7))), std::nullopt);
    // Text is not converted, even when it spells a known number.
    EXPECT_EQ(PortalAppearanceSource::schemeFromValue(QVariant(QStringLiteral("1"))), std::nullopt);
    EXPECT_EQ(PortalAppearanceSource::schemeFromValue(QVariant()), std::nullopt);
    // The portal's Read wraps the value in a variant inside a variant.
    const QVariant nested =
            QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(uint(1)))));
    EXPECT_EQ(PortalAppearanceSource::schemeFromValue(nested), true);
}
