#include "onboarding/ExampleContent.h"
#include "support/QtPrinters.h"
#include "support/StoreOnFolder.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <limits>

namespace {

const QDateTime now(QDate(2026, 11, 20), QTime(18, 0), Qt::UTC);

Notebook section(const QString &name, std::optional<int> order)
{
    Notebook notebook;
    notebook.name = name;
    notebook.order = order;
    return notebook;
}

QStringList names(const QList<Notebook> &sections)
{
    QStringList list;
    for (const Notebook &notebook : sections)
        list.append(notebook.name);
    return list;
}

QList<std::optional<int>> orders(const QList<Notebook> &sections)
{
    QList<std::optional<int>> list;
    for (const Notebook &notebook : sections)
        list.append(notebook.order);
    return list;
}

int count(const QString &body, const QString &pattern)
{
    return int(body.count(QRegularExpression(pattern, QRegularExpression::MultilineOption)));
}

} // namespace

TEST(ExampleContent, AnEmptyLibraryGetsThreeSectionsNineFoldersAndTwentyNotes)
{
    const Library added = ExampleContent::make({}, now);
    EXPECT_EQ(names(added.sections),
              (QStringList{QStringLiteral("LAVORO"), QStringLiteral("STUDIO"),
                           QStringLiteral("CASA")}));
    EXPECT_EQ(orders(added.sections), (QList<std::optional<int>>{1, 2, 3}));
    EXPECT_EQ((QList<qint64>{added.sections[0].color, added.sections[1].color,
                             added.sections[2].color}),
              (QList<qint64>{4, 1, 7}));
    ASSERT_EQ(added.folders.size(), 9);
    const QStringList folderNames = {"Progetti", "Riunioni", "Generale", "Giapponese", "Libri",
                                     "Appunti",  "Ricette",  "Viaggi",   "Quotidiano"};
    const QList<int> folderColors = {4, 0, 6, 5, 1, 8, 0, 2, 7};
    for (int i = 0; i < 9; ++i) {
        const Folder &folder = added.folders[i];
        EXPECT_EQ(folder.name, folderNames[i]);
        EXPECT_EQ(folder.color, folderColors[i]);
        EXPECT_EQ(folder.order, i % 3);
        EXPECT_EQ(folder.sectionID, added.sections[i / 3].id);
        EXPECT_FALSE(folder.parentID);
        EXPECT_FALSE(folder.pinned);
        EXPECT_FALSE(folder.defaultTag);
    }
    ASSERT_EQ(added.notes.size(), 20);
    for (int i = 0; i < 20; ++i) {
        const Note &note = added.notes[i];
        SCOPED_TRACE(note.title.toStdString());
        EXPECT_FALSE(note.sectionID);
        EXPECT_TRUE(note.attachments().isEmpty());
        EXPECT_FALSE(note.journalDay() || note.mood() || note.deletedAt() || note.paper()
                     || note.rich);
        if (i < 18)
            EXPECT_EQ(note.folderID, added.folders[i / 2].id);
        else
            EXPECT_TRUE(note.isInbox());
    }
}

TEST(ExampleContent, NewSectionsFollowTheHighestOrder)
{
    struct Case
    {
        const char *name;
        QList<Notebook> existing;
        QList<std::optional<int>> expected;
    };
    const int largest = std::numeric_limits<int>::max();
    const QList<Case> cases = {
            {"two without order", {section("A", {}), section("B", {})}, {3, 4, 5}},
            {"highest is 7", {section("A", 2), section("B", {}), section("C", 7)}, {8, 9, 10}},
            {"negative orders", {section("A", -4)}, {-3, -2, -1}},
            {"no room after the largest order", {section("A", largest - 1)}, {{}, {}, {}}},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(orders(ExampleContent::make(entry.existing, now).sections), entry.expected);
    }
}

TEST(ExampleContent, TakenSectionNamesGetASuffixThatKeepsThemApart)
{
    struct Case
    {
        QStringList taken;
        QString expected;
    };
    const QList<Case> cases = {
            {{}, QStringLiteral("LAVORO")},
            {{QStringLiteral("LAVORO")}, QStringLiteral("LAVORO (ESEMPIO)")},
            {{QStringLiteral("LAVORO"), QStringLiteral("LAVORO (ESEMPIO)")},
             QStringLiteral("LAVORO (ESEMPIO 2)")},
            {{QStringLiteral("LAVORO"), QStringLiteral("LAVORO (ESEMPIO)"),
              QStringLiteral("LAVORO (ESEMPIO 2)")},
             QStringLiteral("LAVORO (ESEMPIO 3)")},
    };
    for (const Case &entry : cases) {
        const QSet<QString> taken(entry.taken.cbegin(), entry.taken.cend());
        EXPECT_EQ(ExampleContent::sectionName(QStringLiteral("Lavoro"), taken), entry.expected);
    }
    for (const char *existing : {"Lavoro", "lavoro", "LAVORO"}) {
        const Library added = ExampleContent::make({section(QLatin1String(existing), 0)}, now);
        EXPECT_EQ(names(added.sections),
                  (QStringList{QStringLiteral("LAVORO (ESEMPIO)"), QStringLiteral("STUDIO"),
                               QStringLiteral("CASA")}));
        // Folders and notes are never renamed.
        EXPECT_EQ(added.folders[0].name, QStringLiteral("Progetti"));
    }
}

TEST(ExampleContent, DatesLieInTheFortyDaysBeforeTheCall)
{
    const Library added = ExampleContent::make({}, now);
    const QSet<int> unchanged = {3, 4, 19, 20};
    QDateTime oldest = now;
    QDateTime latest;
    for (int number = 1; number <= 20; ++number) {
        const Note &note = added.notes[number - 1];
        SCOPED_TRACE(number);
        EXPECT_LT(note.updatedAt, now);
        if (unchanged.contains(number))
            EXPECT_EQ(note.createdAt, note.updatedAt);
        else
            EXPECT_GT(note.updatedAt, note.createdAt);
        oldest = std::min(oldest, note.createdAt);
        latest = std::max(latest, note.updatedAt);
    }
    EXPECT_EQ(oldest, now.addDays(-40));
    EXPECT_EQ(latest, now.addSecs(-3600));
    EXPECT_EQ(added.notes[0].createdAt, now.addDays(-20));
    EXPECT_EQ(added.notes[1].updatedAt, now.addSecs(-29 * 3600));
}

TEST(ExampleContent, PinsTagsAndLinks)
{
    const Library added = ExampleContent::make({}, now);
    QList<int> pinned;
    QHash<QString, int> byTitle;
    for (int number = 1; number <= 20; ++number) {
        const Note &note = added.notes[number - 1];
        if (note.pinned)
            pinned.append(number);
        byTitle.insert(note.title, number);
        EXPECT_EQ(note.tags.isEmpty(), number >= 17) << number;
    }
    EXPECT_EQ(pinned, (QList<int>{5, 15}));
    EXPECT_EQ(byTitle.size(), 20);
    EXPECT_EQ(added.notes[0].tags,
              (QStringList{QStringLiteral("lavoro"), QStringLiteral("clienti")}));
    EXPECT_EQ(added.notes[14].tags,
              (QStringList{QStringLiteral("viaggi"), QStringLiteral("giappone")}));

    QList<std::pair<int, int>> links;
    for (int number = 1; number <= 20; ++number) {
        for (const QString &target : added.notes[number - 1].linkTitles()) {
            ASSERT_TRUE(byTitle.contains(target)) << target.toStdString();
            links.append({number, byTitle.value(target)});
        }
    }
    EXPECT_EQ(links, (QList<std::pair<int, int>>{{1, 3}, {3, 1}, {11, 7}, {15, 16}}));
}

TEST(ExampleContent, BodiesHaveTheirShape)
{
    struct Shape
    {
        int headings;
        int done;
        int open;
        int bullets; // plain bullet items
        int numbered;
    };
    const QList<Shape> shapes = {
            {3, 2, 3, 0, 0}, {2, 0, 0, 3, 0}, {2, 0, 3, 3, 0}, {0, 0, 0, 3, 0}, {2, 0, 0, 4, 0},
            {0, 0, 0, 3, 0}, {2, 0, 0, 4, 0}, {1, 0, 0, 0, 0}, {2, 0, 0, 2, 0}, {0, 1, 3, 0, 0},
            {0, 0, 0, 0, 4}, {0, 0, 0, 3, 0}, {2, 0, 0, 5, 3}, {0, 0, 0, 5, 0}, {2, 2, 2, 3, 0},
            {0, 0, 5, 0, 0}, {0, 1, 4, 0, 0}, {0, 1, 2, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
    };
    const Library added = ExampleContent::make({}, now);
    for (int i = 0; i < 20; ++i) {
        const QString body = added.notes[i].body();
        SCOPED_TRACE(added.notes[i].title.toStdString());
        EXPECT_EQ(count(body, QStringLiteral("^## ")), shapes[i].headings);
        EXPECT_EQ(count(body, QStringLiteral("^- \\[x\\] ")), shapes[i].done);
        EXPECT_EQ(count(body, QStringLiteral("^- \\[ \\] ")), shapes[i].open);
        EXPECT_EQ(count(body, QStringLiteral("^- (?!\\[)")), shapes[i].bullets);
        EXPECT_EQ(count(body, QStringLiteral("^\\d+\\. ")), shapes[i].numbered);
    }
    EXPECT_TRUE(added.notes[6].body().contains(QRegularExpression(
            QStringLiteral("^\\*[^*]+\\*$"), QRegularExpression::MultilineOption)));
    EXPECT_TRUE(added.notes[8].body().endsWith(QStringLiteral("★★★★★")));
    EXPECT_TRUE(added.notes[13].body().contains(QStringLiteral("°C")));
    EXPECT_TRUE(added.notes[18].title.startsWith(QStringLiteral("Regalo per ")));
    EXPECT_TRUE(added.notes[18].body().contains(added.notes[18].title.mid(11)));
}

class ExampleContentStoreTest : public StandardStoreOnFolder
{
};

TEST_F(ExampleContentStoreTest, EachCallAppendsACopyAndKeepsWhatWasThere)
{
    store->setSections({section(QStringLiteral("Lavoro"), 0)});
    Note mine;
    mine.title = QStringLiteral("Mia");
    mine.setBody(QStringLiteral("testo"));
    store->setNotes({mine});
    const Notebook existing = store->sections().first();

    ExampleContent::addTo(*store, now);
    ExampleContent::addTo(*store, now);
    ExampleContent::addTo(*store, now);
    ASSERT_EQ(store->sections().size(), 10);
    EXPECT_EQ(store->sections().first(), existing);
    EXPECT_EQ(store->notes().first(), mine);
    EXPECT_EQ(store->notes().size(), 61);
    EXPECT_EQ(store->folders().size(), 27);
    EXPECT_EQ(names(store->sections().mid(1, 3)),
              (QStringList{QStringLiteral("LAVORO (ESEMPIO)"), QStringLiteral("STUDIO"),
                           QStringLiteral("CASA")}));
    EXPECT_EQ(names(store->sections().mid(4, 3)),
              (QStringList{QStringLiteral("LAVORO (ESEMPIO 2)"), QStringLiteral("STUDIO (ESEMPIO)"),
                           QStringLiteral("CASA (ESEMPIO)")}));
    const QStringList allNames = names(store->sections());
    const QSet<QString> all(allNames.cbegin(), allNames.cend());
    EXPECT_EQ(all.size(), 10);
    EXPECT_EQ(orders(store->sections()).mid(7), (QList<std::optional<int>>{7, 8, 9}));
    EXPECT_EQ(store->inboxCount(), 7);
    EXPECT_TRUE(store->isSavePending());
}
