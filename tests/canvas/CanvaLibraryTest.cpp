#include "CanvaSamples.h"

#include "canvas/CanvaFile.h"
#include "canvas/CanvaLibrary.h"
#include "model/Models.h"
#include "platform/Clock.h"
#include "support/SaveWait.h"
#include "support/StoragePlaces.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace CanvaSamples;
using Kind = CanvaElement::Kind;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// A data folder of its own, a clock that moves only when told to and a
// Trash that keeps the names of what it was given.
class CanvaLibraryTest : public ::testing::Test
{
protected:
    std::unique_ptr<CanvaLibrary> open()
    {
        auto library = std::make_unique<CanvaLibrary>(data.path(), clock);
        library->setTrasher([this](const QString &path, QString *error) {
            QFile file(path);
            if (!file.remove()) {
                *error = file.errorString();
                return false;
            }
            trashed.append(QFileInfo(path).fileName());
            return true;
        });
        return library;
    }
    QString canva(const QString &name = {}) const
    {
        return QDir(data.filePath("Canva")).filePath(name);
    }
    QString fileOf(const CanvaDoc &doc) const
    {
        return canva(LibraryJson::uuidText(doc.id) + ".json");
    }
    // Puts a drawing's file in the folder, as another machine would.
    void place(const CanvaDoc &doc, const QString &name = {})
    {
        writeFile(name.isEmpty() ? fileOf(doc) : canva(name), *CanvaFile::encode(doc));
    }
    std::optional<CanvaDoc> onDisk(const CanvaDoc &doc) const
    {
        return CanvaFile::decode(readFile(fileOf(doc)));
    }
    QTemporaryDir data;
    QStringList trashed;
    ManualClock clock{QDateTime(QDate(2025, 3, 2), QTime(9, 0), Qt::UTC)};
};

TEST_F(CanvaLibraryTest, NewDrawingsAreNumberedWrittenAtOnceAndOpened)
{
    auto library = open();
    EXPECT_TRUE(QFileInfo(data.filePath("Canva")).isDir());
    const QUuid first = library->create();
    const CanvaDoc *made = library->doc(first);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->title, QStringLiteral("Il mio primo disegno"));
    EXPECT_EQ(made->createdAt, clock.now());
    EXPECT_EQ(made->updatedAt, clock.now());
    EXPECT_EQ(library->openID(), first);
    EXPECT_EQ(onDisk(*made), *made); // no debounce
    EXPECT_FALSE(library->isWritePending(first));

    library->create();
    library->create();
    CanvaDoc taken = *library->doc(first);
    taken.title = QStringLiteral("Disegno 4");
    library->update(taken, false);
    const QUuid fourth = library->create();
    EXPECT_EQ(library->doc(fourth)->title, QStringLiteral("Disegno 4"));
    EXPECT_EQ(library->docs().size(), 4);
}

// A drawing's file replaced by a link to a file of the user elsewhere: the
// next write replaces the link, never what it leads to.
TEST_F(CanvaLibraryTest, AWriteNeverFollowsALinkPlantedInPlaceOfADrawing)
{
    QTemporaryDir outside;
    const QString victim = QDir(outside.path()).filePath("privato.txt");
    writeFile(victim, "del proprietario");
    auto library = open();
    const QUuid id = library->create();
    CanvaDoc edited = *library->doc(id);
    ASSERT_TRUE(QFile::remove(fileOf(edited)));
    ASSERT_TRUE(QFile::link(victim, fileOf(edited)));
    edited.elements.append(box(Kind::Rectangle, 0, 0, 10, 10));
    library->update(edited, true);
    clock.advance(CanvaLibrary::writeDelayMs);
    EXPECT_EQ(readFile(victim), QByteArray("del proprietario"));
    EXPECT_FALSE(QFileInfo(fileOf(edited)).isSymLink());
    ASSERT_TRUE(onDisk(edited));
    EXPECT_EQ(onDisk(edited)->elements.size(), 1);
}

TEST_F(CanvaLibraryTest, EditsAreWrittenOnceTheyPauseForHalfASecond)
{
    auto library = open();
    const QUuid id = library->create();
    const CanvaDoc created = *library->doc(id);
    CanvaDoc edited = created;
    QDateTime lastEdit;
    for (int step = 1; step <= 3; ++step) {
        edited.elements.append(box(Kind::Rectangle, step * 10, 0, 10, 10, step));
        library->update(edited, true);
        lastEdit = clock.now();
        EXPECT_EQ(library->doc(id)->elements.size(), step); // in memory at once
        clock.advance(100);
    }
    // 0.5 s after the third call, not before, and only its state.
    clock.advance(399);
    EXPECT_EQ(onDisk(created), created);
    EXPECT_TRUE(library->isWritePending(id));
    clock.advance(1);
    ASSERT_TRUE(onDisk(created));
    EXPECT_EQ(onDisk(created)->elements.size(), 3);
    EXPECT_EQ(library->doc(id)->updatedAt, lastEdit);
    EXPECT_EQ(onDisk(created)->updatedAt.toSecsSinceEpoch(), lastEdit.toSecsSinceEpoch());
    EXPECT_FALSE(library->isWritePending(id));
}

TEST_F(CanvaLibraryTest, RenamingTrimsAndStampsTheTitle)
{
    auto library = open();
    const QUuid id = library->create();
    clock.advance(60000);
    library->rename(id, QStringLiteral("  Piano del giardino \n"));
    EXPECT_EQ(library->doc(id)->title, QStringLiteral("Piano del giardino"));
    EXPECT_EQ(library->doc(id)->updatedAt, clock.now());
    EXPECT_TRUE(library->isWritePending(id));
    clock.advance(500);
    EXPECT_EQ(onDisk(*library->doc(id))->title, QStringLiteral("Piano del giardino"));

    library->rename(id, QStringLiteral(" \n\t "));
    EXPECT_EQ(library->doc(id)->title, QStringLiteral("Disegno senza titolo"));
    const QList<CanvaDoc> before = library->docs();
    library->rename(QUuid::createUuid(), QStringLiteral("Altro"));
    EXPECT_EQ(library->docs(), before);
}

TEST_F(CanvaLibraryTest, DuplicatingAppendsAWrittenCopyWithoutOpeningIt)
{
    place(sketch());
    auto library = open();
    library->setOpenID(sketch().id);
    clock.advance(3600 * 1000);
    const std::optional<QUuid> copy = library->duplicate(sketch().id);
    ASSERT_TRUE(copy);
    const CanvaDoc made = library->docs().last();
    EXPECT_EQ(made.id, *copy);
    EXPECT_EQ(made.title, QStringLiteral("Schizzo (copia)"));
    EXPECT_EQ(made.elements, sketch().elements);
    EXPECT_EQ(made.createdAt, clock.now());
    EXPECT_EQ(made.updatedAt, clock.now());
    EXPECT_EQ(library->openID(), sketch().id);
    EXPECT_EQ(onDisk(made), made);
    library->duplicate(*copy);
    EXPECT_EQ(library->docs().last().title, QStringLiteral("Schizzo (copia) (copia)"));
    EXPECT_FALSE(library->duplicate(QUuid::createUuid()));
}

TEST_F(CanvaLibraryTest, DeletingTrashesTheFileAndDropsAPendingWrite)
{
    place(sketch());
    auto library = open();
    library->setOpenID(sketch().id);
    CanvaDoc edited = sketch();
    edited.title = QStringLiteral("Cambiato");
    library->update(edited, true);
    EXPECT_TRUE(library->remove(sketch().id));
    EXPECT_TRUE(library->docs().isEmpty());
    EXPECT_FALSE(library->openID());
    clock.advance(1000);
    EXPECT_FALSE(QFileInfo::exists(fileOf(sketch())));
    EXPECT_EQ(trashed, QStringList{LibraryJson::uuidText(sketch().id) + ".json"});
}

TEST_F(CanvaLibraryTest, AnUpdateOfAnUnknownDrawingAddsIt)
{
    auto library = open();
    QSignalSpy inserted(library.get(), &CanvaLibrary::docInserted);
    library->update(sketch(), false);
    EXPECT_EQ(library->docs(), QList<CanvaDoc>{sketch()});
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_FALSE(onDisk(sketch()));
    clock.advance(500);
    EXPECT_EQ(onDisk(sketch()), sketch());
}

// A large drawing is read off the interface thread and joins the list when
// read; a large one that does not decode is set aside and told like the rest.
TEST_F(CanvaLibraryTest, LargeDrawingsAreReadInTheBackground)
{
    const CanvaDoc small = doc(1, QStringLiteral("Piccolo"));
    const CanvaDoc large = doc(2, QStringLiteral("Grande"),
                               {text(QString(int(CanvaLibrary::backgroundReadBytes), u'x'), 0, 0)});
    place(small);
    place(large);
    QByteArray broken = "{\"title\": \"";
    broken += QByteArray(CanvaLibrary::backgroundReadBytes + 10, 'y');
    writeFile(canva("rotto.json"), broken);

    auto library = open();
    library->setOpenID(large.id);
    QSignalSpy inserted(library.get(), &CanvaLibrary::docInserted);
    EXPECT_EQ(library->docs(), QList<CanvaDoc>{small});
    EXPECT_EQ(library->readingCount(), 2);
    library->waitUntilRead();
    EXPECT_EQ(library->readingCount(), 0);
    EXPECT_EQ(library->docs(), (QList<CanvaDoc>{small, large}));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(library->openID(), large.id) << "opened once it arrived";
    EXPECT_EQ(readFile(canva("Illeggibili/rotto.json")), broken);
    ASSERT_TRUE(library->message());
    EXPECT_TRUE(library->message()->contains(QStringLiteral("rotto.json")));

    // A reading started again leaves what the earlier one still had under
    // way out.
    library->reload();
    library->reload();
    library->waitUntilRead();
    EXPECT_EQ(library->docs(), (QList<CanvaDoc>{small, large}));
}

// A drawing holding more than one may is left unread where it is, never set
// aside, and told with what it holds too much of.
TEST_F(CanvaLibraryTest, ADrawingHoldingTooMuchStaysInPlaceAndIsTold)
{
    const CanvaDoc small = doc(1, QStringLiteral("Piccolo"));
    const qsizetype tooMany = CanvaFile::DecodeLimits().textCharacters + 1;
    const CanvaDoc huge = doc(2, QStringLiteral("Enorme"), {text(QString(tooMany, u'x'), 0, 0)});
    place(small);
    place(huge, QStringLiteral("enorme.json"));
    const QByteArray hugeBytes = readFile(canva("enorme.json"));

    auto library = open();
    library->waitUntilRead();
    EXPECT_EQ(library->docs(), QList<CanvaDoc>{small});
    ASSERT_TRUE(library->message());
    const QString message = *library->message();
    EXPECT_TRUE(message.contains(QStringLiteral("enorme.json"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("caratteri di testo"))) << message.toStdString();

    library->flush();
    EXPECT_EQ(readFile(canva("enorme.json")), hugeBytes);
    EXPECT_FALSE(QFileInfo::exists(canva("Illeggibili/enorme.json")));
}

// Several drawings that do not open are told together, each with its name.
TEST_F(CanvaLibraryTest, EveryDrawingThatDoesNotOpenIsListed)
{
    place(doc(1, QStringLiteral("Buono")));
    writeFile(canva("primo.json"), "{\"title\": ");
    writeFile(canva("secondo.json"), "[]");
    {
        QFile huge(canva("enorme.json")); // sparse: no disk space taken
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64(256) * 1024 * 1024 + 1));
    }
    auto library = open();
    EXPECT_EQ(library->docs().size(), 1);
    ASSERT_TRUE(library->message());
    const QString message = *library->message();
    EXPECT_TRUE(message.startsWith(QStringLiteral("3 disegni non si possono aprire:")))
            << message.toStdString();
    for (const char *name : {"primo.json", "secondo.json", "enorme.json"})
        EXPECT_TRUE(message.contains(QString::fromUtf8(name))) << name;
}

// Files set aside at the start are gone from the folder when the page reads
// it again on showing: they are still told, with the file left in place,
// until the message is closed.
TEST_F(CanvaLibraryTest, DrawingsSetAsideStayToldAcrossReadingsUntilTheMessageIsClosed)
{
    writeFile(canva("primo.json"), "{\"title\": ");
    writeFile(canva("secondo.json"), "[1,");
    writeFile(canva("elenco.json"), "[]"); // JSON, but no drawing: stays in place
    auto library = open();
    library->reload(); // the page shows
    ASSERT_TRUE(library->message());
    const QString message = *library->message();
    EXPECT_TRUE(message.startsWith(QStringLiteral("3 disegni non si possono aprire:")))
            << message.toStdString();
    for (const char *name : {"primo.json", "secondo.json", "elenco.json"})
        EXPECT_TRUE(message.contains(QString::fromUtf8(name))) << name;

    library->clearMessage();
    library->reload();
    ASSERT_TRUE(library->message());
    EXPECT_FALSE(library->message()->contains(QStringLiteral("primo.json")));
    EXPECT_TRUE(library->message()->contains(QStringLiteral("elenco.json")));
}

TEST_F(CanvaLibraryTest, ReadingListsOnlyGoodJsonFilesAndSetsTheBrokenOnesAside)
{
    const CanvaDoc good = doc(1, QStringLiteral("Buono"));
    const CanvaDoc shouting = doc(2, QStringLiteral("Maiuscolo"));
    place(good);
    place(shouting, LibraryJson::uuidText(shouting.id) + ".JSON");
    writeFile(canva("rotto.json"), "{\"title\": ");
    writeFile(canva(".icloud-placeholder.json.icloud"), "x");
    QDir().mkpath(canva("cartella.json"));

    auto library = open();
    EXPECT_EQ(library->docs(), QList<CanvaDoc>{good});
    // The broken file is kept, out of the listing, and the user is told.
    EXPECT_FALSE(QFileInfo::exists(canva("rotto.json")));
    EXPECT_EQ(readFile(canva("Illeggibili/rotto.json")), QByteArray("{\"title\": "));
    ASSERT_TRUE(library->message());
    EXPECT_TRUE(library->message()->contains(QStringLiteral("rotto.json")));
    EXPECT_TRUE(QFileInfo::exists(canva(LibraryJson::uuidText(shouting.id) + ".JSON")));

    // A second broken file of the same name does not replace the first.
    writeFile(canva("rotto.json"), "[1,");
    library->reload();
    EXPECT_EQ(readFile(canva("Illeggibili/rotto.json")), QByteArray("{\"title\": "));
    EXPECT_EQ(readFile(canva("Illeggibili/rotto-2.json")), QByteArray("[1,"));
    EXPECT_EQ(library->docs(), QList<CanvaDoc>{good});
}

// "Illeggibili" planted as a link to a folder outside the library, or as a
// file: a drawing that does not read stays inside the library, in a folder
// of another name the message gives, and what the link leads to is untouched.
TEST_F(CanvaLibraryTest, ADrawingIsNeverSetAsideThroughALinkOutOfTheLibrary)
{
    QTemporaryDir outside;
    const struct
    {
        const char *what;
        std::function<bool()> plant;
    } cases[] = {
            {"a link to a folder",
             [&] {
                 return QFile::link(outside.path(), canva("Illeggibili"));
             }},
            {"a file",
             [&] {
                 QFile file(canva("Illeggibili"));
                 return file.open(QIODevice::WriteOnly) && file.write("mio") == 3;
             }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(canva()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(canva()));
        ASSERT_TRUE(c.plant());
        writeFile(canva("rotto.json"), "{\"title\": ");

        auto library = open();
        EXPECT_TRUE(QDir(outside.path()).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(canva("rotto.json")));
        EXPECT_EQ(readFile(canva("Illeggibili 2/rotto.json")), QByteArray("{\"title\": "));
        ASSERT_TRUE(library->message());
        EXPECT_TRUE(library->message()->contains(QStringLiteral("Canva/Illeggibili 2")))
                << library->message()->toStdString();
    }
    EXPECT_EQ(readFile(canva("Illeggibili")), QByteArray("mio"));
}

TEST_F(CanvaLibraryTest, JsonThisVersionDoesNotKnowStaysInPlaceAndIsNeverWrittenOver)
{
    // Drawings as a newer version may write them: a kind, a value, and a
    // file that is JSON but no drawing at all.
    const auto newer = [](const CanvaDoc &doc, const char *field, const char *value) {
        QJsonObject root = QJsonDocument::fromJson(*CanvaFile::encode(doc)).object();
        QJsonArray elements = root.value(QStringLiteral("elements")).toArray();
        QJsonObject element = elements.at(0).toObject();
        element.insert(QLatin1String(field), QLatin1String(value));
        elements.replace(0, element);
        root.insert(QStringLiteral("elements"), elements);
        return QJsonDocument(root).toJson(QJsonDocument::Compact);
    };
    CanvaDoc star = doc(1, QStringLiteral("Stella"));
    star.elements = {box(Kind::Rectangle, 0, 0, 10, 10)};
    CanvaDoc zigzag = doc(2, QStringLiteral("Zigzag"));
    zigzag.elements = {box(Kind::Ellipse, 0, 0, 10, 10)};
    const QByteArray starBytes = newer(star, "kind", "star");
    const QByteArray zigzagBytes = newer(zigzag, "fillStyle", "zigzag");
    writeFile(fileOf(star), starBytes);
    writeFile(fileOf(zigzag), zigzagBytes);
    writeFile(canva("elenco.json"), "[]");

    auto library = open();
    EXPECT_TRUE(library->docs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(canva("Illeggibili")));
    EXPECT_EQ(readFile(fileOf(star)), starBytes);
    EXPECT_EQ(readFile(fileOf(zigzag)), zigzagBytes);
    EXPECT_EQ(readFile(canva("elenco.json")), QByteArray("[]"));
    ASSERT_TRUE(library->message());
    EXPECT_TRUE(library->message()->contains(QStringLiteral("non conosce")));

    // A drawing of the same id handed to the library is kept in memory,
    // but its write never takes the place of the file.
    library->update(star, true);
    library->flush();
    clock.advance(CanvaLibrary::writeDelayMs);
    EXPECT_EQ(readFile(fileOf(star)), starBytes);
    library->reload();
    EXPECT_EQ(readFile(fileOf(star)), starBytes);
    EXPECT_EQ(readFile(fileOf(zigzag)), zigzagBytes);
    EXPECT_FALSE(QFileInfo::exists(canva("Illeggibili")));
}

TEST_F(CanvaLibraryTest, ReadingForgetsTheOpenDrawingWhenItsFileIsGone)
{
    place(doc(1, QStringLiteral("Uno")));
    place(doc(2, QStringLiteral("Due")));
    auto library = open();
    library->setOpenID(id(2));
    library->reload();
    EXPECT_EQ(library->openID(), id(2));
    QFile::remove(fileOf(doc(2, {})));
    QSignalSpy opened(library.get(), &CanvaLibrary::openIDChanged);
    library->reload();
    EXPECT_FALSE(library->openID());
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(CanvaLibraryTest, ReadingWritesWhatIsStillWaitingFirst)
{
    place(sketch());
    auto library = open();
    CanvaDoc edited = sketch();
    edited.title = QStringLiteral("Appena cambiato");
    library->update(edited, false);
    library->reload();
    EXPECT_EQ(library->doc(sketch().id)->title, QStringLiteral("Appena cambiato"));
    EXPECT_EQ(onDisk(sketch())->title, QStringLiteral("Appena cambiato"));
}

// A sync service's conflict copy: a second file with the drawing's id.
TEST_F(CanvaLibraryTest, AConflictCopyIsADrawingOfItsOwnTouchingOnlyItsFile)
{
    CanvaDoc original = doc(1, QStringLiteral("Originale"));
    CanvaDoc conflict = original;
    conflict.title = QStringLiteral("Copia in conflitto");
    place(original);
    place(conflict, QStringLiteral("00000000 copia.json")); // its name sorts first
    auto library = open();
    ASSERT_EQ(library->docs().size(), 2);
    // The file named after the id keeps it; the copy has one of its own,
    // the same at every reading.
    EXPECT_EQ(library->doc(original.id)->title, QStringLiteral("Originale"));
    const QUuid copyID = library->docs().at(0).id;
    ASSERT_NE(copyID, original.id);
    EXPECT_EQ(library->doc(copyID)->title, QStringLiteral("Copia in conflitto"));
    library->reload();
    ASSERT_TRUE(library->doc(copyID));

    // An edit of the copy goes back to its file; the drawing it copies stays as it was.
    CanvaDoc edited = *library->doc(copyID);
    edited.title = QStringLiteral("Copia rivista");
    library->update(edited, false);
    clock.advance(500);
    EXPECT_EQ(CanvaFile::decode(readFile(canva("00000000 copia.json")))->title,
              QStringLiteral("Copia rivista"));
    EXPECT_EQ(onDisk(original)->title, QStringLiteral("Originale"));

    // Deleting the copy trashes its file alone.
    EXPECT_TRUE(library->remove(copyID));
    EXPECT_EQ(trashed, QStringList{"00000000 copia.json"});
    library->reload();
    ASSERT_EQ(library->docs().size(), 1);
    EXPECT_EQ(library->docs().at(0).title, QStringLiteral("Originale"));
}

TEST_F(CanvaLibraryTest, ADrawingThatCannotBeTrashedStaysWithAMessage)
{
    place(sketch());
    auto library = open();
    library->setOpenID(sketch().id);
    library->setTrasher([](const QString &, QString *error) {
        *error = QStringLiteral("permesso negato");
        return false;
    });
    QSignalSpy removed(library.get(), &CanvaLibrary::docRemoved);
    EXPECT_FALSE(library->remove(sketch().id));
    EXPECT_EQ(library->docs(), QList<CanvaDoc>{sketch()});
    EXPECT_EQ(library->openID(), sketch().id);
    EXPECT_EQ(removed.count(), 0);
    ASSERT_TRUE(library->message());
    EXPECT_TRUE(library->message()->contains(QStringLiteral("Schizzo")));
    EXPECT_TRUE(library->message()->contains(QStringLiteral("permesso negato")));
    EXPECT_TRUE(QFileInfo::exists(fileOf(sketch())));
}

TEST_F(CanvaLibraryTest, AFailedWriteIsToldAndTriedAgainAtTheNextFlush)
{
    auto library = open();
    const QUuid id = library->create();
    // The drawing folder turns into a file: nothing can be written there.
    QDir(data.filePath("Canva")).removeRecursively();
    writeFile(data.filePath("Canva"), "non una cartella");
    CanvaDoc edited = *library->doc(id);
    edited.title = QStringLiteral("Da salvare");
    library->update(edited, true);
    clock.advance(500);
    ASSERT_TRUE(library->message());
    EXPECT_TRUE(library->message()->contains(QStringLiteral("Da salvare")));
    EXPECT_TRUE(library->isWritePending(id));
    EXPECT_EQ(library->doc(id)->title, QStringLiteral("Da salvare"));

    QFile::remove(data.filePath("Canva"));
    library->clearMessage();
    library->flush();
    EXPECT_EQ(onDisk(edited)->title, QStringLiteral("Da salvare"));
    EXPECT_FALSE(library->isWritePending(id));
    EXPECT_FALSE(library->message());
}

TEST_F(CanvaLibraryTest, ADrawingThatCannotBeEncodedLeavesItsFileAsItWas)
{
    place(sketch());
    auto library = open();
    CanvaDoc broken = sketch();
    broken.elements[0].x = std::nan("");
    library->update(broken, false);
    clock.advance(500);
    EXPECT_EQ(onDisk(sketch()), sketch());
    EXPECT_TRUE(library->message());
    EXPECT_TRUE(library->isWritePending(sketch().id));
}

TEST_F(CanvaLibraryTest, OrdersKeepEqualDrawingsInTheirPlace)
{
    CanvaDoc ten = doc(1, QStringLiteral("Schema 10"));
    CanvaDoc two = doc(2, QStringLiteral("schema 2"));
    CanvaDoc alpha = doc(3, QStringLiteral("Albero"));
    ten.createdAt = at(1);
    two.createdAt = at(3);
    alpha.createdAt = at(2);
    two.updatedAt = at(9); // the others share one change time
    for (const CanvaDoc &drawing : {ten, two, alpha})
        place(drawing);
    auto library = open();
    const auto titles = [](const QList<CanvaDoc> &docs) {
        QStringList names;
        for (const CanvaDoc &drawing : docs)
            names.append(drawing.title);
        return names;
    };
    EXPECT_EQ(titles(library->sorted(CanvaSort::Title)),
              (QStringList{"Albero", "schema 2", "Schema 10"}));
    EXPECT_EQ(titles(library->sorted(CanvaSort::Created)),
              (QStringList{"schema 2", "Albero", "Schema 10"}));
    EXPECT_EQ(titles(library->sorted(CanvaSort::Modified)),
              (QStringList{"schema 2", "Schema 10", "Albero"}));
    EXPECT_EQ(titles(library->sorted()), titles(library->sorted(CanvaSort::Modified)));
}

TEST_F(CanvaLibraryTest, RepointingWritesIntoTheOldFolderThenReadsTheNewOne)
{
    place(sketch());
    auto library = open();
    CanvaDoc edited = sketch();
    edited.title = QStringLiteral("Ultima modifica");
    library->update(edited, false);

    QTemporaryDir other;
    const CanvaDoc there = doc(7, QStringLiteral("Altrove"));
    writeFile(QDir(other.filePath("Canva")).filePath(LibraryJson::uuidText(there.id) + ".json"),
              *CanvaFile::encode(there));
    library->setFolder(other.path());
    EXPECT_EQ(onDisk(sketch())->title, QStringLiteral("Ultima modifica"));
    EXPECT_EQ(library->folder(), QDir(other.path()).filePath("Canva"));
    EXPECT_EQ(library->docs(), QList<CanvaDoc>{there});
    EXPECT_FALSE(QFileInfo::exists(
            QDir(other.filePath("Canva")).filePath(LibraryJson::uuidText(sketch().id) + ".json")));
}

TEST_F(CanvaLibraryTest, NothingWaitingIsLostWhenTheLibraryCloses)
{
    place(sketch());
    auto library = open();
    CanvaDoc edited = sketch();
    edited.title = QStringLiteral("Scritto all'uscita");
    library->update(edited, true);
    library.reset();
    EXPECT_EQ(onDisk(sketch())->title, QStringLiteral("Scritto all'uscita"));
}

// The library of the process follows the store: its folder, its requests
// to open a drawing and its storage switches.
class SharedCanvaLibrary : public StoragePlacesTest
{
};

TEST_F(SharedCanvaLibrary, FollowsTheStoreToItsNewFolder)
{
    settings.setString("storageLocation", "local");
    Store store(settings, clock);
    settleSaves(clock, &store);
    CanvaLibrary &library = CanvaLibrary::shared(store);
    EXPECT_EQ(&CanvaLibrary::shared(store), &library);
    EXPECT_EQ(CanvaLibrary::sharedIfMade(), &library);
    EXPECT_EQ(library.folder(), QDir(home.filePath("Plumora")).filePath("Canva"));

    const QUuid id = library.create();
    store.showFull(PaneItem::canva(id));
    EXPECT_EQ(library.openID(), id);
    library.setOpenID(std::nullopt);
    store.showFull(PaneItem::canva(id));
    EXPECT_EQ(library.openID(), id);

    // An edit still waiting goes along with the switch.
    CanvaDoc edited = *library.doc(id);
    edited.title = QStringLiteral("Prima del trasloco");
    library.update(edited, true);
    store.switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);
    ASSERT_TRUE(switchOver(store));
    settleSaves(clock, &store);
    const QString cloudCanva = cloud.filePath("iCloud~app~plumora~notes/Documents/Canva");
    EXPECT_EQ(library.folder(), cloudCanva);
    ASSERT_TRUE(library.doc(id));
    EXPECT_EQ(library.doc(id)->title, QStringLiteral("Prima del trasloco"));
    EXPECT_EQ(CanvaFile::decode(
                      readFile(QDir(cloudCanva).filePath(LibraryJson::uuidText(id) + ".json")))
                      ->title,
              QStringLiteral("Prima del trasloco"));
}

// The synced folder is on a disk that is unmounted while the program runs:
// the drawings do not make the folder again in its place, and the drawings
// another computer wrote meanwhile are listed once the disk is back.
TEST_F(SharedCanvaLibrary, AnAwaySyncedFolderIsNotMadeAgainAndItsDrawingsComeBackWithIt)
{
    QTemporaryDir disk;
    const QString synced = disk.filePath("Plumora");
    settings.setString("storageLocation", "local");
    Store store(settings, clock);
    settleSaves(clock, &store);
    moveIntoSyncedFolder(store, clock, synced);
    CanvaLibrary &library = CanvaLibrary::shared(store);
    ASSERT_EQ(library.folder(), QDir(synced).filePath("Canva"));
    const QByteArray libraryFile = readFile(QDir(synced).filePath("library.json"));
    ASSERT_FALSE(libraryFile.isEmpty());

    ASSERT_TRUE(QDir(synced).removeRecursively());
    settleSaves(clock, &store, Store::checkIntervalMs);
    ASSERT_TRUE(store.libraryNotice());
    library.reload();
    EXPECT_FALSE(QFileInfo::exists(synced)) << "nothing is made in its place";

    const CanvaDoc there = doc(7, QStringLiteral("Dall'altro computer"));
    writeFile(QDir(synced).filePath("Canva/" + LibraryJson::uuidText(there.id) + ".json"),
              *CanvaFile::encode(there));
    writeFile(QDir(synced).filePath("library.json"), libraryFile);
    settleSaves(clock, &store, Store::checkIntervalMs);
    ASSERT_TRUE(library.doc(there.id));
    EXPECT_EQ(library.doc(there.id)->title, there.title);
}

namespace {

QStringList &loggedLines()
{
    static QStringList lines;
    return lines;
}

void keepLogLine(QtMsgType, const QMessageLogContext &, const QString &message)
{
    loggedLines().append(message);
}

} // namespace

// A drawing that does not open is told with what is wrong in it, in Italian,
// on screen and in the log; only a value this version has no name for is
// said to come perhaps from a newer version.
TEST_F(CanvaLibraryTest, ADrawingThatDoesNotOpenIsToldWhyInItalian)
{
    struct Case
    {
        const char *what;
        std::function<void(QJsonObject &)> change;
        QString said;
        bool newer;
    };
    const Case cases[] = {
            {"no creation date", [](QJsonObject &root) { root.remove("createdAt"); },
             QStringLiteral("manca il campo \"createdAt\""), false},
            {"a title that is no text", [](QJsonObject &root) { root.insert("title", 5); },
             QStringLiteral("il campo \"title\" non è un testo"), false},
            {"a shape of a kind to come",
             [](QJsonObject &root) {
                 QJsonArray elements = root.value("elements").toArray();
                 QJsonObject element = elements.at(0).toObject();
                 element.insert("kind", "star");
                 elements.replace(0, element);
                 root.insert("elements", elements);
             },
             QStringLiteral("forma 1: il campo \"kind\" ha un valore che non è tra quelli "
                            "conosciuti"),
             true},
    };
    for (const Case &row : cases) {
        const QString name = QString::fromUtf8(row.what) + QStringLiteral(".json");
        QJsonObject root = QJsonDocument::fromJson(*CanvaFile::encode(sketch())).object();
        row.change(root);
        writeFile(canva(name), QJsonDocument(root).toJson());
        loggedLines().clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
        auto library = open();
        qInstallMessageHandler(previous);
        ASSERT_TRUE(library->message()) << row.what;
        const QString message = *library->message();
        EXPECT_TRUE(message.contains(row.said)) << message.toStdString();
        EXPECT_TRUE(message.contains(name)) << message.toStdString();
        EXPECT_EQ(message.contains(QStringLiteral("versione più recente")), row.newer)
                << message.toStdString();
        ASSERT_EQ(loggedLines().size(), 1) << row.what;
        EXPECT_TRUE(loggedLines().constFirst().contains(row.said))
                << loggedLines().constFirst().toStdString();
        QFile::remove(canva(name));
    }
}
