#include "model/LibraryReader.h"
#include "model/Models.h"
#include "support/QtPrinters.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QUuid first = QUuid::fromString(u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s);
const QUuid second = QUuid::fromString(u"0E984725-C51C-4BF4-9960-E1C80E27ABA0"_s);

QDateTime at(int hour)
{
    return QDateTime(QDate(2025, 3, 1), QTime(hour, 0), Qt::UTC);
}

LibrarySync fullRecord()
{
    LibrarySync sync;
    sync.changed = {{first, at(9)}, {second, at(10)}};
    sync.removed = {{second, at(11)}};
    sync.conflictCopies = {{first, {at(11), second}}, {second, {at(12), std::nullopt}}};
    sync.droppedNames = {{first, {at(13), second, u"Cartella «vecchia» ✓"_s}},
                         {second, {at(14), std::nullopt, u"Sezione"_s}}};
    sync.writes = {{first, {3, at(12)}}, {second, {7, at(8)}}};
    sync.writer = first;
    sync.computer = u"portatile di Anna ✓"_s;
    return sync;
}

TEST(LibrarySync, RoundTripsInTheLibraryFileAndIsLeftOutWhenEmpty)
{
    Library library;
    library.sync = fullRecord();
    const QByteArray bytes = library.toJson();
    EXPECT_TRUE(bytes.contains("\"sync\""));
    const std::optional<Library> read = Library::fromJson(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sync, fullRecord());
    EXPECT_EQ(read->toJson(), bytes);

    // Read piece by piece as at start-up, two bytes a piece.
    qsizetype offset = 0;
    bool wholeBytes = false;
    const std::optional<Library> pieces = LibraryReader::library(
            [&]() -> std::optional<QByteArrayView> {
                const QByteArrayView piece = QByteArrayView(bytes).sliced(
                        offset, std::min<qsizetype>(2, bytes.size() - offset));
                offset += piece.size();
                return piece;
            },
            nullptr, &wholeBytes);
    ASSERT_TRUE(pieces);
    EXPECT_EQ(pieces->sync, fullRecord());

    EXPECT_FALSE(Library().toJson().contains("sync"));
}

// A bulk change records thousands of ids: they are written in the order of
// their text, which is not the order of the ids themselves (that sorts by
// variant first).
TEST(LibrarySync, WritesItsIdsInTheOrderOfTheirText)
{
    QList<QUuid> ids = {
            QUuid::fromString(u"00000000-0000-0000-C000-000000000000"_s),
            QUuid::fromString(u"00000000-0000-0000-8000-000000000001"_s),
            QUuid::fromString(u"00000000-0000-0000-0000-0000000000FF"_s),
            QUuid::fromString(u"00000000-0000-0000-0000-000000000080"_s),
            QUuid::fromString(u"FFFFFFFF-0000-0000-0000-000000000000"_s),
            QUuid::fromString(u"7FFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"_s),
            QUuid::fromString(u"00000000-FFFF-0000-0000-000000000000"_s),
            QUuid::fromString(u"00000000-0000-FFFF-0000-000000000000"_s),
    };
    for (int i = 0; i < 200; ++i)
        ids.append(QUuid::createUuid());
    Library library;
    for (const QUuid &id : std::as_const(ids))
        library.sync.changed.insert(id, at(9));
    library.sync.writes.insert(ids.first(), {1, at(9)});
    library.sync.writes.insert(ids.at(2), {2, at(10)});
    const QByteArray bytes = library.toJson();

    // The keys of the "changed" object, as written.
    const qsizetype begin = bytes.indexOf("\"changed\"");
    const QString changed =
            QString::fromLatin1(bytes.mid(begin, bytes.indexOf('}', begin) - begin));
    static const QRegularExpression key(u"\"([0-9A-F-]{36})\": "_s);
    QStringList keys;
    for (auto match = key.globalMatch(changed); match.hasNext();)
        keys.append(match.next().captured(1));
    ASSERT_EQ(keys.size(), ids.size());
    QStringList sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(keys, sorted);
    // Read back, the record is the one written.
    const std::optional<Library> read = Library::fromJson(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sync, library.sync);
    EXPECT_EQ(read->toJson(), bytes);
}

// The keys of every object of a JSON text, in the order written, one list
// per object.
class KeyOrders
{
public:
    explicit KeyOrders(const QByteArray &json)
        : m_json(json)
    {
        value();
    }
    QList<QStringList> objects;

private:
    void skipSpace()
    {
        while (m_at < m_json.size() && QByteArrayView(" \n\r\t").contains(m_json.at(m_at)))
            ++m_at;
    }
    QString string()
    {
        const qsizetype begin = ++m_at;
        while (m_json.at(m_at) != '"')
            m_at += m_json.at(m_at) == '\\' ? 2 : 1;
        return QString::fromUtf8(m_json.mid(begin, m_at++ - begin));
    }
    void value()
    {
        skipSpace();
        const char c = m_json.at(m_at);
        if (c == '{' || c == '[') {
            ++m_at;
            QStringList keys;
            for (;;) {
                skipSpace();
                if (m_json.at(m_at) == '}' || m_json.at(m_at) == ']') {
                    ++m_at;
                    break;
                }
                if (c == '{') {
                    keys.append(string());
                    skipSpace();
                    ++m_at; // the colon
                }
                value();
                skipSpace();
                if (m_json.at(m_at) == ',')
                    ++m_at;
            }
            if (c == '{')
                objects.append(keys);
        } else if (c == '"') {
            string();
        } else {
            while (m_at < m_json.size() && !QByteArrayView(",}] \n").contains(m_json.at(m_at)))
                ++m_at;
        }
    }
    const QByteArray &m_json;
    qsizetype m_at = 0;
};

// Every object of the file, the record's too, has its keys in ascending order.
TEST(LibrarySync, EveryObjectOfTheFileHasItsKeysInOrder)
{
    Library library;
    library.sync = fullRecord();
    const KeyOrders orders(library.toJson());
    ASSERT_GT(orders.objects.size(), 4);
    for (const QStringList &keys : orders.objects) {
        QStringList sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(keys, sorted) << keys.join(u", "_s).toStdString();
    }
}

// Whatever the key holds, the library itself still reads, and what can be
// read of the record is kept.
TEST(LibrarySync, AnythingUnreadableInTheRecordIsLeftOutNeverTheLibrary)
{
    const QByteArray head =
            R"({"folders": [], "notes": [{"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF"}], "sync": )";
    const struct
    {
        const char *sync;
        qsizetype changed;
        qsizetype writes;
    } cases[] = {
            {"null", 0, 0},
            {"\"testo\"", 0, 0},
            {"[1, {\"a\": [2]}]", 0, 0},
            {"17", 0, 0},
            {R"({"changed": {"6F9619FF-8B86-D011-B42D-00C04FC964FF": "2025-03-01T09:00:00Z",)"
             R"( "non un id": "2025-03-01T09:00:00Z", "0E984725-C51C-4BF4-9960-E1C80E27ABA0": 5},)"
             R"( "writes": {"6F9619FF-8B86-D011-B42D-00C04FC964FF": {"count": "tre"},)"
             R"( "0E984725-C51C-4BF4-9960-E1C80E27ABA0": {"at": "2025-03-01T09:00:00Z", "count": 2}},)"
             R"( "writer": 12, "removed": [], "computer": {"x": 1}})",
             1, 1},
            // Counts no write reaches, or not whole.
            {R"({"writes": {"6F9619FF-8B86-D011-B42D-00C04FC964FF": {"at": "2025-03-01T09:00:00Z",)"
             R"( "count": 1e300}, "0E984725-C51C-4BF4-9960-E1C80E27ABA0": {"at":)"
             R"( "2025-03-01T09:00:00Z", "count": 2.5}}})",
             0, 0},
    };
    for (const auto &c : cases) {
        const QByteArray file = head + c.sync + "}";
        QString error;
        const std::optional<Library> read = Library::fromJson(file, &error);
        ASSERT_TRUE(read) << c.sync << " " << error.toStdString();
        EXPECT_EQ(read->notes.size(), 1) << c.sync;
        EXPECT_EQ(read->sync.changed.size(), c.changed) << c.sync;
        EXPECT_EQ(read->sync.writes.size(), c.writes) << c.sync;
        EXPECT_FALSE(read->sync.writer) << c.sync;
    }
}

TEST(LibrarySync, TellsWhichWritesAVersionIncludes)
{
    const LibrarySync sync = fullRecord();
    EXPECT_TRUE(sync.includes(first, 3));
    EXPECT_TRUE(sync.includes(first, 2));
    EXPECT_FALSE(sync.includes(first, 4));
    EXPECT_FALSE(sync.includes(QUuid::createUuid(), 1));

    LibrarySync older;
    older.writer = second;
    older.writes = {{second, {7, at(8)}}};
    EXPECT_TRUE(sync.includes(older));
    older.writes[second].count = 8;
    EXPECT_FALSE(sync.includes(older));
    EXPECT_FALSE(sync.includes(LibrarySync())); // a version that says nothing

    LibrarySync joined = older;
    joined.takeIn(sync);
    EXPECT_EQ(joined.writes.value(second).count, 8);
    EXPECT_EQ(joined.writes.value(first).count, 3);
    EXPECT_EQ(joined.removed.value(second), at(11));
    EXPECT_EQ(joined.writer, second);
}

TEST(LibrarySync, RemembersOnlyTheLatestWriters)
{
    LibrarySync sync;
    sync.writer = QUuid::createUuid();
    sync.writes.insert(*sync.writer, {1, at(0)}); // its own, however old
    for (int n = 1; n <= LibrarySync::keptWriters + 5; ++n)
        sync.writes.insert(QUuid::createUuid(), {1, at(0).addSecs(n)});
    sync.forgetOldWriters();
    EXPECT_EQ(sync.writes.size(), LibrarySync::keptWriters + 1);
    EXPECT_TRUE(sync.writes.contains(*sync.writer));
    for (const LibrarySync::Write &write : std::as_const(sync.writes))
        EXPECT_TRUE(write.at == at(0) || write.at > at(0).addSecs(5));
}

} // namespace
