/*
 * Edits a note's title and text through NoteBindings, then reads the store back to see what was
 * kept and when. The bindings are given an id, not a note, so a test can swap the store's notes
 * with setNotes and go on using the same object. The tests advance the clock before a write, so a
 * fresh time proves that the write happened. The last ones need no store: they check how paper,
 * backdrop and editor settings follow from their inputs.
 */
#include "EditorFixture.h"

using namespace editortest;
using namespace fixture;

class NoteBindingsTest : public EditorTest
{
protected:
    NoteBindingsTest()
    {
        store->setNotes({note(1, QStringLiteral("Prima"), at(9), QStringLiteral("testo"))});
    }

    // Built before the constructor's body puts note 1 in the store, so the note has to be looked
    // up when it is used, not when the bindings are made.
    NoteBindings bindings{*store, id(1)};
};

TEST_F(NoteBindingsTest, TypingATitleStoresEachStepWithANewTime)
{
    store->setNotes({note(1, QString(), at(9))});
    const QString word = QStringLiteral("Spesa");
    for (qsizetype length = 1; length <= word.size(); ++length) {
        clock.advance(1000);
        // False here means the title was stored as given; the line break cases below get true
        // because what is stored differs from what was typed.
        EXPECT_FALSE(bindings.setTitle(word.left(length)));
        EXPECT_EQ(live(1).title, word.left(length));
        EXPECT_EQ(live(1).updatedAt, clock.now());
    }
}

TEST_F(NoteBindingsTest, LineBreaksInATitleBecomeSpaces)
{
    struct Case
    {
        QString typed;
        QString stored;
    };
    // One break character gives one space, so "\r\n" leaves two. Nothing is trimmed or merged: a
    // break at either end stays as an outer space.
    const Case cases[] = {
            {QStringLiteral("Riunione\nlunedì"), QStringLiteral("Riunione lunedì")},
            {QStringLiteral("Riunione\r\nlunedì"), QStringLiteral("Riunione  lunedì")},
            {QStringLiteral("a\u2028b\u2029c\u0085d\u000Be\u000Cf"), QStringLiteral("a b c d e f")},
            {QStringLiteral("\n日本語 🎉\n"), QStringLiteral(" 日本語 🎉 ")},
    };
    for (const Case &c : cases) {
        clock.advance(1000);
        EXPECT_TRUE(bindings.setTitle(c.typed)) << c.typed.toStdString();
        EXPECT_EQ(live(1).title, c.stored);
        EXPECT_EQ(live(1).updatedAt, clock.now());
    }
}

TEST_F(NoteBindingsTest, EqualValuesAreNotWritten)
{
    int published = 0;
    QObject::connect(store.get(), &Store::notesChanged, [&] { ++published; });
    const QDateTime before = live(1).updatedAt;
    clock.advance(60000);
    bindings.setTitle(QStringLiteral("Prima"));
    // The note holds only a plain body, so doc() derives a document from it. Handing that same
    // document back must not count as an edit.
    bindings.setDoc(bindings.doc());
    EXPECT_EQ(published, 0);
    EXPECT_EQ(live(1).updatedAt, before);
}

TEST_F(NoteBindingsTest, AnEmptyTitleIsStoredEmptyAndUntrimmed)
{
    // Titles are stored at each step of typing, so trimming would eat the space before the next
    // word.
    bindings.setTitle(QStringLiteral("  spazi  "));
    EXPECT_EQ(live(1).title, QStringLiteral("  spazi  "));
    bindings.setTitle(QString());
    EXPECT_EQ(live(1).title, QString());
}

TEST_F(NoteBindingsTest, AMarkdownNoteReadsAsRichAndItsFirstEditStoresPlainText)
{
    store->setNotes({note(1, QStringLiteral("Lista"), at(9), QStringLiteral("- [ ] latte"))});
    const RichDoc read = bindings.doc();
    ASSERT_EQ(read.paras.size(), 1);
    EXPECT_EQ(read.paras[0].list, RichList::Check);
    EXPECT_FALSE(read.paras[0].done);
    // Reading converts nothing in the store: the rich form is absent until setDoc is given a
    // changed document.
    EXPECT_FALSE(live(1).rich);

    RichDoc edited = read;
    edited.paras.append(para(QStringLiteral("pane e caffè ☕")));
    clock.advance(1000);
    bindings.setDoc(edited);
    ASSERT_TRUE(live(1).rich);
    EXPECT_EQ(*live(1).rich, edited);
    // The body drops its "- [ ] " marker, since the check box is now held by the rich paragraph.
    EXPECT_EQ(live(1).body(), QStringLiteral("latte\npane e caffè ☕"));
    EXPECT_EQ(live(1).updatedAt, clock.now());
}

TEST_F(NoteBindingsTest, AMissingNoteReadsEmptyAndDropsWrites)
{
    NoteBindings gone(*store, id(99));
    EXPECT_EQ(gone.title(), QString());
    EXPECT_EQ(gone.doc(), RichDoc());
    // An empty document still has one paragraph, so callers can count on a first one.
    EXPECT_EQ(gone.doc().paras.size(), 1);
    const QList<Note> before = store->notes();
    gone.setTitle(QStringLiteral("Nuovo"));
    gone.setTitle(QStringLiteral("a\nb"));
    gone.setDoc(RichDoc({para(QStringLiteral("testo"))}));
    EXPECT_EQ(store->notes(), before);
}

TEST(EditorPaperTest, ThePaperShownFollowsTheNoteThenTheSetting)
{
    struct Case
    {
        std::optional<QString> own;
        PaperStyle setting;
        PaperStyle shown;
    };
    // The note's own paper wins over the setting, and an unknown name such as "cartone" falls back
    // to the setting. "theme" is a choice of its own: it gives Washi even when the setting is
    // Ivory.
    const Case cases[] = {
            {std::nullopt, PaperStyle::Ivory, PaperStyle::Ivory},
            {QStringLiteral("kraft"), PaperStyle::Ivory, PaperStyle::Kraft},
            {QStringLiteral("theme"), PaperStyle::Ivory, PaperStyle::Washi},
            {std::nullopt, PaperStyle::Theme, PaperStyle::Washi},
            {QStringLiteral("cartone"), PaperStyle::Sumi, PaperStyle::Sumi},
            {QStringLiteral("notepad"), PaperStyle::Washi, PaperStyle::Notepad},
    };
    for (const Case &c : cases)
        EXPECT_EQ(editorPaper(c.own, c.setting), c.shown) << c.own.value_or("-").toStdString();
}

TEST(EditorPaperTest, TheBackdropDarkensTheBackgroundTowardsItsTarget)
{
    for (const Palette *palette : {&Palette::qLight(), &Palette::qDark()}) {
        const auto [top, bottom] = editorBackdrop(*palette);
        const quint32 target = palette->isDark ? 0x000000 : 0x8A7F70;
        // The bottom takes the larger share of the target, 0.22 against 0.12.
        EXPECT_EQ(top, rgbColor(Palette::mix(palette->raw[2], target, 0.12)));
        EXPECT_EQ(bottom, rgbColor(Palette::mix(palette->raw[2], target, 0.22)));
        EXPECT_LT(bottom.lightness(), rgbColor(palette->raw[2]).lightness());
    }
}

TEST(EditorSettingsTest, DefaultsAndStoredValues)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    EXPECT_EQ(EditorSettings::read(settings), EditorSettings());
    EXPECT_TRUE(EditorSettings::vignetteOn(settings));
    // Text under a key that holds a switch is not read as off: the default stands until a real
    // false is stored.
    settings.setString(QStringLiteral("focusVignette"), QStringLiteral("no"));
    EXPECT_TRUE(EditorSettings::vignetteOn(settings));
    settings.setBool(QStringLiteral("focusVignette"), false);
    EXPECT_FALSE(EditorSettings::vignetteOn(settings));

    settings.setString(QStringLiteral("paperStyle"), QStringLiteral("kraft"));
    settings.setString(QStringLiteral("fontStyle"), QStringLiteral("mono"));
    settings.setDouble(QStringLiteral("editorFontSize"), 20);
    settings.setDouble(QStringLiteral("lineSpacing"), 2);
    settings.setDouble(QStringLiteral("editorWidth"), 520);
    settings.setBool(QStringLiteral("spellCheck"), false);
    const EditorSettings read = EditorSettings::read(settings);
    EXPECT_EQ(read.paperStyle, PaperStyle::Kraft);
    EXPECT_EQ(read.fontStyle, FontStyle::Mono);
    EXPECT_EQ(read.fontSize, 20);
    EXPECT_EQ(read.lineSpacing, 2);
    EXPECT_EQ(read.editorWidth, 520);
    EXPECT_FALSE(read.spellCheck);
    EXPECT_TRUE(read.autoList);
}
