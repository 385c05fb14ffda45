#include "NoteTextViewFixture.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

TEST_F(NoteTextViewTest, BlockShortcutsAreOneUndoStepEach)
{
    struct Case
    {
        QString typed;
        RichBlock block;
        RichList list;
        bool done;
    };
    const QList<Case> cases{
            {u"# "_s, RichBlock::Title, RichList::None, false},
            {u"## "_s, RichBlock::Heading, RichList::None, false},
            {u"### "_s, RichBlock::Subheading, RichList::None, false},
            {u"- "_s, RichBlock::Body, RichList::Bullet, false},
            {u"* "_s, RichBlock::Body, RichList::Bullet, false},
            {u"1. "_s, RichBlock::Body, RichList::Number, false},
            {u"[] "_s, RichBlock::Body, RichList::Check, false},
            {u"[ ] "_s, RichBlock::Body, RichList::Check, false},
            {u"- [ ] "_s, RichBlock::Body, RichList::Check, false},
            {u"[x] "_s, RichBlock::Body, RichList::Check, true},
            {u"> "_s, RichBlock::Quote, RichList::None, false},
            {u"``` "_s, RichBlock::Mono, RichList::None, false},
    };
    for (const Case &c : cases) {
        load(RichDoc());
        type(c.typed);
        EXPECT_EQ(first().block, c.block) << c.typed.toStdString();
        EXPECT_EQ(first().list, c.list) << c.typed.toStdString();
        EXPECT_EQ(first().done, c.done) << c.typed.toStdString();
        EXPECT_TRUE(first().runs.isEmpty()) << c.typed.toStdString();
        type(u"Ciao è"_s);
        EXPECT_EQ(first().text(), u"Ciao è"_s);
        EXPECT_EQ(first().block, c.block);
        undo(); // the typed word
        undo(); // the shortcut
        // "- " fires on the way to "- [ ] ", whose last step turns the bullet into a check.
        const RichPara undone = c.typed == u"- [ ] "_s
                                        ? para(u"[ ]"_s, RichBlock::Body, RichList::Bullet)
                                        : para(c.typed.chopped(1));
        EXPECT_EQ(current().paras.first(), undone) << c.typed.toStdString();
    }
}

TEST_F(NoteTextViewTest, ShortcutsNeedTheParagraphStart)
{
    load(RichDoc());
    type(u"a # 2. x"_s);
    EXPECT_EQ(first(), para(u"a # 2. x"_s));
    load(RichDoc());
    type(u"2. "_s);
    EXPECT_EQ(first(), para(u"2. "_s));
    // In a list only the check prefixes apply.
    load(RichDoc({para(QString(), RichBlock::Body, RichList::Bullet)}));
    type(u"# "_s);
    EXPECT_EQ(first(), para(u"# "_s, RichBlock::Body, RichList::Bullet));
    load(RichDoc({para(QString(), RichBlock::Body, RichList::Bullet)}));
    type(u"[ ] "_s);
    EXPECT_EQ(first(), para(QString(), RichBlock::Body, RichList::Check));
}

TEST_F(NoteTextViewTest, EmphasisMarkers)
{
    load(RichDoc());
    type(u"a **grassetto**"_s);
    ASSERT_EQ(first().runs.size(), 2);
    EXPECT_EQ(first().runs.at(0), RichTest::run(u"a "_s));
    EXPECT_EQ(first().runs.at(1).text, u"grassetto"_s);
    EXPECT_EQ(first().runs.at(1).bold(), true);
    type(u"x"_s);
    EXPECT_EQ(first().runs.last(), RichTest::run(u"x"_s));
    undo();
    undo();
    EXPECT_EQ(current().paras.first(), para(u"a **grassetto*"_s));

    load(RichDoc());
    type(u"~~via~~ ok"_s);
    ASSERT_EQ(first().runs.size(), 2);
    EXPECT_EQ(first().runs.at(0).strike(), true);
    EXPECT_EQ(first().runs.at(0).text, u"via"_s);

    for (const QString &plain : {u"****"_s, u"** no**"_s, u"**no **"_s}) {
        load(RichDoc());
        type(plain);
        EXPECT_EQ(first(), para(plain)) << plain.toStdString();
    }
}

TEST_F(NoteTextViewTest, ReturnContinuesAndEndsLists)
{
    load(RichDoc());
    type(u"- uno"_s);
    key(Qt::Key_Return);
    type(u"due"_s);
    ASSERT_EQ(published.paras.size(), 2);
    EXPECT_EQ(published.paras.at(1), para(u"due"_s, RichBlock::Body, RichList::Bullet));
    key(Qt::Key_Return);
    ASSERT_EQ(published.paras.size(), 3);
    EXPECT_EQ(published.paras.at(2), para(QString(), RichBlock::Body, RichList::Bullet));
    key(Qt::Key_Return); // empty item: the list ends, no new paragraph
    ASSERT_EQ(published.paras.size(), 3);
    EXPECT_EQ(published.paras.at(2), para(QString()));
    undo();
    EXPECT_EQ(current().paras.at(2), para(QString(), RichBlock::Body, RichList::Bullet));
    undo();
    EXPECT_EQ(current().paras.size(), 2);

    inputs.autoList = false;
    load(RichDoc({para(u"unodue"_s, RichBlock::Body, RichList::Bullet)}));
    caret(3);
    key(Qt::Key_Return);
    EXPECT_EQ(published.paras.at(0), para(u"uno"_s, RichBlock::Body, RichList::Bullet));
    EXPECT_EQ(published.paras.at(1), para(u"due"_s));
}

TEST_F(NoteTextViewTest, ReturnOutdentsEmptyItemsAndLeavesQuotes)
{
    load(RichDoc({para(QString(), RichBlock::Body, RichList::Dash, 2)}));
    key(Qt::Key_Return);
    EXPECT_EQ(first(), para(QString(), RichBlock::Body, RichList::Dash, 1));
    key(Qt::Key_Return);
    EXPECT_EQ(first(), para(QString(), RichBlock::Body, RichList::Dash, 0));
    key(Qt::Key_Return);
    EXPECT_EQ(published, RichDoc());

    load(RichDoc({para(QString(), RichBlock::Quote)}));
    key(Qt::Key_Return);
    EXPECT_EQ(published, RichDoc());

    load(RichDoc({para(u"codice"_s, RichBlock::Mono)}));
    caret(6);
    key(Qt::Key_Return);
    EXPECT_EQ(published.paras.at(1).block, RichBlock::Mono);
}

TEST_F(NoteTextViewTest, ReturnAroundHeadingsAndChecks)
{
    load(RichDoc({para(u"Titolo"_s, RichBlock::Heading)}));
    caret(6);
    key(Qt::Key_Return);
    EXPECT_EQ(published.paras.at(1), para(QString()));
    load(RichDoc({para(u"Titolo"_s, RichBlock::Heading)}));
    caret(0);
    key(Qt::Key_Return);
    EXPECT_EQ(published.paras.at(0), para(QString(), RichBlock::Heading));
    EXPECT_EQ(published.paras.at(1), para(u"Titolo"_s, RichBlock::Heading));

    load(RichDoc({para(u"fatto"_s, RichBlock::Body, RichList::Check, 0, true)}));
    caret(5);
    key(Qt::Key_Return);
    EXPECT_EQ(published.paras.at(1), para(QString(), RichBlock::Body, RichList::Check));
}

TEST_F(NoteTextViewTest, TypingThenDeletingGivesTheSameDocument)
{
    RichRun bold = RichTest::run(u"forte"_s);
    bold.setBold(true);
    RichRun attachment = RichTest::run(richAttachmentChar);
    attachment.setAttachment(u"AB12"_s);
    RichRun table = RichTest::run(richAttachmentChar);
    table.setTable(QList<QStringList>{{u"A"_s, u"B"_s}, {u"1"_s, u"2"_s}});
    RichPara mixed = para(u"testo "_s);
    mixed.runs << bold << attachment;
    RichPara tablePara;
    tablePara.runs = {table};
    const RichDoc doc({para(u"Titolo 🌸"_s, RichBlock::Title), mixed,
                       para(u"voce"_s, RichBlock::Body, RichList::Number, 1),
                       para(u"fatto"_s, RichBlock::Body, RichList::Check, 0, true), tablePara,
                       para(u"citazione"_s, RichBlock::Quote), para(u"x = 1"_s, RichBlock::Mono),
                       para(QString(), RichBlock::Body, RichList::Bullet, 2)});
    publishCount = 0;
    load(doc);
    EXPECT_EQ(current(), doc);
    EXPECT_EQ(publishCount, 0); // loading publishes nothing
    for (int position : {0, 8, 14, 20}) {
        caret(position);
        type(u"z"_s);
        EXPECT_NE(published, doc);
        key(Qt::Key_Backspace);
        EXPECT_EQ(published, doc) << position;
    }
    undo();
    EXPECT_EQ(published, current()); // undo publishes too
    EXPECT_EQ(view.coordinator()->currentDoc(), current());
    redo();
    EXPECT_EQ(published, doc);
}

TEST_F(NoteTextViewTest, CompositionNeverTriggersAShortcut)
{
    load(RichDoc());
    type(u"#"_s);
    QInputMethodEvent compose(u" "_s, {});
    QApplication::sendEvent(&view, &compose);
    QInputMethodEvent commit;
    commit.setCommitString(u" "_s);
    QApplication::sendEvent(&view, &commit);
    EXPECT_EQ(first(), para(u"# "_s));
}

TEST_F(NoteTextViewTest, ReturnDetectsALinkTypedBeforeIt)
{
    load(RichDoc());
    type(u"www.example.org"_s);
    key(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(published.paras.size(), 2);
    EXPECT_EQ(first().runs.first().link(), u"http://www.example.org"_s);
}

TEST_F(NoteTextViewTest, ParagraphRanges)
{
    load(RichDoc({para(u"ab"_s), para(QString())}));
    NoteTextCoordinator *engine = view.coordinator();
    EXPECT_EQ(engine->paraRange(0), (std::pair{0, 3}));
    EXPECT_EQ(engine->paraRange(3), (std::pair{3, 0}));
    load(RichDoc({para(u"ab"_s), para(u"cd"_s)}));
    EXPECT_EQ(engine->paraRange(9), (std::pair{3, 2}));
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    EXPECT_EQ(engine->selectedParagraphs(), (QList<std::pair<int, int>>{{0, 3}}));
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    EXPECT_EQ(engine->selectedParagraphs(), (QList<std::pair<int, int>>{{0, 3}, {3, 2}}));
}

TEST_F(NoteTextViewTest, TypingNextToAnAttachmentGivesPlainText)
{
    RichRun attachment = RichTest::run(richAttachmentChar);
    attachment.setAttachment(u"AB12"_s);
    RichPara p;
    p.runs = {attachment};
    load(RichDoc({p}));
    caret(1);
    type(u"ok"_s);
    ASSERT_EQ(first().runs.size(), 2);
    EXPECT_EQ(first().runs.at(1), RichTest::run(u"ok"_s));
}

TEST_F(NoteTextViewTest, BareDomainsBecomeLinksAndDottedWordsStayText)
{
    struct Case
    {
        QString typed;
        QString linked; // the text that becomes a link, empty for none
        QString target;
    };
    const Case cases[] = {
            {u"vedi example.com "_s, u"example.com"_s, u"http://example.com"_s},
            {u"su Esempio.it/pagina?x=1. "_s, u"Esempio.it/pagina?x=1"_s,
             u"http://esempio.it/pagina?x=1"_s},
            {u"posta a mario.rossi@example.com "_s, u"mario.rossi@example.com"_s,
             u"mailto:mario.rossi@example.com"_s},
            {u"apri file.txt "_s, QString(), QString()},
            {u"vale 3.14 "_s, QString(), QString()},
            {u"cioè e.g. "_s, QString(), QString()},
    };
    for (const Case &c : cases) {
        load(RichDoc());
        type(c.typed);
        QString linked, target;
        for (const RichRun &run : first().runs) {
            if (run.link()) {
                linked = run.text;
                target = *run.link();
            }
        }
        EXPECT_EQ(linked, c.linked) << c.typed.toStdString();
        EXPECT_EQ(target, c.target) << c.typed.toStdString();
    }
}

TEST_F(NoteTextViewTest, WebAddressesBecomeLinksAfterASpace)
{
    load(RichDoc());
    type(u"vedi https://example.com/à"_s);
    EXPECT_EQ(first().runs.size(), 1);
    type(u" "_s);
    ASSERT_EQ(first().runs.size(), 3);
    EXPECT_EQ(first().runs.at(1).text, u"https://example.com/à"_s);
    EXPECT_EQ(first().runs.at(1).link(), u"https://example.com/%C3%A0"_s);
    type(u"abc"_s);
    EXPECT_FALSE(first().runs.last().link().has_value()); // typing never continues a link
    undo();
    undo(); // the space and its link go together
    EXPECT_EQ(current().paras.first().runs.size(), 1);
}

// Typing after a pause, or after the caret moved away and back, is an undo
// step of its own; typing on without either stays one step.
TEST_F(NoteTextViewTest, UndoStepsEndAtAPauseOrACaretMove)
{
    NoteTextCoordinator &coordinator = *view.coordinator();
    const struct
    {
        const char *name;
        std::function<void()> between;
        QString afterOneUndo;
    } cases[] = {
            {"typing on", [] {}, u"Ciao"_s},
            {"Left and Right",
             [this] {
                 key(Qt::Key_Left);
                 key(Qt::Key_Right);
             },
             u"Ciao ABC"_s},
            {"a click elsewhere and back",
             [this] {
                 for (const int position : {0, 8}) {
                     const QRect at = view.cursorRect([&] {
                         QTextCursor cursor = view.textCursor();
                         cursor.setPosition(position);
                         return cursor;
                     }());
                     QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at.center());
                 }
             },
             u"Ciao ABC"_s},
            {"a pause",
             [&coordinator] {
                 QSignalSpy ended(&coordinator, &NoteTextCoordinator::undoStepEnded);
                 ASSERT_TRUE(ended.wait(int(NoteTextCoordinator::undoPause.count()) * 3));
             },
             u"Ciao ABC"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        view.replaceView(RichDoc({para(u"Ciao"_s)}), inputs); // with no history
        caret(4);
        type(u" ABC"_s);
        row.between();
        ASSERT_EQ(view.textCursor().position(), 8);
        type(u" DEF"_s);
        EXPECT_EQ(current().plain(), u"Ciao ABC DEF"_s);
        undo();
        EXPECT_EQ(current().plain(), row.afterOneUndo);
        undo();
        EXPECT_EQ(current().plain(), u"Ciao"_s);
        redo();
        redo();
        EXPECT_EQ(current().plain(), u"Ciao ABC DEF"_s);
    }
}

TEST_F(NoteTextViewTest, LinkTrigger)
{
    load(RichDoc());
    type(u"ab>>"_s);
    ASSERT_TRUE(controller.linkRequest().has_value());
    EXPECT_EQ(*controller.linkRequest(), (LinkRequest{2, 2, QString()}));
    controller.setLinkRequest(std::nullopt);
    inputs.linkTrigger = false;
    load(RichDoc());
    type(u">>"_s);
    EXPECT_FALSE(controller.linkRequest().has_value());
}

TEST_F(NoteTextViewTest, DeletionsKeepTheFirstParagraphsProperties)
{
    load(RichDoc({para(u"voce"_s, RichBlock::Body, RichList::Bullet),
                  para(u"Titolo"_s, RichBlock::Heading)}));
    caret(4);
    key(Qt::Key_Delete);
    EXPECT_EQ(published, RichDoc({para(u"voceTitolo"_s, RichBlock::Body, RichList::Bullet)}));

    load(RichDoc({para(u"a"_s), para(u"Titolo"_s, RichBlock::Heading), para(u"b"_s)}));
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(2);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    key(Qt::Key_Backspace);
    EXPECT_EQ(published, RichDoc({para(u"a"_s), para(QString(), RichBlock::Heading)}));
}
