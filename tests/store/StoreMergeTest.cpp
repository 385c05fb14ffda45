#include "StoreFixture.h"

#include <QSet>

using namespace fixture;

namespace {

// What a merged array holds, as "id-number:title" (or name), sorted; a
// conflict copy, made under an id of its own, as "copia:Titolo (conflitto)".
template<typename T>
QStringList summary(const QList<T> &items)
{
    QStringList lines;
    for (const T &item : items) {
        QString label;
        if constexpr (std::is_same_v<T, Note>)
            label = sortedTitlesWithCopies({item}).constFirst();
        else
            label = item.name;
        const QString itemId = item.id.toString(QUuid::WithoutBraces);
        const QString number = itemId.startsWith(u"00000000-0000-4000-8000-")
                                       ? QString::number(itemId.right(2).toInt())
                                       : QStringLiteral("copia");
        lines.append(number + u':' + label);
    }
    lines.sort();
    return lines;
}

struct MergeCase
{
    const char *name = "";
    Library own = {};
    Library other = {};
    QStringList notes = {};
    QStringList trash = {};
    QStringList folders = {};
    QStringList sections = {};
};

class MergeRules : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(MergeRules, KeepsTheWinnerOfEachId)
{
    const MergeCase &c = GetParam();
    const Library merged = Store::merge(c.own, c.other);
    EXPECT_EQ(summary(merged.notes), c.notes);
    EXPECT_EQ(summary(merged.trash), c.trash);
    EXPECT_EQ(summary(merged.folders), c.folders);
    EXPECT_EQ(summary(merged.sections), c.sections);
}

QList<MergeCase> mergeCases()
{
    return {
            {"laterEditOnDiskWinsAndTheOtherIsKeptBeside",
             {{}, {note(1, "qui", at(10))}, {}, {}},
             {{}, {note(1, "là", at(11))}, {}, {}},
             {"1:là", "copia:qui (conflitto)"}},
            {"equalTimesKeepOwn",
             {{}, {note(1, "qui", at(10))}, {}, {}},
             {{}, {note(1, "là", at(10))}, {}, {}},
             {"1:qui", "copia:là (conflitto)"}},
            {"laterOwnEditWins",
             {{}, {note(1, "qui", at(12))}, {}, {}},
             {{}, {note(1, "là", at(11))}, {}, {}},
             {"1:qui", "copia:là (conflitto)"}},
            {"theVersionHoldingAllTheOthersWordsNeedsNoCopy",
             {{}, {note(1, "Spesa di sabato", at(10)), note(2, "Idee", at(12))}, {}, {}},
             {{}, {note(1, "Spesa", at(11)), note(2, "Idee per maggio", at(11))}, {}, {}},
             {"1:Spesa di sabato", "2:Idee per maggio"}},
            {"sameVersionOnBothSidesNeedsNoCopy",
             {{}, {note(1, "uguale", at(10))}, {}, {}},
             {{}, {note(1, "uguale", at(11))}, {}, {}},
             {"1:uguale"}},
            {"editedElsewhereAfterDeletedHereComesBack",
             {{}, {}, {}, {deleted(note(1, "qui"), at(10))}},
             {{}, {note(1, "là", at(10, 5))}, {}, {}},
             {"1:là"},
             {"copia:qui (conflitto)"}},
            {"deletedElsewhereAfterEditedHereStaysDeleted",
             {{}, {note(1, "qui", at(10))}, {}, {}},
             {{}, {}, {}, {deleted(note(1, "là"), at(10, 5))}},
             {},
             {"1:là", "copia:qui (conflitto)"}},
            {"editedAtDeletionTimeStaysDeleted",
             {{}, {note(1, "qui", at(10))}, {}, {}},
             {{}, {}, {}, {deleted(note(1, "là"), at(10))}},
             {},
             {"1:là", "copia:qui (conflitto)"}},
            {"undatedTrashLosesToDatedTrash",
             {{}, {}, {}, {deleted(note(1, "qui"), std::nullopt)}},
             {{}, {}, {}, {deleted(note(1, "là"), at(9))}},
             {},
             {"1:là", "copia:qui (conflitto)"}},
            {"undatedTrashLosesToAnyLiveCopy",
             {{}, {}, {}, {deleted(note(1, "qui"), std::nullopt)}},
             {{}, {note(1, "là", QDateTime::fromSecsSinceEpoch(0, Qt::UTC))}, {}, {}},
             {"1:là"},
             {"copia:qui (conflitto)"}},
            {"foldersAndSectionsKeepOwnWhateverTheTimes",
             {{folder(1, "Nostra")}, {}, {section(2, "MIA")}, {}},
             {{folder(1, "Loro"), folder(3, "Nuova")},
              {},
              {section(2, "SUA"), section(4, "ALTRA")},
              {}},
             {},
             {},
             {"1:Nostra", "3:Nuova"},
             {"2:MIA", "4:ALTRA"}},
            {"emptyOtherSettlesOwnLiveAndTrashed",
             {{}, {note(1, "viva", at(9))}, {}, {deleted(note(1, "cestinata"), at(10))}},
             {},
             {},
             {"1:cestinata", "copia:viva (conflitto)"}},
            {"emptyOwnTakesEverythingFromDisk",
             {},
             {{folder(1, "Cartella")},
              {note(2, "nota 日本")},
              {section(3, "SEZIONE")},
              {deleted(note(4, "vecchia"), at(9))}},
             {"2:nota 日本"},
             {"4:vecchia"},
             {"1:Cartella"},
             {"3:SEZIONE"}},
    };
}

INSTANTIATE_TEST_SUITE_P(Store, MergeRules, ::testing::ValuesIn(mergeCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// What another program wrote, taken in over what this store last knew of
// the file (base) and what it holds now (own). Unless told otherwise, base
// is also the version last read from the file.
struct OutsideCase
{
    const char *name = "";
    Library base = {};
    Library own = {};
    Library disk = {};
    QStringList notes = {};
    QStringList trash = {};
    QStringList folders = {};
    std::optional<Library> read = {};
};

class OutsideChangeRules : public ::testing::TestWithParam<OutsideCase>
{
};

TEST_P(OutsideChangeRules, KeepEveryWordTypedHereAndFollowTheRest)
{
    const OutsideCase &c = GetParam();
    const Library merged =
            Store::mergeOutsideChange(c.own, c.disk, c.base, c.read.value_or(c.base));
    EXPECT_EQ(summary(merged.notes), c.notes);
    EXPECT_EQ(summary(merged.trash), c.trash);
    EXPECT_EQ(summary(merged.folders), c.folders);
}

// A copy that records, as the program writes it, when items were removed
// for good or last changed.
Library recording(Library library, const QList<int> &removed, const QList<int> &changed,
                  const QDateTime &when)
{
    for (const int n : removed)
        library.sync.removed.insert(id(n), when);
    for (const int n : changed)
        library.sync.changed.insert(id(n), when);
    return library;
}

QList<OutsideCase> outsideCases()
{
    const Library typed{{}, {note(1, "uno p40", at(12))}, {}, {}};
    const Library saved{{}, {note(1, "uno", at(11))}, {}, {}};
    // Saved here after the last read: a note, a folder and a note moved to
    // the trash, none of which a writer starting from that read knew.
    const Library savedSince{{folder(1, "Vecchia"), folder(2, "Mia")},
                             {note(1, "uno", at(11)), note(2, "mia", at(12))},
                             {},
                             {deleted(note(3, "cestinata qui", at(9)), at(13))}};
    const Library read{{folder(1, "Vecchia")},
                       {note(1, "uno", at(11)), note(3, "cestinata qui", at(9))},
                       {},
                       {}};
    const Library trashed{{}, {}, {}, {deleted(note(1, "uno", at(11)), at(13))}};
    const Library renamedHere = recording({{folder(1, "Nuovo nome")}, {}, {}, {}}, {}, {1}, at(12));
    return {
            {"whatWasSavedSinceTheLastReadSurvivesAnOlderCopyLackingIt",
             savedSince,
             savedSince,
             {{folder(1, "Vecchia")},
              {note(1, "uno", at(11)), note(3, "cestinata qui", at(9)), note(4, "da fuori")},
              {},
              {}},
             {"1:uno", "2:mia", "4:da fuori"},
             {"3:cestinata qui"},
             {"1:Vecchia", "2:Mia"},
             read},
            {"whatTheLastReadHeldStaysWhenMerelyMissingOnDisk",
             savedSince,
             savedSince,
             {{}, {note(2, "mia", at(12))}, {}, {}},
             {"1:uno", "2:mia"},
             {"3:cestinata qui"},
             {"1:Vecchia", "2:Mia"},
             read},
            {"whatTheDiskRecordsAsRemovedGoes",
             savedSince,
             savedSince,
             recording({{}, {note(2, "mia", at(12))}, {}, {}}, {1, 3}, {}, at(14)),
             {"2:mia"},
             {"3:cestinata qui"}, // moved to the trash here since: a change of its own
             {"2:Mia"},
             read},
            {"aRemovalRecordedBeforeTheLastChangeHereDoesNotHold",
             saved,
             typed,
             recording({}, {1}, {}, at(11, 30)),
             {"1:uno p40"}},
            {"olderCopyFromOutsideKeepsTheWordsTypedHere",
             typed,
             typed,
             {{}, {note(1, "uno", at(11)), note(2, "da fuori")}, {}, {}},
             {"1:uno p40", "2:da fuori"}},
            {"wordsTypedSinceTheLastSaveSurviveTheirRemovalOnDisk",
             saved,
             typed,
             {},
             {"1:uno p40"}},
            {"noteUnchangedHereStaysWhenMerelyMissingOnDisk",
             saved,
             saved,
             {{}, {note(2, "da fuori")}, {}, {}},
             {"1:uno", "2:da fuori"}},
            {"newerEditOnDiskIsTaken",
             saved,
             saved,
             {{}, {note(1, "uno cambiata", at(13))}, {}, {}},
             {"1:uno cambiata"}},
            {"noteMovedToTheTrashOnDiskIsTrashed", saved, saved, trashed, {}, {"1:uno"}},
            {"trashEmptiedOnDiskIsEmptied", trashed, trashed, recording({}, {1}, {}, at(14))},
            {"trashMerelyMissingOnDiskStays", trashed, trashed, {}, {}, {"1:uno"}},
            {"noteRestoredOnDiskComesBack",
             trashed,
             trashed,
             {{}, {note(1, "uno", at(14))}, {}, {}},
             {"1:uno"},
             {}},
            {"anOlderLiveCopyDoesNotUndoATrashing",
             trashed,
             trashed,
             {{}, {note(1, "uno", at(11))}, {}, {}},
             {},
             {"1:uno"}},
            {"folderUnchangedHereFollowsTheDiskAndStaysWhenMissingThere",
             {{folder(1, "Vecchia"), folder(2, "Tolta")}, {}, {}, {}},
             {{folder(1, "Vecchia"), folder(2, "Tolta"), folder(3, "Mia")}, {}, {}, {}},
             {{folder(1, "Rinominata")}, {}, {}, {}},
             {},
             {},
             {"1:Rinominata", "2:Tolta", "3:Mia"}},
            {"folderRenamedHereKeepsItsName",
             {{folder(1, "Vecchia")}, {}, {}, {}},
             {{folder(1, "Mio nome")}, {}, {}, {}},
             {{folder(1, "Suo nome")}, {}, {}, {}},
             {},
             {},
             {"1:Mio nome"}},
            // Read back after a restart: only the record tells the rename
            // from an older name.
            {"folderRenamedHereSurvivesAnOlderCopyOnceSaved",
             renamedHere,
             renamedHere,
             {{folder(1, "Vecchio nome")}, {}, {}, {}},
             {},
             {},
             {"1:Nuovo nome"}},
            {"folderRenamedThereLaterIsTaken",
             renamedHere,
             renamedHere,
             recording({{folder(1, "Suo nome")}, {}, {}, {}}, {}, {1}, at(13)),
             {},
             {},
             {"1:Suo nome"}},
            {"folderRemovedThereAfterItsLastChangeHereGoes",
             renamedHere,
             renamedHere,
             recording({}, {1}, {}, at(13)),
             {},
             {},
             {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Store, OutsideChangeRules, ::testing::ValuesIn(outsideCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StoreMerge, OutsideChangeWithoutABaseDropsNothing)
{
    const Library own{{folder(1, "Mia")}, {note(1, "uno")}, {}, {}};
    const Library merged = Store::mergeOutsideChange(own, {}, std::nullopt);
    EXPECT_EQ(summary(merged.notes), QStringList{"1:uno"});
    EXPECT_EQ(summary(merged.folders), QStringList{"1:Mia"});
}

TEST(StoreMerge, RepeatedIdsOnEitherSideLoseNothing)
{
    // Two different notes under one id on disk, an exact repeat of a folder,
    // and a repeated trash entry: nothing crashes, every distinct note stays.
    Library other;
    other.notes = {note(1, "prima"), note(1, "seconda 😀"), note(2, "altra")};
    other.folders = {folder(5, "A"), folder(5, "A")};
    other.trash = {deleted(note(7, "x"), at(9)), deleted(note(7, "x"), at(9))};
    Library own;
    own.notes = {note(2, "mia", at(12)), note(2, "mia", at(12))};

    const Library merged = Store::merge(own, other);
    QSet<QUuid> ids;
    for (const Note &n : merged.notes)
        ids.insert(n.id);
    EXPECT_EQ(sortedTitlesWithCopies(merged.notes),
              (QStringList{"altra (conflitto)", "mia", "prima", "seconda 😀"}));
    EXPECT_EQ(ids.size(), merged.notes.size());
    EXPECT_EQ(merged.folders.size(), 1);
    EXPECT_EQ(merged.trash.size(), 1);
}

TEST(StoreMerge, UniqueIdsKeepTheFirstAndRenameDifferingRepeats)
{
    Library library;
    library.notes = {note(1, "prima"), note(1, "prima"), note(1, "diversa")};
    library.sections = {section(2, "A"), section(2, "B")};
    const Library unique = Store::withUniqueIds(library);
    ASSERT_EQ(unique.notes.size(), 2);
    EXPECT_EQ(unique.notes[0].id, id(1));
    EXPECT_EQ(unique.notes[0].title, "prima");
    EXPECT_NE(unique.notes[1].id, id(1));
    EXPECT_EQ(unique.notes[1].title, "diversa");
    ASSERT_EQ(unique.sections.size(), 2);
    EXPECT_EQ(unique.sections[0].name, "A");
    EXPECT_NE(unique.sections[1].id, id(2));
}

TEST(StoreMerge, OwnOrderComesFirst)
{
    Library own;
    own.notes = {note(3, "c"), note(1, "a")};
    Library other;
    other.notes = {note(2, "b"), note(1, "a")};
    const Library merged = Store::merge(own, other);
    ASSERT_EQ(merged.notes.size(), 3);
    EXPECT_EQ(merged.notes[0].id, id(3));
    EXPECT_EQ(merged.notes[1].id, id(1));
    EXPECT_EQ(merged.notes[2].id, id(2));
}

} // namespace
