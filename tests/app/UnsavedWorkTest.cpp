// What quitting and the system's request to end do with work that could not
// be written: the library, drawings and PDF annotations.

#include "app/CanvasHosting.h"
#include "app/EmergencyCopy.h"
#include "app/PlumoraApp.h"
#include "app/QuitGuard.h"
#include "canvas/CanvaFile.h"
#include "canvas/CanvaLibrary.h"
#include "platform/FileAccess.h"
#include "platform/Settings.h"
#include "store/Store.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program with the drawings built in, on a library folder of its own,
// with data and cache folders of its own too.
class UnsavedWorkTest : public ::testing::Test
{
protected:
    UnsavedWorkTest() { startApp(); }
    ~UnsavedWorkTest() override { app.reset(); }

    void startApp()
    {
        app.reset();
        app = std::make_unique<PlumoraApp>(
                std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>()));
        hostCanvas(*app);
        app->start();
    }
    Store &store() const { return *app->store(); }
    QuitGuard &guard() const { return *app->quitGuard(); }
    CanvaLibrary &drawings() const { return CanvaLibrary::shared(store()); }
    QString canvaFolder() const { return dir.filePath("Canva"); }
    // The emergency copies in every place one may go.
    QStringList emergencyCopies() const
    {
        QStringList found;
        for (const QString &place : EmergencyCopy::places(dir.path())) {
            const QDir folder(place);
            for (const QString &name :
                 folder.entryList({EmergencyCopy::folderPrefix() + "*"}, QDir::Dirs))
                found.append(folder.filePath(name));
        }
        return found;
    }

    // A drawing whose latest change could not be written: the disk of the
    // drawing folder is full.
    QUuid unsavedDrawing(const QString &title)
    {
        const QUuid id = drawings().create();
        CanvaDoc changed = *drawings().doc(id);
        changed.title = title;
        FileAccess::InjectedWriteFailure full(ENOSPC, canvaFolder());
        drawings().update(changed, true);
        drawings().flush();
        return id;
    }
    QUuid writeNote(const QString &title)
    {
        const QUuid id = store().newInboxNote();
        store().update(id, true, [&](Note &note) { note.title = title; });
        return id;
    }

    QTemporaryDir dir;
    ScopedEnv dataDir{"PLUMORA_DATA_DIR", dir.path().toUtf8()};
    QTemporaryDir home;
    ScopedEnv dataHome{"XDG_DATA_HOME", home.filePath("data").toUtf8()};
    ScopedEnv cacheHome{"XDG_CACHE_HOME", home.filePath("cache").toUtf8()};
    // The temporary folder is the last place a copy may go: one of its own.
    QTemporaryDir temporary;
    ScopedEnv temporaryFolder{"TMPDIR", temporary.path().toUtf8()};
    std::unique_ptr<PlumoraApp> app;
};

TEST_F(UnsavedWorkTest, QuittingWithADrawingThatCouldNotBeWrittenAsksAndCanKeepACopy)
{
    unsavedDrawing(QStringLiteral("Schizzo da non perdere"));
    QStringList asked;
    QList<QuitGuard::Choice> answers{QuitGuard::Choice::Stay, QuitGuard::Choice::SaveCopy};
    guard().setAsk([&](const QString &cause) {
        asked.append(cause);
        return answers.takeFirst();
    });
    QTemporaryDir elsewhere;
    guard().setPickFolder([&elsewhere] { return elsewhere.path(); });
    guard().setTell([](const QString &reason) { ADD_FAILURE() << reason.toStdString(); });
    {
        FileAccess::InjectedWriteFailure stillFull(ENOSPC, canvaFolder());
        EXPECT_TRUE(guard().leavesUnsaved());
        EXPECT_FALSE(guard().mayQuit());
        EXPECT_TRUE(guard().mayQuit());
    }
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("«Schizzo da non perdere»")))
            << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("ENOSPC"))) << asked[0].toStdString();
    const QStringList copies = QDir(elsewhere.path()).entryList(QDir::Files);
    ASSERT_EQ(copies, QStringList{"Schizzo da non perdere.json"});
    QFile copy(QDir(elsewhere.path()).filePath(copies[0]));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const std::optional<CanvaDoc> kept = CanvaFile::decode(copy.readAll());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->title, QStringLiteral("Schizzo da non perdere"));
}

TEST_F(UnsavedWorkTest, RetryingOnceTheDiskHasRoomQuitsWithEverythingWritten)
{
    const QUuid id = unsavedDrawing(QStringLiteral("Riprovato"));
    int asked = 0;
    guard().setAsk([&](const QString &) {
        ++asked;
        return QuitGuard::Choice::Retry; // the disk has room again
    });
    EXPECT_TRUE(guard().mayQuit());
    EXPECT_EQ(asked, 0); // quitting tries the write again before asking
    EXPECT_FALSE(guard().leavesUnsaved());
    QFile file(drawings().fileOf(id));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(CanvaFile::decode(file.readAll())->title, QStringLiteral("Riprovato"));
}

// The system ends the program while nothing can be written where it belongs:
// an emergency copy keeps the work, and the next start points it out once.
TEST_F(UnsavedWorkTest, EndingAtTheSystemsRequestKeepsAnEmergencyCopyToldAtTheNextStart)
{
    {
        FileAccess::InjectedWriteFailure full(ENOSPC, dir.path());
        writeNote(QStringLiteral("Nota in salvo"));
        app->saveForSystemEnd();
    }
    const QStringList copies = emergencyCopies();
    ASSERT_EQ(copies.size(), 1);
    const std::optional<Library> library =
            Store::readLibrary(QDir(copies[0]).filePath("library.json"));
    ASSERT_TRUE(library);
    EXPECT_TRUE(std::any_of(library->notes.cbegin(), library->notes.cend(),
                            [](const Note &note) { return note.title == "Nota in salvo"; }));

    const QStringList places = EmergencyCopy::places(dir.path());
    EXPECT_EQ(EmergencyCopy::takeUntold(places), copies);
    EXPECT_TRUE(EmergencyCopy::takeUntold(places).isEmpty());
}

TEST_F(UnsavedWorkTest, EndingAtTheSystemsRequestKeepsTheDrawingsThatCouldNotBeWritten)
{
    unsavedDrawing(QStringLiteral("Disegno in salvo"));
    {
        FileAccess::InjectedWriteFailure full(ENOSPC, canvaFolder());
        app->saveForSystemEnd();
    }
    const QStringList copies = emergencyCopies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(QDir(copies[0]).entryList(QDir::Files), QStringList{"Disegno in salvo.json"});
}

TEST_F(UnsavedWorkTest, EndingAtTheSystemsRequestWithEverythingSavedKeepsNoCopy)
{
    writeNote(QStringLiteral("Salvata"));
    app->saveForSystemEnd();
    EXPECT_TRUE(emergencyCopies().isEmpty());
}

TEST(EmergencyCopy, APlaceThatFailsIsLeftCleanAndTheNextOneTakesTheCopy)
{
    QTemporaryDir first;
    QTemporaryDir second;
    QStringList tried;
    const std::optional<QString> folder =
            EmergencyCopy::write({first.path(), second.path()}, [&](const QString &folder) {
                tried.append(folder);
                QFile part(QDir(folder).filePath("library.json"));
                EXPECT_TRUE(part.open(QIODevice::WriteOnly));
                return tried.size() > 1; // the first place runs out of room
            });
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->startsWith(second.path()));
    EXPECT_TRUE(QDir(first.path()).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QDir(*folder).filePath("library.json")));
}

// What another user can plant in a shared place (the temporary folder) to
// look like a copy is never shown as one, and nothing is written through a
// link: only the user's own private folder is told about.
TEST(EmergencyCopy, OnlyTheUsersOwnPrivateCopiesAreToldAndNoLinkIsFollowed)
{
    QTemporaryDir place;
    QTemporaryDir outside;
    ASSERT_EQ(::chmod(QFile::encodeName(place.path()).constData(), 01777), 0);
    const QDir shared(place.path());
    const QString outsideTarget = QDir(outside.path()).filePath("segno");
    const auto plant = [&](const QString &name, mode_t mode) {
        const QString path = shared.filePath(EmergencyCopy::folderPrefix() + name);
        EXPECT_EQ(::mkdir(QFile::encodeName(path).constData(), mode), 0) << name.toStdString();
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    };
    const QString own = plant("propria", 0700);
    const QString markLink = plant("segno collegato", 0700);
    ASSERT_TRUE(QFile::link(outsideTarget, QDir(markLink).filePath(".mostrata")));
    ASSERT_TRUE(QFile::link(outside.path(),
                            shared.filePath(EmergencyCopy::folderPrefix() + "collegamento")));
    const QString open = plant("aperta a tutti", 0755);
    QString foreign;
    if (::geteuid() == 0) { // only the superuser can give a folder to another user
        foreign = plant("di un altro", 0700);
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    }

    EXPECT_EQ(EmergencyCopy::takeUntold({place.path()}), QStringList{own});
    EXPECT_FALSE(QFileInfo::exists(outsideTarget)) << "nothing made through the mark's link";
    EXPECT_TRUE(QDir(outside.path()).isEmpty()) << "nothing made through the folder's link";
    EXPECT_FALSE(QFileInfo::exists(QDir(open).filePath(".mostrata")));
    if (!foreign.isEmpty()) {
        EXPECT_FALSE(QFileInfo::exists(QDir(foreign).filePath(".mostrata")));
    }
    EXPECT_TRUE(EmergencyCopy::takeUntold({place.path()}).isEmpty()) << "told once";
}

TEST(EmergencyCopy, ACopyIsWrittenIntoANewFolderOfTheUsersAlone)
{
    QTemporaryDir place;
    const std::optional<QString> folder =
            EmergencyCopy::write({place.path()}, [](const QString &) { return true; });
    ASSERT_TRUE(folder);
    struct stat info
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(*folder).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(EmergencyCopy, NoPlaceAtAllGivesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("un file");
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    EXPECT_FALSE(EmergencyCopy::write({file}, [](const QString &) { return true; }));
}

} // namespace
