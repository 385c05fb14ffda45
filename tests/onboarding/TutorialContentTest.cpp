#include "onboarding/TutorialContent.h"
#include "model/Pastels.h"
#include "model/RichDoc.h"
#include "support/QtPrinters.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

const QUuid firstID = QUuid::fromString(QStringLiteral("{7D2B9A34-1C55-4E6F-9D7E-2A1B3C4D5E6F}"));
const QDateTime seededAt(QDate(2026, 4, 10), QTime(9, 30), Qt::UTC);

const Folder *folderNamed(const TutorialLibrary &library, const QString &name)
{
    for (const Folder &folder : library.folders) {
        if (folder.name == name)
            return &folder;
    }
    return nullptr;
}

class TutorialPerLanguage : public ::testing::TestWithParam<QString>
{
protected:
    const QString code = GetParam();
    const TutorialText &text = TutorialContent::text(code);
    const TutorialLibrary library = TutorialContent::make(firstID, code, seededAt);
};

} // namespace

TEST_P(TutorialPerLanguage, HasItsSectionsFoldersAndNotes)
{
    ASSERT_EQ(library.sections.size(), 2);
    ASSERT_EQ(library.folders.size(), 5);
    ASSERT_EQ(library.notes.size(), 13);
    ASSERT_EQ(text.notes.size(), 13);

    const QList<int> pastels = Pastels::sectionOrder(code);
    const Notebook &start = library.sections[0];
    const Notebook &examples = library.sections[1];
    EXPECT_EQ(start.id, firstID);
    EXPECT_EQ(start.name, text.start.toUpper());
    EXPECT_EQ(start.color, pastels[0]);
    EXPECT_EQ(start.order, 0);
    EXPECT_EQ(examples.name, text.examples.toUpper());
    EXPECT_EQ(examples.color, pastels[1]);
    EXPECT_EQ(examples.order, 1);
    EXPECT_NE(examples.id, firstID);

    struct Expected
    {
        QString name;
        std::optional<QUuid> section;
        int color;
        int order;
    };
    const QList<Expected> folders = {{text.tutorial, start.id, 0, 0},
                                     {text.trips, examples.id, 2, 0},
                                     {text.recipes, examples.id, 0, 1},
                                     {text.work, examples.id, 4, 2},
                                     {text.meetings, std::nullopt, 6, 0}};
    for (qsizetype i = 0; i < folders.size(); ++i) {
        SCOPED_TRACE(folders[i].name.toStdString());
        EXPECT_EQ(library.folders[i].name, folders[i].name);
        EXPECT_EQ(library.folders[i].sectionID, folders[i].section);
        EXPECT_EQ(library.folders[i].color, folders[i].color);
        EXPECT_EQ(library.folders[i].order, folders[i].order);
        EXPECT_FALSE(library.folders[i].pinned);
    }
    // The meetings folder sits inside the work folder and takes its section from it.
    EXPECT_EQ(library.folders[4].parentID, library.folders[3].id);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(library.folders[i].parentID);
}

TEST_P(TutorialPerLanguage, PlacesDatesAndPinsTheNotes)
{
    struct Expected
    {
        int folder; // index into the folders, -1 for the inbox
        QString tag;
        int age;
    };
    QList<Expected> expected;
    for (int i = 0; i < 8; ++i)
        expected.append({0, text.tagTutorial, i + 1});
    expected += {{1, text.tagTrips, 30},
                 {2, text.tagRecipes, 60},
                 {4, text.tagWork, 90},
                 {-1, QString(), 10},
                 {2, text.tagRecipes, 45}};
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        const Note &note = library.notes[i];
        EXPECT_EQ(note.title, text.notes[i].title);
        if (expected[i].folder < 0) {
            EXPECT_FALSE(note.folderID);
            EXPECT_TRUE(note.tags.isEmpty());
            EXPECT_TRUE(note.isInbox());
        } else {
            EXPECT_EQ(note.folderID, library.folders[expected[i].folder].id);
            EXPECT_EQ(note.tags, QStringList{expected[i].tag});
        }
        EXPECT_EQ(note.pinned, i == 0);
        EXPECT_EQ(note.createdAt, seededAt.addSecs(-60 * expected[i].age));
        EXPECT_EQ(note.updatedAt, note.createdAt);
        EXPECT_FALSE(note.sectionID);
        EXPECT_FALSE(note.rich);
        EXPECT_TRUE(note.attachments().isEmpty());
        EXPECT_FALSE(note.journalDay() || note.mood() || note.deletedAt() || note.paper());
    }

    QList<int> byChange(13);
    std::iota(byChange.begin(), byChange.end(), 0);
    std::stable_sort(byChange.begin(), byChange.end(), [&](int a, int b) {
        return library.notes[a].updatedAt > library.notes[b].updatedAt;
    });
    EXPECT_EQ(byChange, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 11, 8, 12, 9, 10}));
}

TEST_P(TutorialPerLanguage, FillsEveryPlaceholderWithThisSystemsPhrase)
{
    EXPECT_EQ(QSet<QString>(text.phrases.keyBegin(), text.phrases.keyEnd()),
              QSet<QString>(TutorialContent::placeholderKeys.cbegin(),
                            TutorialContent::placeholderKeys.cend()));
    QString allBodies;
    for (const TutorialText::Entry &entry : text.notes)
        allBodies += entry.body;
    for (const QString &key : TutorialContent::placeholderKeys) {
        EXPECT_TRUE(allBodies.contains(QStringLiteral("⟦%1⟧").arg(key))) << key.toStdString();
        const QString phrase = text.phrases.value(key);
        EXPECT_FALSE(phrase.trimmed().isEmpty()) << key.toStdString();
        // Phrases describe this system: no Mac keys or words.
        for (const QString &mac : {QStringLiteral("⌘"), QStringLiteral("⇧"), QStringLiteral("⌥"),
                                   QStringLiteral("Mac"), QStringLiteral("Finder")})
            EXPECT_FALSE(phrase.contains(mac)) << key.toStdString() << ": " << phrase.toStdString();
    }
    for (const Note &note : library.notes) {
        EXPECT_FALSE(note.body().contains(u'⟦')) << note.title.toStdString();
        EXPECT_FALSE(note.body().contains(u'⟧')) << note.title.toStdString();
        EXPECT_FALSE(note.body().contains(QStringLiteral("iCloud"))) << note.title.toStdString();
    }
}

TEST_P(TutorialPerLanguage, TheWelcomeNoteSaysASyncToolCarriesTheNotes)
{
    // Plumora copies nothing between computers: the note that promises the
    // notes on the other computers names what does.
    const QString welcome = library.notes.first().body();
    for (const QString &tool :
         {QStringLiteral("Syncthing"), QStringLiteral("Nextcloud"), QStringLiteral("Dropbox")})
        EXPECT_TRUE(welcome.contains(tool)) << tool.toStdString();
    EXPECT_TRUE(welcome.contains(QStringLiteral("Impostazioni → Archivio")));
}

TEST_P(TutorialPerLanguage, UsesNoSymbolOfTheTechnicalBlockThatFontsLack)
{
    // The media and keyboard symbols from U+2300 to U+23FF are missing from
    // most fonts and show as boxes, in the note and in its preview.
    for (const Note &note : library.notes) {
        for (const QString &text : {note.title, note.body()}) {
            for (const char32_t character : text.toUcs4())
                EXPECT_FALSE(character >= 0x2300 && character <= 0x23FF)
                        << note.title.toStdString() << ": U+" << std::hex << int(character);
        }
    }
}

TEST_P(TutorialPerLanguage, EveryLinkLeadsToANoteOrFolderOfTheSameLanguage)
{
    QSet<QString> titles;
    for (const Note &note : library.notes)
        titles.insert(note.title);
    QSet<QString> folders;
    for (const Folder &folder : library.folders)
        folders.insert(QStringLiteral("📁 ") + folder.name);

    int links = 0;
    QSet<QString> linked;
    for (const Note &note : library.notes) {
        const QStringList targets = note.linkTitles();
        // The Markdown reader finds the same links the editor will show.
        EXPECT_EQ(RichDoc::fromMarkdown(note.body()).linkTitles(), targets)
                << note.title.toStdString();
        for (const QString &target : targets) {
            EXPECT_TRUE(titles.contains(target) || folders.contains(target))
                    << note.title.toStdString() << " → " << target.toStdString();
            linked.insert(target);
            ++links;
        }
    }
    EXPECT_GE(links, 12);
    // The welcome note lists the seven chapters; the links chapter shows a
    // folder link and a link with a text of its own.
    const QStringList welcome = library.notes[TutorialContent::Welcome].linkTitles();
    for (int chapter = TutorialContent::Views; chapter <= TutorialContent::FocusPaper; ++chapter)
        EXPECT_TRUE(welcome.contains(library.notes[chapter].title)) << chapter;
    const Note &links3 = library.notes[TutorialContent::Links];
    EXPECT_TRUE(links3.linkTitles().contains(QStringLiteral("📁 ") + text.recipes));
    EXPECT_TRUE(links3.linkTitles().contains(library.notes[TutorialContent::Pizza].title));
    EXPECT_TRUE(links3.body().contains(library.notes[TutorialContent::Pizza].title + u'|'));
    EXPECT_TRUE(links3.linkTitles().contains(library.notes[TutorialContent::Trip].title));
    // The meeting links back to the links chapter, which then has a back-link.
    EXPECT_TRUE(library.notes[TutorialContent::Meeting].linkTitles().contains(links3.title));
    EXPECT_TRUE(library.notes[TutorialContent::TagsPinsInbox].linkTitles().contains(
            library.notes[TutorialContent::ToSort].title));
}

TEST_P(TutorialPerLanguage, UsesTheMarkdownTheChaptersTeach)
{
    const QString writing = library.notes[TutorialContent::Writing].body();
    for (const QString &mark :
         {QStringLiteral("\n## "), QStringLiteral("\n### "), QStringLiteral("\n- [x] "),
          QStringLiteral("\n- [ ] "), QStringLiteral("\n1. "), QStringLiteral("**"),
          QStringLiteral("_"), QStringLiteral("~~"), QStringLiteral("=="), QStringLiteral("\n> "),
          QStringLiteral("\n|---|---|---|")})
        EXPECT_TRUE(writing.contains(mark)) << mark.toStdString();
    // Every table of every note is read as a table, none left as text.
    for (const Note &note : library.notes) {
        const RichDoc doc = RichDoc::fromMarkdown(note.body());
        const qsizetype tables =
                std::count_if(doc.paras.cbegin(), doc.paras.cend(), [](const RichPara &para) {
                    return !para.runs.isEmpty() && para.runs[0].table();
                });
        EXPECT_EQ(tables > 0, note.body().contains(QStringLiteral("|---|")))
                << note.title.toStdString();
        EXPECT_FALSE(note.body().contains(QStringLiteral("\n\n\n"))) << note.title.toStdString();
    }
    EXPECT_TRUE(
            library.notes[TutorialContent::TagsPinsInbox].body().contains(u'#' + text.tagTutorial));
    const QRegularExpression nineSteps(QStringLiteral("\n9\\. "));
    EXPECT_TRUE(nineSteps.match(library.notes[TutorialContent::Pizza].body()).hasMatch());
}

// A tutorial note counts the words it shows, the same before its first edit
// (its body is Markdown) and after it (the editor stores its rich text).
TEST_P(TutorialPerLanguage, CountsTheSameWordsBeforeAndAfterAnEdit)
{
    for (Note note : library.notes) {
        SCOPED_TRACE(note.title.toStdString());
        ASSERT_FALSE(note.rich.has_value());
        const int before = note.wordCount();
        const RichDoc shown = RichDoc::fromMarkdown(note.body());
        note.rich = shown;
        note.setBody(shown.plain());
        EXPECT_EQ(note.wordCount(), before);
        EXPECT_EQ(before, shown.words());
        EXPECT_GT(before, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TutorialPerLanguage,
                         ::testing::ValuesIn(TutorialContent::languages.cbegin(),
                                             TutorialContent::languages.cend()),
                         [](const auto &info) { return info.param.toStdString(); });

TEST(TutorialContent, LanguageComesFromTheFirstPreferredLanguage)
{
    struct Case
    {
        QStringList preferred;
        QString language;
        QString table; // the start section's name tells the table apart
    };
    const QList<Case> cases = {
            {{QStringLiteral("it-IT"), QStringLiteral("en")},
             QStringLiteral("it"),
             QStringLiteral("Inizia qui")},
            {{QStringLiteral("pt-BR")}, QStringLiteral("pt"), QStringLiteral("Comece aqui")},
            {{QStringLiteral("zh-Hant")}, QStringLiteral("zh"), QStringLiteral("从这里开始")},
            {{QStringLiteral("zh-Hans-CN")}, QStringLiteral("zh"), QStringLiteral("从这里开始")},
            {{QStringLiteral("DE")}, QStringLiteral("de"), QStringLiteral("Hier anfangen")},
            {{QStringLiteral("nl-NL"), QStringLiteral("it")},
             QStringLiteral("nl"),
             QStringLiteral("Start here")},
            {{QStringLiteral("C")}, QStringLiteral("c"), QStringLiteral("Start here")},
            {{}, QStringLiteral("en"), QStringLiteral("Start here")},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.preferred.join(u',').toStdString());
        EXPECT_EQ(TutorialContent::language(entry.preferred), entry.language);
        EXPECT_EQ(TutorialContent::text(entry.language).start, entry.table);
    }
}

TEST(TutorialContent, ItalianSectionsTakeTheItalianPastels)
{
    const TutorialLibrary library = TutorialContent::make(firstID, QStringLiteral("it"), seededAt);
    EXPECT_EQ(library.sections[0].name, QStringLiteral("INIZIA QUI"));
    EXPECT_EQ(library.sections[1].name, QStringLiteral("ESEMPI"));
    EXPECT_EQ(library.sections[0].color, 14);
    EXPECT_EQ(library.sections[1].color, 12);
    EXPECT_EQ(library.notes[0].title, QStringLiteral("👋 Benvenuto in Plumora"));
    EXPECT_TRUE(library.notes[3].body().contains(QStringLiteral("Ctrl+K")));
    EXPECT_TRUE(library.notes[3].body().contains(QStringLiteral("[[📁 Ricette]]")));
}

TEST(TutorialContent, EachCallMakesAFreshLibrary)
{
    const TutorialLibrary one = TutorialContent::make(firstID, QStringLiteral("en"), seededAt);
    const TutorialLibrary two = TutorialContent::make(firstID, QStringLiteral("en"), seededAt);
    EXPECT_EQ(one.sections[0].id, two.sections[0].id);
    QSet<QUuid> ids;
    for (const TutorialLibrary *library : {&one, &two}) {
        ids.insert(library->sections[1].id);
        for (const Folder &folder : library->folders)
            ids.insert(folder.id);
        for (const Note &note : library->notes)
            ids.insert(note.id);
    }
    EXPECT_EQ(ids.size(), 2 * (1 + 5 + 13));
    EXPECT_TRUE(folderNamed(one, QStringLiteral("Meetings")));
}
