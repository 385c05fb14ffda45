/*
 * Runs the PDF library on a real folder and checks both its list in memory and what lies on disk.
 * Most tests put an index in place with seed, open the library, act on it and read the index back
 * through indexItems or indexBytes. Position and count changes are saved after a delay measured on
 * the fixture's clock, so a test must advance that clock or force a write before it looks at the
 * file. Signal spies count the index writes, which shows whether changes were gathered into one
 * write or none was needed.
 */
#include "PDFFixture.h"

#include "pdf/PDFImportJob.h"
#include "pdf/PDFLibrary.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Builds the name a stored PDF has in the folder from its id alone, in the same form as the path
// url() returns, so a test can place or look for a file without asking the library.
QString fileName(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".pdf");
}

// Lists the copies of damaged indexes that the library keeps beside the new one. The star stands
// for the time in seconds at which the copy was put aside.
QStringList setAside(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("pdfs-illeggibile-*.json")}, QDir::Files);
}

} // namespace

using PDFLibraryTest = PDFLibraryFixture;

TEST_F(PDFLibraryTest, AFirstRunMakesTheFolderAndWritesNoIndex)
{
    const auto library = open();
    EXPECT_TRUE(library->items().isEmpty());
    EXPECT_TRUE(QFileInfo(pdfFolder()).isDir());
    // Opening alone leaves no index behind; it first appears when there is something to save.
    EXPECT_FALSE(QFileInfo::exists(index()));
    // The path depends only on the folder and the id, so url() answers even for an id the library
    // does not list.
    EXPECT_EQ(library->url(
                      QUuid::fromString(QStringLiteral("{0b1e6c43-8f0a-4d6e-9a55-3c2d1f7e8a90}"))),
              QDir(pdfFolder()).filePath("0B1E6C43-8F0A-4D6E-9A55-3C2D1F7E8A90.pdf"));
}

// A link planted at the index's name before the first import: the index
// replaces the link and the file it led to stays as it was.
TEST_F(PDFLibraryTest, TheIndexNeverWritesThroughAPlantedLink)
{
    QTemporaryDir outside;
    const QString victim = QDir(outside.path()).filePath(QStringLiteral("privato.txt"));
    ASSERT_TRUE(FileAccess::writeAtomically(victim, "del proprietario"));
    const auto library = open();
    // Made after open(), so the link is met by the write and not by the first read. On Unix this
    // is a symbolic link, and a plain write to the index's name would follow it and change the
    // file outside.
    ASSERT_TRUE(QFile::link(victim, index()));
    const PDFImportReport report = importAll(*library, {source(QStringLiteral("A.pdf"), 1)});
    ASSERT_EQ(report.imported.size(), 1);
    EXPECT_EQ(FileAccess::readAll(victim), QByteArray("del proprietario"));
    // An untouched target is not enough: the index must now be a file of its own, with the import
    // listed in it.
    EXPECT_FALSE(QFileInfo(index()).isSymLink());
    EXPECT_EQ(indexItems(), library->items());
}

TEST_F(PDFLibraryTest, ImportCopiesTheFileAndListsIt)
{
    const auto library = open();
    // Set up before the import, since a spy counts only the signals sent after it was made.
    QSignalSpy written(library.get(), &PDFLibrary::indexWritten);
    const QString original = source(QStringLiteral("Contratto.pdf"), 3);
    const PDFImportReport report = importAll(*library, {original});

    ASSERT_EQ(report.imported.size(), 1);
    const std::optional<PDFItem> item = library->item(report.imported.first());
    // Stops the test here if the item is missing, because the lines below dereference the
    // optional.
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, QStringLiteral("Contratto"));
    EXPECT_EQ(item->pageCount, 3);
    // Exact equality works because the clock moves only when a test advances it; a new document
    // counts as opened at the moment it was added.
    EXPECT_EQ(item->addedAt, clock.now());
    EXPECT_EQ(item->openedAt, clock.now());
    EXPECT_EQ(item->page, 0);
    EXPECT_FALSE(item->scale.has_value());
    EXPECT_TRUE(library->isAvailable(item->id));
    // A byte-for-byte copy; the source stays where it was.
    EXPECT_EQ(FileAccess::readAll(library->url(item->id)), FileAccess::readAll(original));
    EXPECT_TRUE(QFileInfo::exists(original));
    // The index is written at once, without a "scale" key.
    EXPECT_EQ(written.size(), 1);
    EXPECT_EQ(indexItems(), library->items());
    EXPECT_FALSE(indexBytes().contains("scale"));
}

// A protected PDF comes in as it is, its pages unknown until the reader is
// given its password.
TEST_F(PDFLibraryTest, AProtectedPDFIsImportedAsItIs)
{
    const auto library = open();
    // The protected file is made from an ordinary one with two pages, so the count of 0 below
    // comes from the protection and not from an empty document.
    const QString original =
            PDFFiles::writeProtected(source(QStringLiteral("Aperto.pdf"), 2),
                                     QDir(sources()).filePath("Chiuso.pdf"), "segreta");
    const PDFImportReport report = importAll(*library, {original});

    ASSERT_EQ(report.imported.size(), 1);
    const std::optional<PDFItem> item = library->item(report.imported.first());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, QStringLiteral("Chiuso"));
    // 0 stands for a count not known yet. The title needs no password, as it comes from the file
    // name.
    EXPECT_EQ(item->pageCount, 0);
    // Equal bytes mean that the copy is still encrypted and will ask for the same password.
    EXPECT_EQ(FileAccess::readAll(library->url(item->id)), FileAccess::readAll(original));
}

TEST_F(PDFLibraryTest, ImportTitlesLoseOnlyTheLastExtension)
{
    const auto library = open();
    // Only the part after the last dot goes, in upper or lower case: "a.b.pdf" gives "a.b". The
    // name without an extension also shows that an import does not need the ".pdf" ending.
    const struct
    {
        QString name;
        QString title;
    } cases[] = {
            {QStringLiteral("a.b.pdf"), QStringLiteral("a.b")},
            {QStringLiteral("Verbale.PDF"), QStringLiteral("Verbale")},
            {QStringLiteral("senza estensione"), QStringLiteral("senza estensione")},
    };
    for (const auto &entry : cases) {
        const PDFImportReport report = importAll(*library, {source(entry.name)});
        ASSERT_EQ(report.imported.size(), 1) << entry.name.toStdString();
        EXPECT_EQ(library->item(report.imported.first())->title, entry.title)
                << entry.name.toStdString();
    }
}

TEST_F(PDFLibraryTest, ImportingTheSameFileTwiceGivesTwoDocuments)
{
    const auto library = open();
    const QString original = source(QStringLiteral("Tesi.pdf"));
    // The same path twice in one call: each import gets an id and a file of its own, and equal
    // titles are allowed.
    const PDFImportReport report = importAll(*library, {original, original});
    ASSERT_EQ(report.imported.size(), 2);
    EXPECT_NE(report.imported.at(0), report.imported.at(1));
    ASSERT_EQ(library->items().size(), 2);
    EXPECT_EQ(library->items().at(0).title, library->items().at(1).title);
    EXPECT_TRUE(QFileInfo::exists(library->url(report.imported.at(0))));
    EXPECT_TRUE(QFileInfo::exists(library->url(report.imported.at(1))));
    EXPECT_EQ(indexItems().size(), 2);
}

TEST_F(PDFLibraryTest, AFileThatIsNoPDFIsRefused)
{
    const auto library = open();
    QSignalSpy written(library.get(), &PDFLibrary::indexWritten);
    const QString good = source(QStringLiteral("vero.pdf"));
    // Plain text under a ".pdf" name, so only its content can give it away.
    const QString fake = PDFFiles::writeText(QDir(sources()).filePath(QStringLiteral("finto.pdf")));

    // The bad file comes first, so its refusal must not stop the good one after it.
    const PDFImportReport report = importAll(*library, {fake, good});
    EXPECT_EQ(report.notPDF, QStringList{QStringLiteral("finto.pdf")});
    ASSERT_EQ(report.imported.size(), 1);
    EXPECT_EQ(library->items().size(), 1);
    EXPECT_EQ(library->items().first().title, QStringLiteral("vero"));
    // Nothing of the refused file reached the folder.
    EXPECT_EQ(QDir(pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
    EXPECT_EQ(written.size(), 1);

    // With nothing imported the report has a title for the whole failure, besides a line for the
    // file that was refused.
    const PDFImportReport refused = importAll(*library, {fake});
    EXPECT_TRUE(refused.imported.isEmpty());
    EXPECT_EQ(refused.problemTitle(), QStringLiteral("Nessun PDF importato"));
    EXPECT_EQ(refused.problemLines(),
              QStringList{QStringLiteral("“finto.pdf” non è un PDF leggibile.")});
    EXPECT_EQ(library->items().size(), 1);
}

TEST_F(PDFLibraryTest, TenPositionUpdatesGiveOneWrite)
{
    const PDFItem item = PDFFiles::item(QStringLiteral("Manuale"), clock.now(), 30);
    seed({item});
    const auto library = open();
    QSignalSpy written(library.get(), &PDFLibrary::indexWritten);
    // Every update comes 100 ms after the one before, so when the loop ends the last update is 100
    // ms old and the first is 1000 ms old.
    for (int step = 0; step < 10; ++step) {
        library->remember(item.id, step, QPointF(10, 20.5 * step), 0);
        clock.advance(100);
    }
    EXPECT_EQ(written.size(), 0);
    // The delay runs from the last update: the 100 ms already gone plus this step make saveDelayMs
    // - 1, one millisecond short of the write. A delay counted from the first update would have
    // run out earlier.
    clock.advance(PDFLibrary::saveDelayMs - 100 - 1);
    EXPECT_EQ(written.size(), 0);
    clock.advance(1);
    EXPECT_EQ(written.size(), 1);
    // Only the last position is kept: step 9 gives page 9 and a pointY of 20.5 * 9 = 184.5.
    const PDFItem stored = indexItems().first();
    EXPECT_EQ(stored.page, 9);
    EXPECT_EQ(stored.pointY, 20.5 * 9);
    // A scale of 0 is stored as a value, unlike the missing key of a document that never had a
    // scale.
    EXPECT_EQ(stored.scale, 0.0);
    EXPECT_TRUE(indexBytes().contains("\"scale\":0"));
}

TEST_F(PDFLibraryTest, ARenameWritesAtOnceWithThePendingChanges)
{
    const PDFItem item = PDFFiles::item(QStringLiteral("Bozza"), clock.now(), 4);
    seed({item});
    const auto library = open();
    QSignalSpy written(library.get(), &PDFLibrary::indexWritten);

    library->touch(item.id);
    // Separates the touch from the rename, so the stored openedAt can show that renaming does not
    // count as opening.
    clock.advance(300);
    library->setStats(item.id, 4, 2);
    ASSERT_TRUE(library->isSavePending());
    // Blanks and line breaks around the title are trimmed. The write takes the waiting touch and
    // annotation count with it and cancels the scheduled save, which would have nothing left to
    // write.
    library->rename(item.id, QStringLiteral("  Contratto firmato \n"));
    EXPECT_FALSE(library->isSavePending());
    EXPECT_EQ(written.size(), 1);
    const PDFItem stored = indexItems().first();
    EXPECT_EQ(stored.title, QStringLiteral("Contratto firmato"));
    EXPECT_EQ(stored.annotationCount, 2);
    EXPECT_EQ(stored.openedAt, clock.now().addMSecs(-300));

    // A blank title keeps the old one but still writes; an unknown id writes
    // nothing.
    library->rename(item.id, QStringLiteral("   "));
    EXPECT_EQ(library->item(item.id)->title, QStringLiteral("Contratto firmato"));
    EXPECT_EQ(written.size(), 2);
    library->rename(QUuid::createUuid(), QStringLiteral("Altro"));
    library->remember(QUuid::createUuid(), 1, {}, 1);
    library->touch(QUuid::createUuid());
    EXPECT_EQ(written.size(), 2);
    // For a listed id, remember and touch schedule a save instead of writing, so the count of
    // writes alone would not show that they ignored an unknown one.
    EXPECT_FALSE(library->isSavePending());
}

TEST_F(PDFLibraryTest, EqualCountsScheduleNoSave)
{
    const PDFItem item = PDFFiles::item(QStringLiteral("Bozza"), clock.now(), 4);
    seed({item});
    const auto library = open();
    QSignalSpy changed(library.get(), &PDFLibrary::itemChanged);
    // The same 4 pages and 0 annotations the item already has: neither a save nor a signal to the
    // gallery is due.
    library->setStats(item.id, 4, 0);
    EXPECT_FALSE(library->isSavePending());
    EXPECT_TRUE(changed.isEmpty());
    library->setStats(item.id, 5, 0);
    EXPECT_TRUE(library->isSavePending());
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(PDFLibraryTest, ABadEntryKeepsTheOthersAndTheFileIsSetAsideBeforeAWrite)
{
    const PDFItem first = PDFFiles::item(QStringLiteral("Uno"), clock.now());
    const PDFItem second = PDFFiles::item(QStringLiteral("Due"), clock.now());
    seed({first, second});
    QByteArray damaged = indexBytes();
    // In the compact text the first ",{" is the border between the two entries, so the list
    // becomes Uno, the broken entry, Due. It is still valid JSON, and only the middle entry fails.
    damaged.insert(damaged.indexOf(",{"), ",{\"id\":\"rotto\"}");
    ASSERT_TRUE(FileAccess::writeAtomically(index(), damaged));

    const auto library = open();
    ASSERT_EQ(library->items().size(), 2);
    EXPECT_EQ(library->items().at(0).id, first.id);
    EXPECT_EQ(library->items().at(1).id, second.id);
    EXPECT_TRUE(setAside(pdfFolder()).isEmpty()); // reading changes nothing

    library->rename(first.id, QStringLiteral("Primo"));
    const QStringList aside = setAside(pdfFolder());
    ASSERT_EQ(aside.size(), 1);
    // The clock has not moved since the rename, so its current second is the one in the name.
    EXPECT_EQ(aside.first(),
              QStringLiteral("pdfs-illeggibile-%1.json").arg(clock.now().toSecsSinceEpoch()));
    // The copy holds the damaged bytes exactly as they were, including the entry that could not be
    // read.
    EXPECT_EQ(FileAccess::readAll(QDir(pdfFolder()).filePath(aside.first())), damaged);
    EXPECT_EQ(indexItems().size(), 2);
    EXPECT_EQ(indexItems().first().title, QStringLiteral("Primo"));

    // The new index is whole: the next write replaces it as usual.
    library->rename(first.id, QStringLiteral("Primissimo"));
    EXPECT_EQ(setAside(pdfFolder()).size(), 1);
}

TEST_F(PDFLibraryTest, AnUnreadableIndexIsNeverWrittenOver)
{
    QDir().mkpath(pdfFolder());
    // An array cut off inside its first entry cannot be read at all, so no entry is saved from it.
    // The folder holds no PDF either, which is why the list starts empty.
    const QByteArray garbage("[{\"id\": tronco");
    ASSERT_TRUE(FileAccess::writeAtomically(index(), garbage));
    const auto library = open();
    EXPECT_TRUE(library->items().isEmpty());

    const PDFImportReport report = importAll(*library, {source(QStringLiteral("Nuovo.pdf"))});
    ASSERT_EQ(report.imported.size(), 1);
    // The import has to write the index, and the old bytes are put aside before the new list takes
    // their place.
    const QStringList aside = setAside(pdfFolder());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(FileAccess::readAll(QDir(pdfFolder()).filePath(aside.first())), garbage);
    EXPECT_EQ(indexItems().size(), 1);
}

// An index that no longer reads whole loses no document whose file is there:
// readable entries stay as they were, the others come back from their files,
// titled by the file name, the new index lists them all, and the gallery is
// told.
TEST_F(PDFLibraryTest, DocumentsAnUnreadableIndexLostAreRebuiltFromTheirFiles)
{
    const PDFItem first = PDFFiles::item(QStringLiteral("Uno"), clock.now());
    const PDFItem second = PDFFiles::item(QStringLiteral("Due"), clock.now());
    // A rebuilt entry knows only its file, so its title is the file name without the extension,
    // which is the id.
    const QString secondID = second.id.toString(QUuid::WithoutBraces).toUpper();
    struct Damage
    {
        const char *name;
        std::function<QByteArray(QByteArray)> apply;
        bool firstStaysAsListed; // its entry still reads
    };
    const QList<Damage> damages{
            {"garbage", [](QByteArray) { return QByteArray("[{\"id\": tronco"); }, false},
            {"oneEntryOutOfRange",
             [&](QByteArray bytes) {
                 // Looks for the second entry by its id first, then for the page count after it;
                 // this works because the sorted keys put "id" before "pageCount".
                 const qsizetype at = bytes.indexOf(secondID.toLatin1());
                 const qsizetype count = bytes.indexOf("\"pageCount\":1", at);
                 // The 13 characters are the length of "pageCount":1 with its quotes. The new
                 // value, 1e20, is a valid JSON number but far beyond the range of an int, so just
                 // this entry is rejected.
                 return bytes.replace(count, 13, "\"pageCount\":1e20");
             },
             true},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.name);
        // Each case starts from an empty folder; otherwise the index put aside and the PDF
        // imported by the case before would be counted again.
        QDir(pdfFolder()).removeRecursively();
        seed({first, second});
        const QByteArray damaged = damage.apply(indexBytes());
        // Makes sure the damage really changed the bytes, as the checks below mean nothing on a
        // whole index.
        ASSERT_NE(damaged, indexBytes());
        ASSERT_TRUE(FileAccess::writeAtomically(index(), damaged));

        const auto library = open();
        ASSERT_EQ(library->items().size(), 2);
        ASSERT_TRUE(library->recoveryMessage());
        EXPECT_TRUE(library->recoveryMessage()->contains(QStringLiteral("ricostruit")));
        const std::optional<PDFItem> rebuilt = library->item(second.id);
        ASSERT_TRUE(rebuilt);
        EXPECT_EQ(rebuilt->title, secondID);
        ASSERT_TRUE(library->item(first.id));
        // With garbage the first title is lost too and becomes the id; with a single bad entry
        // "Uno" still reads and stays.
        EXPECT_EQ(library->item(first.id)->title,
                  damage.firstStaysAsListed ? QStringLiteral("Uno")
                                            : first.id.toString(QUuid::WithoutBraces).toUpper());

        // The rebuilt index is written, the damaged one kept aside, and an
        // import adds to both documents rather than replacing them.
        clock.advance(PDFLibrary::saveDelayMs);
        EXPECT_EQ(indexItems().size(), 2);
        ASSERT_EQ(setAside(pdfFolder()).size(), 1);
        EXPECT_EQ(importAll(*library, {source(QStringLiteral("Nuovo.pdf"))}).imported.size(), 1);
        // Two rebuilt documents and the new one. A library that had started from an empty list
        // would have written only 1.
        EXPECT_EQ(indexItems().size(), 3);
    }
}

TEST_F(PDFLibraryTest, AnEntryWhoseFileIsMissingStaysListedAsUnavailable)
{
    const PDFItem here = PDFFiles::item(QStringLiteral("Qui"), clock.now());
    const PDFItem coming = PDFFiles::item(QStringLiteral("In arrivo"), clock.now());
    seed({here});
    // Lists both entries but leaves the second without a file, as when a sync tool brings the
    // index before the PDF.
    seed({here, coming}, false);

    const auto library = open();
    ASSERT_EQ(library->items().size(), 2);
    EXPECT_TRUE(library->isAvailable(here.id));
    EXPECT_FALSE(library->isAvailable(coming.id));
    EXPECT_FALSE(library->thumbnail(coming.id).has_value());

    // Saving keeps it in the index.
    library->touch(here.id);
    // Writes without waiting for the delay that touch started, so the clock can stay where it is.
    library->saveIndexNow();
    EXPECT_EQ(indexItems().size(), 2);

    // The sync brings the file: the entry becomes available again.
    QSignalSpy changed(library.get(), &PDFLibrary::itemChanged);
    PDFFiles::write(library->url(coming.id));
    library->refreshAvailability();
    EXPECT_TRUE(library->isAvailable(coming.id));
    // One signal, for row 1, where the new file belongs. Row 0 was available before, so nothing is
    // sent for it.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toInt(), 1);
}

TEST_F(PDFLibraryTest, BeforeWritingAnIndexChangedOnDiskIsMergedIn)
{
    const PDFItem thesis = PDFFiles::item(QStringLiteral("Tesi"), clock.now(), 80);
    const PDFItem notes = PDFFiles::item(QStringLiteral("Appunti"), clock.now(), 5);
    seed({thesis, notes});
    const auto library = open();

    // Another machine renames the thesis, drops the notes and adds a PDF.
    PDFItem renamed = thesis;
    renamed.title = QStringLiteral("Tesi di laurea");
    const PDFItem added = PDFFiles::item(QStringLiteral("Articolo"), clock.now().addSecs(20));
    // The PDF is put in place before the index that names it, so the added entry can be available
    // as soon as it is merged in.
    PDFFiles::write(QDir(pdfFolder()).filePath(fileName(added.id)));
    clock.advance(2000);
    // Written without going through the library, which still has the thesis and the notes as it
    // read them at open. Because the notes were in that earlier list, their absence here means a
    // removal and they must not be put back.
    ASSERT_TRUE(FileAccess::writeAtomically(index(), PDFIndex::encode({renamed, added})));

    // This machine reads on in the thesis.
    library->remember(thesis.id, 12, QPointF(0, 300), 1.25);
    // The position is only scheduled until the delay has passed; the write then reads the changed
    // index and merges it instead of replacing it.
    clock.advance(PDFLibrary::saveDelayMs);

    const QList<PDFItem> stored = indexItems();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).id, thesis.id);
    // The title comes from the other machine while the page and scale come from this one, all in
    // the same entry.
    EXPECT_EQ(stored.at(0).title, QStringLiteral("Tesi di laurea"));
    EXPECT_EQ(stored.at(0).page, 12);
    EXPECT_EQ(stored.at(0).scale, 1.25);
    EXPECT_EQ(stored.at(1).id, added.id);
    // The merge goes into memory as well as to disk; otherwise the next save could bring back the
    // old title or the dropped notes.
    EXPECT_EQ(library->items(), stored);
    EXPECT_TRUE(library->isAvailable(added.id));
    // An index that changed but reads whole is merged, not put aside as damaged.
    EXPECT_TRUE(setAside(pdfFolder()).isEmpty());
}

TEST_F(PDFLibraryTest, DeleteMovesTheFileToTheTrash)
{
    const PDFItem first = PDFFiles::item(QStringLiteral("Uno"), clock.now());
    const PDFItem second = PDFFiles::item(QStringLiteral("Due"), clock.now());
    seed({first, second});
    const auto library = open();
    QStringList trashed;
    // Stands in for the desktop's trash, so the test does not touch the user's own. It notes the
    // path and removes the file; returning true tells the library that the move worked.
    library->setMoveToTrash([&trashed](const QString &path, QString *) {
        trashed.append(path);
        return QFile::remove(path);
    });

    // deleteItem returns the text of a failure, so an empty optional means the document is gone.
    EXPECT_FALSE(library->deleteItem(first.id).has_value());
    EXPECT_EQ(trashed, QStringList{library->url(first.id)});
    ASSERT_EQ(library->items().size(), 1);
    EXPECT_EQ(indexItems(), library->items());

    // A file that is already gone: the entry goes all the same.
    QFile::remove(library->url(second.id));
    EXPECT_FALSE(library->deleteItem(second.id).has_value());
    // Still 1: with no file to move, the trash was not asked a second time.
    EXPECT_EQ(trashed.size(), 1);
    EXPECT_TRUE(library->items().isEmpty());
    EXPECT_TRUE(indexItems().isEmpty());
}

TEST_F(PDFLibraryTest, APDFThatCannotGoToTheTrashStaysListed)
{
    const PDFItem item = PDFFiles::item(QStringLiteral("Contratto"), clock.now());
    seed({item});
    // Kept to show at the end that a failed deletion leaves every byte of the index alone.
    const QByteArray before = indexBytes();
    const auto library = open();
    library->setMoveToTrash([](const QString &, QString *error) {
        *error = QStringLiteral("cestino non disponibile");
        return false;
    });
    const std::optional<QString> failure = library->deleteItem(item.id);
    ASSERT_TRUE(failure.has_value());
    // The message joins the title of the document with the reason the trash function gave in its
    // error argument.
    EXPECT_EQ(*failure, QStringLiteral("“Contratto” non è stato spostato nel Cestino: cestino non "
                                       "disponibile"));
    EXPECT_EQ(library->items().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(library->url(item.id)));
    EXPECT_EQ(indexBytes(), before);
}

TEST_F(PDFLibraryTest, ChangingFolderWritesPendingChangesToTheOldFolderFirst)
{
    const PDFItem item = PDFFiles::item(QStringLiteral("Manuale"), clock.now(), 10);
    seed({item});
    const auto library = open();
    QSignalSpy reset(library.get(), &PDFLibrary::itemsReset);

    // setFolder takes the data folder, and the library keeps its files in "PDF" inside it, as the
    // check on folder() below shows.
    library->setFolder(data()); // the same folder: nothing happens
    EXPECT_TRUE(reset.isEmpty());

    // Leaves a save waiting, which the change of folder must not lose or carry over to the new
    // index.
    library->remember(item.id, 6, QPointF(1, 2), 0);
    const QString other = dir.filePath(QStringLiteral("altrove"));
    library->setFolder(other);
    // The fixture still reads the index in the old folder. Page 6 is there although the clock
    // never moved, so the change of folder wrote it without waiting for the delay.
    EXPECT_EQ(indexItems().first().page, 6);
    EXPECT_EQ(reset.size(), 1);
    EXPECT_TRUE(library->items().isEmpty());
    EXPECT_EQ(library->folder(), QDir(other).filePath(QStringLiteral("PDF")));
    EXPECT_FALSE(library->isSavePending());
}

TEST_F(PDFLibraryTest, FlushWritesOnlyUnsavedChanges)
{
    const PDFItem item = PDFFiles::item(QStringLiteral("Manuale"), clock.now(), 10);
    seed({item});
    const auto library = open();
    QSignalSpy written(library.get(), &PDFLibrary::indexWritten);
    // Nothing has changed since open, so flush leaves the file alone.
    library->flush();
    EXPECT_TRUE(written.isEmpty());
    library->touch(item.id);
    // Writes the touch at once, before its delay has passed, and leaves no save waiting.
    library->flush();
    EXPECT_EQ(written.size(), 1);
    EXPECT_FALSE(library->isSavePending());
}

// However far an import has come when the library moves on, every copy in
// the folder it left is listed in that folder's index.
TEST_F(PDFLibraryTest, ChangingFolderDuringAnImportLeavesNoUnlistedCopy)
{
    const auto library = open();
    QStringList files;
    for (int n = 0; n < 6; ++n)
        files.append(source(QStringLiteral("Capitolo %1.pdf").arg(n + 1), 4));
    PDFImportJob *job = library->importFiles(files);
    QSignalSpy finished(job, &PDFImportJob::finished);
    // Changes folder with the import under way; how many of the six files are copied by now varies
    // from run to run.
    library->setFolder(dir.filePath(QStringLiteral("altrove")));
    EXPECT_TRUE(library->items().isEmpty());
    // The job may already have finished during setFolder. QSignalSpy::wait looks only for a
    // further signal, so waiting then would use up the whole 10 seconds and fail.
    if (finished.isEmpty()) {
        ASSERT_TRUE(finished.wait(10000));
    }

    QStringList listed;
    for (const PDFItem &item : indexItems())
        listed.append(fileName(item.id));
    // The index has its own order and the folder listing another, so both lists are sorted before
    // they are compared.
    listed.sort();
    QStringList copies = QDir(pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    copies.sort();
    // Works in both directions: no copy without an entry and no entry without its copy. The number
    // is left open because it depends on how far the import came.
    EXPECT_EQ(copies, listed);
    // Checked again after the job has ended, since a copy finished late must not turn up in the
    // library's new folder.
    EXPECT_TRUE(library->items().isEmpty());
}
