#include "StoreOpsFixture.h"
#include "TestFiles.h"

#include "store/AttachmentFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace TestFiles;
using namespace Qt::StringLiterals;

namespace {

const QString allRoot = QStringLiteral("Plumora – note");

} // namespace

class MarkdownFiles : public StoreOpsTest
{
protected:
    QString outPath(const QString &relative) const { return QDir(out.path()).filePath(relative); }

    int exportAll(std::optional<QUuid> folderID = std::nullopt)
    {
        QString error;
        const std::optional<int> count = store.exportMarkdown(out.path(), folderID, &error);
        EXPECT_TRUE(count.has_value()) << error.toStdString();
        return count.value_or(-1);
    }

    QTemporaryDir out;
};

TEST_F(MarkdownFiles, WholeLibraryMirrorsTheFolderTree)
{
    const Folder work = addFolder("Lavoro");
    const Folder trip = addFolder("Viaggio in Giappone 🗾", work.id);
    const Note inbox = addNote("Idee");
    const Note inWork = addNote("Idee", work.id);
    const Note inTrip = addNote("東京 — città", trip.id);
    Note gone = fixture::inFolder(fixture::note("Cestinata"), work.id);
    store.setTrash({gone});

    EXPECT_EQ(exportAll(), 3);

    EXPECT_EQ(filesBelow(out.path()),
              (QStringList{allRoot + "/Idee.md", allRoot + "/Lavoro/Idee.md",
                           allRoot + "/Lavoro/Viaggio in Giappone 🗾/東京 — città.md"}));
    EXPECT_EQ(readBytes(outPath(allRoot + "/Idee.md")), Store::markdown(inbox).toUtf8());
    EXPECT_EQ(readBytes(outPath(allRoot + "/Lavoro/Idee.md")), Store::markdown(inWork).toUtf8());
    EXPECT_EQ(readBytes(outPath(allRoot + "/Lavoro/Viaggio in Giappone 🗾/東京 — città.md")),
              Store::markdown(inTrip).toUtf8());
}

TEST_F(MarkdownFiles, SameTitlesInOneDirectoryAreNumberedInStoreOrder)
{
    const Folder a = addFolder("Progetti", std::nullopt, fixture::id(1));
    const Folder b = addFolder("Progetti", std::nullopt, fixture::id(2));
    const Note first = addNote("Piano", a.id);
    const Note second = addNote("Piano", b.id);
    const Note third = addNote("  Piano ", a.id);
    addNote(""); // blank title and body

    EXPECT_EQ(exportAll(), 4);

    // Folders of two sections with one name share a directory.
    EXPECT_EQ(filesBelow(out.path()),
              (QStringList{allRoot + "/Progetti/Piano 2.md", allRoot + "/Progetti/Piano 3.md",
                           allRoot + "/Progetti/Piano.md", allRoot + "/Senza titolo.md"}));
    EXPECT_EQ(readBytes(outPath(allRoot + "/Progetti/Piano.md")), Store::markdown(first).toUtf8());
    EXPECT_EQ(readBytes(outPath(allRoot + "/Progetti/Piano 2.md")),
              Store::markdown(second).toUtf8());
    EXPECT_EQ(readBytes(outPath(allRoot + "/Progetti/Piano 3.md")),
              Store::markdown(third).toUtf8());
    EXPECT_TRUE(readBytes(outPath(allRoot + "/Senza titolo.md")).startsWith("# Senza titolo\n\n"));
}

TEST_F(MarkdownFiles, FolderSubTreeStartsAtTheFolder)
{
    const Folder root = addFolder("Radice");
    const Folder folder = addFolder("Ricette", root.id);
    const Folder sub = addFolder("Dolci", folder.id);
    addNote("Fuori", root.id);
    addNote("Pasta", folder.id);
    addNote("Tiramisù", sub.id);
    addNote("Inbox");

    EXPECT_EQ(exportAll(folder.id), 2);

    EXPECT_EQ(filesBelow(out.path()),
              (QStringList{"Ricette/Dolci/Tiramisù.md", "Ricette/Pasta.md"}));
}

TEST_F(MarkdownFiles, FolderIdOfNoFolderExportsItsNotesUnderTheGeneralRoot)
{
    const QUuid missing = fixture::id(42);
    addNote("Orfana", missing);
    addNote("Altra");

    EXPECT_EQ(exportAll(missing), 1);

    EXPECT_EQ(filesBelow(out.path()), (QStringList{allRoot + "/Orfana.md"}));
}

TEST_F(MarkdownFiles, HostileNamesStayInsideTheExportRoot)
{
    const QStringList names = {
            "..",
            ".",
            "../../fuori",
            "/etc/passwd",
            "a/../../b",
            "C:\\Windows",
            QString(300, QChar(u'x')),
            QString(200, QChar(u'漢')),
            QString(100, QChar(u'é')) + "😀😀",
            "   ",
    };
    std::optional<QUuid> parent;
    for (const QString &name : names) {
        const Folder folder = addFolder(name, parent);
        addNote(name, folder.id);
        addNote(name);
        parent = folder.id;
    }
    QDir sandbox(out.path());
    ASSERT_TRUE(sandbox.mkdir("scelta"));
    const QString chosen = sandbox.filePath("scelta");

    QString error;
    const std::optional<int> count = store.exportMarkdown(chosen, std::nullopt, &error);
    ASSERT_TRUE(count.has_value()) << error.toStdString();
    EXPECT_EQ(*count, 2 * names.size());

    // Nothing beside the chosen directory, everything in one root inside it.
    EXPECT_EQ(sandbox.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"scelta"});
    EXPECT_EQ(QDir(chosen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{allRoot});
    const QStringList files = filesBelow(chosen);
    EXPECT_EQ(files.size(), 2 * names.size());
    for (const QString &file : files) {
        EXPECT_TRUE(file.startsWith(allRoot + "/")) << file.toStdString();
        EXPECT_FALSE(file.split('/').contains("..")) << file.toStdString();
        for (const QString &part : file.split('/'))
            EXPECT_LE(part.toUtf8().size(), 255) << file.toStdString();
    }
}

TEST_F(MarkdownFiles, LongAndSlashedTitlesGiveSafeNames)
{
    addNote("Nota: prima/seconda");
    addNote(QString(130, QChar(u'a')));

    EXPECT_EQ(exportAll(), 2);

    EXPECT_EQ(filesBelow(out.path()),
              (QStringList{allRoot + "/Nota- prima-seconda.md",
                           allRoot + "/" + QString(120, QChar(u'a')) + ".md"}));
}

TEST_F(MarkdownFiles, ASecondExportLeavesTheFirstUntouched)
{
    const Note note = addNote("Diario");
    EXPECT_EQ(exportAll(), 1);
    const QString first = outPath(allRoot + "/Diario.md");
    const QByteArray before = readBytes(first);

    store.update(note.id, true, [](Note &n) { n.setBody("cambiato"); });
    EXPECT_EQ(exportAll(), 1);

    EXPECT_EQ(readBytes(first), before);
    EXPECT_EQ(filesBelow(out.path()),
              (QStringList{allRoot + " 2/Diario.md", allRoot + "/Diario.md"}));
    EXPECT_TRUE(readBytes(outPath(allRoot + " 2/Diario.md")).contains("cambiato"));
}

TEST_F(MarkdownFiles, ThingsAlreadyInTheWayAreNeverReplaced)
{
    // A file where the export root would go, and an empty directory that
    // can be used as it is.
    writeBytes(outPath(allRoot), "mio");
    ASSERT_TRUE(QDir(out.path()).mkdir(allRoot + " 2"));
    // A note titled like a folder's directory.
    const Folder folder = addFolder("Lettere.md");
    addNote("Lettere");
    addNote("Dentro", folder.id);

    EXPECT_EQ(exportAll(), 2);

    EXPECT_EQ(readBytes(outPath(allRoot)), "mio");
    EXPECT_EQ(filesBelow(out.path()), (QStringList{allRoot, allRoot + " 2/Lettere 2.md",
                                                   allRoot + " 2/Lettere.md/Dentro.md"}));
}

TEST_F(MarkdownFiles, AWriteFailureIsReported)
{
    writeBytes(outPath("file"), "non una cartella");
    addNote("Nota");

    QString error;
    EXPECT_EQ(store.exportMarkdown(outPath("file"), std::nullopt, &error), std::nullopt);
    // The folder and why it could not be made.
    EXPECT_EQ(error, QStringLiteral("Non riesco a creare la cartella %1: una parte del percorso "
                                    "non è una cartella (ENOTDIR)")
                             .arg(outPath("file")));
    EXPECT_EQ(readBytes(outPath("file")), "non una cartella");
}

TEST_F(MarkdownFiles, AttachmentsAreCopiedBesideTheirNotesAndLinked)
{
    const auto stored = [this](const QString &name, bool image, const QByteArray &bytes) {
        Attachment attachment;
        attachment.name = name;
        attachment.isImage = image;
        attachment.file =
                AttachmentFiles::storedName(attachment.id, AttachmentFiles::extension(name));
        if (!bytes.isEmpty())
            AttachmentFiles::write(dir.path(), attachment.file, bytes);
        return attachment;
    };
    const auto referenceOf = [](const Attachment &attachment) {
        return LibraryJson::uuidText(attachment.id);
    };
    const Folder folder = addFolder("Viaggi");
    const Attachment photo = stored("foto (1).png", true, "immagine");
    const Attachment gone = stored("persa.txt", false, {});
    Note rich = fixture::inFolder(fixture::note("Mare"), folder.id);
    rich.setAttachments({photo, gone});
    RichRun text, picture, missing;
    text.text = u"vedi "_s;
    picture.text = richAttachmentChar;
    picture.setAttachment(referenceOf(photo));
    missing.text = richAttachmentChar;
    missing.setAttachment(referenceOf(gone));
    RichPara para;
    para.runs = {text, picture, missing};
    rich.rich = RichDoc({para});
    addNote(rich);
    // A second note names the same picture: it gets a copy of its own name.
    Note plain = fixture::inFolder(fixture::note("Monti"), folder.id);
    plain.setAttachments({photo});
    plain.setBody("![cima](allegato:" + referenceOf(photo) + ") e [sito](https://a.it)");
    addNote(plain);

    EXPECT_EQ(exportAll(), 2);

    const QString viaggi = allRoot + "/Viaggi/";
    EXPECT_EQ(filesBelow(out.path()),
              (QStringList{viaggi + "Mare.md", viaggi + "Monti.md", viaggi + "foto (1) 2.png",
                           viaggi + "foto (1).png"}));
    EXPECT_EQ(readBytes(outPath(viaggi + "foto (1).png")), "immagine");
    EXPECT_EQ(readBytes(outPath(viaggi + "Mare.md")),
              ("# Mare\n\nvedi ![foto (1).png](foto%20%281%29.png)![](allegato:" + referenceOf(gone)
               + ")\n")
                      .toUtf8());
    EXPECT_EQ(readBytes(outPath(viaggi + "Monti.md")),
              QByteArray("# Monti\n\n![foto (1).png](foto%20%281%29%202.png) e "
                         "[sito](https://a.it)\n"));
}

TEST_F(MarkdownFiles, OneNote)
{
    Note note = addNote("Caffè ☕");
    store.update(note.id, false, [](Note &n) { n.tags = {"a", "b"}; });
    const QString path = outPath("scelto.md");

    QString error;
    ASSERT_TRUE(store.exportNote(note.id, path, Store::ExistingFile::Keep, &error))
            << error.toStdString();

    EXPECT_EQ(readBytes(path), Store::markdown(*store.note(note.id)).toUtf8());
    EXPECT_TRUE(readBytes(path).startsWith("# Caffè ☕\n\n#a #b\n\n"));
}

TEST_F(MarkdownFiles, OneNoteFailures)
{
    const Note live = addNote("Viva");
    const Note trashed = addNote("Cestinata");
    store.deleteNote(trashed.id);
    const QString existing = outPath("esiste.md");
    writeBytes(existing, "prima");

    struct Case
    {
        const char *name;
        QUuid id;
        QString path;
        Store::ExistingFile existing;
    };
    const Case cases[] = {
            {"no such note", fixture::id(99), outPath("a.md"), Store::ExistingFile::Replace},
            {"note in the trash", trashed.id, outPath("b.md"), Store::ExistingFile::Replace},
            {"file already there", live.id, existing, Store::ExistingFile::Keep},
            {"the library file", live.id, store.libraryFilePath(), Store::ExistingFile::Replace},
            {"no such folder", live.id, outPath("manca/c.md"), Store::ExistingFile::Replace},
    };
    const QByteArray library = readBytes(store.libraryFilePath());
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(store.exportNote(c.id, c.path, c.existing, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(outPath("a.md")));
    EXPECT_FALSE(QFileInfo::exists(outPath("b.md")));
    EXPECT_EQ(readBytes(existing), "prima");
    EXPECT_EQ(readBytes(store.libraryFilePath()), library);
}

TEST_F(MarkdownFiles, OneNoteReplacesWhenAsked)
{
    const Note note = addNote("Nuova");
    const QString existing = outPath("esiste.md");
    writeBytes(existing, "prima");

    EXPECT_TRUE(store.exportNote(note.id, existing, Store::ExistingFile::Replace));

    EXPECT_EQ(readBytes(existing), Store::markdown(note).toUtf8());
}
