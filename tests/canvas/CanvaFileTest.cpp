/*
 * Pins down the drawing file format from both ends: encode must give exact bytes for a drawing,
 * and decode must give the drawing back or refuse it with a reason. sampleDrawing and
 * sampleDrawingBytes are the same drawing in its two forms, so a change to one needs the other
 * changed too. The refusal tests mostly start from that valid file and spoil one thing in it,
 * either through a QJsonObject or, where that cannot hold the fault, in the text itself.
 */
#include "CanvaSamples.h"

#include "canvas/CanvaFile.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

using namespace CanvaSamples;
using Kind = CanvaElement::Kind;
using namespace Qt::StringLiterals;

namespace {

CanvaDoc sampleDrawing()
{
    // The values exercise what a writer can get wrong: optionals set on one element and unset on
    // the next, a negative seed, a stroke at the top of 32 bits, a million that must not turn into
    // an exponent, and a title and text that need escaping.
    CanvaElement shape = box(Kind::Rectangle, 10, 20, 100, 50, 1);
    shape.fill = 0xFFE066;
    CanvaElement arrow = polyline(Kind::Arrow, -3.5, 1000000, {{0, 0}, {100, 0.5}}, 2);
    // Ids and seeds follow the last argument of the helpers: element n has the id ending in 1000 +
    // n and, unless set by hand, the seed 4242 + n. So the arrow runs from the text, 1003, to the
    // rectangle, 1001.
    arrow.startBinding = id(1003);
    arrow.endBinding = id(1001);
    arrow.bend = -12.25;
    arrow.opacity = 0.5;
    arrow.roughness = 0;
    arrow.seed = -7;
    arrow.stroke = 4294967295u;
    arrow.strokeWidth = 4;
    CanvaElement words = text(QStringLiteral("Ciao \"mondo\"\nriga/2"), 5, 6, 3);
    words.align = CanvaAlign::Center;
    words.fillStyle = CanvaFill::Solid;
    words.fontSize = 18.5;
    CanvaDoc drawing = doc(0, QStringLiteral("Piano/Schema"), {shape, arrow, words});
    drawing.id = QUuid(QStringLiteral("11111111-2222-3333-4444-555555555555"));
    // Whole seconds only, as the file keeps no fraction and the round trip compares for equality.
    drawing.createdAt = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC);
    drawing.updatedAt = QDateTime(QDate(2024, 3, 6), QTime(8, 0), Qt::UTC);
    drawing.offsetX = 12.5;
    drawing.offsetY = -4;
    drawing.zoom = 1.5;
    drawing.background = 0xFFFFFF;
    drawing.pattern = CanvaPattern::Grid;
    return drawing;
}

// The sample drawing's file, as the format lays it out: compact, keys sorted.
const char *const sampleDrawingBytes =
        R"({"background":16777215,"createdAt":"2024-03-05T14:07:09Z","elements":[)"
        R"({"fill":16769126,"fillStyle":"hachure","fontSize":24,"h":50,)"
        R"("id":"00000000-0000-4000-8000-000000001001","kind":"rectangle","opacity":1,)"
        R"("points":[],"roughness":1,"seed":4243,"stroke":1973790,"strokeWidth":2,"text":"",)"
        R"("w":100,"x":10,"y":20},)"
        R"({"bend":-12.25,"endBinding":"00000000-0000-4000-8000-000000001001",)"
        R"("fillStyle":"hachure","fontSize":24,"h":0,)"
        R"("id":"00000000-0000-4000-8000-000000001002","kind":"arrow","opacity":0.5,)"
        R"("points":[{"x":0,"y":0},{"x":100,"y":0.5}],"roughness":0,"seed":-7,)"
        R"("startBinding":"00000000-0000-4000-8000-000000001003","stroke":4294967295,)"
        R"("strokeWidth":4,"text":"","w":0,"x":-3.5,"y":1000000},)"
        R"({"align":"center","fillStyle":"solid","fontSize":18.5,"h":40,)"
        R"("id":"00000000-0000-4000-8000-000000001003","kind":"text","opacity":1,)"
        R"("points":[],"roughness":1,"seed":4245,"stroke":1973790,"strokeWidth":2,)"
        R"("text":"Ciao \"mondo\"\nriga\/2","w":160,"x":5,"y":6}],)"
        R"("id":"11111111-2222-3333-4444-555555555555","offsetX":12.5,"offsetY":-4,)"
        R"("pattern":"grid","title":"Piano\/Schema","updatedAt":"2024-03-06T08:00:00Z","zoom":1.5})";

// A valid file of one element, as a JSON object to change.
QJsonObject validObject()
{
    return QJsonDocument::fromJson(*CanvaFile::encode(sampleDrawing())).object();
}

QByteArray bytesOf(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The sample drawing with one member of its first element set to value.
QByteArray withElementMember(const char *key, const QJsonValue &value)
{
    // QJson objects and arrays are values, so toArray and toObject hand out copies. The changed
    // element has to go back into the list and the list into the object, or the change would be
    // lost.
    QJsonObject object = validObject();
    QJsonArray elements = object.value(QLatin1String("elements")).toArray();
    QJsonObject first = elements.at(0).toObject();
    first.insert(QLatin1String(key), value);
    elements.replace(0, first);
    object.insert(QLatin1String("elements"), elements);
    return bytesOf(object);
}

QByteArray withMember(const char *key, const QJsonValue &value)
{
    QJsonObject object = validObject();
    // insert replaces a key that is there and adds one that is not, so this serves both a spoilt
    // title and an unknown version.
    object.insert(QLatin1String(key), value);
    return bytesOf(object);
}

QByteArray withoutMember(const char *key)
{
    QJsonObject object = validObject();
    object.remove(QLatin1String(key));
    return bytesOf(object);
}

} // namespace

TEST(CanvaFile, WritesCompactJsonWithSortedKeysAndOnlyTheSetOptionals)
{
    // An optional that is unset leaves no key at all: the rectangle has a fill but no align, bend
    // or bindings, and the arrow has a bend and both bindings but no fill.
    const std::optional<QByteArray> bytes = CanvaFile::encode(sampleDrawing());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, QByteArray(sampleDrawingBytes));
}

TEST(CanvaFile, ADrawingWithoutBackgroundOrPatternStartsWithItsCreationDate)
{
    // Keys are sorted, so background comes first when it is there and createdAt takes its place
    // when it is not. A missing pattern stays missing in the drawing read back, and shownPattern
    // supplies the dots.
    CanvaDoc drawing = sampleDrawing();
    drawing.background.reset();
    drawing.pattern.reset();
    const QByteArray bytes = *CanvaFile::encode(drawing);
    EXPECT_TRUE(bytes.startsWith(R"({"createdAt":)")) << bytes.left(40).constData();
    EXPECT_FALSE(bytes.contains(R"("pattern")"));
    const CanvaDoc read = *CanvaFile::decode(bytes);
    EXPECT_FALSE(read.background);
    EXPECT_EQ(read.shownPattern(), CanvaPattern::Dots);
}

TEST(CanvaFile, ReadsBackWhatItWrote)
{
    for (const CanvaDoc &drawing : {sampleDrawing(), sketch(), doc(9, QStringLiteral("Vuoto"))}) {
        QString error;
        const std::optional<CanvaDoc> read = CanvaFile::decode(*CanvaFile::encode(drawing), &error);
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_EQ(*read, drawing) << drawing.title.toStdString();
    }
}

TEST(CanvaFile, DatesLoseTheirFractionOfASecond)
{
    CanvaDoc drawing = sampleDrawing();
    // The 640 milliseconds are cut off and not rounded; rounding would give second 10.
    drawing.createdAt = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 640), Qt::UTC);
    const CanvaDoc read = *CanvaFile::decode(*CanvaFile::encode(drawing));
    EXPECT_EQ(read.createdAt, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC));
}

TEST(CanvaFile, ADrawingWithANumberJsonCannotHoldIsNotWritten)
{
    // JSON has no way to write NaN or infinity, and QJsonDocument puts null in their place. Such a
    // file would be refused on reading, so encode has to fail first, both for a point deep in an
    // element and for the drawing's own zoom.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        CanvaDoc drawing = sampleDrawing();
        drawing.elements[1].points[1].x = bad;
        QString error;
        EXPECT_FALSE(CanvaFile::encode(drawing, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    CanvaDoc zoomed = sampleDrawing();
    zoomed.zoom = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(CanvaFile::encode(zoomed));
}

TEST(CanvaFile, RejectsTheWholeFileOnAnyFault)
{
    // A row holds one fault, so its refusal can be laid to that. The numbers sit just beyond a
    // limit where there is one: 4294967296 is 2^32, one above the largest colour, and 1e19 is
    // above the 9.22e18 that a signed 64-bit seed can reach. The 1e999 is put into the text by
    // hand because a QJsonValue holds a double, which cannot be that large.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
            {"not JSON", "{\"id\":"},
            {"an array", "[]"},
            {"no title", withoutMember("title")},
            {"no elements", withoutMember("elements")},
            {"no zoom", withoutMember("zoom")},
            {"no offsetY", withoutMember("offsetY")},
            {"no updatedAt", withoutMember("updatedAt")},
            {"title null", withMember("title", QJsonValue::Null)},
            {"title a number", withMember("title", 3)},
            {"elements an object", withMember("elements", QJsonObject())},
            {"zoom a string", withMember("zoom", QStringLiteral("1"))},
            {"pattern in capitals", withMember("pattern", QStringLiteral("Dots"))},
            {"background above 32 bits", withMember("background", 4294967296.0)},
            {"background negative", withMember("background", -1)},
            {"a date with a fraction",
             withMember("createdAt", QStringLiteral("2024-03-05T14:07:09.5Z"))},
            {"a date without zone", withMember("createdAt", QStringLiteral("2024-03-05T14:07:09"))},
            {"a date out of range",
             withMember("updatedAt", QStringLiteral("2024-02-30T14:07:09Z"))},
            {"an id that is no UUID", withMember("id", QStringLiteral("disegno-1"))},
            {"an element of kind star", withElementMember("kind", QStringLiteral("star"))},
            {"a fill style in other letters",
             withElementMember("fillStyle", QStringLiteral("Hachure"))},
            {"an unknown alignment", withElementMember("align", QStringLiteral("justify"))},
            {"a stroke with a fraction", withElementMember("stroke", 1.5)},
            {"a stroke above 32 bits", withElementMember("stroke", 4294967296.0)},
            {"a seed with a fraction", withElementMember("seed", 2.5)},
            {"a seed beyond 64 bits", withElementMember("seed", 1e19)},
            {"a fill as text", withElementMember("fill", QStringLiteral("red"))},
            {"no seed", withElementMember("seed", QJsonValue::Null)},
            {"a binding that is no UUID", withElementMember("startBinding", QStringLiteral("x"))},
            {"a point without y", withElementMember("points", QJsonArray{QJsonObject{{"x", 1}}})},
            {"a point that is a number", withElementMember("points", QJsonArray{3})},
            {"an element that is a string",
             withMember("elements", QJsonArray{QStringLiteral("x")})},
            {"a number too large to be finite",
             QByteArray(sampleDrawingBytes).replace("\"zoom\":1.5", "\"zoom\":1e999")},
    };
    for (const auto &row : cases) {
        QString error;
        EXPECT_FALSE(CanvaFile::decode(row.bytes, &error)) << row.what;
        EXPECT_FALSE(error.isEmpty()) << row.what;
    }
}

// A drawing holding more than the limits is refused as too large, whichever
// limit it passes; one holding exactly as much reads whole.
TEST(CanvaFile, ADrawingBeyondItsLimitsIsRefusedAsTooLarge)
{
    const CanvaDoc drawing = sketch(); // 7 elements, 12 points, 16 characters
    const QByteArray bytes = *CanvaFile::encode(drawing);
    // These are the sketch's own counts, so decoding passes with no room to spare, and each row
    // below lowers one of them by one.
    const CanvaFile::DecodeLimits exact{7, 12, 16};
    CanvaFile::DecodeFailure failure = CanvaFile::DecodeFailure::TooLarge;
    EXPECT_EQ(CanvaFile::decode(bytes, nullptr, &failure, exact), drawing);

    const struct
    {
        CanvaFile::DecodeLimits limits;
        QString expected;
    } cases[] = {
            {{6, 12, 16}, QStringLiteral("più di 6 elementi")},
            {{7, 11, 16}, QStringLiteral("più di 11 punti")},
            {{7, 12, 15}, QStringLiteral("più di 15 caratteri di testo")},
    };
    for (const auto &row : cases) {
        QString error;
        // Set to the other kind first, so the check below passes only if decode writes the failure
        // itself.
        failure = CanvaFile::DecodeFailure::Malformed;
        EXPECT_FALSE(CanvaFile::decode(bytes, &error, &failure, row.limits))
                << row.expected.toStdString();
        EXPECT_EQ(failure, CanvaFile::DecodeFailure::TooLarge) << row.expected.toStdString();
        EXPECT_EQ(error, row.expected);
    }

    EXPECT_FALSE(CanvaFile::decode(withoutMember("title"), nullptr, &failure));
    EXPECT_EQ(failure, CanvaFile::DecodeFailure::Malformed);
}

// The reader builds the drawing as it parses: each row is a small file and
// what it reads as, the drawing or the kind of failure. A file that is no
// JSON at all is told apart from one that breaks the format.
TEST(CanvaFile, ReadsEachFileAsItParsesIt)
{
    using Failure = CanvaFile::DecodeFailure;
    const QByteArray valid = sampleDrawingBytes;
    // replace changes each occurrence, so "points":[] turns into an object in both the rectangle
    // and the text. The check for from guards the rows: an edit that matched nothing would leave
    // the valid file as it was.
    const auto edited = [&valid](const char *from, const char *to) {
        QByteArray bytes = valid;
        EXPECT_TRUE(bytes.contains(from)) << from;
        return bytes.replace(from, to);
    };
    // Keeps the bytes before the first match, so cutting at Schema ends the file inside the
    // title's string.
    const auto cutAt = [&valid](const char *at) {
        EXPECT_TRUE(valid.contains(at)) << at;
        return valid.left(valid.indexOf(at));
    };
    CanvaDoc zoomTwo = sampleDrawing();
    zoomTwo.zoom = 2;
    CanvaDoc surrogate = sampleDrawing();
    // A lone high surrogate has no UTF-8 form, so it can pass through the file only as an escape.
    // Coming back equal shows that it was not swapped for a replacement character.
    surrogate.title = u"Piano "_s + QChar(0xD800);

    // A row expects either a drawing or a kind of failure, which is what the variant says. The row
    // with a NUL byte passes its length along, since a C string would end at the NUL and add
    // nothing. For repeated keys the last value alone counts, so an early fault is forgiven and a
    // late one is not.
    const struct
    {
        const char *what;
        QByteArray bytes;
        std::variant<CanvaDoc, Failure> expected;
    } cases[] = {
            // Read whole.
            {"the compact file", valid, sampleDrawing()},
            {"indented, after a byte order mark",
             "\xEF\xBB\xBF" + QJsonDocument(validObject()).toJson(QJsonDocument::Indented),
             sampleDrawing()},
            {"unknown keys holding lists and objects, at every level",
             edited("{\"x\":0,\"y\":0}", R"({"deep":[[{"x":1}],{"points":[]}],"x":0,"y":0})")
                     .replace("\"zoom\":1.5", R"("zoom":1.5,"more":{"elements":[[]]})")
                     .replace("\"kind\":\"text\"", R"("kind":"text","style":{"kind":[1]})"),
             sampleDrawing()},
            {"a key given twice: the last counts", edited("\"zoom\":1.5", R"("zoom":1.5,"zoom":2)"),
             zoomTwo},
            {"a faulty value given again, right", edited("\"title\":", R"("title":[3],"title":)"),
             sampleDrawing()},
            {"a faulty list of points given again, right",
             edited("\"points\":[{\"x\":0,", R"("points":[{"x":"a"}],"points":[{"x":0,)"),
             sampleDrawing()},
            {"a title with half a surrogate pair", *CanvaFile::encode(surrogate), surrogate},
            // Not JSON.
            {"empty", "", Failure::NotJson},
            {"cut inside a point", cutAt("0.5}]"), Failure::NotJson},
            {"cut inside the title", cutAt("Schema"), Failure::NotJson},
            {"cut before the last brace", valid.chopped(1), Failure::NotJson},
            {"something after the drawing", valid + " {}", Failure::NotJson},
            {"a NUL byte and more after the drawing", valid + QByteArray("\0x", 2),
             Failure::NotJson},
            {"a title that is not UTF-8", edited("Piano", "Pian\xff"), Failure::NotJson},
            {"a number beyond any double", edited("\"zoom\":1.5", "\"zoom\":1e999"),
             Failure::NotJson},
            {"a number alone", "7", Failure::NotJson},
            // JSON that breaks the format.
            {"a list", "[]", Failure::Malformed},
            {"a point's x as text", edited("{\"x\":100,", "{\"x\":\"100\","), Failure::Malformed},
            {"a point with a key too many but no y",
             edited("{\"x\":100,\"y\":0.5}", "{\"x\":100,\"z\":0.5}"), Failure::Malformed},
            {"a point that is a list", edited("{\"x\":100,\"y\":0.5}", "[100,0.5]"),
             Failure::Malformed},
            {"points as an object", edited("\"points\":[]", "\"points\":{}"), Failure::Malformed},
            {"an element that is a list", edited("\"elements\":[", "\"elements\":[[],"),
             Failure::Malformed},
            {"a seed as an object", edited("\"seed\":-7", "\"seed\":{\"n\":-7}"),
             Failure::Malformed},
            {"a required key given again as null",
             edited("\"zoom\":1.5", "\"zoom\":1.5,\"zoom\":null"), Failure::Malformed},
            {"elements given again as text",
             edited("\"id\":\"1111", "\"elements\":\"none\",\"id\":\"1111"), Failure::Malformed},
    };
    for (const auto &row : cases) {
        // Whole, then in pieces of 7 bytes as a file is read, taking the
        // whole bytes only when the reading asks for them.
        for (const bool inPieces : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (inPieces ? ", in pieces" : ", whole"));
            QString error;
            // No row expects TooLarge, so a decode that left this unset would be noticed.
            Failure failure = Failure::TooLarge;
            bool needsWholeBytes = false;
            qsizetype at = 0;
            // Gives 7 bytes at a time, then the rest, then empty pieces: 10 bytes come as 7, 3 and
            // 0. Keys, numbers and escapes can therefore be split between pieces. The views point
            // into row.bytes, which outlives the call.
            const auto next = [&]() -> std::optional<QByteArrayView> {
                const QByteArrayView piece = QByteArrayView(row.bytes).sliced(
                        at, std::min<qsizetype>(7, row.bytes.size() - at));
                at += piece.size();
                return piece;
            };
            std::optional<CanvaDoc> read =
                    inPieces ? CanvaFile::decode(next, &needsWholeBytes, &error, &failure)
                             : CanvaFile::decode(row.bytes, &error, &failure);
            // Reading in pieces may give up and ask for the whole file. Its own result is then
            // replaced, together with error and failure, before they are judged, so the outcome
            // has to match the plain reading either way.
            if (needsWholeBytes)
                read = CanvaFile::decode(row.bytes, &error, &failure);
            if (const auto *expected = std::get_if<CanvaDoc>(&row.expected)) {
                EXPECT_EQ(read, *expected) << error.toStdString();
            } else {
                EXPECT_FALSE(read);
                EXPECT_EQ(failure, std::get<Failure>(row.expected));
                EXPECT_FALSE(error.isEmpty());
            }
        }
    }
}

TEST(CanvaFile, ReadsWhatTheFormatAllows)
{
    const CanvaDoc original = sampleDrawing();

    // Unknown keys are ignored; null counts as absent for optional keys.
    const CanvaDoc extra = *CanvaFile::decode(withMember("version", 3));
    EXPECT_EQ(extra, original);
    // An optional key given as null reads as unset, while a title or seed given as null is refused
    // above, because those are required.
    const CanvaDoc alignNull = *CanvaFile::decode(withElementMember("align", QJsonValue::Null));
    EXPECT_FALSE(alignNull.elements[0].align);
    EXPECT_EQ(factor(alignNull.elements[0].align.value_or(CanvaAlign::Left)), 0);
    const CanvaDoc noBackground = *CanvaFile::decode(withMember("background", QJsonValue::Null));
    EXPECT_FALSE(noBackground.background);

    // Whole numbers written with a fraction of zero, the top colour byte.
    const CanvaDoc wholeStroke = *CanvaFile::decode(withElementMember("stroke", 7.0));
    EXPECT_EQ(wholeStroke.elements[0].stroke, 7u);
    // 4294967295 is 0xFFFFFFFF, the last value before the one refused above, and it shows as plain
    // white.
    const CanvaDoc white = *CanvaFile::decode(withMember("background", 4294967295.0));
    EXPECT_EQ(*white.background, 4294967295u);
    EXPECT_EQ(white.boardColor(true), QColor(Qt::white));

    // Seeds keep all 64 bits.
    for (qint64 seed : {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}) {
        // A double holds 53 bits exactly, so a seed that passed through one would change:
        // 9223372036854775807 would become 9223372036854775808, which no longer fits. The seed has
        // to be written and read as an integer.
        CanvaDoc drawing = original;
        drawing.elements[0].seed = seed;
        EXPECT_EQ(CanvaFile::decode(*CanvaFile::encode(drawing))->elements[0].seed, seed);
    }

    // A numeric offset; lower-case ids.
    const CanvaDoc offset = *CanvaFile::decode(
            withMember("createdAt", QStringLiteral("2024-03-05T16:07:09+02:00")));
    // 16:07:09 at two hours ahead of UTC is 14:07:09 UTC, and QDateTime compares the moment and
    // not the way it was written.
    EXPECT_EQ(offset.createdAt, original.createdAt);
    const CanvaDoc lower = *CanvaFile::decode(
            withMember("id", QStringLiteral("11111111-2222-3333-4444-55555555aaaa")));
    // QUuid holds the value and not the letters, so both spellings give the same id.
    EXPECT_EQ(lower.id, QUuid(QStringLiteral("11111111-2222-3333-4444-55555555AAAA")));
}
