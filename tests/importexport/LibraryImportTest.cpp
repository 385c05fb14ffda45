#include "importexport/NoteImport.h"
#include "support/SaveWait.h"
#include "support/StoreOnFolder.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QDateTime importTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
const QString section = u"Note di Apple"_s;

ImportedNote imported(const QString &folder, const QString &title, const QString &body = {},
                      int second = 0, int ms = 0)
{
    ImportedNote note;
    note.folder = folder;
    note.title = title;
    note.body = body;
    note.created = QDateTime(QDate(2024, 1, 1), QTime(9, 0, second, ms), Qt::UTC);
    note.modified = note.created.addDays(1);
    return note;
}

class LibraryImport : public StoreOnFolder
{
protected:
    LibraryImport()
    {
        store->setSections({});
        store->setFolders({});
        store->setNotes({});
        store->setTrash({});
    }

    NoteImport::ImportCount run(const QList<ImportedNote> &notes)
    {
        return NoteImport::importNotes(*store, notes, section, importTime);
    }

    QList<Folder> foldersOf(const QUuid &sectionID) const
    {
        QList<Folder> found;
        for (const Folder &folder : store->folders()) {
            if (folder.sectionID == sectionID)
                found.append(folder);
        }
        return found;
    }

    std::unique_ptr<Store> store = makeStore();
};

} // namespace

TEST_F(LibraryImport, NotesLandInOneSectionWithAFolderPerSourceFolder)
{
    const QList<ImportedNote> notes{
            imported(u"Ricette"_s, u"Torta"_s, u"farina"_s), imported(u"Lavoro"_s, u"Piano"_s),
            imported(u"Ricette"_s, u"Pane"_s), imported(QString(), u"Sciolta"_s)};
    EXPECT_EQ(run(notes), (NoteImport::ImportCount{4, 3}));

    ASSERT_EQ(store->sections().size(), 1);
    const Notebook target = store->sections().at(0);
    EXPECT_EQ(target.name, u"NOTE DI APPLE"_s);
    EXPECT_EQ(target.color, 3);
    EXPECT_EQ(target.order, 1);
    EXPECT_EQ(target.createdAt, importTime);

    const QList<Folder> folders = foldersOf(target.id);
    ASSERT_EQ(folders.size(), 3);
    const QStringList names{folders.at(0).name, folders.at(1).name, folders.at(2).name};
    EXPECT_EQ(names, (QStringList{u"Ricette"_s, u"Lavoro"_s, u"Varie"_s}));
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(folders.at(n).color, n);
        EXPECT_EQ(folders.at(n).order, n);
        EXPECT_FALSE(folders.at(n).parentID.has_value());
        EXPECT_FALSE(folders.at(n).pinned);
    }

    ASSERT_EQ(store->notes().size(), 4);
    const Note cake = store->notes().at(0);
    EXPECT_EQ(cake.title, u"Torta"_s);
    EXPECT_EQ(cake.body(), u"farina"_s);
    EXPECT_EQ(cake.folderID, folders.at(0).id);
    EXPECT_EQ(cake.createdAt, notes.at(0).created);
    EXPECT_EQ(cake.updatedAt, notes.at(0).modified);
    EXPECT_FALSE(cake.rich.has_value());
    EXPECT_FALSE(cake.sectionID.has_value());
    EXPECT_EQ(store->notes().at(2).folderID, folders.at(0).id);
    EXPECT_EQ(store->notes().at(3).folderID, folders.at(2).id);
}

TEST_F(LibraryImport, ASecondRunAddsNothingEvenAfterTheLibraryWasReadBack)
{
    // Untitled notes and dates with fractions of a second included.
    const QList<ImportedNote> notes{imported(u"A"_s, u"Uno"_s, {}, 1, 250),
                                    imported(u"A"_s, QString(), u"solo testo"_s, 2, 999),
                                    imported(u"B"_s, QString(), u"\n"_s, 3),
                                    imported(u"C"_s, QString(), u"altro"_s, 3)};
    // The blank note is left out: the library would drop it when read again.
    EXPECT_EQ(run(notes), (NoteImport::ImportCount{3, 2}));
    EXPECT_EQ(run(notes), (NoteImport::ImportCount{0, 0}));

    settleSaves(clock, store.get());
    store = makeStore(); // dates come back in whole seconds
    ASSERT_EQ(store->notes().size(), 3);
    const qsizetype sections = store->sections().size();
    const qsizetype folders = store->folders().size();
    EXPECT_EQ(run(notes), (NoteImport::ImportCount{0, 0}));
    EXPECT_EQ(store->sections().size(), sections);
    EXPECT_EQ(store->folders().size(), folders);
    EXPECT_EQ(store->notes().size(), 3);
}

TEST_F(LibraryImport, WhatCountsAsImportedBefore)
{
    EXPECT_EQ(run({imported(u"A"_s, u"Idea"_s), imported(u"A"_s, u"Conto"_s),
                   imported(u"A"_s, u"Gatto"_s)}),
              (NoteImport::ImportCount{3, 1}));

    // Trashed, renamed: the library no longer holds them as they were.
    QList<Note> notes = store->notes();
    store->setTrash({notes.takeAt(0)});
    notes[0].title = u"Conto di casa"_s;
    store->setNotes(notes);

    const QList<ImportedNote> again{imported(u"A"_s, u"Idea"_s),
                                    imported(u"A"_s, u"Conto"_s),
                                    imported(u"A"_s, u"Gatto"_s, {}, 0, 700), // same second
                                    imported(u"A"_s, u"Gatto"_s, {}, 1), // another second
                                    imported(u"A"_s, u"Nuova"_s),
                                    imported(u"A"_s, u"Nuova"_s)}; // both kept
    EXPECT_EQ(run(again), (NoteImport::ImportCount{5, 0}));
}

TEST_F(LibraryImport, NotesWithoutACreationDateAreToldByTheirText)
{
    // Each read gives such a note the time of that read.
    const auto undated = [](const QString &title, const QString &body, int second) {
        ImportedNote note = imported(u"A"_s, title, body, second);
        note.undated = true;
        return note;
    };
    EXPECT_EQ(run({undated(QString(), u"senza data"_s, 0), undated(u"T"_s, u"uno"_s, 0)}),
              (NoteImport::ImportCount{2, 1}));
    EXPECT_EQ(run({undated(QString(), u"senza data"_s, 30), undated(u"T"_s, u"uno"_s, 30),
                   undated(u"T"_s, u"due"_s, 30)}),
              (NoteImport::ImportCount{1, 0}));
}

TEST_F(LibraryImport, AnExistingSectionAndItsTopLevelFoldersAreReused)
{
    Notebook other;
    other.name = u"Altro"_s;
    other.order = 4;
    Notebook apple;
    apple.name = u"note di APPLE"_s;
    store->setSections({other, apple});
    Folder a, b, c, nested, elsewhere;
    a.name = u"Uno"_s;
    b.name = u"Due"_s;
    c.name = u"Tre"_s;
    for (Folder *folder : {&a, &b, &c})
        folder->sectionID = apple.id;
    nested.name = u"Ricette"_s;
    nested.sectionID = apple.id;
    nested.parentID = a.id;
    elsewhere.name = u"Ricette"_s;
    elsewhere.sectionID = other.id;
    store->setFolders({a, b, c, nested, elsewhere});

    EXPECT_EQ(run({imported(u"Ricette"_s, u"Torta"_s), imported(u"Due"_s, u"Piano"_s)}),
              (NoteImport::ImportCount{2, 1}));
    EXPECT_EQ(store->sections().size(), 2);
    const Folder created = store->folders().constLast();
    EXPECT_EQ(created.name, u"Ricette"_s);
    EXPECT_EQ(created.sectionID, apple.id);
    EXPECT_EQ(created.color, 3);
    EXPECT_EQ(created.order, 3);
    EXPECT_EQ(store->notes().at(1).folderID, b.id);
}

TEST_F(LibraryImport, NewSectionsAndFoldersAreNumberedOnwards)
{
    Notebook first, second;
    first.order = 7;
    second.order = std::nullopt;
    store->setSections({first, second});
    QList<ImportedNote> notes;
    for (int n = 0; n < 11; ++n)
        notes.append(imported(u"Cartella %1"_s.arg(n), u"Nota %1"_s.arg(n)));
    EXPECT_EQ(run(notes), (NoteImport::ImportCount{11, 11}));
    EXPECT_EQ(store->sections().constLast().order, 8);
    const Folder eleventh = store->folders().constLast();
    EXPECT_EQ(eleventh.color, 0);
    EXPECT_EQ(eleventh.order, 10);
}

TEST_F(LibraryImport, SectionsWithoutOrderCountOnwardsFromTheirNumber)
{
    store->setSections({Notebook{}, Notebook{}});
    run({imported(u"A"_s, u"Uno"_s)});
    EXPECT_EQ(store->sections().constLast().order, 3);
}

TEST_F(LibraryImport, NothingToAddChangesNothing)
{
    EXPECT_EQ(run({}), (NoteImport::ImportCount{0, 0}));
    EXPECT_TRUE(store->sections().isEmpty());
    EXPECT_TRUE(store->folders().isEmpty());
}

TEST(NoteImportResult, Wording)
{
    EXPECT_EQ(NoteImport::resultText(0, {}), u"In Note non c'è nessuna nota da importare."_s);
    EXPECT_EQ(NoteImport::resultText(4, {}),
              u"Erano già state importate tutte: nessuna nota nuova."_s);
    // The participle and the nouns agree with their numbers, which are
    // grouped by thousands.
    const struct
    {
        NoteImport::ImportCount count;
        QString text;
    } cases[] = {
            {{1, 1}, u"Importata 1 nota in 1 cartella, nella sezione “Note di Apple”."_s},
            {{1, 0}, u"Importata 1 nota, nella sezione “Note di Apple”."_s},
            {{2, 0}, u"Importate 2 note, nella sezione “Note di Apple”."_s},
            {{2, 3}, u"Importate 2 note in 3 cartelle, nella sezione “Note di Apple”."_s},
            {{8470, 1}, u"Importate 8.470 note in 1 cartella, nella sezione “Note di Apple”."_s},
            {{12000, 1500},
             u"Importate 12.000 note in 1.500 cartelle, nella sezione “Note di Apple”."_s},
    };
    for (const auto &row : cases)
        EXPECT_EQ(NoteImport::resultText(row.count.notes, row.count), row.text)
                << row.count.notes << " " << row.count.folders;
}
