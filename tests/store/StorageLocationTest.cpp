/*
 * Checks where the library is kept: which cloud folder is chosen, how an older folder's files are
 * copied into the application's container, and which folder a Store opens. Environment variables
 * point the cloud root, the data home and the override at temporary folders, so each case builds
 * its own small tree before asking for a location. Migration runs in two stages: asking for the
 * cloud folder starts copying everything but the library, and finishMigration() then brings the
 * library over. The Store tests set the variables and the stored choice first and construct the
 * Store last.
 */
#include "StoreFixture.h"
#include "TestFiles.h"
#include "support/ScopedEnv.h"

#include "model/StorageLocation.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace TestFiles;

namespace {

// A stand-in for the cloud's documents root, with the drive folder and the
// application's container as the tests need them.
class CloudFolders : public ::testing::Test
{
protected:
    CloudFolders()
        : cloudRoot("PLUMORA_CLOUD_ROOT", root.path().toUtf8())
    { }

    QString drive() const { return root.filePath("com~apple~CloudDocs"); }
    QString legacy() const { return root.filePath("com~apple~CloudDocs/Plumora"); }
    // This folder's presence is what makes the container available; the library itself goes into
    // the Documents folder inside it.
    QString containerRoot() const { return root.filePath("iCloud~app~plumora~notes"); }
    QString container() const { return root.filePath("iCloud~app~plumora~notes/Documents"); }

    // Declared before cloudRoot because members are initialised in declaration order: the folder
    // must exist before its path is put in the variable. Destruction runs the other way, so the
    // variable's guard goes before the folder is removed.
    QTemporaryDir root;
    ScopedEnv cloudRoot;
};

TEST(StorageLocationValues, RawValues)
{
    EXPECT_EQ(StorageLocation::fromRawValue("local"), StorageLocation::local());
    EXPECT_EQ(StorageLocation::fromRawValue("icloud"), StorageLocation::icloud());
    // Matching is exact, letter case included, and an unknown or empty value gives no location
    // instead of a default.
    for (const char *raw : {"", "iCloud", "LOCAL", "cloud"})
        EXPECT_EQ(StorageLocation::fromRawValue(raw), std::nullopt) << raw;
    EXPECT_EQ(StorageLocation::local().rawValue(), "local");
    EXPECT_EQ(StorageLocation::icloud().rawValue(), "icloud");
    EXPECT_EQ(StorageLocation::local().label(), "Su questo computer");
    EXPECT_EQ(StorageLocation::icloud().label(), "Cartella sincronizzata");
    EXPECT_EQ(StorageLocation::allCases(),
              (QList<StorageLocation>{StorageLocation::local(), StorageLocation::icloud()}));
}

TEST(StorageLocationValues, NoCloudMeansNoCloudFolder)
{
    // An empty variable means there is no cloud root, so icloud() has no directory and asking it
    // for a library answers false.
    ScopedEnv unset("PLUMORA_CLOUD_ROOT", "");
    EXPECT_EQ(StorageLocation::iCloudDriveRoot(), std::nullopt);
    EXPECT_EQ(StorageLocation::icloud().directory(), std::nullopt);
    EXPECT_FALSE(Store::hasLibrary(StorageLocation::icloud()));
}

TEST_F(CloudFolders, PlaceholderCountsAsALibrary)
{
    QTemporaryDir folder;
    EXPECT_FALSE(StorageLocation::hasLibrary(folder.path()));
    // iCloud leaves a hidden ".name.icloud" file in place of one that is not downloaded. The
    // library must be recognised from it alone, or a folder still waiting for its download would
    // pass for an empty one.
    writeBytes(folder.filePath(".library.json.icloud"), "x");
    EXPECT_TRUE(StorageLocation::hasLibrary(folder.path()));
}

TEST_F(CloudFolders, EmptyContainerWithoutLegacyFolderIsUsed)
{
    // Only the container's root is made here; its Documents folder has to come from the call
    // below.
    QDir().mkpath(containerRoot());
    EXPECT_EQ(StorageLocation::iCloudDirectory(), container());
    EXPECT_TRUE(QFileInfo(container()).isDir());
    EXPECT_FALSE(StorageLocation::isMigrating());
}

TEST_F(CloudFolders, ContainerWithALibraryWinsOverTheLegacyFolder)
{
    // Both folders hold a library, so there is nothing to migrate: the container's own is kept and
    // no copy begins.
    writeBytes(QDir(container()).filePath("library.json"), "x");
    writeBytes(QDir(legacy()).filePath("library.json"), "x");
    EXPECT_EQ(StorageLocation::iCloudDirectory(), container());
    EXPECT_FALSE(StorageLocation::isMigrating());
}

TEST_F(CloudFolders, WithoutContainerTheLegacyFolderIsUsedEvenEmpty)
{
    // The drive folder exists but has no Plumora folder in it; the path is still the answer.
    QDir().mkpath(drive());
    EXPECT_EQ(StorageLocation::iCloudDirectory(), legacy());
}

TEST_F(CloudFolders, ResolvedFolderIsRememberedForTheRun)
{
    QDir().mkpath(containerRoot());
    ASSERT_EQ(StorageLocation::iCloudDirectory(), container());
    // A library in the old folder beside a container without one is what starts a migration in the
    // next test. Here the container was already chosen, so the late arrival changes nothing.
    writeBytes(QDir(legacy()).filePath("library.json"), "x");
    EXPECT_EQ(StorageLocation::iCloudDirectory(), container());
}

TEST_F(CloudFolders, MigrationCopiesSiblingsFirstThenTheLibrary)
{
    writeBytes(QDir(legacy()).filePath("library.json"), "{\"folders\":[],\"notes\":[]}");
    writeBytes(QDir(legacy()).filePath("Allegati/foto.png"), "png");
    writeBytes(QDir(legacy()).filePath("widget.json"), "{}");
    QDir().mkpath(containerRoot());

    // Connected before the folder is asked for, since that call starts the copy and a spy records
    // only what is emitted after it is attached.
    QSignalSpy finished(&StorageMigrationCenter::shared(),
                        &StorageMigrationCenter::migrationFinished);
    EXPECT_EQ(StorageLocation::iCloudDirectory(), legacy()); // this run stays in the old folder
    EXPECT_TRUE(StorageLocation::isMigrating());
    ASSERT_TRUE(finished.wait(5000));
    // The signal carries the destination first and the source second, the reverse of
    // finishMigration()'s arguments.
    EXPECT_EQ(finished.at(0).at(0).toString(), container());
    EXPECT_EQ(finished.at(0).at(1).toString(), legacy());
    EXPECT_EQ(readBytes(QDir(container()).filePath("Allegati/foto.png")), "png");
    // The library must not arrive with its siblings: a container that holds one wins over the old
    // folder, so an early copy would make a half-filled container the chosen one.
    EXPECT_FALSE(QFileInfo::exists(QDir(container()).filePath("library.json")));

    // Empty until the callback runs, which tells "not answered yet" from "answered with false"
    // while qWaitFor keeps the event loop going.
    std::optional<bool> result;
    StorageLocation::finishMigration(legacy(), container(), [&](bool ok) { result = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_TRUE(*result);
    EXPECT_FALSE(StorageLocation::isMigrating());
    EXPECT_EQ(readBytes(QDir(container()).filePath("library.json")),
              "{\"folders\":[],\"notes\":[]}");
    EXPECT_EQ(StorageLocation::iCloudDirectory(), container());
    EXPECT_TRUE(QFileInfo::exists(QDir(legacy()).filePath("library.json"))); // source untouched
}

TEST_F(CloudFolders, CopyMissingMergesFoldersAndSkipsWhatExists)
{
    const QDir from(legacy());
    const QDir to(container());
    writeBytes(from.filePath("Allegati/a.png"), "nuovo a");
    writeBytes(from.filePath("Allegati/b.png"), "b");
    // A placeholder has no contents worth copying, so it must not turn up in the destination.
    writeBytes(from.filePath("Allegati/.nascosto.icloud"), "");
    writeBytes(to.filePath("Allegati/a.png"), "vecchio a");
    writeBytes(from.filePath("PDF/doc.pdf"), "pdf");
    writeBytes(to.filePath("PDF"), "un file"); // a plain file where a folder would go
    writeBytes(from.filePath("library.json"), "nuova");
    writeBytes(to.filePath("library.json"), "vecchia");

    // With false the library is left alone. Names already taken are skipped without counting as a
    // failure: the result is true even though PDF/doc.pdf had no folder to go to.
    EXPECT_TRUE(StorageLocation::copyMissing(legacy(), container(), false));
    EXPECT_EQ(readBytes(to.filePath("Allegati/a.png")), "vecchio a");
    EXPECT_EQ(readBytes(to.filePath("Allegati/b.png")), "b");
    EXPECT_FALSE(QFileInfo::exists(to.filePath("Allegati/.nascosto.icloud")));
    EXPECT_EQ(readBytes(to.filePath("PDF")), "un file");
    EXPECT_EQ(readBytes(to.filePath("library.json")), "vecchia");

    // With true an existing library.json is overwritten, "vecchia" becoming "nuova", where the
    // first pass had kept it.
    EXPECT_TRUE(StorageLocation::copyMissing(legacy(), container(), true));
    EXPECT_EQ(readBytes(to.filePath("library.json")), "nuova");
}

// Links planted in the destination (a shared folder) lead nowhere the copy
// writes: a linked folder is not merged into, a link in the library's place is
// replaced by the copy, and what they point at stays as it was.
TEST_F(CloudFolders, CopyMissingNeverWritesThroughLinksInTheDestination)
{
    const QDir from(legacy());
    const QDir to(container());
    QTemporaryDir elsewhere;
    const QDir outside(elsewhere.path());
    writeBytes(from.filePath("Allegati/a.png"), "a");
    writeBytes(from.filePath("Canva/fogli/disegno.json"), "{}");
    writeBytes(from.filePath("widget.json"), "{}");
    writeBytes(from.filePath("library.json"), "nuova");
    writeBytes(outside.filePath("tenuto.txt"), "tenuto");
    // Canva is a real folder with a link one level down, so the merge has to check for links at
    // every depth it enters, not just at the top.
    QDir().mkpath(to.filePath("Canva"));
    ASSERT_TRUE(QFile::link(outside.path(), to.filePath("Allegati")));
    ASSERT_TRUE(QFile::link(outside.path(), to.filePath("Canva/fogli")));
    // Neither target file exists, so both file links dangle. QFileInfo::exists() follows links and
    // reports such a name as missing; a plain write to it would create the file outside.
    ASSERT_TRUE(QFile::link(outside.filePath("widget.json"), to.filePath("widget.json")));
    ASSERT_TRUE(QFile::link(outside.filePath("library.json"), to.filePath("library.json")));

    StorageLocation::copyMissing(legacy(), container(), true);

    // Anything written through a link would appear here as a further entry beside tenuto.txt.
    EXPECT_EQ(outside.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"tenuto.txt"});
    EXPECT_EQ(readBytes(outside.filePath("tenuto.txt")), "tenuto");
    // Reading follows links, so the right contents alone would not prove that the link was
    // replaced; isSymLink() looks at the entry itself.
    const QFileInfo library(to.filePath("library.json"));
    EXPECT_FALSE(library.isSymLink());
    EXPECT_EQ(readBytes(library.filePath()), "nuova");
}

// ----- Where the store keeps its library -----

class StoreLocation : public StoreTest
{
};

TEST_F(StoreLocation, EmptyDataDirVariableCountsAsUnset)
{
    // The local library falls under XDG_DATA_HOME, so a temporary one keeps the test out of the
    // user's own data folder.
    QTemporaryDir home;
    ScopedEnv data("XDG_DATA_HOME", home.path().toUtf8());
    ScopedEnv override("PLUMORA_DATA_DIR", "");
    Store store(settings, clock);
    EXPECT_EQ(store.overrideDir(), std::nullopt);
    EXPECT_EQ(store.libraryFilePath(), QDir(home.path()).filePath("Plumora/library.json"));
    EXPECT_TRUE(QFileInfo::exists(store.libraryFilePath()));
}

TEST_F(StoreLocation, DataDirVariableWinsAndIsCreated)
{
    // Neither level of this path exists yet, and the space and accented letter must survive the
    // trip through the variable's UTF-8 bytes.
    const QString target = dir.filePath("nuova/cartella è");
    ScopedEnv override("PLUMORA_DATA_DIR", target.toUtf8());
    // The stored choice names the cloud to show that the variable outranks it.
    settings.setString("storageLocation", "icloud");
    Store store(settings, clock);
    EXPECT_EQ(store.overrideDir(), target);
    EXPECT_EQ(store.libraryFilePath(), QDir(target).filePath("library.json"));
    EXPECT_TRUE(QFileInfo::exists(store.libraryFilePath()));
}

TEST_F(StoreLocation, CloudChosenButMissingFallsBackToLocalForThisRun)
{
    QTemporaryDir home;
    ScopedEnv data("XDG_DATA_HOME", home.path().toUtf8());
    ScopedEnv cloud("PLUMORA_CLOUD_ROOT", "");
    ScopedEnv override("PLUMORA_DATA_DIR", "");
    settings.setString("storageLocation", "icloud");
    Store store(settings, clock);
    EXPECT_EQ(store.storage(), StorageLocation::local());
    // The fallback does not rewrite the stored choice, so a later run that finds the cloud can use
    // it again.
    EXPECT_EQ(settings.stringValue("storageLocation"), "icloud");
    EXPECT_TRUE(store.libraryFilePath().startsWith(home.path()));
}

TEST_F(StoreLocation, CloudChosenAndPresentUsesTheContainer)
{
    QTemporaryDir root;
    QDir().mkpath(QDir(root.path()).filePath("iCloud~app~plumora~notes"));
    ScopedEnv cloud("PLUMORA_CLOUD_ROOT", root.path().toUtf8());
    // Left empty so that the stored choice decides; a folder named here would win over the cloud.
    ScopedEnv override("PLUMORA_DATA_DIR", "");
    settings.setString("storageLocation", "icloud");
    Store store(settings, clock);
    EXPECT_EQ(store.storage(), StorageLocation::icloud());
    EXPECT_EQ(store.libraryFilePath(),
              QDir(root.path()).filePath("iCloud~app~plumora~notes/Documents/library.json"));
}

} // namespace
