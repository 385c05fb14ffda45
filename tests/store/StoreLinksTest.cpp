#include "StoreOpsFixture.h"

#include "store/NoteIndexes.h"
#include "store/NoteLinks.h"
#include "support/RichTestSupport.h"
#include "support/Waits.h"

#include <QRandomGenerator>

#include <atomic>
#include <functional>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

class StoreLinks : public StoreOpsTest
{
protected:
    Note addText(const QString &title, const QString &body, int minutes = 0)
    {
        const Note n = addNote(title);
        store.update(n.id, false, [&](Note &note) {
            note.setBody(body);
            note.updatedAt = clock.now().addSecs(minutes * 60);
        });
        return *store.note(n.id);
    }
    static QList<QUuid> ids(const QList<Note> &notes)
    {
        QList<QUuid> result;
        for (const Note &n : notes)
            result << n.id;
        return result;
    }
};

TEST_F(StoreLinks, TitlesResolveIgnoringCaseToTheLatestNote)
{
    const Note older = addText(u"Roma"_s, {}, 1);
    const Note newer = addText(u"ROMA"_s, {}, 5);
    const Note tieFirst = addText(u"Città"_s, {}, 2);
    const Note tieSecond = addText(u"città"_s, {}, 2);
    Q_UNUSED(older);
    Q_UNUSED(tieSecond);
    struct Case
    {
        QString asked;
        std::optional<QUuid> found;
    };
    const Case cases[] = {
            {u"roma"_s, newer.id},       {u" \tRoma  "_s, newer.id},  {u"CITTÀ"_s, tieFirst.id},
            {u"Roma\n"_s, std::nullopt}, {u"Parigi"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked.toStdString());
        const std::optional<Note> found = store.noteTitled(c.asked);
        EXPECT_EQ(found ? std::optional<QUuid>(found->id) : std::nullopt, c.found);
    }
}

TEST_F(StoreLinks, MentionsAndBacklinksNewestFirstWithoutTheNoteItself)
{
    const Note target = addText(u"Meta"_s, u"io stesso: [[meta]]"_s, 0);
    const Note early =
            addText(u"Prima"_s, u"vedi [[Meta|la meta]] e [[META]]\naltro\n  poi [[meta]]  "_s, 1);
    const Note late = addText(u"Dopo"_s, u"[[ Meta ]] 🚀"_s, 5);
    addText(u"Nessuno"_s, u"[[Altro]] e [[Meta senza fine"_s, 9);

    const QList<Store::Mention> mentions = store.mentions(target.id);
    ASSERT_EQ(mentions.size(), 2);
    EXPECT_EQ(mentions.at(0).note.id, late.id);
    EXPECT_EQ(mentions.at(0).lines, QStringList({u"[[ Meta ]] 🚀"_s}));
    EXPECT_EQ(mentions.at(1).note.id, early.id);
    EXPECT_EQ(mentions.at(1).lines,
              QStringList({u"vedi [[Meta|la meta]] e [[META]]"_s, u"poi [[meta]]"_s}));
    EXPECT_EQ(ids(store.backlinks(target.id)), QList<QUuid>({late.id, early.id}));
    EXPECT_TRUE(store.mentions(QUuid::createUuid()).isEmpty());
}

TEST_F(StoreLinks, RichNotesLinkThroughNoteRuns)
{
    const Note target = addText(u"Roma"_s, {});
    const Note rich = addNote(u"Ricca"_s);
    store.update(rich.id, false, [](Note &n) {
        RichRun before;
        before.text = u"Vedi "_s;
        const RichRun link = RichTest::link(u"Roma"_s, u"nota:Roma"_s);
        RichRun picture;
        picture.text = richAttachmentChar;
        picture.setAttachment(u"allegato:X"_s);
        RichPara para;
        para.runs = {before, link, picture};
        n.rich = RichDoc();
        n.rich->paras = {para};
        n.setBody(u"[[Altro]]"_s);
    });
    const QList<Store::Mention> mentions = store.mentions(target.id);
    ASSERT_EQ(mentions.size(), 1);
    EXPECT_EQ(mentions.first().lines, QStringList({u"Vedi Roma"_s}));
    EXPECT_EQ(ids(store.outgoingLinks(rich.id)), QList<QUuid>({target.id}));
}

TEST_F(StoreLinks, OutgoingLinksOnceEachAndNeverItself)
{
    const Note a = addText(u"Alfa"_s, {});
    const Note b = addText(u"Beta"_s, {});
    const Note source =
            addText(u"Fonte"_s, u"[[beta]] [[Alfa]] [[BETA|b]] [[Fonte]] [[Ignota]] [[beta]]"_s);
    EXPECT_EQ(ids(store.outgoingLinks(source.id)), QList<QUuid>({b.id, a.id}));
    EXPECT_TRUE(store.outgoingLinks(QUuid::createUuid()).isEmpty());
}

// A rich note's links, asked for before the link index is built and after
// each edit once it is: paragraphs linking added in its middle and at its
// end, a link taken out, a target renamed, trashed and a new one written.
TEST_F(StoreLinks, OutgoingLinksFollowEditsBeforeAndAfterTheIndexIsBuilt)
{
    const Note alfa = addText(u"Alfa"_s, {});
    const Note beta = addText(u"Beta"_s, {});
    const Note gamma = addText(u"Gamma"_s, {});
    const Note source = addNote(u"Fonte"_s);
    const auto linking = [](const QString &title) {
        return RichTest::para(
                {RichTest::run(u"vedi "_s), RichTest::link(title, u"nota:"_s + title)});
    };
    const auto plain = [](const QString &text) {
        return RichTest::para({RichTest::run(text)});
    };
    const auto write = [&](const QList<RichPara> &paras) {
        store.update(source.id, false, [&](Note &n) {
            n.rich = RichDoc(paras);
            n.setBody(n.rich->plain());
        });
    };
    QList<RichPara> paras;
    for (int i = 0; i < 200; ++i)
        paras.append(i == 50 ? linking(u"beta"_s) : plain(u"riga %1"_s.arg(i)));
    write(paras);
    // Before the index is built the note itself is read.
    ASSERT_FALSE(store.linksReady());
    EXPECT_EQ(ids(store.outgoingLinks(source.id)), QList<QUuid>({beta.id}));
    store.prepareLinks(); // a small library is indexed at once
    ASSERT_TRUE(store.linksReady());

    struct Step
    {
        const char *what;
        std::function<void()> edit;
        QList<QUuid> expected;
    };
    const Step steps[] = {
            {"indexed, unchanged", [] {}, {beta.id}},
            {"a link at the start",
             [&] {
                 paras.prepend(linking(u" ALFA "_s));
                 write(paras);
             },
             {alfa.id, beta.id}},
            {"a link at the end, and Beta again",
             [&] {
                 paras.append(linking(u"Gamma"_s));
                 paras.append(linking(u"Beta"_s));
                 write(paras);
             },
             {alfa.id, beta.id, gamma.id}},
            {"the first Beta taken out",
             [&] {
                 paras[51] = plain(u"niente"_s);
                 write(paras);
             },
             {alfa.id, gamma.id, beta.id}},
            {"Gamma renamed",
             [&] { store.update(gamma.id, false, [](Note &n) { n.title = u"Delta"_s; }); },
             {alfa.id, beta.id}},
            {"Alfa trashed", [&] { store.deleteNote(alfa.id); }, {beta.id}},
            {"a note named as the link",
             [&] { store.update(beta.id, false, [](Note &n) { n.title = u"Gamma"_s; }); },
             {beta.id}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.edit();
        EXPECT_EQ(ids(store.outgoingLinks(source.id)), step.expected);
    }
}

TEST_F(StoreLinks, TheIndexFollowsEditsOfTheNotes)
{
    const Note target = addText(u"Meta"_s, {});
    const Note source = addText(u"Fonte"_s, u"niente"_s);
    EXPECT_TRUE(store.backlinks(target.id).isEmpty());
    store.update(source.id, true, [](Note &n) { n.setBody(u"ora [[Meta]]"_s); });
    EXPECT_EQ(ids(store.backlinks(target.id)), QList<QUuid>({source.id}));
    EXPECT_EQ(store.noteTitled(u"fonte"_s)->body(), u"ora [[Meta]]"_s);
    store.deleteNote(source.id); // the trash takes no part
    EXPECT_TRUE(store.backlinks(target.id).isEmpty());
    EXPECT_FALSE(store.noteTitled(u"Fonte"_s));
}

TEST_F(StoreLinks, CandidatesPreferTitlePrefixesAndClampTheLimit)
{
    const Note inside = addText(u"Piano casa"_s, {}, 9);
    const Note prefix = addText(u"Casa al mare"_s, {}, 1);
    const Note self = addText(u"Casale"_s, {}, 5);
    addText(u"Lavoro"_s, {}, 3);
    EXPECT_EQ(ids(store.notesMatching(u"ca"_s, self.id, 8)), QList<QUuid>({prefix.id, inside.id}));
    EXPECT_EQ(store.notesMatching(QString(), std::nullopt, 2).first().id, inside.id);
    EXPECT_TRUE(store.notesMatching(QString(), std::nullopt, -3).isEmpty());
    EXPECT_EQ(store.notesMatching(QString(), std::nullopt, std::numeric_limits<qsizetype>::max())
                      .size(),
              4);
}

TEST_F(StoreLinks, CreatedTargetsLandNearTheirLink)
{
    const Notebook section = addSection(u"S"_s);
    const Folder folder = addFolder(u"F"_s, std::nullopt, section.id);
    const Note inFolder = addNote(u"Nella cartella"_s, folder.id);
    const Note loose = addNote(u"Sciolta"_s);
    store.update(loose.id, false, [&](Note &n) { n.sectionID = section.id; });

    struct Case
    {
        const char *name;
        std::optional<QUuid> near;
        std::optional<QUuid> folderID;
    };
    const Case cases[] = {
            {"near a note in a folder", inFolder.id, folder.id},
            {"near a loose note of a section", loose.id, std::nullopt},
            {"near nothing", std::nullopt, std::nullopt},
            {"near a missing note", QUuid::createUuid(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int stamp = store.notesStamp();
        const Note created = store.createLinkedNote(u"  Nuova Città \n"_s, c.near);
        EXPECT_EQ(created.title, u"Nuova Città"_s);
        EXPECT_EQ(created.folderID, c.folderID);
        EXPECT_FALSE(created.sectionID);
        EXPECT_EQ(created.createdAt, clock.now());
        EXPECT_EQ(store.notes().last(), created);
        EXPECT_EQ(store.notesStamp(), stamp + 1);
        EXPECT_NE(store.selectedNoteID(), created.id);
    }
}

TEST_F(StoreLinks, FolderPathRunsFromTheRootDown)
{
    const Folder root = addFolder(u"Radice"_s);
    const Folder middle = addFolder(u"Mezzo"_s, root.id);
    const Folder leaf = addFolder(u"Foglia"_s, middle.id);
    const QList<Folder> path = store.folderPath(leaf.id);
    ASSERT_EQ(path.size(), 3);
    EXPECT_EQ(path.at(0).id, root.id);
    EXPECT_EQ(path.at(2).id, leaf.id);
    EXPECT_TRUE(store.folderPath(std::nullopt).isEmpty());
    EXPECT_TRUE(store.folderPath(QUuid::createUuid()).isEmpty());

    // A cycle of parents ends after a bounded walk.
    Folder a = fixture::folder(u"A"_s);
    Folder b = fixture::folder(u"B"_s, a.id);
    a.parentID = b.id;
    store.setFolders({a, b});
    EXPECT_EQ(store.folderPath(a.id).size(), 100);
}

// ----- The link index read on worker threads -----

// A library large enough to be read on worker threads, where notes link to
// a few shared titles in plain bodies and in rich runs, some several times.
QList<Note> linkingLibrary(qsizetype count)
{
    QRandomGenerator random(7);
    QList<Note> notes;
    notes.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        Note note;
        note.title = u"Nota %1"_s.arg(i % 300);
        const int target = int(random.bounded(40));
        switch (random.bounded(4)) {
        case 0:
            note.setBody(u"testo senza collegamenti"_s);
            break;
        case 1:
            note.body() =
                    u"vedi [[Nota %1]]\ne ancora [[nota %1|qui]] e [[Nota %2]]"_s.arg(target).arg(
                            target + 1);
            break;
        case 2: {
            RichRun before;
            before.text = u"rimando a "_s;
            const RichRun link =
                    RichTest::link(u"Nota %1"_s.arg(target), u"nota:Nota %1"_s.arg(target));
            RichPara para;
            para.runs = {before, link};
            note.rich = RichDoc({para, para});
            note.setBody(note.rich->plain());
            break;
        }
        default:
            note.setBody(u"[[Nota %1]]"_s.arg(target));
        }
        notes.append(note);
    }
    return notes;
}

// One change to the notes, told to the indexes as the store tells them.
using LinkNotesEdit = std::function<void(QList<Note> &notes, NoteIndexes &indexes)>;

LinkNotesEdit linkEditBody(qsizetype position, const QString &body)
{
    return [position, body](QList<Note> &notes, NoteIndexes &indexes) {
        const Note before = notes.at(position);
        notes[position].setBody(body);
        notes[position].rich.reset();
        indexes.changed(position, before);
    };
}

LinkNotesEdit linkEditPin(qsizetype position)
{
    return [position](QList<Note> &notes, NoteIndexes &indexes) {
        const Note before = notes.at(position);
        notes[position].pinned = true;
        indexes.changed(position, before);
    };
}

LinkNotesEdit linkEditAppend(const QString &body)
{
    return [body](QList<Note> &notes, NoteIndexes &indexes) {
        Note note;
        note.title = u"Aggiunta"_s;
        note.setBody(body);
        notes.append(note);
        indexes.appended();
    };
}

LinkNotesEdit linkEditRemoval(qsizetype position)
{
    return [position](QList<Note> &notes, NoteIndexes &indexes) {
        const Note gone = notes.takeAt(position);
        indexes.removed(position, gone);
    };
}

TEST(LinkPreparation, ASmallLibraryIsIndexedAtOnce)
{
    const QList<Note> notes = linkingLibrary(NoteIndexes::linkPreparationMinimum - 1);
    const NoteIndexes indexes(notes);
    bool told = false;
    EXPECT_TRUE(indexes.prepareLinks([&told] { told = true; }));
    EXPECT_TRUE(indexes.linksReady());
    EXPECT_FALSE(told);
    EXPECT_EQ(indexes.links(), NoteLinks::buildLinkIndex(notes));
}

TEST(LinkPreparation, WorkersBuildTheIndexAndSaySo)
{
    const QList<Note> notes = linkingLibrary(NoteIndexes::linkPreparationMinimum + 500);
    const NoteIndexes indexes(notes);
    std::atomic<int> told = 0;
    EXPECT_FALSE(indexes.prepareLinks([&told] { ++told; }));
    // Asked again while under way, nothing more is started.
    EXPECT_FALSE(indexes.prepareLinks([&told] { told += 100; }));
    ASSERT_EVENTUALLY(told.load() > 0);
    EXPECT_EQ(told.load(), 1);
    EXPECT_TRUE(indexes.linksReady());
    EXPECT_EQ(indexes.links(), NoteLinks::buildLinkIndex(notes));
    EXPECT_TRUE(indexes.prepareLinks([&told] { ++told; }));
}

// Notes changed while the workers read them: the index taken in afterwards
// is the one built from the notes as they are now.
TEST(LinkPreparation, ChangesMadeMeanwhileReachTheIndex)
{
    const qsizetype size = NoteIndexes::linkPreparationMinimum + 300;
    struct Case
    {
        const char *name;
        QList<LinkNotesEdit> edits;
    };
    const Case cases[] = {
            {"a link added", {linkEditBody(5, u"ora [[Nota 2]] e [[Nuova]]"_s)}},
            {"links taken out", {linkEditBody(1, u"niente"_s), linkEditBody(2, u"niente"_s)}},
            {"an edit that keeps the links", {linkEditPin(3)}},
            {"a note added", {linkEditAppend(u"[[Nota 1]]\n[[nota 1]] [[Nota 7]]"_s)}},
            {"an early note gone", {linkEditRemoval(0)}},
            {"the last note gone", {linkEditRemoval(size - 1)}},
            {"added, then edited",
             {linkEditAppend(u"[[Nota 3]]"_s), linkEditBody(size, u"[[Nota 4]]"_s)}},
            {"edited, then gone", {linkEditBody(9, u"[[Nota 8]]"_s), linkEditRemoval(9)}},
            {"gone, then the next edited",
             {linkEditRemoval(10), linkEditBody(10, u"[[Nota 11]] [[Nota 12]]"_s),
              linkEditAppend(u"[[Nota 10]]"_s)}},
            {"added, then gone", {linkEditAppend(u"[[Nota 5]]"_s), linkEditRemoval(size)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<Note> notes = linkingLibrary(size);
        NoteIndexes indexes(notes);
        ASSERT_FALSE(indexes.prepareLinks({}));
        for (const LinkNotesEdit &edit : c.edits)
            edit(notes, indexes);
        EXPECT_EQ(indexes.links(), NoteLinks::buildLinkIndex(notes));
        // Kept up to date from here on as any built index is.
        linkEditBody(20, u"[[Nota 30]]"_s)(notes, indexes);
        linkEditRemoval(21)(notes, indexes);
        EXPECT_EQ(indexes.links(), NoteLinks::buildLinkIndex(notes));
    }
}

TEST(LinkPreparation, ReplacingTheNotesDropsThePreparation)
{
    QList<Note> notes = linkingLibrary(NoteIndexes::linkPreparationMinimum + 10);
    NoteIndexes indexes(notes);
    ASSERT_FALSE(indexes.prepareLinks({}));
    notes = linkingLibrary(NoteIndexes::linkPreparationMinimum / 2);
    notes.first().setBody(u"[[Nota 99]]"_s);
    indexes.reset();
    EXPECT_FALSE(indexes.linksReady());
    EXPECT_EQ(indexes.links(), NoteLinks::buildLinkIndex(notes));
}

} // namespace
