/*
 * Pins the JSON text of the PDF index and the rules for reading and merging it. The tests turn
 * lists of PDFItem into bytes with encode, hand whole or damaged bytes to decode, and check the
 * readable flag, the count of bad entries and the items that come back. The merge tests pass a
 * common base and the two lists that grew from it, then check which entries and which fields
 * survive. The expected dates derive from one fixed UTC instant, so the time zone of the machine
 * does not matter.
 */
#include "PDFFixture.h"

#include "pdf/PDFIndex.h"

#include <gtest/gtest.h>

namespace {

// Whole seconds, so this value comes back from the index unchanged; contract() adds a fraction
// where the loss is wanted.
const QDateTime monday(QDate(2025, 3, 3), QTime(8, 15, 30), Qt::UTC);

// The id is fixed so that the encoded text can be compared byte by byte. Scale stays unset, and
// the position and annotation count keep their defaults, which the index shows as 0.
PDFItem contract()
{
    PDFItem item;
    item.id = QUuid::fromString(QStringLiteral("{0b1e6c43-8f0a-4d6e-9a55-3c2d1f7e8a90}"));
    item.title = QStringLiteral("Contratto 1/2025");
    item.addedAt = monday.addMSecs(750); // the fraction is not written
    item.openedAt = monday.addDays(1);
    item.pageCount = 12;
    return item;
}

// QUuid gives lower case, while the index spells its ids in upper case without braces.
QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Keeps the order of the list, so comparing the result checks the order of a merge too.
QList<QUuid> ids(const QList<PDFItem> &items)
{
    QList<QUuid> result;
    for (const PDFItem &item : items)
        result.append(item.id);
    return result;
}

} // namespace

TEST(PDFIndex, WritesCompactSortedKeysWholeSecondsAndEscapedSlashes)
{
    PDFItem read = contract();
    read.page = 2;
    read.pointX = 12.5;
    read.pointY = 640;
    // A scale of 0 is a value, not the lack of one: this entry gets a "scale" key, which the first
    // entry, with no scale set, goes without.
    read.scale = 0;
    read.annotationCount = 3;
    const QByteArray expected =
            "[{\"addedAt\":\"2025-03-03T08:15:30Z\",\"annotationCount\":0,"
            "\"id\":\"0B1E6C43-8F0A-4D6E-9A55-3C2D1F7E8A90\",\"openedAt\":\"2025-03-04T08:15:30Z\","
            "\"page\":0,\"pageCount\":12,\"pointX\":0,\"pointY\":0,"
            "\"title\":\"Contratto 1\\/2025\"},"
            "{\"addedAt\":\"2025-03-03T08:15:30Z\",\"annotationCount\":3,"
            "\"id\":\"0B1E6C43-8F0A-4D6E-9A55-3C2D1F7E8A90\",\"openedAt\":\"2025-03-04T08:15:30Z\","
            "\"page\":2,\"pageCount\":12,\"pointX\":12.5,\"pointY\":640,\"scale\":0,"
            "\"title\":\"Contratto 1\\/2025\"}]";
    EXPECT_EQ(PDFIndex::encode({contract(), read}), expected);
    EXPECT_EQ(PDFIndex::encode({}), QByteArray("[]"));
}

TEST(PDFIndex, ReadsBackWhatItWrites)
{
    PDFItem item = contract();
    // Replaces the 750 ms of contract(), which would be read back as 08:15:30 sharp and make the
    // items differ.
    item.addedAt = monday;
    item.scale = 1.25;
    const PDFIndexFile file = PDFIndex::decode(PDFIndex::encode({item}));
    EXPECT_TRUE(file.complete());
    ASSERT_EQ(file.items.size(), 1);
    EXPECT_EQ(file.items.first(), item);
}

// One bad entry is left out; the entries around it are kept.
TEST(PDFIndex, ABadEntryKeepsTheOthers)
{
    // Takes off the brackets of the array, so "[{...}]" becomes "{...}" and can be joined with
    // other entries.
    const QString good = QString::fromUtf8(PDFIndex::encode({contract()})).mid(1).chopped(1);
    const QString other =
            QString::fromUtf8(PDFIndex::encode({PDFFiles::item(QStringLiteral("Altro"), monday)}))
                    .mid(1)
                    .chopped(1);
    const QString badID = QStringLiteral("\"id\":\"%1\"").arg(idText(contract().id));
    // QString::replace leaves the text alone when nothing matches, so the patterns here must
    // follow the exact compact spelling that encode gives.
    QString withoutPageCount = good;
    withoutPageCount.replace(QStringLiteral("\"pageCount\":12,"), QString());
    QString textForPage = good;
    textForPage.replace(QStringLiteral("\"page\":0"), QStringLiteral("\"page\":\"0\""));
    QString badDate = good;
    badDate.replace(QStringLiteral("2025-03-04T08:15:30Z"), QStringLiteral("ieri"));
    QString badUuid = good;
    badUuid.replace(badID, QStringLiteral("\"id\":\"contratto\""));

    const struct
    {
        const char *what;
        QString entry;
    } cases[] = {
            {"without pageCount", withoutPageCount}, {"page as text", textForPage},
            {"a date that is no date", badDate},     {"an id that is no UUID", badUuid},
            {"not an object", QStringLiteral("42")}, {"the other entry's id again", other},
    };
    for (const auto &bad : cases) {
        // The bad entry stands between the good ones. In the last case the same id comes twice:
        // the first occurrence is kept and the second counts as the bad entry.
        const QByteArray bytes = QStringLiteral("[%1,%2,%3]").arg(other, bad.entry, good).toUtf8();
        const PDFIndexFile file = PDFIndex::decode(bytes);
        SCOPED_TRACE(bad.what);
        EXPECT_TRUE(file.readable);
        EXPECT_EQ(file.badEntries, 1);
        EXPECT_FALSE(file.complete());
        ASSERT_EQ(file.items.size(), 2);
        EXPECT_EQ(file.items.at(0).title, QStringLiteral("Altro"));
        EXPECT_EQ(file.items.at(1).title, QStringLiteral("Contratto 1/2025"));
    }
}

TEST(PDFIndex, TextThatIsNoArrayCannotBeRead)
{
    // A JSON object, an array cut off midway and no bytes at all fail as a whole, unlike a bad
    // entry, which leaves the file readable.
    for (const QByteArray &bytes :
         {QByteArray("{\"items\":[]}"), QByteArray("[{\"id\":"), QByteArray()}) {
        const PDFIndexFile file = PDFIndex::decode(bytes);
        EXPECT_FALSE(file.readable) << bytes.constData();
        EXPECT_TRUE(file.items.isEmpty());
    }
}

TEST(PDFIndex, AnAbsentOrNullScaleReadsAsNone)
{
    QByteArray bytes = PDFIndex::encode({contract()});
    EXPECT_FALSE(PDFIndex::decode(bytes).items.first().scale.has_value());
    // A null scale must not count as a bad entry, which the check on complete() below would show.
    bytes.replace("\"title\"", "\"scale\":null,\"title\"");
    const PDFIndexFile file = PDFIndex::decode(bytes);
    ASSERT_TRUE(file.complete());
    EXPECT_FALSE(file.items.first().scale.has_value());
}

// Two machines changed the index since this one last wrote it.
TEST(PDFIndex, MergeTakesEachSidesChanges)
{
    const PDFItem kept = PDFFiles::item(QStringLiteral("Tesi"), monday, 80);
    const PDFItem removedThere = PDFFiles::item(QStringLiteral("Bozza"), monday);
    const PDFItem removedHere = PDFFiles::item(QStringLiteral("Ricevuta"), monday);
    const QList<PDFItem> base{kept, removedThere, removedHere};

    PDFItem ours = kept;
    ours.page = 40; // read on this machine
    ours.pointY = 120;
    ours.scale = 1.5;
    ours.openedAt = monday.addSecs(60);
    const PDFItem addedHere = PDFFiles::item(QStringLiteral("Nuovo qui"), monday.addSecs(5));

    PDFItem theirs = kept;
    theirs.title = QStringLiteral("Tesi di laurea"); // renamed there
    theirs.annotationCount = 4; // annotated there
    theirs.openedAt = monday.addSecs(30);
    const PDFItem addedThere = PDFFiles::item(QStringLiteral("Nuovo là"), monday.addSecs(9));

    // Each side still lists what the other removed. Neither entry survives, because its presence
    // in base shows that the missing one was removed rather than never known.
    const QList<PDFItem> merged = PDFIndex::merge(base, {ours, removedThere, addedHere},
                                                  {theirs, removedHere, addedThere});
    // Our order comes first, then what only the other side added.
    ASSERT_EQ(ids(merged), (QList<QUuid>{kept.id, addedHere.id, addedThere.id}));
    const PDFItem &both = merged.first();
    EXPECT_EQ(both.title, QStringLiteral("Tesi di laurea"));
    EXPECT_EQ(both.page, 40);
    EXPECT_EQ(both.pointY, 120);
    EXPECT_EQ(both.scale, 1.5);
    EXPECT_EQ(both.annotationCount, 4);
    // Both sides moved openedAt, to 60 s here and 30 s there; the result is 60, ours and also the
    // later one.
    EXPECT_EQ(both.openedAt, monday.addSecs(60));
}

TEST(PDFIndex, MergeKeepsOursWhereBothChangedOnePart)
{
    const PDFItem base = PDFFiles::item(QStringLiteral("Tesi"), monday);
    PDFItem ours = base;
    ours.title = QStringLiteral("Tesi (mia)");
    PDFItem theirs = base;
    theirs.title = QStringLiteral("Tesi (loro)");
    theirs.page = 7;
    // The choice is made field by field: ours wins the title, yet page 7 still comes from theirs
    // because only that side changed it.
    const QList<PDFItem> merged = PDFIndex::merge({base}, {ours}, {theirs});
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged.first().title, QStringLiteral("Tesi (mia)"));
    EXPECT_EQ(merged.first().page, 7);
}
