// Two computers on one library file: copies of the program taking turns on
// one folder, and a sync tool bringing back an older file.

#include "StoreFixture.h"
#include "store/LibraryPersistence.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

#include <algorithm>

using namespace fixture;
using namespace Qt::Literals::StringLiterals;

namespace {

class StoreTwoComputers : public StoreTest
{
protected:
    static Library libraryWith(const QList<Note> &notes, const QList<Folder> &folders = {})
    {
        return {folders, notes, {fixture::section(1, "SEZIONE")}, {}};
    }

    // A note of three paragraphs, as the editor keeps it.
    static Note listNote(int n, const QStringList &lines)
    {
        Note made = note(n, "Lista");
        RichDoc doc;
        doc.paras.clear();
        for (const QString &line : lines) {
            RichPara para;
            RichRun run;
            run.text = line;
            para.runs.append(run);
            doc.paras.append(para);
        }
        made.rich = doc;
        made.setBody(doc.plain());
        return made;
    }

    // Types into one paragraph of a note, as the editor stores it, a second
    // after the last change.
    void type(Store &store, const QUuid &noteID, int paragraph, const QString &text)
    {
        typeAfter(clock, 1000, store, noteID, paragraph, text);
    }
    // The same a tenth of a second on: within the whole second that the
    // file keeps of each time.
    void typeSoon(Store &store, const QUuid &noteID, int paragraph, const QString &text)
    {
        typeAfter(clock, 100, store, noteID, paragraph, text);
    }
    // The same once the store's clock moved on by milliseconds.
    static void typeAfter(ManualClock &storeClock, int milliseconds, Store &store,
                          const QUuid &noteID, int paragraph, const QString &text)
    {
        storeClock.advance(milliseconds);
        store.update(noteID, true, [&](Note &n) {
            RichDoc doc = n.rich.value_or(RichDoc());
            doc.paras[paragraph].runs[0].text = text;
            n.rich = doc;
            n.setBody(doc.plain());
        });
    }

    static QStringList lines(const Note &n) { return n.body().split(u'\n'); }
};

// A sync tool puts back an older library.json after a restart: what was
// saved here stays, and what the other computer added in that copy comes in.
TEST_F(StoreTwoComputers, AnOlderCopyAfterARestartKeepsTheNotesSavedHere)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    {
        auto first = makeStore();
        first->setNotes(first->notes() + QList<Note>{note(2, "salvata qui", at(11))});
        first->saveNow();
    }
    auto store = makeStore(); // started again
    ASSERT_EQ(fixture::sortedTitles(store->notes()), (QStringList{"salvata qui", "uno"}));

    writeLibrary(libraryWith({note(1, "uno"), note(3, "dall'altro computer")}));
    store->checkExternalChanges();
    const QStringList all{"dall'altro computer", "salvata qui", "uno"};
    EXPECT_EQ(fixture::sortedTitles(store->notes()), all);
    EXPECT_TRUE(store->trash().isEmpty());
    advance(*store, Store::saveDelayMs);
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes), all);
}

// The record a save writes keeps what the library itself does not say: a
// folder's stamp, a note's stamp later than the note's update time (live or
// in the trash), a removal of an id no note carries, for ninety days; the
// rest goes. The same from a save in the background and from one on quitting.
TEST_F(StoreTwoComputers, TheRecordWrittenKeepsOnlyWhatTheLibraryDoesNotSay)
{
    for (const bool inBackground : {true, false}) {
        Library library = libraryWith({note(1, "spostata"), note(2, "scritta dopo"),
                                       note(3, "tornata"), note(10, "cambiata qui")},
                                      {folder(5, "Cartella")});
        library.trash = {deleted(note(4, "nel cestino"), at(12))};
        library.sync.changed = {
                {id(1), at(11)}, // later than the note's update: kept
                {id(2), at(9)}, // earlier: goes
                {id(4), at(11)}, // a note in the trash, later: kept
                {id(5), at(9)}, // a folder: kept
                {id(9), at(11)}, // no such note: goes
        };
        const QDateTime longAgo(QDate(2024, 10, 1), QTime(9, 0), Qt::UTC);
        library.sync.removed = {
                {id(3), at(11)}, // a note carries the id again: goes
                {id(7), at(11)}, // kept
                {id(8), longAgo}, // over ninety days back: goes
        };
        writeLibrary(library);
        auto store = makeStore();
        store->update(id(10), true, [](Note &note) { note.setBody(u"nuove parole"_s); });
        if (inBackground)
            advance(*store, Store::saveDelayMs);
        else
            store->saveNow();
        const LibrarySync written = diskLibrary().sync;
        QList<QUuid> changed = written.changed.keys();
        std::sort(changed.begin(), changed.end());
        EXPECT_EQ(changed, (QList<QUuid>{id(1), id(4), id(5)})) << inBackground;
        EXPECT_EQ(written.changed.value(id(1)), at(11)) << inBackground;
        EXPECT_EQ(written.removed.keys(), QList<QUuid>{id(7)}) << inBackground;
    }
}

// A move of thousands of notes stamps every one of them, and a note changed
// again right after keeps the later stamp: both in the record the next save
// writes.
TEST_F(StoreTwoComputers, AMoveOfThousandsOfNotesAndAChangeAfterItAreBothStamped)
{
    constexpr int count = 3000;
    QList<Note> notes;
    QList<QUuid> ids;
    for (int n = 1; n <= count; ++n) {
        notes.append(note(n, u"nota"_s));
        ids.append(id(n));
    }
    const QUuid folderID = id(count + 1);
    writeLibrary(libraryWith(notes, {folder(count + 1, "Cartella")}));
    auto store = makeStore();
    clock.setNow(at(11));
    store->moveNotes(ids, folderID);
    clock.setNow(at(12));
    store->setPinned({id(1)}, true);
    store->saveNow();
    const LibrarySync written = diskLibrary().sync;
    EXPECT_EQ(written.changed.size(), count);
    EXPECT_EQ(written.changed.value(id(1)), at(12));
    const qsizetype movedAt11 = std::count_if(ids.cbegin(), ids.cend(), [&](const QUuid &noteID) {
        return written.changed.value(noteID) == at(11);
    });
    EXPECT_EQ(movedAt11, count - 1);
    EXPECT_EQ(store->findNote(id(count))->folderID, folderID);
}

// A copy that shows a removal is followed: a note in its trash goes to the
// trash here, and a folder it records as removed goes.
TEST_F(StoreTwoComputers, ARemovalTheCopyShowsIsFollowed)
{
    writeLibrary(libraryWith({note(1, "uno"), note(2, "due")},
                             {folder(5, "Tenuta"), folder(6, "Tolta")}));
    auto store = makeStore();
    Library changed = libraryWith({note(1, "uno")}, {folder(5, "Tenuta")});
    changed.trash = {deleted(note(2, "due"), at(12))};
    changed.sync.removed.insert(id(6), at(12));
    writeLibrary(changed);
    store->checkExternalChanges();
    EXPECT_EQ(fixture::sortedTitles(store->notes()), QStringList{"uno"});
    EXPECT_EQ(fixture::sortedTitles(store->trash()), QStringList{"due"});
    ASSERT_EQ(store->folders().size(), 1);
    EXPECT_EQ(store->folders().at(0).name, u"Tenuta"_s);
}

// A folder renamed here, then an older copy with the old name: before and
// after the program starts again, the name typed here stays.
TEST_F(StoreTwoComputers, AnOlderCopyNeverUndoesAFolderRenameMadeHere)
{
    const Library older = libraryWith({note(1, "uno")}, {folder(5, "Vecchio nome")});
    for (const bool restart : {false, true}) {
        writeLibrary(older);
        auto store = makeStore();
        store->renameFolder(id(5), u"Nuovo nome"_s);
        store->saveNow();
        if (restart) {
            store.reset();
            store = makeStore();
        }
        clock.advance(5000);
        writeLibrary(older);
        store->checkExternalChanges();
        ASSERT_EQ(store->folders().size(), 1);
        EXPECT_EQ(store->folders().at(0).name, u"Nuovo nome"_s) << restart;
        advance(*store, Store::saveDelayMs);
        EXPECT_EQ(diskLibrary().folders.value(0).name, u"Nuovo nome"_s) << restart;
    }
}

// A rename made later on the other computer is taken.
TEST_F(StoreTwoComputers, ALaterRenameOnTheOtherComputerIsTaken)
{
    writeLibrary(libraryWith({}, {folder(5, "Comune")}));
    auto here = makeStore();
    auto there = makeStore();
    here->renameFolder(id(5), u"Mio"_s);
    here->saveNow();
    there->checkExternalChanges();
    ASSERT_EQ(there->folders().value(0).name, u"Mio"_s);
    clock.advance(2000);
    there->renameFolder(id(5), u"Suo"_s);
    there->saveNow();
    here->checkExternalChanges();
    EXPECT_EQ(here->folders().value(0).name, u"Suo"_s);
}

// Both computers type into one note at once, in different paragraphs and in
// the same one: every word ends in the library, in the note or in a conflict
// copy beside it, and the user is told where.
TEST_F(StoreTwoComputers, TypingInOneNoteOnBothComputersKeepsEveryWord)
{
    writeLibrary(libraryWith({inFolder(listNote(1, {"uno", "due", "tre"}), id(5))},
                             {folder(5, "Cartella")}));
    auto here = makeStore();
    auto there = makeStore();

    type(*here, id(1), 0, u"uno qui"_s);
    type(*there, id(1), 2, u"tre là"_s);
    here->saveNow();
    there->saveNow(); // meets the other write and merges it
    here->checkExternalChanges();
    const QStringList merged{u"uno qui"_s, u"due"_s, u"tre là"_s};
    EXPECT_EQ(lines(*here->note(id(1))), merged);
    EXPECT_EQ(lines(*there->note(id(1))), merged);
    EXPECT_EQ(here->notes().size(), 1);
    EXPECT_FALSE(here->libraryNotice());

    // Typed at the same place: both stay, ours first.
    type(*here, id(1), 1, u"due e qui"_s);
    type(*there, id(1), 1, u"due e là"_s);
    here->saveNow();
    there->saveNow();
    EXPECT_EQ(lines(*there->note(id(1))).value(1), u"due e là e qui"_s);
    EXPECT_EQ(there->notes().size(), 1);
    here->checkExternalChanges();

    // The same words changed two ways.
    type(*here, id(1), 1, u"deux"_s);
    type(*there, id(1), 1, u"zwei"_s);
    here->saveNow();
    there->saveNow();
    ASSERT_EQ(there->notes().size(), 2);
    EXPECT_EQ(lines(*there->note(id(1))).value(1), u"zwei"_s);
    const Note copy =
            there->notes().at(0).id == id(1) ? there->notes().at(1) : there->notes().at(0);
    EXPECT_TRUE(copy.title.startsWith(u"Lista (conflitto, "_s + LibraryPersistence::computerName()
                                      + u", "_s))
            << copy.title.toStdString();
    EXPECT_EQ(lines(copy).value(1), u"deux"_s);
    EXPECT_EQ(copy.folderID, id(5)); // beside the note
    ASSERT_TRUE(there->libraryNotice());
    EXPECT_TRUE(there->libraryNotice()->contains(copy.title))
            << there->libraryNotice()->toStdString();

    // Here, where the words moved to the copy were typed, the user is told too.
    here->checkExternalChanges();
    ASSERT_TRUE(here->libraryNotice());
    EXPECT_TRUE(here->libraryNotice()->contains(u"la tua è nella nota «"_s + copy.title))
            << here->libraryNotice()->toStdString();
    EXPECT_EQ(fixture::sortedTitles(here->notes()), fixture::sortedTitles(there->notes()));
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes), fixture::sortedTitles(there->notes()));
}

// An older copy that lacks a note is taken in here; before this computer
// writes again, the other one types into the note and saves, then this one
// types too: the file it reads has the note, the copy it last read has not,
// and the words of both computers stay.
TEST_F(StoreTwoComputers, WordsTypedOnBothSidesAfterAnOlderCopyAllStay)
{
    const Library older = libraryWith({note(2, "due")});
    writeLibrary(older);
    auto there = makeStore();
    auto here = makeStore();
    clock.advance(1000);
    here->setNotes(here->notes() + QList<Note>{listNote(1, {"uno", "due", "tre"})});
    here->saveNow();
    there->checkExternalChanges();
    ASSERT_TRUE(there->note(id(1)));

    writeLibrary(older); // the sync tool puts the older copy back
    here->checkExternalChanges();
    ASSERT_TRUE(here->note(id(1)));
    // Both type before this computer's next save is due.
    typeSoon(*there, id(1), 0, u"uno di là"_s);
    there->saveNow();
    typeSoon(*here, id(1), 2, u"tre di qui"_s);
    here->saveNow();
    there->checkExternalChanges();

    for (const Library &library : {here->library(), there->library(), diskLibrary()}) {
        QString words;
        for (const Note &n : library.notes)
            words += n.body() + u'\n';
        EXPECT_TRUE(words.contains(u"uno di là"_s)) << words.toStdString();
        EXPECT_TRUE(words.contains(u"tre di qui"_s)) << words.toStdString();
    }
    EXPECT_EQ(fixture::sortedTitles(here->notes()), fixture::sortedTitles(there->notes()));
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes), fixture::sortedTitles(there->notes()));
}

// A sync tool puts back a copy written less than a second before the one
// both computers last saw: its notes' times, kept in whole seconds, are the
// same as theirs, and only the file's record tells that it is the older.
// The words typed since it, saved or not, stay on both computers.
TEST_F(StoreTwoComputers, AnOlderCopyFromTheSameSecondUndoesNoWord)
{
    writeLibrary(libraryWith({listNote(1, {"inizio"})}));
    auto there = makeStore();
    auto here = makeStore();
    typeSoon(*there, id(1), 0, u"inizio a1"_s);
    there->saveNow();
    const QByteArray older = fileBytes();
    typeSoon(*there, id(1), 0, u"inizio a1 a2"_s);
    there->saveNow();
    here->checkExternalChanges();
    typeSoon(*here, id(1), 0, u"inizio a1 a2 b1"_s);
    ASSERT_EQ(clock.now().time().second(), 0);

    writeFile(older);
    there->checkExternalChanges();
    EXPECT_EQ(lines(*there->note(id(1))), QStringList{u"inizio a1 a2"_s});
    // Here the words typed are not saved yet: the save takes the copy in.
    here->saveNow();
    EXPECT_EQ(lines(*here->note(id(1))), QStringList{u"inizio a1 a2 b1"_s});
    EXPECT_EQ(lines(diskLibrary().notes.constFirst()), QStringList{u"inizio a1 a2 b1"_s});

    there->saveNow();
    here->checkExternalChanges();
    for (const Library &library : {here->library(), there->library(), diskLibrary()}) {
        ASSERT_EQ(library.notes.size(), 1);
        EXPECT_EQ(lines(library.notes.constFirst()), QStringList{u"inizio a1 a2 b1"_s});
    }
}

// The clock of the computer "there" runs a minute ahead. Its copy of the
// file, put back by a sync tool after "here" typed into the note and quit,
// carries a later time than the words typed here: only its record tells
// that it is the older. "There" keeps those words and writes them back.
TEST_F(StoreTwoComputers, AnOlderCopyWithAClockAheadUndoesNoWord)
{
    writeLibrary(libraryWith({listNote(1, {"inizio"})}));
    ManualClock ahead(clock.now().addSecs(60));
    const auto there = std::make_unique<Store>(settings, ahead, dir.path());
    typeAfter(ahead, 100, *there, id(1), 0, u"inizio a1"_s);
    there->saveNow();
    const QByteArray older = fileBytes();
    {
        const auto here = makeStore();
        typeSoon(*here, id(1), 0, u"inizio a1 b1"_s);
        here->saveNow();
    }
    there->checkExternalChanges();
    ASSERT_EQ(lines(*there->note(id(1))), QStringList{u"inizio a1 b1"_s});

    writeFile(older);
    there->checkExternalChanges();
    EXPECT_EQ(lines(*there->note(id(1))), QStringList{u"inizio a1 b1"_s});
    there->saveNow();
    EXPECT_EQ(lines(diskLibrary().notes.constFirst()), QStringList{u"inizio a1 b1"_s});
}

// Both computers typed into one note while apart, each saving its own
// library.json; this one quit and started again before the sync tool (or a
// copy from a USB disk) brought the other's file over its own. Neither file
// holds the other's words: every word of both stays, whichever side typed
// later, and whether the file comes in alone or into words typed here since
// the start and not saved yet.
TEST_F(StoreTwoComputers, TheOtherComputersFileAfterARestartKeepsBothSidesWords)
{
    struct Case
    {
        const char *name;
        bool thereFirst;
        bool typedSinceStart;
    };
    const Case cases[] = {
            {"typed there first, taken in idle", true, false},
            {"typed here first, taken in idle", false, false},
            {"typed there first, met by a save", true, true},
            {"typed here first, met by a save", false, true},
    };
    for (const Case &c : cases) {
        writeLibrary(libraryWith({listNote(1, {"uno", "due", "tre"}), listNote(2, {"altra"})}));
        {
            // The file both computers had when they parted, as the program
            // writes it.
            auto before = makeStore();
            type(*before, id(2), 0, u"altra nota"_s);
            before->saveNow();
        }
        const QByteArray shared = fileBytes();
        QByteArray hereFile;
        QByteArray thereFile;
        const auto typeApart = [&](int paragraph, const QString &words, QByteArray &saved) {
            writeFile(shared);
            auto apart = makeStore();
            type(*apart, id(1), paragraph, words);
            apart->saveNow();
            saved = fileBytes();
        };
        if (c.thereFirst)
            typeApart(0, u"uno di là"_s, thereFile);
        typeApart(2, u"tre di qui"_s, hereFile);
        if (!c.thereFirst)
            typeApart(0, u"uno di là"_s, thereFile);

        writeFile(hereFile);
        auto here = makeStore(); // started again
        QStringList expected{u"uno di là"_s, u"tre di qui"_s, u"due"_s};
        if (c.typedSinceStart) {
            type(*here, id(2), 0, u"altra nota scritta dopo"_s);
            expected.append(u"altra nota scritta dopo"_s);
        }
        clock.advance(1000);
        writeFile(thereFile);
        if (c.typedSinceStart)
            here->saveNow();
        else
            here->checkExternalChanges();
        const auto wordsOf = [](const Library &library) {
            QString words;
            for (const Note &n : library.notes)
                words += n.body() + u'\n';
            return words;
        };
        const auto holdsAll = [&] {
            for (const Library &library : {here->library(), diskLibrary()}) {
                const QString words = wordsOf(library);
                for (const QString &word : expected) {
                    if (!words.contains(word))
                        return false;
                }
            }
            return true;
        };
        // A file just written may be waited for until it is still, and the
        // merged library is saved after the save delay: time goes on until
        // both hold every word, or long past when they should.
        for (int turn = 0; turn < 20 && !holdsAll(); ++turn)
            advance(*here, Store::saveDelayMs);

        for (const Library &library : {here->library(), diskLibrary()}) {
            const QString words = wordsOf(library);
            for (const QString &word : expected)
                EXPECT_TRUE(words.contains(word)) << c.name << ": " << words.toStdString();
        }
    }
}

// Title, tags, pin and folder changed on different sides all stay.
TEST_F(StoreTwoComputers, FieldsChangedOnEitherSideAllStay)
{
    writeLibrary(libraryWith({listNote(1, {"uno"})}, {folder(5, "A"), folder(6, "B")}));
    auto here = makeStore();
    auto there = makeStore();
    here->update(id(1), true, [](Note &n) {
        n.title = u"Titolo nuovo"_s;
        n.tags = {u"casa"_s};
    });
    here->moveNote(id(1), id(6));
    there->update(id(1), true, [](Note &n) { n.tags = {u"lavoro"_s}; });
    there->togglePin(id(1));
    here->saveNow();
    there->saveNow();
    const Note merged = *there->note(id(1));
    EXPECT_EQ(merged.title, u"Titolo nuovo"_s);
    EXPECT_EQ(merged.tags, (QStringList{u"lavoro"_s, u"casa"_s}));
    EXPECT_TRUE(merged.pinned);
    EXPECT_EQ(merged.folderID, id(6));
    EXPECT_EQ(there->notes().size(), 1);
}

// Removed here for good while the other computer, which had not yet seen
// the removal, changed the item: a note deleted and purged here while words
// were typed into it there, a folder deleted here while renamed there. What
// changed there is no version this computer removed, so it comes back, on
// both computers and on disk, whichever computer writes first and however
// many times the file goes back and forth, even when both acts fall in the
// same second.
TEST_F(StoreTwoComputers, WhatTheOtherComputerChangedInAnItemRemovedHereStays)
{
    struct Case
    {
        const char *name;
        // Given what lets the other computer's write land meanwhile, unheard
        // of here, for the cases where it comes first.
        std::function<void(Store &here, const std::function<void()> &landThere)> removeHere;
        std::function<void(Store &)> changeThere;
        std::function<bool(const Library &)> kept;
    };
    const auto typeThere = [](Store &there) {
        there.update(id(3), true, [](Note &n) { n.setBody(u"testo e parole scritte là"_s); });
    };
    const auto wordsKept = [](const Library &library) {
        return std::any_of(library.notes.cbegin(), library.notes.cend(),
                           [](const Note &n) { return n.body().contains(u"scritte là"_s); });
    };
    const auto renameThere = [](Store &there) {
        there.renameFolder(id(5), u"Rinominata là"_s);
    };
    const auto nameKept = [](const Library &library) {
        return library.folders.value(0).name == u"Rinominata là"_s;
    };
    const Case cases[] = {
            {"a note purged here, typed into there, written here first",
             [](Store &here, const auto &) {
                 here.deleteNote(id(3));
                 here.saveNow();
                 here.purgeNote(id(3));
             },
             typeThere, wordsKept},
            {"a note purged here, typed into there, written there first",
             [](Store &here, const auto &landThere) {
                 here.deleteNote(id(3));
                 here.saveNow();
                 landThere();
                 here.purgeNote(id(3));
             },
             typeThere, wordsKept},
            {"a folder deleted here, renamed there, written here first",
             [](Store &here, const auto &) { here.deleteFolder(id(5)); }, renameThere, nameKept},
            {"a folder deleted here, renamed there, written there first",
             [](Store &here, const auto &landThere) {
                 landThere();
                 here.deleteFolder(id(5));
             },
             renameThere, nameKept},
    };
    for (const Case &c : cases) {
        writeLibrary(libraryWith({note(3, "uno", at(10), u"testo"_s), note(4, "due")},
                                 {folder(5, "Cartella")}));
        auto here = makeStore();
        auto there = makeStore();
        clock.advance(1000);
        c.changeThere(*there);
        // The other computer's save falls due as time goes on; its file is
        // waited for without handling the events that would tell either
        // store of it.
        const auto landThere = [&] {
            clock.advance(1000);
            const QDeadlineTimer deadline(10000);
            while (!c.kept(diskLibrary()) && !deadline.hasExpired())
                QThread::msleep(5);
            ASSERT_TRUE(c.kept(diskLibrary())) << c.name;
        };
        c.removeHere(*here, landThere);
        here->saveNow();
        there->saveNow();
        for (int round = 0; round < 3; ++round) {
            here->checkExternalChanges();
            advance(*here, Store::saveDelayMs);
            EXPECT_TRUE(c.kept(here->library())) << c.name << ", round " << round;
            there->checkExternalChanges();
            advance(*there, Store::saveDelayMs);
            EXPECT_TRUE(c.kept(there->library())) << c.name << ", round " << round;
            EXPECT_TRUE(c.kept(diskLibrary())) << c.name << ", round " << round;
            clock.advance(1000);
            here->update(id(4), true, [round](Note &n) { n.setBody(u"giro %1"_s.arg(round)); });
            here->saveNow();
        }
    }
}

// The note open here is moved to the trash on the other computer: it stays
// open, says so, and what is typed into it brings it back with the words.
TEST_F(StoreTwoComputers, ANoteRemovedElsewhereWhileOpenHereKeepsWhatIsTyped)
{
    writeLibrary(libraryWith({listNote(1, {"uno"}), note(2, "due")}));
    auto store = makeStore();
    store->setSelectedNoteID(id(1));
    store->noteShown(id(1));
    QSignalSpy told(store.get(), &Store::removedElsewhereChanged);

    Library changed = libraryWith({note(2, "due")});
    changed.trash = {deleted(listNote(1, {"uno"}), at(12))};
    writeLibrary(changed);
    store->checkExternalChanges();
    EXPECT_TRUE(store->isRemovedElsewhere(id(1)));
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(store->selectedNoteID(), id(1));
    ASSERT_TRUE(store->note(id(1)));
    EXPECT_FALSE(std::any_of(store->notes().cbegin(), store->notes().cend(),
                             [](const Note &n) { return n.id == id(1); }));

    type(*store, id(1), 0, u"uno e le parole scritte dopo"_s);
    EXPECT_FALSE(store->isRemovedElsewhere(id(1)));
    EXPECT_TRUE(store->trash().isEmpty());
    advance(*store, Store::saveDelayMs);
    const Library disk = diskLibrary();
    EXPECT_TRUE(disk.trash.isEmpty());
    const auto kept = std::find_if(disk.notes.cbegin(), disk.notes.cend(),
                                   [](const Note &n) { return n.id == id(1); });
    ASSERT_NE(kept, disk.notes.cend());
    EXPECT_EQ(kept->body(), u"uno e le parole scritte dopo"_s);
}

// Removed for good there: "Ripristina" brings it back; closed instead, the
// removal stands.
TEST_F(StoreTwoComputers, ANoteRemovedElsewhereIsRestoredOrLetGo)
{
    for (const bool restore : {true, false}) {
        writeLibrary(libraryWith({note(1, "uno"), note(2, "due")}));
        auto store = makeStore();
        store->noteShown(id(1));
        Library changed = libraryWith({note(2, "due")});
        changed.sync.removed.insert(id(1), at(12));
        writeLibrary(changed);
        store->checkExternalChanges();
        ASSERT_TRUE(store->isRemovedElsewhere(id(1))) << restore;
        if (restore)
            store->restoreRemovedElsewhere(id(1));
        store->noteHidden(id(1));
        EXPECT_FALSE(store->isRemovedElsewhere(id(1)));
        EXPECT_EQ(store->note(id(1)).has_value(), restore);
        advance(*store, Store::saveDelayMs);
        EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes),
                  restore ? QStringList({"due", "uno"}) : QStringList{"due"});
    }
}

// A program killed just after it kept another's write beside its own
// leaves that file: the next start takes in its notes and removes it.
TEST_F(StoreTwoComputers, AReplacedFileLeftByAKillIsTakenInAtTheNextStart)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    const QString replaced = dir.filePath(u".library-sostituita-kq3x.json"_s);
    TestFiles::writeBytes(replaced,
                          libraryWith({note(1, "uno"), note(2, "scritta altrove")}).toJson());
    QFile file(replaced);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-120),
                                 QFileDevice::FileModificationTime));
    file.close();

    auto store = makeStore();
    EXPECT_EQ(fixture::sortedTitles(store->notes()), (QStringList{"scritta altrove", "uno"}));
    advance(*store, Store::saveDelayMs);
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes), (QStringList{"scritta altrove", "uno"}));
    EXPECT_FALSE(QFileInfo::exists(replaced));
}

} // namespace

namespace {

// A folder and a section renamed differently on both computers at once: one
// name stays on both, and the computer that chose tells which was dropped;
// the computer whose names were dropped is told too, once.
TEST_F(StoreTwoComputers, ARenameOnBothAtOnceKeepsOneNameAndTellsTheOther)
{
    writeLibrary(libraryWith({note(2, "due")}, {folder(5, "Comune")}));
    auto here = makeStore();
    auto there = makeStore();
    here->renameFolder(id(5), u"Mio"_s);
    here->renameSection(id(1), u"Sezione mia"_s);
    there->renameFolder(id(5), u"Suo"_s);
    there->renameSection(id(1), u"Sezione sua"_s);
    here->saveNow();
    there->saveNow(); // meets the other write and merges it
    ASSERT_TRUE(there->libraryNotice());
    const QString told = *there->libraryNotice();
    EXPECT_TRUE(told.contains(u"La cartella «Suo»"_s)) << told.toStdString();
    EXPECT_TRUE(told.contains(u"il nome «Mio» non è stato tenuto"_s)) << told.toStdString();
    EXPECT_TRUE(told.contains(u"La sezione «SEZIONE SUA»"_s)) << told.toStdString();
    EXPECT_TRUE(told.contains(u"il nome «SEZIONE MIA» non è stato tenuto"_s)) << told.toStdString();
    here->checkExternalChanges();
    EXPECT_EQ(here->folders().value(0).name, there->folders().value(0).name);
    EXPECT_EQ(here->section(id(1))->name, there->section(id(1))->name);
    ASSERT_TRUE(here->libraryNotice());
    EXPECT_EQ(*here->libraryNotice(), told);

    // Told once: not again as the file goes back and forth, nor on the
    // computer that chose.
    here->setLibraryNotice(std::nullopt);
    there->setLibraryNotice(std::nullopt);
    clock.advance(1000);
    here->update(id(2), true, [](Note &n) { n.setBody(u"altro"_s); });
    here->saveNow();
    there->checkExternalChanges();
    clock.advance(1000);
    there->update(id(2), true, [](Note &n) { n.setBody(u"altro ancora"_s); });
    there->saveNow();
    here->checkExternalChanges();
    EXPECT_FALSE(here->libraryNotice());
    EXPECT_FALSE(there->libraryNotice());
}

// A note deleted here while the other computer still typed into it comes
// back, and this computer, where it was deleted, is told.
TEST_F(StoreTwoComputers, ANoteDeletedWhileTypedElsewhereComesBackWithANotice)
{
    writeLibrary(libraryWith({note(1, "Uno", at(10), u"uno"_s)}));
    auto here = makeStore();
    auto there = makeStore();
    here->deleteNote(id(1));
    here->saveNow();
    clock.advance(1000);
    there->update(id(1), true, [](Note &n) { n.setBody(u"uno e ancora parole"_s); });
    there->saveNow();
    ASSERT_TRUE(there->note(id(1)));

    here->checkExternalChanges();
    ASSERT_TRUE(here->note(id(1)));
    EXPECT_EQ(here->note(id(1))->body(), u"uno e ancora parole"_s);
    EXPECT_TRUE(here->trash().isEmpty());
    ASSERT_TRUE(here->libraryNotice());
    EXPECT_TRUE(here->libraryNotice()->contains(u"La nota «Uno», che avevi eliminato"_s))
            << here->libraryNotice()->toStdString();
    EXPECT_FALSE(there->libraryNotice());
}

} // namespace
