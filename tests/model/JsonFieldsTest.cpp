#include "model/JsonFields.h"
#include "support/QtPrinters.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

using Need = JsonFields::Need;
using Wording = JsonFields::Wording;

QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The error left by one read of "v" from the object.
QString errorOf(const char *json, Wording wording, const QString &path,
                const std::function<void(JsonFields &)> &read)
{
    const QJsonObject object = parse(json);
    JsonFields fields(object, wording, path);
    read(fields);
    return fields.error();
}

} // namespace

TEST(JsonFields, ReadsTypedValuesAndTreatsNullAsAbsent)
{
    const QJsonObject object = parse(
            R"({"s":"Città 東京 🌸","b":false,"i":-3.0,"d":1.5,"a":[1],"o":{},"n":null,"t":["x","ü"]})");
    JsonFields fields(object);
    EXPECT_EQ(fields.string("s"_L1), u"Città 東京 🌸"_s);
    EXPECT_EQ(fields.boolean("b"_L1), false);
    EXPECT_EQ(fields.integer("i"_L1), -3);
    EXPECT_EQ(fields.number("d"_L1), 1.5);
    EXPECT_EQ(fields.array("a"_L1), QJsonArray{1});
    EXPECT_EQ(fields.object("o"_L1), QJsonObject());
    EXPECT_EQ(fields.strings("t"_L1), QStringList({u"x"_s, u"ü"_s}));
    EXPECT_FALSE(fields.string("n"_L1));
    EXPECT_FALSE(fields.integer("absent"_L1));
    EXPECT_TRUE(fields.strings("n"_L1).isEmpty());
    QString error = u"untouched"_s;
    EXPECT_TRUE(fields.finish(&error));
    EXPECT_EQ(error, u"untouched"_s);
}

TEST(JsonFields, WordsEachFailure)
{
    const struct
    {
        const char *json;
        Wording wording;
        QString path;
        std::function<void(JsonFields &)> read;
        QString expected;
    } cases[] = {
            {"{}",
             Wording::KeyColon,
             {},
             [](JsonFields &f) { f.string("v"_L1, Need::Required); },
             uR"("v": missing)"_s},
            {R"({"v":null})",
             Wording::KeyColon,
             {},
             [](JsonFields &f) { f.string("v"_L1, Need::Required); },
             uR"("v": null)"_s},
            {R"({"v":null})", Wording::KeyIs, u"paras[0]"_s,
             [](JsonFields &f) { f.string("v"_L1, Need::Required); },
             uR"(paras[0]: "v" is missing)"_s},
            {R"({"v":1})",
             Wording::KeyColon,
             {},
             [](JsonFields &f) { f.string("v"_L1); },
             uR"("v": not a string)"_s},
            {R"({"v":"true"})",
             Wording::KeyIs,
             {},
             [](JsonFields &f) { f.boolean("v"_L1); },
             uR"("v" is not a boolean)"_s},
            {R"({"v":1.5})",
             Wording::KeyColon,
             {},
             [](JsonFields &f) { f.integer("v"_L1); },
             uR"("v": not an integer)"_s},
            {R"({"v":3e10})",
             Wording::KeyColon,
             {},
             [](JsonFields &f) { f.integer("v"_L1); },
             uR"("v": not an integer)"_s},
            {R"({"v":"2"})", Wording::KeyIs, u"p"_s, [](JsonFields &f) { f.integer("v"_L1); },
             uR"(p: "v" is not an integer)"_s},
            {R"({"v":"2"})",
             Wording::KeyIs,
             {},
             [](JsonFields &f) { f.number("v"_L1); },
             uR"("v" is not a number)"_s},
            {R"({"v":{}})",
             Wording::KeyColon,
             {},
             [](JsonFields &f) { f.array("v"_L1); },
             uR"("v": not an array)"_s},
            {R"({"v":[]})",
             Wording::KeyColon,
             {},
             [](JsonFields &f) { f.object("v"_L1); },
             uR"("v": not an object)"_s},
            {R"({"v":["a",2]})",
             Wording::KeyColon,
             {},
             [](JsonFields &f) { f.strings("v"_L1); },
             u"v[1]: not a string"_s},
            {"{}",
             Wording::KeyColon,
             {},
             [](JsonFields &f) { f.failKey("v"_L1, "not a UUID"_L1); },
             uR"("v": not a UUID)"_s},
            {"{}", Wording::KeyIs, u"p"_s, [](JsonFields &f) { f.fail(u"own words"_s); },
             u"p: own words"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf(c.json, c.wording, c.path, c.read), c.expected) << c.json;
}

TEST(JsonFields, FirstFailureSticksAndLaterReadsReturnNothing)
{
    const QJsonObject object = parse(R"({"a":1,"b":"ok"})");
    JsonFields fields(object);
    EXPECT_FALSE(fields.string("a"_L1));
    EXPECT_FALSE(fields.string("b"_L1));
    fields.fail(u"later"_s);
    EXPECT_TRUE(fields.failed());
    EXPECT_FALSE(fields.finish(nullptr));
    QString error;
    EXPECT_FALSE(fields.finish(&error));
    EXPECT_EQ(error, uR"("a": not a string)"_s);
}
