#include "StoreOpsFixture.h"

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
            note.body = body;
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
        RichRun link;
        link.text = u"Roma"_s;
        link.link = u"nota:Roma"_s;
        RichRun picture;
        picture.text = richAttachmentChar;
        picture.attachment = u"allegato:X"_s;
        RichPara para;
        para.runs = {before, link, picture};
        n.rich = RichDoc();
        n.rich->paras = {para};
        n.body = u"[[Altro]]"_s;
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

TEST_F(StoreLinks, TheIndexFollowsEditsOfTheNotes)
{
    const Note target = addText(u"Meta"_s, {});
    const Note source = addText(u"Fonte"_s, u"niente"_s);
    EXPECT_TRUE(store.backlinks(target.id).isEmpty());
    store.update(source.id, true, [](Note &n) { n.body = u"ora [[Meta]]"_s; });
    EXPECT_EQ(ids(store.backlinks(target.id)), QList<QUuid>({source.id}));
    EXPECT_EQ(store.noteTitled(u"fonte"_s)->body, u"ora [[Meta]]"_s);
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

} // namespace
