#include "platform/Settings.h"
#include "richtext/HeadingFolds.h"
#include "richtext/NoteTextView.h"
#include "richtext/RichEditor.h"
#include "richtext/RichTableView.h"
#include "richtext/SpellChecker.h"
#include "richtext/TableOverlays.h"
#include "support/RichTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

RichPara para(const QString &text, RichBlock block = RichBlock::Body)
{
    RichPara p;
    p.block = block;
    if (!text.isEmpty())
        p.runs = {RichTest::run(text)};
    return p;
}

RichPara table(const QList<QStringList> &rows)
{
    RichRun run;
    run.text = richAttachmentChar;
    run.table = rows;
    RichPara p;
    p.runs = {run};
    return p;
}

class TablesFoldsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        inputs.controller = &controller;
        inputs.style.size = 16;
        inputs.settings = &settings;
        inputs.foldKey = u"NOTA-1"_s;
        inputs.spellCheck = false;
        window.resize(640, 700);
        view = new NoteTextView(&window);
        view->resize(640, 700);
        QObject::connect(view, &NoteTextView::docEdited,
                         [this](const RichDoc &doc) { published = doc; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
    }

    void load(const QList<RichPara> &paras)
    {
        published = RichDoc(paras);
        view->updateView(published, inputs);
    }
    RichTableView *overlay(int i = 0)
    {
        const auto &views = view->coordinator()->tables().views();
        return i < views.size() ? views.at(i).data() : nullptr;
    }
    QList<QStringList> tableRows() const
    {
        for (const RichPara &p : published.paras)
            for (const RichRun &run : p.runs)
                if (run.table)
                    return *run.table;
        return {};
    }
    bool blockVisible(int number) const
    {
        return view->document()->findBlockByNumber(number).isVisible();
    }

    QWidget window;
    Settings settings{std::make_unique<MemorySettingsBackend>()};
    EditorController controller;
    NoteTextInputs inputs;
    NoteTextView *view = nullptr;
    RichDoc published;
};

} // namespace

TEST_F(TablesFoldsTest, TableTypedIntoResizedExtendedAndUndoneKeepsTypedText)
{
    load({para(u"prima"_s)});
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(5);
    view->setTextCursor(cursor);
    controller.insertTable();
    QTRY_VERIFY(overlay() && overlay()->field(0, 0)
                && window.focusWidget() == overlay()->field(0, 0));
    EXPECT_EQ(tableRows(), (QList<QStringList>{{u"Colonna 1"_s, u"Colonna 2"_s, u"Colonna 3"_s},
                                               {u""_s, u""_s, u""_s},
                                               {u""_s, u""_s, u""_s}}));
    RichTableView *grid = overlay();
    EXPECT_FALSE(grid->isHidden());

    // Typing into a cell writes it back: one undo step for the whole word.
    grid->focusCell(1, 1);
    QTest::keyClicks(grid->field(1, 1), u"mela"_s);
    EXPECT_EQ(tableRows().at(1).at(1), u"mela"_s);
    view->undo();
    EXPECT_EQ(tableRows().at(1).at(1), QString());
    view->redo();
    EXPECT_EQ(tableRows().at(1).at(1), u"mela"_s);

    // Resizing the first border by dragging it 40 points.
    const qreal border = grid->columnWidths().at(0);
    const QPoint press(int(border), 20);
    QTest::mousePress(grid, Qt::LeftButton, {}, press);
    QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(40, 0)),
                     grid->mapToGlobal(QPointF(press + QPoint(40, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &move);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, press + QPoint(40, 0));
    ASSERT_TRUE(published.paras.at(1).runs.first().tableWidths);
    EXPECT_EQ(published.paras.at(1).runs.first().tableWidths->at(0), std::round(border + 40));

    // A new column, then undo of it and of the resize: the typed word stays.
    grid->addColumn();
    EXPECT_EQ(tableRows().first().size(), 4);
    EXPECT_FALSE(published.paras.at(1).runs.first().tableWidths); // widths no longer fit
    view->undo();
    EXPECT_EQ(tableRows().first().size(), 3);
    EXPECT_EQ(tableRows().at(1).at(1), u"mela"_s);
    view->undo();
    EXPECT_FALSE(published.paras.at(1).runs.first().tableWidths);
    EXPECT_EQ(tableRows().at(1).at(1), u"mela"_s);
    QTRY_COMPARE(overlay()->rows().at(1).at(1), u"mela"_s);
}

TEST_F(TablesFoldsTest, TableMenuActsOnTheCellEditedLast)
{
    load({table({{u"A"_s}, {u"1"_s, u"2"_s}})});
    QTRY_VERIFY(overlay() != nullptr);
    RichTableView *grid = overlay();
    // Cells are addressed by row and column: a ragged table shows padded.
    EXPECT_EQ(grid->rows(), (QList<QStringList>{{u"A"_s, u""_s}, {u"1"_s, u"2"_s}}));
    EXPECT_EQ(grid->field(0, 1)->placeholderText(), u"Titolo colonna"_s);
    std::unique_ptr<QMenu> menu(grid->makeMenu(nullptr));
    QStringList enabled;
    for (QAction *action : menu->actions())
        if (!action->isSeparator() && action->isEnabled())
            enabled.append(action->text());
    EXPECT_EQ(enabled.size(), 6);

    grid->focusCell(0, 1);
    grid->insertColumnRight();
    EXPECT_EQ(tableRows(), (QList<QStringList>{{u"A"_s, u""_s, u""_s}, {u"1"_s, u"2"_s, u""_s}}));
    QTRY_COMPARE(overlay()->rows().first().size(), 3);
    overlay()->insertRowBelow();
    EXPECT_EQ(tableRows().size(), 3);
    EXPECT_TRUE(tableRows().at(1).join(QString()).isEmpty());

    // Deleting the table takes its line break with it.
    load({table({{u"A"_s}}), para(u"dopo"_s)});
    QTRY_VERIFY(overlay() != nullptr);
    overlay()->deleteTable();
    ASSERT_EQ(published.paras.size(), 1);
    EXPECT_EQ(published.paras.first().text(), u"dopo"_s);
    QTRY_VERIFY(overlay() == nullptr);
}

TEST_F(TablesFoldsTest, ColumnResizeRules)
{
    const RichTableView::ColumnDrag inner{0, 0, {120, 80, 100}};
    EXPECT_EQ(RichTableView::applyResize(inner, 200, 500), (QList<qreal>{150, 50, 100}));
    EXPECT_EQ(RichTableView::applyResize(inner, -500, 500), (QList<qreal>{50, 150, 100}));
    const RichTableView::ColumnDrag last{2, 0, {120, 80, 100}};
    EXPECT_EQ(RichTableView::applyResize(last, 1000, 400), (QList<qreal>{120, 80, 200}));
}

TEST_F(TablesFoldsTest, FoldsHideTheirSectionAndSurviveAReload)
{
    const QList<RichPara> doc{para(u"Capitolo"_s, RichBlock::Heading), para(u"testo"_s),
                              para(u"Sotto"_s, RichBlock::Subheading), para(u"altro"_s),
                              para(u"Capitolo"_s, RichBlock::Heading), para(u"fine"_s),
                              para(u"Titolo"_s, RichBlock::Title),     para(u"resta"_s)};
    load(doc);
    NoteTextCoordinator *engine = view->coordinator();
    engine->toggleFold(0);
    // Both headings with the same title fold, up to the next title.
    EXPECT_TRUE(blockVisible(0));
    for (int hidden : {1, 2, 3, 5})
        EXPECT_FALSE(blockVisible(hidden)) << hidden;
    EXPECT_TRUE(blockVisible(4));
    EXPECT_TRUE(blockVisible(6));
    EXPECT_TRUE(blockVisible(7));
    EXPECT_EQ(settings.value(HeadingFolds::settingsKey).toObject().value(u"NOTA-1"_s).toArray(),
              QJsonArray{u"Capitolo"_s});

    // Another editor of the same note comes up folded; its own fold does not
    // drop this one.
    NoteTextView second(&window);
    second.updateView(RichDoc(doc), inputs);
    EXPECT_FALSE(second.document()->findBlockByNumber(1).isVisible());
    second.coordinator()->toggleFold(second.document()->findBlockByNumber(6).position());
    const int sotto = view->document()->findBlockByNumber(2).position();
    engine->toggleFold(sotto);
    EXPECT_EQ(settings.value(HeadingFolds::settingsKey).toObject().value(u"NOTA-1"_s).toArray(),
              (QJsonArray{u"Capitolo"_s, u"Sotto"_s, u"Titolo"_s}));

    // A caret placed inside the hidden text past its start unfolds it.
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(view->document()->findBlockByNumber(1).position() + 2);
    view->setTextCursor(cursor);
    EXPECT_TRUE(blockVisible(1));
    EXPECT_TRUE(settings.value(HeadingFolds::settingsKey)
                        .toObject()
                        .value(u"NOTA-1"_s)
                        .toArray()
                        .contains(u"Titolo"_s));
    // The last fold gone, the note's entry goes too.
    second.coordinator()->toggleFold(second.document()->findBlockByNumber(6).position());
    engine->toggleFold(sotto);
    EXPECT_FALSE(settings.value(HeadingFolds::settingsKey).toObject().contains(u"NOTA-1"_s));
}

TEST_F(TablesFoldsTest, MisspeltWordsAreReportedAndUnderlined)
{
    const auto checker = SpellChecker::forLocale(u"it_IT"_s);
    ASSERT_TRUE(checker) << "the Italian dictionary is installed by the set-up";
    EXPECT_EQ(checker->language(), u"it_IT"_s);
    const QString text = u"Questa frase contiene un erorre e l'anno 2024."_s;
    const auto found = checker->misspellings(text);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(text.mid(found.first().first, found.first().second), u"erorre"_s);
    EXPECT_TRUE(checker->suggestions(u"erorre"_s).contains(u"errore"_s));
    EXPECT_EQ(SpellChecker::forLocale(u"xx_YY"_s)->language(), u"en_US"_s);

    // In the live text the word is underlined (in the user's language, or
    // English, which does not know it either).
    inputs.spellCheck = true;
    load({para(u"un erorre qui"_s)});
    const QTextBlock block = view->document()->firstBlock();
    QTRY_VERIFY([&block] {
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline
                && range.start == 3)
                return true;
        return false;
    }());
}

TEST_F(TablesFoldsTest, PictureOfATableAFoldAndAMisspelling)
{
    inputs.spellCheck = true;
    load({para(u"Spesa della settimana"_s, RichBlock::Title),
          para(u"Una lista con un erorre di battitura."_s),
          table({{u"Cosa"_s, u"Quanto"_s}, {u"Mele"_s, u"6"_s}, {u"Pane"_s, u"1"_s}}),
          para(u"Note piegate"_s, RichBlock::Heading), para(u"Questo testo è nascosto."_s),
          para(u"Dopo"_s, RichBlock::Heading), para(u"Visibile."_s)});
    view->coordinator()->toggleFold(view->document()->findBlockByNumber(3).position());
    QTRY_VERIFY(overlay() != nullptr && overlay()->isVisible());
    EXPECT_FALSE(blockVisible(4));
    QTRY_VERIFY([this] {
        const QTextBlock block = view->document()->findBlockByNumber(1);
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                return true;
        return false;
    }());
    const QImage shot = window.grab().toImage();
    const QString folder = qEnvironmentVariable("PLUMORA_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + u"/richtext-table-fold-spelling.png"_s));
}
