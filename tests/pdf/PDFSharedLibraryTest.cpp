#include "PDFFixture.h"

#include "support/SaveWait.h"
#include "support/StoragePlaces.h"

#include "pdf/PDFLibrary.h"
#include "store/Store.h"

#include <QDir>
#include <QFileInfo>

// The library of the process follows the store's library file from folder to
// folder, writing what it holds before the store copies its files along.
class PDFSharedLibrary : public StoragePlacesTest
{
protected:
    QString localFolder() const { return home.filePath("Plumora"); }
    QString cloudFolder() const { return cloud.filePath("iCloud~app~plumora~notes/Documents"); }
    static QString indexIn(const QString &dataFolder)
    {
        return QDir(dataFolder).filePath(QStringLiteral("PDF/pdfs.json"));
    }
};

TEST_F(PDFSharedLibrary, FollowsTheStoreAndWritesBeforeASwitch)
{
    settings.setString("storageLocation", "local");
    Store store(settings, clock);
    settleSaves(clock, &store);

    PDFLibrary &library = PDFLibrary::shared(store);
    EXPECT_EQ(&PDFLibrary::shared(store), &library);
    EXPECT_EQ(library.folder(), QDir(localFolder()).filePath(QStringLiteral("PDF")));

    const PDFItem item = PDFFiles::item(QStringLiteral("Manuale"), clock.now(), 40);
    PDFFiles::write(library.url(item.id));
    ASSERT_TRUE(FileAccess::writeAtomically(indexIn(localFolder()), PDFIndex::encode({item})));
    // The library reads the index again only when its folder changes, so it
    // is pointed elsewhere and back.
    library.setFolder(home.filePath("elsewhere"));
    library.setFolder(localFolder());
    ASSERT_EQ(library.items().size(), 1);

    // A reading position waits for its debounce when the user moves the
    // library to the cloud: it is written here first, then copied along.
    library.remember(item.id, 17, QPointF(0, 80), 0);
    ASSERT_TRUE(library.isSavePending());
    store.switchStorage(StorageLocation::icloud(), Store::SwitchMode::Merge);
    ASSERT_TRUE(switchOver(store));

    EXPECT_EQ(library.folder(), QDir(cloudFolder()).filePath(QStringLiteral("PDF")));
    ASSERT_EQ(library.items().size(), 1);
    EXPECT_EQ(library.items().first().page, 17);
    EXPECT_TRUE(library.isAvailable(item.id));
    const PDFIndexFile there =
            PDFIndex::decode(FileAccess::readAll(indexIn(cloudFolder())).value_or(QByteArray()));
    ASSERT_EQ(there.items.size(), 1);
    EXPECT_EQ(there.items.first().page, 17);
}

TEST_F(PDFSharedLibrary, AFolderWithPDFsOfItsOwnListsThoseThatCameAlongToo)
{
    const PDFItem mine = PDFFiles::item(QStringLiteral("Manuale"), clock.now(), 40);
    const PDFItem theirs = PDFFiles::item(QStringLiteral("Romanzo"), clock.now(), 300);
    const auto pdfIn = [](const QString &dataFolder, const PDFItem &item) {
        return QDir(dataFolder)
                .filePath("PDF/" + item.id.toString(QUuid::WithoutBraces).toUpper() + ".pdf");
    };
    const struct
    {
        Store::SwitchMode mode;
        QString titles;
    } cases[] = {
            {Store::SwitchMode::Merge, "Manuale, Romanzo"},
            {Store::SwitchMode::Replace, "Romanzo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode == Store::SwitchMode::Merge ? "merge" : "replace");
        // This computer's library with one PDF, listed in its index; the
        // other computer's library in the cloud folder, with a PDF of its own.
        QDir(cloudFolder()).removeRecursively();
        PDFFiles::write(pdfIn(localFolder(), mine));
        ASSERT_TRUE(FileAccess::writeAtomically(indexIn(localFolder()), PDFIndex::encode({mine})));
        PDFFiles::write(pdfIn(cloudFolder(), theirs));
        ASSERT_TRUE(
                FileAccess::writeAtomically(indexIn(cloudFolder()), PDFIndex::encode({theirs})));
        ASSERT_TRUE(FileAccess::writeAtomically(QDir(cloudFolder()).filePath("library.json"),
                                                Library().toJson()));
        settings.setString("storageLocation", "local");
        Store store(settings, clock);
        settleSaves(clock, &store);
        PDFLibrary &library = PDFLibrary::shared(store);
        library.setFolder(home.filePath("elsewhere"));
        library.setFolder(localFolder());
        ASSERT_EQ(library.items().size(), 1);

        store.switchStorage(StorageLocation::icloud(), c.mode);
        ASSERT_TRUE(switchOver(store));

        ASSERT_EQ(store.storage(), StorageLocation::icloud());
        QStringList titles;
        for (const PDFItem &item : library.items()) {
            titles.append(item.title);
            EXPECT_TRUE(library.isAvailable(item.id)) << item.title.toStdString();
        }
        titles.sort();
        EXPECT_EQ(titles.join(", ").toStdString(), c.titles.toStdString());
        library.flush();
        const PDFIndexFile there = PDFIndex::decode(
                FileAccess::readAll(indexIn(cloudFolder())).value_or(QByteArray()));
        EXPECT_EQ(there.items.size(), titles.size());
    }
}

// The synced folder is on a disk that is unmounted while the program runs:
// the PDFs do not make the folder again in its place, and a document another
// computer added meanwhile is listed once the disk is back.
TEST_F(PDFSharedLibrary, AnAwaySyncedFolderIsNotMadeAgainAndItsDocumentsComeBackWithIt)
{
    QTemporaryDir disk;
    const QString synced = disk.filePath("Plumora");
    settings.setString("storageLocation", "local");
    Store store(settings, clock);
    settleSaves(clock, &store);
    moveIntoSyncedFolder(store, clock, synced);
    PDFLibrary &library = PDFLibrary::shared(store);
    ASSERT_EQ(library.folder(), QDir(synced).filePath(QStringLiteral("PDF")));
    const std::optional<QByteArray> libraryFile =
            FileAccess::readAll(QDir(synced).filePath(QStringLiteral("library.json")));
    ASSERT_TRUE(libraryFile);

    ASSERT_TRUE(QDir(synced).removeRecursively());
    settleSaves(clock, &store, Store::checkIntervalMs);
    ASSERT_TRUE(store.libraryNotice());
    library.setFolder(home.filePath("elsewhere"));
    library.setFolder(synced);
    EXPECT_FALSE(QFileInfo::exists(synced)) << "nothing is made in its place";

    const PDFItem item = PDFFiles::item(QStringLiteral("Dall'altro computer"), clock.now(), 3);
    ASSERT_TRUE(QDir().mkpath(QDir(synced).filePath(QStringLiteral("PDF"))));
    PDFFiles::write(library.url(item.id));
    ASSERT_TRUE(FileAccess::writeAtomically(indexIn(synced), PDFIndex::encode({item})));
    ASSERT_TRUE(FileAccess::writeAtomically(QDir(synced).filePath(QStringLiteral("library.json")),
                                            *libraryFile));
    settleSaves(clock, &store, Store::checkIntervalMs);
    ASSERT_EQ(library.items().size(), 1);
    EXPECT_EQ(library.items().first().id, item.id);
    EXPECT_TRUE(library.isAvailable(item.id));
}
