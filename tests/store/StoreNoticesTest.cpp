// One-note changes are made in place and announced by the note's id; the
// store's lookups keep their entries for every other note and still answer as
// if built from scratch.

#include "StoreOpsFixture.h"

#include "store/NoteIndexes.h"
#include "store/NoteSearch.h"
#include "support/RichTestSupport.h"

#include <QRandomGenerator>

#include <algorithm>
#include <vector>

using fixture::id;

namespace {

class StoreNotices : public StoreOpsTest
{
protected:
    void recordNotices()
    {
        QObject::connect(&store, &Store::notesUpdated, &store,
                         [this](const NotesChange &change) { notices.append(change); });
    }

    QList<NotesChange> notices;
};

TEST_F(StoreNotices, NameWhatChanged)
{
    const Note a = addNote(u"a"_qs);
    const Note b = addNote(u"b"_qs);
    recordNotices();

    store.update(a.id, true, [](Note &note) { note.setBody(u"corpo"_qs); });
    const QUuid created = store.newInboxNote();
    store.deleteNote(b.id);
    store.setNotes(store.notes());

    const QList<NotesChange> expected{{NotesChange::Kind::Updated, {a.id}, true},
                                      {NotesChange::Kind::Added, {created}},
                                      {NotesChange::Kind::Removed, {b.id}},
                                      {NotesChange::Kind::Reset, {}}};
    EXPECT_EQ(notices, expected);
    EXPECT_TRUE(notices.first().concerns(a.id));
    EXPECT_FALSE(notices.first().concerns(b.id));
    EXPECT_TRUE(notices.last().concerns(b.id));
}

// An edit of a note's texts alone says so, so that views of what files,
// marks or counts the notes can let it pass; any other edit does not.
TEST_F(StoreNotices, TellWhetherOnlyTheTextsChanged)
{
    const Folder folder = addFolder(u"F"_qs);
    const struct
    {
        const char *what;
        std::function<void(Note &)> edit;
        bool textsOnly;
    } cases[] = {
            {"body", [](Note &note) { note.setBody(u"corpo nuovo"_qs); }, true},
            {"title", [](Note &note) { note.title = u"Titolo nuovo"_qs; }, true},
            {"document",
             [](Note &note) { note.setRich(RichDoc::fromMarkdown(u"riga\n\n**riga**"_qs)); }, true},
            {"title and folder",
             [&](Note &note) {
                 note.title = u"Altro"_qs;
                 note.folderID = folder.id;
             },
             false},
            {"pin", [](Note &note) { note.pinned = true; }, false},
            {"section", [](Note &note) { note.sectionID = QUuid::createUuid(); }, false},
            {"tags", [](Note &note) { note.tags = {u"idee"_qs}; }, false},
            {"attachment",
             [](Note &note) {
                 Attachment attachment;
                 attachment.name = u"a.pdf"_qs;
                 note.addAttachment(attachment);
             },
             false},
            {"paper", [](Note &note) { note.setPaper(u"notepad"_qs); }, false},
            {"journal day", [](Note &note) { note.setJournalDay(u"2026-12-17"_qs); }, false},
            {"mood", [](Note &note) { note.setMood(3); }, false},
    };
    for (const auto &edit : cases) {
        const Note target = addNote(u"Nota"_qs);
        notices.clear();
        recordNotices();
        store.update(target.id, true, edit.edit);
        QObject::disconnect(&store, &Store::notesUpdated, &store, nullptr);
        ASSERT_EQ(notices.size(), 1) << edit.what;
        EXPECT_EQ(notices.first().kind, NotesChange::Kind::Updated) << edit.what;
        EXPECT_EQ(notices.first().ids, QList<QUuid>{target.id}) << edit.what;
        EXPECT_EQ(notices.first().textsOnly, edit.textsOnly) << edit.what;
    }
}

TEST_F(StoreNotices, AViewNotifiedOfOneNoteReadsItsNewState)
{
    const Folder f = addFolder(u"F"_qs);
    const Note target = addNote(u"Meta"_qs);
    Note linking = fixture::note(u"Rimando"_qs);
    linking.setBody(u"vedi [[Nuovo titolo]]"_qs);
    addNote(linking);
    store.setSidebarSelection(SidebarItem::folder(f.id));
    // Every lookup is built before the change.
    ASSERT_TRUE(store.filteredNoteIDs().isEmpty());
    ASSERT_EQ(store.noteCount(f.id), 0);
    ASSERT_FALSE(store.noteTitled(u"Nuovo titolo"_qs));
    ASSERT_TRUE(store.backlinks(target.id).isEmpty());

    bool seen = false;
    QObject::connect(&store, &Store::notesUpdated, &store, [&](const NotesChange &change) {
        ASSERT_EQ(change, (NotesChange{NotesChange::Kind::Updated, {target.id}}));
        EXPECT_EQ(store.note(target.id)->title, u"Nuovo titolo"_qs);
        EXPECT_EQ(store.note(target.id)->folderID, f.id);
        EXPECT_EQ(store.noteTitled(u"nuovo TITOLO"_qs)->id, target.id);
        EXPECT_EQ(store.filteredNoteIDs(), QList<QUuid>{target.id});
        EXPECT_EQ(store.noteCount(f.id), 1);
        ASSERT_EQ(store.backlinks(target.id).size(), 1);
        EXPECT_EQ(store.backlinks(target.id).first().id, linking.id);
        seen = true;
    });
    store.update(target.id, true, [&](Note &note) {
        note.title = u"Nuovo titolo"_qs;
        note.folderID = f.id;
    });
    EXPECT_TRUE(seen);
}

// The store keeps the multi-selection to live notes, so that no view has to
// check each selected id on every change; the selection's notice comes after
// the notes' own.
TEST_F(StoreNotices, NotesLeavingTheLibraryLeaveTheMultiSelection)
{
    const Note a = addNote(u"a"_qs);
    const Note b = addNote(u"b"_qs);
    const Note c = addNote(u"c"_qs);
    const Note d = addNote(u"d"_qs);
    store.setMultiSelection({a.id, b.id, c.id, d.id, QUuid::createUuid()});
    EXPECT_EQ(store.multiSelection(), (QSet<QUuid>{a.id, b.id, c.id, d.id}));

    QStringList heard;
    QObject::connect(&store, &Store::notesUpdated, &store,
                     [&](const NotesChange &) { heard.append(u"notes"_qs); });
    QObject::connect(&store, &Store::multiSelectionChanged, &store,
                     [&] { heard.append(u"selection"_qs); });

    store.deleteNotes({a.id, b.id});
    EXPECT_EQ(store.multiSelection(), (QSet<QUuid>{c.id, d.id}));
    EXPECT_EQ(heard, (QStringList{u"notes"_qs, u"selection"_qs}));

    heard.clear();
    store.update(c.id, true, [](Note &note) { note.setBody(u"corpo"_qs); });
    EXPECT_EQ(heard, QStringList{u"notes"_qs}) << "an edit leaves the selection as it is";

    heard.clear();
    QList<Note> withoutD = store.notes();
    withoutD.removeIf([&](const Note &note) { return note.id == d.id; });
    store.setNotes(withoutD);
    EXPECT_EQ(store.multiSelection(), QSet<QUuid>{c.id});
    EXPECT_EQ(heard, (QStringList{u"notes"_qs, u"selection"_qs}));
}

// A list of the notes the store gave and still keeps is selected as it is;
// one it no longer keeps, read before a note left, or made elsewhere, is
// checked against the library like any other.
TEST_F(StoreNotices, SelectingAListedListKeepsOnlyLiveNotes)
{
    const Note a = addNote(u"a"_qs);
    const Note b = addNote(u"b"_qs);
    const Note c = addNote(u"c"_qs);
    const QList<QUuid> before = store.filteredNoteIDs();
    ASSERT_EQ(before.size(), 3);
    int notices = 0;
    QObject::connect(&store, &Store::multiSelectionChanged, &store, [&] { ++notices; });
    store.selectListed(before);
    EXPECT_EQ(store.multiSelection(), (QSet<QUuid>{a.id, b.id, c.id}));
    EXPECT_EQ(notices, 1);

    // The same number of notes listed again, one of them another.
    store.setMultiSelection({});
    store.deleteNotes({b.id});
    const Note d = addNote(u"d"_qs);
    ASSERT_EQ(store.filteredNoteIDs().size(), before.size());
    store.selectListed(before);
    EXPECT_EQ(store.multiSelection(), (QSet<QUuid>{a.id, c.id}));

    QList<QUuid> made = store.filteredNoteIDs();
    made.append(QUuid::createUuid());
    store.selectListed(made);
    EXPECT_EQ(store.multiSelection(), (QSet<QUuid>{a.id, c.id, d.id}));
}

TEST_F(StoreNotices, ANewFolderIsSeenInItsSectionDuringTheNotice)
{
    const Notebook s = addSection(u"S"_qs);
    const Folder root = addFolder(u"Radice"_qs, std::nullopt, s.id);
    std::optional<QUuid> seenSection;
    const Folder child = fixture::folder(u"Figlia"_qs, root.id);
    // Connected before any question about sections was asked.
    QObject::connect(&store, &Store::foldersChanged, &store,
                     [&] { seenSection = store.sectionID(child.id); });
    EXPECT_EQ(store.sectionID(root.id), s.id);
    store.setFolders(store.folders() + QList<Folder>{child});
    EXPECT_EQ(seenSection, s.id);
}

// The lookups as the rules define them, built from scratch.
struct Reference
{
    explicit Reference(const QList<Note> &notes)
        : titles(NoteLinks::titleMap(notes))
        , links(NoteLinks::buildLinkIndex(notes))
        , counts(NoteSearch::folderCounts(notes))
    { }

    QHash<QString, QUuid> titles;
    NoteLinks::LinkIndex links;
    QHash<QUuid, int> counts;
};

// Mentions as the link index gives them: the notes linking to the asked
// note's title, latest updated first.
QList<QUuid> referenceBacklinks(const QList<Note> &notes, const Reference &reference,
                                const Note &asked)
{
    QList<Note> linking;
    for (const NoteLinks::LinkSource &source :
         reference.links.value(NoteLinks::titleKey(asked.displayTitle()))) {
        for (const Note &note : notes) {
            if (note.id == source.noteID && note.id != asked.id) {
                linking.append(note);
                break;
            }
        }
    }
    std::stable_sort(linking.begin(), linking.end(),
                     [](const Note &a, const Note &b) { return a.updatedAt > b.updatedAt; });
    QList<QUuid> ids;
    for (const Note &note : std::as_const(linking))
        ids.append(note.id);
    return ids;
}

QList<QUuid> referenceList(const Store &store, const SidebarItem &scope, const QString &text,
                           NoteOrder order)
{
    QSet<QUuid> sectionFolders;
    if (scope.kind == SidebarItem::Kind::Section) {
        for (const Folder &folder : store.foldersInSection(scope.id))
            sectionFolders.insert(folder.id);
    }
    QList<Note> list = NoteSearch::inScope(store.notes(), scope, sectionFolders);
    list = NoteSearch::refine(list, text, {}, QDateTime::currentDateTimeUtc());
    NoteSearch::sortForList(list, order);
    QList<QUuid> ids;
    for (const Note &note : std::as_const(list))
        ids.append(note.id);
    return ids;
}

// Every tag once, those of the latest updated notes first; notes updated at
// the same time in list order.
QStringList referenceRecentTags(QList<Note> notes)
{
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Note &a, const Note &b) { return a.updatedAt > b.updatedAt; });
    QStringList tags;
    for (const Note &note : std::as_const(notes)) {
        for (const QString &tag : note.tags) {
            if (!tags.contains(tag))
                tags.append(tag);
        }
    }
    return tags;
}

struct ListCase
{
    const char *name;
    int scope; // 0 all, 1 folder, 2 tag, 3 pinned, 4 inbox, 5 section
    const char *text;
    NoteOrder order;
};

class StoreKeptLookups : public StoreOpsTest, public testing::WithParamInterface<ListCase>
{
protected:
    StoreKeptLookups()
    {
        const Notebook s = addSection(u"S"_qs);
        folders = {addFolder(u"F1"_qs, std::nullopt, s.id), addFolder(u"F2"_qs),
                   addFolder(u"F3"_qs, std::nullopt, s.id)};
        scopes = {SidebarItem::all(),
                  SidebarItem::folder(folders.first().id),
                  SidebarItem::tagNamed(u"t1"_qs),
                  SidebarItem::pinned(),
                  SidebarItem::unfiled(),
                  SidebarItem::section(s.id)};
    }

    template<typename List>
    auto pick(const List &list)
    {
        return list.at(random.bounded(list.size()));
    }

    QString body()
    {
        QString text = pick(words) + u' ' + pick(words);
        if (random.bounded(2))
            text += u"\nvedi [["_qs + pick(words) + u"]] e [["_qs + pick(words) + u"|qui]]"_qs;
        return text;
    }

    RichDoc rich()
    {
        RichPara para;
        RichRun text;
        text.text = pick(words);
        const QString target = pick(words);
        para.runs = {text, RichTest::link(target, u"nota:"_qs + target)};
        return RichDoc(QList<RichPara>{para});
    }

    // count notes in random folders, with random links, tags and pins; the
    // list shows the case's scope, search and order.
    void addNotes(int count)
    {
        for (int n = 0; n < count; ++n) {
            Note note = fixture::inFolder(fixture::note(pick(words)),
                                          random.bounded(4) ? std::optional(pick(folders).id)
                                                            : std::nullopt);
            note.setBody(body());
            // A tag of its own shows where the note stands among the latest.
            note.tags = {u"t%1"_qs.arg(random.bounded(3)), u"n%1"_qs.arg(n)};
            note.pinned = random.bounded(6) == 0;
            addNote(note);
        }
        const ListCase &c = GetParam();
        settings.setString(u"noteOrder"_qs, noteOrders.raw(c.order));
        store.setSidebarSelection(scopes.at(c.scope));
        store.setSearchText(QString::fromUtf8(c.text));
    }

    // The list query and every lookup against what the rules give from
    // scratch.
    void expectAgreement(int step)
    {
        const ListCase &c = GetParam();
        ASSERT_EQ(store.filteredNoteIDs(),
                  referenceList(store, scopes.at(c.scope), QString::fromUtf8(c.text), c.order))
                << "step " << step;
        const Reference reference(store.notes());
        for (const QString &word : words) {
            const auto expected = reference.titles.constFind(NoteLinks::titleKey(word));
            const std::optional<Note> found = store.noteTitled(word);
            ASSERT_EQ(found.has_value(), expected != reference.titles.cend()) << "step " << step;
            if (found) {
                ASSERT_EQ(found->id, *expected) << "step " << step;
            }
        }
        for (const Folder &folder : folders)
            ASSERT_EQ(store.noteCount(folder.id), reference.counts.value(folder.id));
        ASSERT_EQ(store.recentTags({}, 1000), referenceRecentTags(store.notes()))
                << "step " << step;
        ASSERT_EQ(store.hasBlankNotes(),
                  std::any_of(store.notes().cbegin(), store.notes().cend(),
                              [](const Note &note) { return note.isBlank(); }))
                << "step " << step;
        for (qsizetype at = 0; at < store.notes().size(); ++at) {
            const Note &note = store.notes().at(at);
            ASSERT_EQ(store.findNote(note.id), &note) << "step " << step;
            QList<QUuid> backlinks;
            for (const Note &linking : store.backlinks(note.id))
                backlinks.append(linking.id);
            ASSERT_EQ(backlinks, referenceBacklinks(store.notes(), reference, note))
                    << "step " << step;
        }
    }

    QRandomGenerator random{1234};
    const QStringList words{u"Alfa"_qs, u"beta"_qs, u"Gamma"_qs, u"alfabeto"_qs, u"delta"_qs, {}};
    QList<Folder> folders;
    QList<SidebarItem> scopes;
};

// Random edits, new notes, deletions and copies, with the list query and
// every lookup compared after each step with what the rules give from scratch.
TEST_P(StoreKeptLookups, AgreeWithTheRulesAfterEveryChange)
{
    addNotes(30);
    for (int step = 0; step < 150; ++step) {
        const QList<Note> &notes = store.notes();
        const QUuid id = notes.isEmpty() ? QUuid() : pick(notes).id;
        switch (random.bounded(10)) {
        case 0:
            store.update(id, true, [&](Note &note) { note.title = pick(words); });
            break;
        case 1:
            store.update(id, true, [&](Note &note) { note.setBody(body()); });
            break;
        case 2:
            store.update(id, true, [&](Note &note) {
                note.rich = rich();
                note.setBody(note.rich->plain());
            });
            break;
        case 3:
            store.togglePin(id);
            break;
        case 4:
            store.moveNote(id, random.bounded(3) ? std::optional(pick(folders).id) : std::nullopt);
            break;
        case 5:
            store.addTags(u"t%1"_qs.arg(random.bounded(3)), id);
            break;
        case 6: // a new note that leaves the search as it is
            store.createLinkedNote(pick(words), id);
            break;
        case 7:
            store.deleteNote(id);
            break;
        case 8:
            store.duplicateNote(id);
            break;
        default:
            store.removeTag(u"t%1"_qs.arg(random.bounded(3)), id);
            break;
        }
        // Some steps share a time, so ties keep the stored order.
        if (random.bounded(3))
            clock.advance(1000 * int(random.bounded(1, 5)));
        expectAgreement(step);
    }
}

// Hundreds of notes deleted at once, wherever they stand, some of them just
// edited or blank and not yet placed in the list: the lookups kept over the
// deletion still agree with the rules, and with one-note changes after it.
TEST_P(StoreKeptLookups, AgreeWithTheRulesAfterManyGoAtOnce)
{
    addNotes(400);
    expectAgreement(-1);
    for (int round = 0; round < 4; ++round) {
        QList<QUuid> ids;
        for (const Note &note : store.notes()) {
            if (random.bounded(3) == 0)
                ids.append(note.id);
        }
        for (int edit = 0; edit < 3; ++edit) {
            store.update(pick(ids), true, [&](Note &note) { note.title = pick(words); });
            clock.advance(1000);
        }
        store.update(pick(store.notes()).id, true, [](Note &note) {
            note.title.clear();
            note.setBody({});
            note.rich.reset();
        });
        store.deleteNotes(ids);
        expectAgreement(round * 10);
        for (int step = 1; step < 4; ++step) {
            const QUuid id = pick(store.notes()).id;
            if (step == 1)
                store.deleteNote(id);
            else
                store.update(id, true, [&](Note &note) { note.setBody(body()); });
            clock.advance(1000);
            expectAgreement(round * 10 + step);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreKeptLookups,
                         testing::Values(ListCase{"AllByUpdate", 0, "", NoteOrder::Modified},
                                         ListCase{"AllSearchedByTitle", 0, "alf", NoteOrder::Title},
                                         ListCase{"FolderByCreation", 1, "", NoteOrder::Created},
                                         ListCase{"TagSearched", 2, "e", NoteOrder::Modified},
                                         ListCase{"PinnedByTitle", 3, "", NoteOrder::Title},
                                         ListCase{"InboxByUpdate", 4, "", NoteOrder::Modified},
                                         ListCase{"SectionSearched", 5, "ta", NoteOrder::Created}),
                         [](const testing::TestParamInfo<ListCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(NoteIndexes, AnEditLeavesTheOtherNotesEntriesAlone)
{
    QList<Note> notes;
    for (int n = 0; n < 4; ++n) {
        Note note = fixture::note(u"Nota %1"_qs.arg(n));
        note.setBody(u"vedi [[Nota %1]]"_qs.arg((n + 1) % 4));
        notes.append(note);
    }
    NoteIndexes indexes(notes);
    const QString linkedByFirst = NoteLinks::titleKey(u"Nota 1"_qs);
    const QString linkedByThird = NoteLinks::titleKey(u"Nota 3"_qs);
    const auto sourcesOf = [&](const QString &key) {
        return indexes.links().value(key);
    };
    const QList<NoteLinks::LinkSource> before = sourcesOf(linkedByThird);
    ASSERT_EQ(before.size(), 1);
    NoteTextIndex &text = indexes.text();
    for (qsizetype at = 0; at < notes.size(); ++at)
        text.matches(at, notes.at(at), u"nota"_qs);
    const qsizetype folds = text.folds();

    // The first note now links elsewhere and is searched again.
    const Note old = notes.first();
    notes.first().setBody(u"vedi [[Nota 2]]"_qs);
    indexes.changed(0, old);
    for (qsizetype at = 0; at < notes.size(); ++at)
        text.matches(at, notes.at(at), u"nota"_qs);

    EXPECT_TRUE(sourcesOf(linkedByFirst).isEmpty());
    EXPECT_EQ(sourcesOf(NoteLinks::titleKey(u"Nota 2"_qs)).size(), 2);
    // The third note's entry is the very list it was, not a rebuilt one.
    EXPECT_EQ(sourcesOf(linkedByThird).constData(), before.constData());
    EXPECT_EQ(text.folds(), folds + 1);
}

// The notes ordered by their last change follow each change of one note's
// time to wherever it now belongs, as a fresh reading of the notes orders them.
TEST(NoteIndexes, TheOrderByChangeFollowsEachNewTime)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    QList<Note> notes;
    for (int n = 0; n < 6; ++n) {
        Note note = fixture::note(u"Nota %1"_qs.arg(n));
        note.updatedAt = start.addSecs(60 * n);
        notes.append(note);
    }
    NoteIndexes indexes(notes);
    const auto order = [](const std::vector<NoteIndexes::Updated> &entries) {
        QList<qsizetype> positions;
        for (const NoteIndexes::Updated &entry : entries)
            positions.append(entry.position);
        return positions;
    };
    ASSERT_EQ(order(indexes.byUpdate()), (QList<qsizetype>{5, 4, 3, 2, 1, 0}));
    struct Step
    {
        qsizetype note;
        int minutes; // the new time, in minutes after the start
    };
    const Step steps[] = {
            {2, 100}, // the middle one becomes the latest
            {2, 101}, // the latest again, and stays first
            {5, -10}, // the earliest
            {0, 3}, // the same time as another: the stored order breaks the tie
            {4, 3}, // and from the other side
            {3, 50}, // between the two latest
            {1, 1}, // to where it was
    };
    for (const Step &step : steps) {
        const Note before = notes.at(step.note);
        notes[step.note].updatedAt = start.addSecs(60 * step.minutes);
        indexes.changed(step.note, before);
        const NoteIndexes fresh(notes);
        ASSERT_EQ(order(indexes.byUpdate()), order(fresh.byUpdate()))
                << "note " << step.note << " at " << step.minutes;
    }
}

// A file may carry two notes with one id: the later one is the note of that
// id, and once it goes the earlier one is found again.
TEST(NoteIndexes, ARepeatedIDIsTheLaterNoteUntilItGoes)
{
    const Note first = fixture::note(u"Prima"_qs);
    Note again = fixture::note(u"Seconda"_qs);
    again.id = first.id;
    const Note other = fixture::note(u"Altra"_qs);
    QList<Note> notes{first, other};
    NoteIndexes indexes(notes);
    ASSERT_EQ(indexes.position(first.id), 0);

    notes.append(again);
    indexes.appended();
    EXPECT_EQ(indexes.position(first.id), 2);

    const Note gone = notes.takeLast();
    indexes.removed(2, gone);
    EXPECT_EQ(indexes.position(first.id), 0);
    EXPECT_TRUE(indexes.contains(first.id));

    const Note unknown = fixture::note(u"Mai vista"_qs);
    EXPECT_EQ(indexes.position(unknown.id), std::nullopt);
    EXPECT_FALSE(indexes.contains(unknown.id));
}

// The places of a few ids are looked up one by one, those of many found in a
// pass over the notes: either way each place comes once, in list order, with
// a repeated id naming the later note and an unknown id naming none.
TEST(NoteIndexes, ThePlacesOfFewOrManyIdsComeOnceInListOrder)
{
    QList<Note> notes;
    for (int i = 0; i < 24; ++i)
        notes.append(fixture::note(QStringLiteral("Nota %1").arg(i)));
    notes[12].id = notes.at(3).id; // a damaged file's repeated id
    const NoteIndexes indexes(notes);
    const QUuid unknown = fixture::note(u"Mai vista"_qs).id;

    struct Case
    {
        const char *what;
        QList<QUuid> ids;
        QList<qsizetype> places;
    };
    const QList<Case> cases{
            {"few", {notes.at(9).id, unknown, notes.at(1).id, notes.at(9).id}, {1, 9}},
            {"few, a repeated id", {notes.at(3).id}, {12}},
            {"many",
             {notes.at(14).id, notes.at(3).id, unknown, notes.at(0).id, notes.at(7).id,
              notes.at(14).id, notes.at(5).id},
             {0, 5, 7, 12, 14}},
            {"none known", {unknown}, {}},
    };
    // Compared element by element: Qt's own comparison hands memcmp a null
    // pointer for an empty list with room reserved against one without.
    const auto elements = [](const QList<qsizetype> &places) {
        return std::vector<qsizetype>(places.cbegin(), places.cend());
    };
    for (const Case &step : cases)
        EXPECT_EQ(elements(indexes.placesOf(step.ids)), elements(step.places)) << step.what;
}

} // namespace
