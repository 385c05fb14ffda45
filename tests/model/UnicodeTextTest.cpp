#include "model/UnicodeText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using UnicodeText::TextSpan;

TEST(UnicodeText, EmojiSpans)
{
    const struct
    {
        const char *name;
        QString text;
        QList<TextSpan> expected;
    } cases[] = {
            {"no emoji", u"ciao, città"_s, {}},
            {"a face between words", u"a😀b"_s, {{1, 2}}},
            {"a symbol drawn as a picture", u"⭐ bene"_s, {{0, 1}}},
            {"a heart asked for as a picture", u"❤️"_s, {{0, 2}}},
            {"a heart left as text", u"❤"_s, {}},
            {"a face asked for as text", u"😀\uFE0E"_s, {}},
            {"a keycap", u"1️⃣ primo"_s, {{0, 3}}},
            {"a digit alone", u"1 # *"_s, {}},
            {"a flag", u"🇮🇹!"_s, {{0, 4}}},
            {"a skin tone", u"👍🏽"_s, {{0, 4}}},
            {"a joined family", u"👩‍👩‍👧"_s, {{0, 8}}},
            {"neighbours join", u"😀🎉 e 🎉"_s, {{0, 4}, {7, 2}}},
            {"a joiner at the end", u"😀\u200D"_s, {{0, 2}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnicodeText::emojiSpans(c.text), c.expected) << c.name;
}

// A flag is one character wherever it stands, after an emoji too.
TEST(UnicodeText, GraphemesKeepFlagsWhole)
{
    const struct
    {
        QString text;
        QStringList expected;
    } cases[] = {
            {u"🇮🇹"_s, {u"🇮🇹"_s}},
            {u"😀🇮🇹"_s, {u"😀"_s, u"🇮🇹"_s}},
            {u"🎉🇮🇹🇫🇷x"_s, {u"🎉"_s, u"🇮🇹"_s, u"🇫🇷"_s, u"x"_s}},
            {u"👍🏽🇮🇹"_s, {u"👍🏽"_s, u"🇮🇹"_s}},
            {u"🇮🇹🇫"_s, {u"🇮🇹"_s, u"🇫"_s}},
            {u"a🇮🇹 è"_s, {u"a"_s, u"🇮🇹"_s, u" "_s, u"è"_s}},
            {u"e\u0301👨‍👩‍👧"_s, {u"e\u0301"_s, u"👨‍👩‍👧"_s}},
            {QString(), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnicodeText::graphemes(c.text), c.expected) << c.text.toStdString();
}
