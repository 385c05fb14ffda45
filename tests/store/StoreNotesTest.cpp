#include "StoreOpsFixture.h"

#include "platform/FileAccess.h"
#include "store/AttachmentFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>

using fixture::id;

namespace {

class StoreNotes : public StoreOpsTest
{
};

TEST_F(StoreNotes, UpdateOfAnUnknownIdChangesNothing)
{
    addNote(u"a"_qs);
    settle();
    const int stamp = store.notesStamp();
    store.update(id(1), true, [](Note &note) { note.title = u"x"_qs; });
    EXPECT_EQ(store.notesStamp(), stamp);
    EXPECT_FALSE(store.isSavePending());
}

TEST_F(StoreNotes, UpdateAlwaysWritesBack)
{
    const Note n = addNote(u"a"_qs);
    settle();
    const int stamp = store.notesStamp();
    store.update(n.id, false, [](Note &) {});
    EXPECT_EQ(store.notesStamp(), stamp + 1);
    EXPECT_TRUE(store.isSavePending());
    EXPECT_EQ(store.note(n.id)->updatedAt, n.updatedAt);
}

struct TouchCase
{
    const char *name;
    std::function<void(Store &, const QUuid &)> operation;
    bool stamps;
};

class StoreTouch : public StoreOpsTest, public testing::WithParamInterface<TouchCase>
{
};

TEST_P(StoreTouch, StampsOnlyTextTagAndAttachmentChanges)
{
    const Note n = addNote(u"Caffè ☕"_qs);
    clock.advance(5000);
    GetParam().operation(store, n.id);
    const QDateTime expected = GetParam().stamps ? clock.now() : n.updatedAt;
    EXPECT_EQ(store.note(n.id)->updatedAt, expected);
    EXPECT_EQ(saved().notes.first().updatedAt, expected);
}

INSTANTIATE_TEST_SUITE_P(
        Cases, StoreTouch,
        testing::Values(
                TouchCase{"Title",
                          [](Store &s, const QUuid &id) {
                              s.update(id, true, [](Note &n) { n.title = u"新"_qs; });
                          },
                          true},
                TouchCase{"Pin", [](Store &s, const QUuid &id) { s.togglePin(id); }, false},
                TouchCase{"Paper",
                          [](Store &s, const QUuid &id) { s.setPaper(id, PaperStyle::Kraft); },
                          false},
                TouchCase{"Move", [](Store &s, const QUuid &id) { s.moveNote(id, fixture::id(4)); },
                          false},
                TouchCase{
                        "MoveToSection",
                        [](Store &s, const QUuid &id) { s.moveNoteToSection(id, fixture::id(4)); },
                        false},
                TouchCase{"AddTags", [](Store &s, const QUuid &id) { s.addTags(u"idea"_qs, id); },
                          true},
                TouchCase{"RemoveTag",
                          [](Store &s, const QUuid &id) { s.removeTag(u"absent"_qs, id); }, true},
                TouchCase{"Attachment",
                          [](Store &s, const QUuid &id) { s.addAttachment("x", u"a.txt"_qs, id); },
                          true}),
        [](const testing::TestParamInfo<TouchCase> &info) { return std::string(info.param.name); });

TEST_F(StoreNotes, PinPaperAndMovesSetTheirFields)
{
    Note n = addNote(u"n"_qs);
    n.sectionID = id(2);
    store.setNotes({n});
    store.togglePin(n.id);
    EXPECT_TRUE(store.note(n.id)->pinned);
    store.setPaper(n.id, PaperStyle::Sumi);
    EXPECT_EQ(store.note(n.id)->paper(), u"sumi"_qs);
    store.setPaper(n.id, std::nullopt);
    EXPECT_FALSE(store.note(n.id)->paper().has_value());
    store.moveNote(n.id, id(3));
    EXPECT_EQ(store.note(n.id)->folderID, id(3));
    EXPECT_FALSE(store.note(n.id)->sectionID.has_value());
    store.moveNoteToSection(n.id, id(2));
    EXPECT_FALSE(store.note(n.id)->folderID.has_value());
    EXPECT_FALSE(store.note(n.id)->sectionID.has_value());
}

struct NewNoteCase
{
    const char *name;
    int scope; // 0 folder with tag, 1 folder without, 2 tag, 3 pinned, 4 section, 5 all, 6 recent,
               // 7 unfiled, 8 none
    bool inFolder;
    QStringList tags;
    bool pinned;
};

class NewNote : public StoreOpsTest, public testing::WithParamInterface<NewNoteCase>
{
};

TEST_P(NewNote, IsPlacedByTheListScope)
{
    const NewNoteCase &c = GetParam();
    Folder tagged = fixture::folder(u"tagged"_qs);
    tagged.defaultTag = u"lavoro"_qs;
    const Folder plain = fixture::folder(u"plain"_qs);
    store.setFolders({tagged, plain});
    const QList<std::optional<SidebarItem>> scopes{SidebarItem::folder(tagged.id),
                                                   SidebarItem::folder(plain.id),
                                                   SidebarItem::tagNamed(u"città"_qs),
                                                   SidebarItem::pinned(),
                                                   SidebarItem::section(id(5)),
                                                   SidebarItem::all(),
                                                   SidebarItem::recent(),
                                                   SidebarItem::unfiled(),
                                                   std::nullopt};
    store.setSidebarSelection(scopes.at(c.scope));
    store.setSearchText(u"cerca"_qs);

    store.newNote();
    ASSERT_EQ(store.notes().size(), 1);
    const Note created = store.notes().first();
    EXPECT_EQ(created.folderID.has_value(), c.inFolder);
    EXPECT_EQ(created.tags, c.tags);
    EXPECT_EQ(created.pinned, c.pinned);
    EXPECT_FALSE(created.sectionID.has_value());
    EXPECT_EQ(created.createdAt, clock.now());
    EXPECT_EQ(store.searchText(), QString());
    EXPECT_EQ(store.selectedNoteID(), created.id);
}

INSTANTIATE_TEST_SUITE_P(
        Cases, NewNote,
        testing::Values(NewNoteCase{"FolderWithDefaultTag", 0, true, {u"lavoro"_qs}, false},
                        NewNoteCase{"FolderWithoutTag", 1, true, {}, false},
                        NewNoteCase{"Tag", 2, false, {u"città"_qs}, false},
                        NewNoteCase{"Pinned", 3, false, {}, true},
                        NewNoteCase{"SectionGivesInbox", 4, false, {}, false},
                        NewNoteCase{"All", 5, false, {}, false},
                        NewNoteCase{"Recent", 6, false, {}, false},
                        NewNoteCase{"Unfiled", 7, false, {}, false},
                        NewNoteCase{"NoSelection", 8, false, {}, false}),
        [](const testing::TestParamInfo<NewNoteCase> &info) {
            return std::string(info.param.name);
        });

TEST_F(StoreNotes, NewNoteInFolderAndInbox)
{
    Folder tagged = fixture::folder(u"tagged"_qs);
    tagged.defaultTag = u"idee"_qs;
    store.setFolders({tagged});
    store.setSearchText(u"x"_qs);
    const QUuid inFolder = store.newNote(tagged.id);
    EXPECT_EQ(store.note(inFolder)->folderID, tagged.id);
    EXPECT_EQ(store.note(inFolder)->tags, QStringList({u"idee"_qs}));
    EXPECT_EQ(store.selectedNoteID(), inFolder);
    EXPECT_EQ(store.searchText(), QString());

    const QUuid inbox = store.newInboxNote();
    EXPECT_TRUE(store.note(inbox)->isInbox());
    EXPECT_EQ(store.selectedNoteID(), inbox);
    EXPECT_EQ(store.notes().last().id, inbox);
}

TEST_F(StoreNotes, DuplicateCopiesWithFreshDates)
{
    Note source = addNote(u"Viaggio 🚆"_qs, id(9));
    source.pinned = true;
    source.tags = QStringList{u"treno"_qs};
    store.setNotes({source});
    store.setSelectedNoteID(source.id);
    Note untitled = addNote(QString());

    const std::optional<QUuid> copyID = store.duplicateNote(source.id);
    ASSERT_TRUE(copyID.has_value());
    const Note copy = *store.note(*copyID);
    EXPECT_EQ(copy.title, u"Viaggio 🚆 (copia)"_qs);
    EXPECT_FALSE(copy.pinned);
    EXPECT_EQ(copy.createdAt, clock.now());
    EXPECT_EQ(copy.folderID, id(9));
    EXPECT_EQ(copy.tags, source.tags);
    EXPECT_EQ(*store.note(source.id), source);
    EXPECT_EQ(store.selectedNoteID(), source.id);

    EXPECT_EQ(store.note(*store.duplicateNote(untitled.id))->title, QString());
    EXPECT_FALSE(store.duplicateNote(id(1)).has_value());
}

TEST_F(StoreNotes, DeleteTrashesOrDiscards)
{
    Note blank = addNote(u"  \n "_qs);
    blank.setBody(u"\t\n"_qs);
    blank.tags = QStringList{u"tag"_qs};
    store.setNotes({blank});
    const Note written = addNote(u"Scritta"_qs);

    store.deleteNote(blank.id);
    EXPECT_TRUE(store.trash().isEmpty());
    EXPECT_FALSE(store.note(blank.id).has_value());

    store.deleteNote(written.id);
    ASSERT_EQ(store.trash().size(), 1);
    EXPECT_EQ(store.trash().first().deletedAt(), clock.now());

    // Deleting again replaces the older trash entry.
    clock.advance(60000);
    store.setNotes({written});
    store.deleteNote(written.id);
    ASSERT_EQ(store.trash().size(), 1);
    EXPECT_EQ(store.trash().first().deletedAt(), clock.now());
    EXPECT_EQ(saved().trash.size(), 1);
}

// A damaged file may carry two notes with one id: deleting that id takes
// both, and a note of its own id still goes alone, before and after.
TEST_F(StoreNotes, DeleteTakesEveryNoteOfARepeatedId)
{
    const Note first = fixture::note(u"Prima"_qs);
    Note again = fixture::note(u"Seconda"_qs);
    again.id = first.id;
    const Note before = fixture::note(u"Prima di tutte"_qs);
    const Note after = fixture::note(u"Dopo"_qs);
    store.setNotes({before, first, again, after});

    store.deleteNote(before.id);
    EXPECT_FALSE(store.note(before.id).has_value());
    ASSERT_EQ(store.notes().size(), 3);

    store.deleteNote(first.id);
    EXPECT_FALSE(store.note(first.id).has_value());
    ASSERT_EQ(store.notes().size(), 1);
    EXPECT_EQ(store.notes().first().id, after.id);

    store.deleteNote(after.id);
    EXPECT_TRUE(store.notes().isEmpty());
    EXPECT_EQ(store.trash().size(), 3);
}

// Whether any note is blank follows every kind of change, one note or many.
TEST_F(StoreNotes, TheStoreKnowsWhetherAnyNoteIsBlank)
{
    const Note written = fixture::note(u"Scritta"_qs, u"testo"_qs);
    Note empty = fixture::note(u""_qs, u"  \n"_qs);
    store.setNotes({written, empty});
    EXPECT_TRUE(store.hasBlankNotes());
    const auto blankNow = [&] {
        return std::any_of(store.notes().cbegin(), store.notes().cend(),
                           [](const Note &note) { return note.isBlank(); });
    };
    const std::vector<std::pair<const char *, std::function<void()>>> steps{
            {"written in",
             [&] {
                 store.update(empty.id, true, [](Note &n) { n.title = "Ora"; });
             }},
            {"new note",
             [&] {
                 store.newNote();
             }},
            {"new one deleted",
             [&] {
                 store.deleteNote(*store.selectedNoteID());
             }},
            {"emptied in bulk",
             [&] {
                 store.updateNotes({written.id, empty.id}, true, [](Note &n) {
                     n.title.clear();
                     n.setBody(QString());
                 });
             }},
            {"one deleted in bulk",
             [&] {
                 store.deleteNotes({written.id});
             }},
            {"filled",
             [&] {
                 store.update(empty.id, true, [](Note &n) { n.setBody("x"); });
             }},
            {"replaced",
             [&] {
                 store.setNotes({fixture::note(u" "_qs)});
             }},
    };
    for (const auto &[name, step] : steps) {
        step();
        EXPECT_EQ(store.hasBlankNotes(), blankNow()) << name;
    }
}

TEST_F(StoreNotes, DeletingTheSelectedNoteSelectsItsSuccessor)
{
    QList<QUuid> ids;
    for (int i = 0; i < 5; ++i)
        ids.append(addNote(QStringLiteral("n%1").arg(i)).id);

    store.setSelectedNoteID(ids[1]);
    store.deleteNote(ids[1]);
    EXPECT_EQ(store.selectedNoteID(), ids[2]);

    store.setSelectedNoteID(ids[4]);
    store.deleteNote(ids[4]);
    EXPECT_EQ(store.selectedNoteID(), ids[3]);

    store.setSelectedNoteID(ids[0]);
    store.deleteNote(ids[2]); // not the selected one
    EXPECT_EQ(store.selectedNoteID(), ids[0]);

    store.deleteNote(ids[3]);
    store.deleteNote(ids[0]);
    EXPECT_FALSE(store.selectedNoteID().has_value()); // the list is empty
}

TEST_F(StoreNotes, RestoreReturnsToAnExistingFolderOrTheInbox)
{
    const Folder kept = fixture::folder(u"kept"_qs);
    store.setFolders({kept});
    Note inKept = fixture::inFolder(fixture::note(u"in kept"_qs), kept.id);
    inKept.sectionID = id(2);
    Note inGone = fixture::inFolder(fixture::note(u"in gone"_qs), id(3));
    Note loose = fixture::note(u"loose"_qs);
    loose.sectionID = id(2);
    for (Note *n : {&inKept, &inGone, &loose})
        n->setDeletedAt(clock.now().addDays(-2));
    store.setTrash({inKept, inGone, loose});

    store.restoreNote(inKept.id);
    store.restoreNote(inGone.id);
    store.restoreNote(loose.id);
    EXPECT_TRUE(store.trash().isEmpty());
    ASSERT_EQ(store.notes().size(), 3);
    EXPECT_EQ(store.note(inKept.id)->folderID, kept.id);
    EXPECT_FALSE(store.note(inKept.id)->sectionID.has_value());
    EXPECT_FALSE(store.note(inGone.id)->folderID.has_value());
    EXPECT_FALSE(store.note(loose.id)->sectionID.has_value());
    EXPECT_FALSE(store.note(loose.id)->deletedAt().has_value());
    EXPECT_EQ(store.note(loose.id)->updatedAt, clock.now());
    store.restoreNote(id(77)); // not in the trash
    EXPECT_EQ(store.notes().size(), 3);
}

TEST_F(StoreNotes, RestoreNeverMakesTwoLiveNotesWithOneId)
{
    const Note live = addNote(u"live version"_qs);
    Note trashed = live;
    trashed.title = u"trashed version"_qs;
    trashed.setDeletedAt(clock.now());
    store.setTrash({trashed});

    store.restoreNote(live.id);
    ASSERT_EQ(store.notes().size(), 2);
    EXPECT_NE(store.notes().at(0).id, store.notes().at(1).id);
    EXPECT_EQ(store.note(live.id)->title, u"live version"_qs);
    EXPECT_EQ(store.notes().at(1).title, u"trashed version"_qs);
    EXPECT_TRUE(store.trash().isEmpty());
}

TEST_F(StoreNotes, PurgeRemovesEveryEntryOfTheId)
{
    Note a = fixture::note(u"a"_qs);
    Note b = fixture::note(u"b"_qs);
    store.setTrash({a, b, a});
    store.purgeNote(a.id);
    ASSERT_EQ(store.trash().size(), 1);
    EXPECT_EQ(store.trash().first().id, b.id);
}

struct AttachmentCase
{
    const char *name;
    QString fileName;
    QString extension;
    bool image;
};

class AddAttachment : public StoreOpsTest, public testing::WithParamInterface<AttachmentCase>
{
};

TEST_P(AddAttachment, StoresTheFileAndReturnsItsReference)
{
    const AttachmentCase &c = GetParam();
    const Note n = addNote(u"n"_qs);
    const std::optional<QString> reference = store.addAttachment("bytes", c.fileName, n.id);
    ASSERT_TRUE(reference.has_value());
    ASSERT_EQ(store.note(n.id)->attachments().size(), 1);
    const Attachment added = store.note(n.id)->attachments().first();
    const QString idText = added.id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(added.file, c.extension.isEmpty() ? idText : idText + u"."_qs + c.extension);
    EXPECT_EQ(added.isImage, c.image);
    EXPECT_EQ(added.name, c.fileName);
    EXPECT_EQ(*reference, (c.image ? u"!"_qs : QString()) + u"["_qs + c.fileName + u"](allegato:"_qs
                                  + idText + u")"_qs);

    const QString path = QDir(dir.path()).filePath(u"Allegati/"_qs + added.file);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("bytes"));
    EXPECT_EQ(store.attachmentPath(added), path);
    EXPECT_EQ(store.attachment(idText, n.id), added);
    EXPECT_FALSE(store.attachment(idText.toLower(), n.id).has_value());
    EXPECT_EQ(saved().notes.first().attachments().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
        Cases, AddAttachment,
        testing::Values(AttachmentCase{"UpperCaseJpg", u"Foto.JPG"_qs, u"jpg"_qs, true},
                        AttachmentCase{"NoExtension", u"LEGGIMI"_qs, QString(), false},
                        AttachmentCase{"Pdf", u"città.pdf"_qs, u"pdf"_qs, false},
                        AttachmentCase{"Webp", u"图.webp"_qs, u"webp"_qs, true},
                        AttachmentCase{"DotFile", u".profile"_qs, QString(), false}),
        [](const testing::TestParamInfo<AttachmentCase> &info) {
            return std::string(info.param.name);
        });

TEST_F(StoreNotes, AttachmentToAMissingNoteWritesNothing)
{
    EXPECT_FALSE(store.addAttachment("bytes", u"a.png"_qs, id(5)).has_value());
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(u"Allegati"_qs)));
}

TEST_F(StoreNotes, AFailedWriteReportsAndLeavesTheNote)
{
    const Note n = addNote(u"n"_qs);
    QFile blocker(QDir(dir.path()).filePath(u"Allegati"_qs));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_FALSE(store.addAttachment("bytes", u"a.png"_qs, n.id).has_value());
    EXPECT_TRUE(store.note(n.id)->attachments().isEmpty());
    ASSERT_TRUE(store.storageMessage().has_value());
    EXPECT_TRUE(store.storageMessage()->startsWith(u"Non riesco a salvare l'allegato: "_qs));
}

// The stored files of the attachments folder, hidden ones included.
QStringList storedFiles(const QString &dataFolder)
{
    return QDir(QDir(dataFolder).filePath(u"Allegati"_qs))
            .entryList(QDir::Files | QDir::Hidden | QDir::System);
}

qint64 peakMemoryKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(StoreNotes, ALargeFileIsCopiedInChunksNeverReadWhole)
{
    // Three gigabytes, mostly holes, with a few marks at both ends and in
    // the middle: more than a whole read would ever take in.
    QTemporaryDir elsewhere;
    const QString source = elsewhere.filePath(u"riprese.mov"_qs);
    const qint64 middle = qint64(3) << 29, size = (qint64(3) << 30) + 7;
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("inizio");
        ASSERT_TRUE(file.seek(middle));
        file.write("mezzo");
        ASSERT_TRUE(file.seek(size - 4));
        file.write("fine");
    }
    ASSERT_EQ(QFileInfo(source).size(), size);
    const Note n = addNote(u"n"_qs);

    const qint64 peakBefore = peakMemoryKiB();
    const std::optional<QString> reference =
            store.addAttachmentFile(source, u"Riprese del mare.mov"_qs, n.id);
    EXPECT_LT(peakMemoryKiB() - peakBefore, 64 * 1024) << "the copy held the file in memory";

    ASSERT_TRUE(reference.has_value()) << store.storageMessage().value_or(QString()).toStdString();
    ASSERT_EQ(store.note(n.id)->attachments().size(), 1);
    const Attachment added = store.note(n.id)->attachments().first();
    const QString idText = added.id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(added.file, idText + u".mov"_qs);
    EXPECT_EQ(added.name, u"Riprese del mare.mov"_qs);
    EXPECT_FALSE(added.isImage);
    EXPECT_EQ(*reference, u"[Riprese del mare.mov](allegato:"_qs + idText + u")"_qs);

    EXPECT_EQ(storedFiles(dir.path()), QStringList{added.file}); // no temporary file left
    const QString copy = *store.attachmentPath(added);
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.size(), size);
    EXPECT_EQ(copied.read(6), QByteArray("inizio"));
    ASSERT_TRUE(copied.seek(middle - 2));
    EXPECT_EQ(copied.read(7), QByteArray("\0\0mezzo", 7));
    ASSERT_TRUE(copied.seek(size - 5));
    EXPECT_EQ(copied.read(5), QByteArray("\0fine", 5));
    // The holes stay holes: the copy takes no more disk than the file it copies.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &info), 0);
    EXPECT_LT(qint64(info.st_blocks) * 512, qint64(16) << 20);
}

TEST_F(StoreNotes, AFileThatCannotBeCopiedIsNotAttachedAndSaysWhy)
{
    QTemporaryDir elsewhere;
    const QString fine = elsewhere.filePath(u"appunti.txt"_qs);
    {
        QFile file(fine);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("testo");
    }
    const QString pipe = elsewhere.filePath(u"tubo"_qs);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString allegati = QDir(dir.path()).filePath(u"Allegati"_qs);
    struct Case
    {
        const char *what;
        QString path;
        QString reason;
        int injected = 0;
    };
    const QList<Case> cases{
            {"missing", elsewhere.filePath(u"sparito.pdf"_qs),
             u"file o cartella inesistente (ENOENT)"_qs},
            {"folder", elsewhere.path(), u"non è un file normale"_qs},
            // Never read: a pipe would wait for a writer for ever.
            {"pipe", pipe, u"non è un file normale"_qs},
            {"disk full", fine, u"spazio esaurito sul disco (ENOSPC)"_qs, ENOSPC},
    };
    const Note n = addNote(u"n"_qs);
    for (const Case &c : cases) {
        std::optional<FileAccess::InjectedWriteFailure> failure;
        if (c.injected)
            failure.emplace(c.injected, allegati);
        const QString name = QFileInfo(c.path).fileName();
        EXPECT_FALSE(store.addAttachmentFile(c.path, name, n.id).has_value()) << c.what;
        EXPECT_TRUE(store.note(n.id)->attachments().isEmpty()) << c.what;
        EXPECT_EQ(store.storageMessage(),
                  u"Non riesco ad allegare “"_qs + name + u"”: "_qs + c.reason)
                << c.what;
        EXPECT_TRUE(storedFiles(dir.path()).isEmpty()) << c.what;
    }
    EXPECT_TRUE(store.addAttachmentFile(fine, u"appunti.txt"_qs, n.id).has_value());
}

TEST(AttachmentFiles, StoredNamesNeverLeaveTheFolder)
{
    const QString data = u"/data/lib"_qs;
    for (const QString &bad : {u""_qs, u"."_qs, u".."_qs, u"../library.json"_qs, u"/etc/passwd"_qs,
                               u"sub/file.png"_qs, u"a\0b"_qs}) {
        EXPECT_FALSE(AttachmentFiles::resolve(data, bad).has_value()) << bad.toStdString();
    }
    EXPECT_EQ(AttachmentFiles::resolve(data, u"ABC.png"_qs), u"/data/lib/Allegati/ABC.png"_qs);
    EXPECT_EQ(AttachmentFiles::resolve(data, u"..hidden"_qs), u"/data/lib/Allegati/..hidden"_qs);
}

TEST_F(StoreNotes, ABadStoredNameIsAMissingFile)
{
    Attachment outside;
    outside.file = u"../library.json"_qs;
    EXPECT_FALSE(store.attachmentPath(outside).has_value());
}

} // namespace
