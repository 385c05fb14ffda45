#include "model/RunText.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Held
{
    const char *name;
    QString text;
    bool latin1;
};

const Held heldTexts[] = {
        {"empty", QString(), true},
        {"ASCII", u"riunione alle nove"_s, true},
        {"Italian", u"città, caffè e perché: «sì»"_s, true},
        {"every Latin-1 character",
         [] {
             QString all;
             for (int code = 0; code < 256; ++code)
                 all += QChar(code);
             return all;
         }(),
         true},
        {"a typographic apostrophe", u"l’anno"_s, false},
        {"the euro sign", u"5 €"_s, false},
        {"an emoji", u"ciao 🙂"_s, false},
        {"a lone surrogate", u"a"_s + QChar(0xD800) + u"b"_s, false},
        {"the object character", QString(QChar(0xFFFC)), false},
};

} // namespace

// A text reads as the QString it was made of, whichever form it is held in,
// and equal texts are equal however they were made.
TEST(RunText, ReadsAsTheTextItWasMadeOf)
{
    for (const Held &held : heldTexts) {
        SCOPED_TRACE(held.name);
        const RunText text(held.text);
        EXPECT_EQ(text.isLatin1(), held.latin1);
        EXPECT_EQ(text.toString(), held.text);
        EXPECT_EQ(text.size(), held.text.size());
        for (qsizetype at = 0; at < held.text.size(); ++at)
            ASSERT_EQ(text.at(at), held.text.at(at)) << "at " << at;
        EXPECT_EQ(text.mid(1, 3), held.text.mid(1, 3));
        EXPECT_TRUE(text == held.text);
        EXPECT_EQ(text, RunText(QStringView(held.text)));
        EXPECT_EQ(qHash(text, 7), qHash(RunText(QString(held.text)), 7));
        QString appended = u">"_s;
        text.appendTo(appended);
        EXPECT_EQ(appended, u">"_s + held.text);
        QString scratch;
        EXPECT_EQ(text.readWide(scratch, [](QStringView view) { return view.toString(); }),
                  held.text);
    }
    EXPECT_FALSE(RunText(u"città"_s) == u"citta"_s);
    EXPECT_FALSE(RunText(u"città"_s) == RunText(u"città "_s));
}

// Read from a file's UTF-8, a text comes out as QString::fromUtf8 reads it,
// ill-formed bytes too.
TEST(RunText, ReadsUtf8AsQtDoes)
{
    const QByteArray utf8Texts[] = {
            "",
            "nove",
            "citt\xc3\xa0 \xc2\xab\xc2\xbb",
            "5 \xe2\x82\xac",
            "\xf0\x9f\x99\x82",
            "\xc0\x80 overlong",
            "cut \xc3",
            "lone \xa0 continuation",
            "\xc3\x28 bad continuation",
    };
    for (const QByteArray &utf8 : utf8Texts) {
        SCOPED_TRACE(utf8.toHex().toStdString());
        const QString expected = QString::fromUtf8(utf8);
        const RunText text = RunText::fromUtf8(utf8);
        EXPECT_EQ(text.toString(), expected);
        EXPECT_EQ(text, RunText(expected)) << "held as a text made of the QString is";
    }
}

// Joined, two texts take the wider form only when one of them needs it.
TEST(RunText, AppendsInTheFormThatHoldsBoth)
{
    RunText text(u"caffè"_s);
    text += RunText(u" lungo"_s);
    EXPECT_TRUE(text.isLatin1());
    EXPECT_EQ(text, RunText(u"caffè lungo"_s));
    text += RunText(u" 🙂"_s);
    EXPECT_FALSE(text.isLatin1());
    EXPECT_EQ(text.toString(), u"caffè lungo 🙂"_s);
    EXPECT_EQ(text, RunText(u"caffè lungo 🙂"_s));
    text.clear();
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(text, RunText());
}
