#include "StoreOpsFixture.h"

#include "model/Pastels.h"
#include "store/SectionOrder.h"

using fixture::id;

namespace {

class StoreSections : public StoreOpsTest
{
};

Notebook section(const QString &name, std::optional<int> order, int day)
{
    Notebook s;
    s.name = name;
    s.order = order;
    s.createdAt = QDateTime(QDate(2025, 1, day), QTime(8, 0), Qt::UTC);
    return s;
}

QStringList names(const QList<Notebook> &sections)
{
    QStringList result;
    for (const Notebook &s : sections)
        result.append(s.name);
    return result;
}

struct OrderCase
{
    const char *name;
    QList<Notebook> given;
    QStringList expected;
};

class SectionDisplayOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P(SectionDisplayOrder, OrderThenCreationThenName)
{
    EXPECT_EQ(names(SectionOrder::sorted(GetParam().given)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
        Cases, SectionDisplayOrder,
        testing::Values(OrderCase{"NoOrderByCreation",
                                  {section(u"later"_qs, {}, 3), section(u"earlier"_qs, {}, 2)},
                                  {u"earlier"_qs, u"later"_qs}},
                        OrderCase{"OrderBeforeNone",
                                  {section(u"old"_qs, {}, 1), section(u"zero"_qs, 0, 9)},
                                  {u"zero"_qs, u"old"_qs}},
                        OrderCase{"SameOrderAndDateByPlainName",
                                  {section(u"a"_qs, 2, 1), section(u"Z"_qs, 2, 1)},
                                  {u"Z"_qs, u"a"_qs}},
                        OrderCase{"AllEqualKeepStoredOrder",
                                  {section(u"same"_qs, 1, 1), section(u"same"_qs, 1, 1)},
                                  {u"same"_qs, u"same"_qs}}),
        [](const testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

TEST_F(StoreSections, NewSectionNamesInCapitals)
{
    addSection(u"NUOVA SEZIONE"_qs);
    addSection(u"NUOVA SEZIONE 2"_qs);
    const QUuid third = store.newSection();
    EXPECT_EQ(store.section(third)->name, u"NUOVA SEZIONE 3"_qs);
    EXPECT_FALSE(store.section(third)->order.has_value());
    EXPECT_EQ(store.section(third)->createdAt, clock.now());
    EXPECT_EQ(store.sortedSections().last().id, third);

    store.setSections({section(u"Nuova sezione"_qs, {}, 1)});
    EXPECT_EQ(store.section(store.newSection(u"  \n"_qs))->name, u"NUOVA SEZIONE"_qs);
    EXPECT_EQ(store.section(store.newSection(u"  Diario di bordo "_qs))->name,
              u"Diario di bordo"_qs);
    EXPECT_EQ(saved().sections.size(), 3);
}

TEST_F(StoreSections, NewSectionColoursFollowThePreferredOrder)
{
    const QList<int> order = Pastels::sectionOrder();
    EXPECT_EQ(store.section(store.newSection())->color, order.at(0));

    QList<Notebook> sections;
    for (int i = 0; i < Pastels::count; ++i) {
        if (order.at(i) == order.at(5))
            continue;
        Notebook s = section(QString::number(i), {}, 1);
        s.color = order.at(i);
        sections.append(s);
    }
    store.setSections(sections);
    EXPECT_EQ(store.section(store.newSection())->color, order.at(5)); // the one not used yet
    EXPECT_EQ(store.section(store.newSection())->color, order.at(0)); // all used once
}

TEST_F(StoreSections, RenameAndRecolour)
{
    const Notebook s = addSection(u"old"_qs);
    store.renameSection(s.id, u"  Città e viaggi 🌍 "_qs);
    EXPECT_EQ(store.section(s.id)->name, u"CITTÀ E VIAGGI 🌍"_qs);
    store.renameSection(s.id, u"\n "_qs);
    EXPECT_EQ(store.section(s.id)->name, u"CITTÀ E VIAGGI 🌍"_qs);
    store.setSectionColor(s.id, -3); // stored as given
    EXPECT_EQ(store.section(s.id)->color, -3);
    settle();
    store.renameSection(id(1), u"x"_qs);
    store.setSectionColor(id(1), 2);
    EXPECT_FALSE(store.isSavePending());
    EXPECT_FALSE(store.section(id(1)).has_value());
}

TEST_F(StoreSections, MoveSectionRenumbersEverySection)
{
    const Notebook a = addSection(u"A"_qs, 0);
    const Notebook b = addSection(u"B"_qs, 1);
    const Notebook c = addSection(u"C"_qs, 2);
    store.moveSection(c.id, a.id);
    EXPECT_EQ(names(store.sortedSections()), QStringList({u"C"_qs, u"A"_qs, u"B"_qs}));
    EXPECT_EQ(store.section(c.id)->order, 0);
    EXPECT_EQ(store.section(a.id)->order, 1);
    EXPECT_EQ(store.section(b.id)->order, 2);
    EXPECT_EQ(names(store.sections()),
              QStringList({u"A"_qs, u"B"_qs, u"C"_qs})); // stored order stays

    store.moveSection(a.id, id(404));
    EXPECT_EQ(names(store.sortedSections()), QStringList({u"C"_qs, u"B"_qs, u"A"_qs}));
    EXPECT_EQ(names(saved().sections), QStringList({u"A"_qs, u"B"_qs, u"C"_qs}));
}

TEST_F(StoreSections, TheLastSectionCannotBeDeleted)
{
    const Notebook only = addSection(u"only"_qs);
    store.deleteSection(only.id, {}, std::nullopt);
    EXPECT_EQ(store.sections().size(), 1);
}

TEST_F(StoreSections, DeleteSectionWithoutPlanSendsNotesToTheInbox)
{
    const Notebook s = addSection(u"S"_qs);
    const Notebook l = addSection(u"L"_qs);
    const Folder f = addFolder(u"F"_qs, std::nullopt, s.id);
    const Folder g = addFolder(u"G"_qs, f.id);
    const Folder h = addFolder(u"H"_qs, g.id);
    const Folder other = addFolder(u"Other"_qs, std::nullopt, l.id);
    Note inH = addNote(u"in H"_qs, h.id);
    inH.sectionID = s.id;
    Note loose = addNote(u"loose"_qs);
    loose.sectionID = s.id;
    const Note inOther = addNote(u"in other"_qs, other.id);
    store.setNotes({inH, loose, inOther});
    store.setSidebarSelection(SidebarItem::section(s.id));

    store.deleteSection(s.id, {}, std::nullopt);
    EXPECT_FALSE(store.note(inH.id)->folderID.has_value());
    EXPECT_FALSE(store.note(inH.id)->sectionID.has_value());
    EXPECT_EQ(store.note(inH.id)->updatedAt, inH.updatedAt);
    EXPECT_FALSE(store.note(loose.id)->sectionID.has_value());
    EXPECT_EQ(*store.note(inOther.id), inOther);
    ASSERT_EQ(store.folders().size(), 1);
    EXPECT_EQ(store.folders().first().id, other.id);
    EXPECT_EQ(names(store.sections()), QStringList({u"L"_qs}));
    EXPECT_EQ(store.sidebarSelection(), SidebarItem::unfiled());
    EXPECT_TRUE(store.trash().isEmpty());
    const Library library = saved();
    EXPECT_EQ(library.folders.size(), 1);
    EXPECT_EQ(library.sections.size(), 1);
}

TEST_F(StoreSections, DeleteSectionFollowsThePlan)
{
    const Notebook s = addSection(u"S"_qs);
    const Notebook t = addSection(u"T"_qs);
    const Folder f = addFolder(u"F"_qs, std::nullopt, s.id);
    const Folder g = addFolder(u"G"_qs, f.id);
    const Folder self = addFolder(u"Self"_qs, std::nullopt, s.id);
    const Folder missing = addFolder(u"Missing"_qs, std::nullopt, s.id);
    const Folder unplanned = addFolder(u"Unplanned"_qs, std::nullopt, s.id);
    const Note inG = addNote(u"in G"_qs, g.id);
    Note loose = addNote(u"loose"_qs);
    loose.sectionID = s.id;
    store.setNotes({inG, loose});
    store.setSidebarSelection(SidebarItem::section(s.id));

    const QHash<QUuid, std::optional<QUuid>> plan{
            {f.id, t.id}, {self.id, s.id}, {missing.id, id(99)}, {unplanned.id, std::nullopt}};
    store.deleteSection(s.id, plan, t.id);
    EXPECT_EQ(store.folder(f.id)->sectionID, t.id);
    EXPECT_EQ(store.folder(g.id)->parentID, f.id);
    EXPECT_EQ(store.sectionID(g.id), t.id);
    EXPECT_EQ(*store.note(inG.id), inG);
    EXPECT_EQ(store.note(loose.id)->sectionID, t.id);
    EXPECT_FALSE(store.folder(self.id).has_value());
    EXPECT_FALSE(store.folder(missing.id).has_value());
    EXPECT_FALSE(store.folder(unplanned.id).has_value());
    EXPECT_EQ(store.sidebarSelection(), SidebarItem::section(t.id));
}

TEST_F(StoreSections, DeleteSectionFixesAFolderScope)
{
    const Notebook s = addSection(u"S"_qs);
    addSection(u"T"_qs);
    const Folder f = addFolder(u"F"_qs, std::nullopt, s.id);
    const Folder g = addFolder(u"G"_qs, f.id);
    store.setSidebarSelection(SidebarItem::folder(g.id));
    store.deleteSection(s.id, {}, std::nullopt);
    EXPECT_EQ(store.sidebarSelection(), SidebarItem::unfiled());
}

TEST_F(StoreSections, QueriesOfASection)
{
    const Notebook s = addSection(u"S"_qs);
    const Notebook t = addSection(u"T"_qs);
    const Folder root = addFolder(u"root"_qs, std::nullopt, s.id);
    const Folder sub = addFolder(u"sub"_qs, root.id, t.id); // its stored section plays no part
    const Folder inT = addFolder(u"in T"_qs, std::nullopt, t.id);
    addNote(u"1"_qs, root.id);
    addNote(u"2"_qs, sub.id);
    addNote(u"3"_qs, inT.id);
    Note loose = addNote(u"loose"_qs);
    loose.sectionID = s.id;
    store.setNotes(store.notes().mid(0, 3) + QList<Note>{loose});

    EXPECT_EQ(store.foldersInSection(s.id), QList<Folder>({root, sub}));
    EXPECT_EQ(store.noteCountInSection(s.id), 2);
    EXPECT_EQ(store.noteCountInSection(t.id), 1);
    EXPECT_EQ(store.looseNotesInSection(s.id), QList<Note>({loose}));
    EXPECT_TRUE(store.looseNotesInSection(t.id).isEmpty());

    EXPECT_FALSE(store.currentSectionID().has_value());
    store.setSidebarSelection(SidebarItem::section(t.id));
    EXPECT_EQ(store.currentSectionID(), t.id);
    store.setSidebarSelection(SidebarItem::folder(sub.id));
    EXPECT_EQ(store.currentSectionID(), s.id);
    store.setSidebarSelection(SidebarItem::folder(id(3)));
    EXPECT_FALSE(store.currentSectionID().has_value());
    store.setSidebarSelection(SidebarItem::tagNamed(u"x"_qs));
    EXPECT_FALSE(store.currentSectionID().has_value());
}

} // namespace
