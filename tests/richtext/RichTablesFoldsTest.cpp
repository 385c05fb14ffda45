/*
 * Checks what the editor lays over or hides in its text: table grids, folded headings and spelling
 * marks. Edits made in a grid are written back to the document, which reaches the tests through
 * docEdited as published, and undo runs through the view. Grids, long documents and spelling marks
 * catch up after the event loop has run, so the tests wait with the EVENTUALLY macros before they
 * look at them. Folds are kept in the settings under the note's key, which is how two editors of
 * the same note come to share them.
 */
#include "platform/Settings.h"
#include "richtext/HeadingFolds.h"
#include "richtext/NoteTextView.h"
#include "richtext/RichEditor.h"
#include "richtext/RichTableView.h"
#include "richtext/SpellChecker.h"
#include "richtext/SpellingMarks.h"
#include "richtext/TableOverlays.h"
#include "support/MenuChoice.h"
#include "support/Pixels.h"
#include "support/RichTestSupport.h"
#include "support/Waits.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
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

// A table is one run holding a single attachment character, with the rows stored in the run. In
// the text it therefore takes up one place, in a paragraph of its own.
RichPara table(const QList<QStringList> &rows)
{
    RichRun run;
    run.text = richAttachmentChar;
    run.setTable(rows);
    RichPara p;
    p.runs = {run};
    return p;
}

// Shows a window with one editor for each test. Spelling starts turned off, and a test that needs
// it sets inputs.spellCheck before it loads, because the inputs reach the view only through
// updateView.
class TablesFoldsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        inputs.controller = &controller;
        inputs.style.size = 16;
        inputs.settings = &settings;
        // The name under which this note's folds are stored. A second view given the same inputs
        // reads and writes the same entry.
        inputs.foldKey = u"NOTA-1"_s;
        inputs.spellCheck = false;
        window.resize(640, 700);
        // The window is the parent and deletes the view, so the fixture keeps a plain pointer.
        view = new NoteTextView(&window);
        view->resize(640, 700);
        QObject::connect(view, &NoteTextView::docEdited,
                         [this](const RichDoc &doc) { published = doc; });
        window.show();
        // Keyboard focus works only in an active window, and tests here check which cell has the
        // focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
    }

    void load(const QList<RichPara> &paras)
    {
        published = RichDoc(paras);
        view->updateView(published, inputs);
    }
    // Gives null when there is no such grid, so it can be used as the condition of a wait. Tests
    // fetch the grid again after a change, since an older pointer may belong to a grid that has
    // been removed.
    RichTableView *overlay(int i = 0)
    {
        const auto &views = view->coordinator()->tables().views();
        return i < views.size() ? views.at(i).data() : nullptr;
    }
    // The rows of the first table in the document last loaded or reported, not those on the
    // screen. An empty list means that there is no table.
    QList<QStringList> tableRows() const
    {
        for (const RichPara &p : published.paras)
            for (const RichRun &run : p.runs)
                if (run.table())
                    return *run.table();
        return {};
    }
    bool blockVisible(int number) const
    {
        return view->document()->findBlockByNumber(number).isVisible();
    }

    QWidget window;
    // GoogleTest builds a new fixture for each test, and with it a new backend, so folds stored
    // under the shared key do not pass from one test to the next.
    Settings settings{std::make_unique<MemorySettingsBackend>()};
    EditorController controller;
    NoteTextInputs inputs;
    NoteTextView *view = nullptr;
    RichDoc published;
};

} // namespace

// Edits one table in several ways and undoes them one by one. The word typed first has to outlast
// the undo of what came after it.
TEST_F(TablesFoldsTest, TableTypedIntoResizedExtendedAndUndoneKeepsTypedText)
{
    load({para(u"prima"_s)});
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(5);
    view->setTextCursor(cursor);
    controller.insertTable();
    // The grid is made after the command returns, and the focus moves into its first cell later
    // still, so both are waited for.
    ASSERT_EVENTUALLY(overlay() && overlay()->field(0, 0)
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
    // The undo is asked of the view and not of the cell's field: the text of a cell belongs to the
    // document, and its history is there.
    view->undo();
    EXPECT_EQ(tableRows().at(1).at(1), QString());
    view->redo();
    EXPECT_EQ(tableRows().at(1).at(1), u"mela"_s);

    // Resizing the first border by dragging it 40 points.
    const qreal border = grid->columnWidths().at(0);
    // The first border lies at the width of the first column, and the press has to hit it for the
    // drag to begin.
    const QPoint press(int(border), 20);
    QTest::mousePress(grid, Qt::LeftButton, {}, press);
    // Built by hand so that it names the left button as held and no button as the cause of the
    // event, as happens in a real drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(40, 0)),
                     grid->mapToGlobal(QPointF(press + QPoint(40, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &move);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, press + QPoint(40, 0));
    // Paragraph 0 is still "prima" and the table is paragraph 1. Its widths have no value until a
    // resize sets them.
    ASSERT_TRUE(published.paras.at(1).runs.first().tableWidths());
    // The stored width is rounded to a whole number.
    EXPECT_EQ(published.paras.at(1).runs.first().tableWidths()->at(0), std::round(border + 40));

    // A new column, then undo of it and of the resize: the typed word stays.
    grid->addColumn();
    EXPECT_EQ(tableRows().first().size(), 4);
    EXPECT_FALSE(published.paras.at(1).runs.first().tableWidths()); // widths no longer fit
    view->undo();
    // This undo takes back the column alone. The resize is a step of its own and goes with the
    // next one.
    EXPECT_EQ(tableRows().first().size(), 3);
    EXPECT_EQ(tableRows().at(1).at(1), u"mela"_s);
    view->undo();
    EXPECT_FALSE(published.paras.at(1).runs.first().tableWidths());
    EXPECT_EQ(tableRows().at(1).at(1), u"mela"_s);
    // The document is right as soon as the undo returns, but the grid is brought up to date later.
    // It is fetched anew in case it was replaced.
    ASSERT_EVENTUALLY_EQ(overlay()->rows().at(1).at(1), u"mela"_s);
}

TEST_F(TablesFoldsTest, ANewTableSelectsItsFirstCellAndTabWalksTheCells)
{
    load({para(u"prima"_s)});
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(5);
    view->setTextCursor(cursor);
    controller.insertTable();
    ASSERT_EVENTUALLY(overlay() && overlay()->field(0, 0)
                      && window.focusWidget() == overlay()->field(0, 0));
    RichTableView *grid = overlay();
    // The title is selected, so the first letter typed replaces the sample text.
    EXPECT_EQ(grid->field(0, 0)->textCursor().selectedText(), u"Colonna 1"_s);

    const auto focused = [&] {
        return grid->focusedCell();
    };
    using Cell = std::pair<int, int>;
    // Row by row forwards, over the end of a row onto the next one.
    const std::pair<Qt::KeyboardModifiers, Cell> steps[] = {
            {Qt::NoModifier, {0, 1}},    {Qt::NoModifier, {0, 2}},    {Qt::NoModifier, {1, 0}},
            {Qt::ShiftModifier, {0, 2}}, {Qt::ShiftModifier, {0, 1}}, {Qt::ShiftModifier, {0, 0}},
            {Qt::ShiftModifier, {0, 0}}, // the first cell has nothing before it
    };
    for (const auto &[modifiers, cell] : steps) {
        // The key goes to the widget that has the focus, so each step starts where the last one
        // ended. Qt reports Shift+Tab as a key of its own, Key_Backtab.
        QTest::keyClick(QApplication::focusWidget(),
                        modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
        EXPECT_EQ(focused(), cell);
        // The grid's own idea of the current cell and the real keyboard focus are separate things,
        // and typing goes by the second.
        EXPECT_EQ(QApplication::focusWidget(), grid->field(cell.first, cell.second));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(grid->field(0, 1)->textCursor().selectedText(), u"Colonna 2"_s);
    // "Colonna 2" was selected on arrival, so the three letters take its place instead of being
    // added to it.
    QTest::keyClicks(QApplication::focusWidget(), u"Qta"_s);
    EXPECT_EQ(tableRows().first(), (QStringList{u"Colonna 1"_s, u"Qta"_s, u"Colonna 3"_s}));

    // The last cell keeps the caret; no cell ever takes a tab character.
    grid->focusCell(2, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab in the last cell stays there: no new row is made and the focus does not leave the grid.
    EXPECT_EQ(focused(), (Cell{2, 2}));
    for (const QStringList &row : tableRows())
        EXPECT_FALSE(row.join(QString()).contains(u'\t'));
    // The text around the table is checked as well, since a Tab that the cell did not use up could
    // have reached the editor.
    EXPECT_EQ(view->toPlainText().count(u'\t'), 0);
}

TEST_F(TablesFoldsTest, TableMenuActsOnTheCellEditedLast)
{
    // The first row has one cell and the second has two, so the rows do not have the same length.
    load({table({{u"A"_s}, {u"1"_s, u"2"_s}})});
    ASSERT_EVENTUALLY(overlay() != nullptr);
    RichTableView *grid = overlay();
    // Cells are addressed by row and column: a ragged table shows padded.
    EXPECT_EQ(grid->rows(), (QList<QStringList>{{u"A"_s, u""_s}, {u"1"_s, u"2"_s}}));
    EXPECT_EQ(grid->field(0, 1)->placeholderText(), u"Titolo colonna"_s);
    // Made without a parent, so the test owns the menu and deletes it.
    std::unique_ptr<QMenu> menu(grid->makeMenu(nullptr));
    QStringList enabled;
    for (QAction *action : menu->actions())
        if (!action->isSeparator() && action->isEnabled())
            enabled.append(action->text());
    EXPECT_EQ(enabled.size(), 6);

    // Column 1 of the first row is the padded cell, which the document does not have yet. The new
    // column goes in after it, and the write fills up the short row too.
    grid->focusCell(0, 1);
    grid->insertColumnRight();
    EXPECT_EQ(tableRows(), (QList<QStringList>{{u"A"_s, u""_s, u""_s}, {u"1"_s, u"2"_s, u""_s}}));
    ASSERT_EVENTUALLY_EQ(overlay()->rows().first().size(), 3);
    // No cell is focused again after the column was added. The row still goes in below row 0, at
    // index 1, so the grid remembered the cell through its own update.
    overlay()->insertRowBelow();
    EXPECT_EQ(tableRows().size(), 3);
    EXPECT_TRUE(tableRows().at(1).join(QString()).isEmpty());

    // Deleting the table takes its line break with it.
    load({table({{u"A"_s}}), para(u"dopo"_s)});
    ASSERT_EVENTUALLY(overlay() != nullptr);
    overlay()->deleteTable();
    // One paragraph remains. Had the break stayed, there would be an empty one before "dopo".
    ASSERT_EQ(published.paras.size(), 1);
    EXPECT_EQ(published.paras.first().text(), u"dopo"_s);
    ASSERT_EVENTUALLY(overlay() == nullptr);
}

// Here the menu is opened by its real button. The entry that deletes the table also takes away the
// grid and the button the menu came from, so the action has to finish without touching them again.
TEST_F(TablesFoldsTest, TheRowsAndColumnsMenuActsThoughItsEntryRemovesTheTable)
{
    load({table({{u"A"_s, u"B"_s}, {u"1"_s, u"2"_s}}), para(u"dopo"_s)});
    ASSERT_EVENTUALLY(overlay() != nullptr);
    const auto openMenu = [](RichTableView *grid) {
        // The button is found by its accessible name, which ties this test to that exact text.
        for (QToolButton *button : grid->findChildren<QToolButton *>()) {
            if (button->accessibleName() == u"Righe e colonne"_s)
                return button->click();
        }
        // Records a failure and goes on. The choice from a menu that did not open is then checked
        // by the ASSERT around the call.
        ADD_FAILURE() << "no button for the rows and columns menu";
    };
    ASSERT_TRUE(showAndChoose([&] { openMenu(overlay()); }, u"Aggiungi riga sotto"_s));
    ASSERT_EVENTUALLY(tableRows().size() == 3);

    // The chosen entry removes the table whose button showed the menu.
    QPointer<RichTableView> grid = overlay();
    ASSERT_TRUE(showAndChoose([&] { openMenu(grid); }, u"Elimina tabella"_s));
    // The guarded pointer turns null only when the grid is really deleted, so this waits for more
    // than the table leaving the document.
    ASSERT_EVENTUALLY(grid.isNull());
    ASSERT_EQ(published.paras.size(), 1);
    EXPECT_EQ(published.paras.first().text(), u"dopo"_s);
}

TEST_F(TablesFoldsTest, AWideTableKeepsEveryCellApart)
{
    // Past a thousand columns: a cell number packed as row × 1000 + column
    // would make (0, 1000) and (1, 0) one cell.
    QList<QStringList> rows(2, QStringList(1001));
    // Index 1000 is the last of 1001 columns and the first one that could be mistaken for the
    // start of the next row.
    rows[0][1000] = u"ultima"_s;
    rows[1][0] = u"prima"_s;
    load({table(rows)});
    ASSERT_EVENTUALLY(overlay() != nullptr);
    RichTableView *grid = overlay();
    ASSERT_EQ(grid->field(0, 1000)->toPlainText(), u"ultima"_s);
    ASSERT_EQ(grid->field(1, 0)->toPlainText(), u"prima"_s);
    for (const auto &[row, column] : {std::pair{0, 1000}, std::pair{1, 0}}) {
        grid->focusCell(row, column);
        // Moves the caret to the end and drops any selection, so the "!" is added to the word and
        // does not replace it.
        grid->field(row, column)->moveCursor(QTextCursor::End);
        QTest::keyClicks(grid->field(row, column), u"!"_s);
    }
    EXPECT_EQ(tableRows().at(0).at(1000), u"ultima!"_s);
    EXPECT_EQ(tableRows().at(1).at(0), u"prima!"_s);
    // The two remaining corners stay empty, so neither letter was written to a wrong cell.
    EXPECT_EQ(tableRows().at(0).at(0), QString());
    EXPECT_EQ(tableRows().at(1).at(1000), QString());
}

TEST_F(TablesFoldsTest, ColumnResizeRules)
{
    // The border after column 0 moves width between columns 0 and 1, whose sum stays 200, and
    // neither goes below 50. A pull of 200 is cut to 30, giving 150 and 50, and a pull of -500 is
    // cut to -70, giving 50 and 150. The third column is not touched.
    const RichTableView::ColumnDrag inner{0, 0, {120, 80, 100}};
    EXPECT_EQ(RichTableView::applyResize(inner, 200, 500), (QList<qreal>{150, 50, 100}));
    EXPECT_EQ(RichTableView::applyResize(inner, -500, 500), (QList<qreal>{50, 150, 100}));
    // The last column has no neighbour to take from, so it grows into the free space. With 400
    // available and 120 + 80 taken, it stops at 200.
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
    // The argument is a position in the text, not a paragraph number. The first heading is at 0
    // either way, while the calls below look up the position of the block.
    engine->toggleFold(0);
    // Both headings with the same title fold, up to the next title.
    EXPECT_TRUE(blockVisible(0));
    // The section of the first heading includes the subheading and its text and ends at the next
    // heading of the same level. Paragraph 5 is hidden because the second "Capitolo" folds along
    // with the first.
    for (int hidden : {1, 2, 3, 5})
        EXPECT_FALSE(blockVisible(hidden)) << hidden;
    EXPECT_TRUE(blockVisible(4));
    EXPECT_TRUE(blockVisible(6));
    EXPECT_TRUE(blockVisible(7));
    // Folds are remembered by title, so the two headings of the same name take one entry.
    EXPECT_EQ(settings.value(HeadingFolds::settingsKey).toObject().value(u"NOTA-1"_s).toArray(),
              QJsonArray{u"Capitolo"_s});

    // Another editor of the same note comes up folded; its own fold does not
    // drop this one.
    NoteTextView second(&window);
    // The same inputs mean the same settings and the same key, so this view reads the fold as it
    // loads.
    second.updateView(RichDoc(doc), inputs);
    EXPECT_FALSE(second.document()->findBlockByNumber(1).isVisible());
    // Folded in the other editor only. The first editor's next change has to add to the stored
    // list and not write its own list over it.
    second.coordinator()->toggleFold(second.document()->findBlockByNumber(6).position());
    const int sotto = view->document()->findBlockByNumber(2).position();
    // "Sotto" lies inside the folded "Capitolo" and is hidden, and it can be folded all the same.
    // The list comes out in alphabetical order and not in the order of folding, where "Titolo"
    // came before it.
    engine->toggleFold(sotto);
    EXPECT_EQ(settings.value(HeadingFolds::settingsKey).toObject().value(u"NOTA-1"_s).toArray(),
              (QJsonArray{u"Capitolo"_s, u"Sotto"_s, u"Titolo"_s}));

    // A caret placed inside the hidden text past its start unfolds it.
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(view->document()->findBlockByNumber(1).position() + 2);
    view->setTextCursor(cursor);
    EXPECT_TRUE(blockVisible(1));
    // The unfolding removed only "Capitolo". The fold made in the second editor is still in the
    // list.
    EXPECT_TRUE(settings.value(HeadingFolds::settingsKey)
                        .toObject()
                        .value(u"NOTA-1"_s)
                        .toArray()
                        .contains(u"Titolo"_s));
    // The last fold gone, the note's entry goes too.
    second.coordinator()->toggleFold(second.document()->findBlockByNumber(6).position());
    // The position taken earlier still holds, since folding hides blocks but changes no text.
    engine->toggleFold(sotto);
    EXPECT_FALSE(settings.value(HeadingFolds::settingsKey).toObject().contains(u"NOTA-1"_s));
}

// A long note is written into the text a part at a time: a table and a
// remembered fold past its first screen take effect once it is written.
TEST_F(TablesFoldsTest, ALongNotesTableAndFoldPastItsFirstScreenTakeEffect)
{
    // Stored before the load, as if left by an earlier session, so the fold has to be applied to a
    // heading that is not in the text yet when loading starts.
    settings.setValue(HeadingFolds::settingsKey,
                      QJsonObject{{u"NOTA-1"_s, QJsonArray{u"Archivio"_s}}});
    QList<RichPara> doc;
    for (int i = 0; i < 3000; ++i)
        doc.append(para(u"riga %1 del diario"_s.arg(i)));
    // No heading follows paragraph 2950, so its section runs to the end and includes the table at
    // 2990.
    constexpr int heading = 2950, tableAt = 2990;
    doc[heading] = para(u"Archivio"_s, RichBlock::Heading);
    doc[tableAt] = table({{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}});
    load(doc);
    NoteTextCoordinator *engine = view->coordinator();
    // Makes sure the note is long enough to be written in parts. If it were loaded at once, the
    // rest of the test would pass without trying what it is about.
    ASSERT_TRUE(engine->loading());
    ASSERT_EVENTUALLY(!engine->loading());
    ASSERT_EVENTUALLY(overlay() != nullptr);
    // The grid is tied to the table by its position in the text, which is final only when
    // everything before it has been written.
    EXPECT_EQ(overlay()->location, view->document()->findBlockByNumber(tableAt).position());
    // One grid only: writing the text in parts must not make a second one for the same table.
    EXPECT_EQ(engine->tables().views().size(), 1);
    EXPECT_TRUE(blockVisible(heading));
    EXPECT_FALSE(blockVisible(heading + 1));
    // The table's paragraph is folded away with its section, although the grid for it exists.
    EXPECT_FALSE(blockVisible(tableAt));
    EXPECT_TRUE(blockVisible(heading - 1));
}

TEST_F(TablesFoldsTest, MisspeltWordsAreReportedAndUnderlined)
{
    const auto checker = SpellChecker::forLocale(u"it_IT"_s);
    ASSERT_TRUE(checker) << "the Italian dictionary is installed by the set-up";
    EXPECT_EQ(checker->language(), u"it_IT"_s);
    // One word is wrong. The year and the word with an apostrophe are there to show that neither
    // is reported.
    const QString text = u"Questa frase contiene un erorre e l'anno 2024."_s;
    const auto found = checker->misspellings(text);
    ASSERT_EQ(found.size(), 1);
    // A finding is a start and a length, so mid gives back the word itself.
    EXPECT_EQ(text.mid(found.first().first, found.first().second), u"erorre"_s);
    EXPECT_TRUE(checker->suggestions(u"erorre"_s).contains(u"errore"_s));

    // The dictionary follows the locale: another dictionary of the same
    // language serves, and a locale without one, the C locale of the tests
    // included, falls back to English.
    const QList<std::pair<QString, QString>> locales{
            {u"it_IT.UTF-8"_s, u"it_IT"_s}, {u"it_CH"_s, u"it_CH"_s}, {u"it_SM"_s, u"it_IT"_s},
            {u"it"_s, u"it_IT"_s},          {u"en_GB"_s, u"en_US"_s}, {u"xx_YY"_s, u"en_US"_s},
            {u"C"_s, u"en_US"_s},           {u"POSIX"_s, u"en_US"_s}, {QString(), u"en_US"_s}};
    // The encoding after the dot does not count, so it_IT.UTF-8 finds it_IT. An empty name falls
    // back to English like an unknown one, so the answer always names a dictionary in these cases.
    for (const auto &[locale, dictionary] : locales)
        EXPECT_EQ(SpellChecker::dictionaryFor(locale), dictionary) << locale.toStdString();
    EXPECT_EQ(SpellChecker::shared()->language(),
              SpellChecker::dictionaryFor(QLocale::system().name()));

    // In the live text the word is marked, in the user's language or in
    // English, which does not know it either (numbers are never checked).
    inputs.spellCheck = true;
    load({para(u"2024 erorre"_s)});
    const QTextBlock block = view->document()->firstBlock();
    using Ranges = QList<SpellingMarks::Range>;
    // "2024 " takes five places, so the word starts at 5 and has 6 letters. That is the only
    // range, as the number is not marked.
    ASSERT_EVENTUALLY_EQ(view->coordinator()->spelling().marks(block),
                         std::optional(Ranges{{5, 6}}));
    // Turned off, the marks go.
    inputs.spellCheck = false;
    view->updateView(published, inputs);
    // Here there is no value at all, which is not the same as an empty list: a checked paragraph
    // without mistakes has a list with nothing in it.
    EXPECT_FALSE(view->coordinator()->spelling().marks(block));
}

// Whether the picture shows the underline colour in a rectangle.
bool underlinedIn(const QImage &picture, const QRect &area)
{
    // The right and bottom edges of a QRect are inside it, hence the <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = Pixels::at(picture, x, y);
            // Looks for a strong red with some room for smoothed edges. Plain grey or black text
            // cannot match, since a grey above 170 in red is above 140 in green and blue too.
            if (pixel.isValid() && pixel.red() > 170 && pixel.green() < 140 && pixel.blue() < 140)
                return true;
        }
    return false;
}

TEST_F(TablesFoldsTest, SpellingIsDrawnOverTheTextAndNeverChangesIt)
{
    QList<RichPara> paras;
    for (int i = 0; i < 3000; ++i)
        paras.append(para(u"%1 erorre"_s.arg(i))); // the same in any language
    inputs.spellCheck = true;
    load(paras);
    // The counters below start only after this, or the changes made by the loading would be
    // counted as well.
    ASSERT_EVENTUALLY(!view->coordinator()->loading()); // a long note is written in slices
    QTextDocument *document = view->document();
    SpellingMarks &spelling = view->coordinator()->spelling();
    int changes = 0;
    // Qt sends this signal for a change of format as well as of text, so underlines stored as
    // formatting in the document would be counted here.
    QObject::connect(document, &QTextDocument::contentsChange, [&changes] { ++changes; });
    const int undoSteps = document->availableUndoSteps();
    const auto markedWord = [&](int paragraph) -> QString {
        const QTextBlock block = document->findBlockByNumber(paragraph);
        const auto marks = spelling.marks(block);
        // Gives the word only if the paragraph has been checked and has exactly one mark.
        // Otherwise it gives an empty string, which lets the waits below go on.
        if (!marks || marks->size() != 1)
            return QString();
        return block.text().mid(marks->first().first, marks->first().second);
    };

    // Only the paragraphs in view are checked.
    ASSERT_EVENTUALLY_EQ(markedWord(0), u"erorre"_s);
    // No value means that the paragraph has not been checked yet, not that it is correct.
    EXPECT_FALSE(spelling.marks(document->findBlockByNumber(2000)).has_value());
    // The underline is drawn under the word, and nothing else is.
    const auto wordBox = [this](int from, int to) {
        // The box runs from the top of the caret before the first letter to the bottom of the
        // caret after the last, plus 4 pixels below, where the underline lies.
        QTextCursor cursor(view->document());
        cursor.setPosition(from);
        const QRect left = view->cursorRect(cursor);
        cursor.setPosition(to);
        return QRect(left.topLeft(), view->cursorRect(cursor).bottomLeft()).adjusted(0, 0, 0, 4);
    };
    const QTextBlock first = document->firstBlock();
    const int word = first.position() + int(first.text().indexOf(u"erorre"_s));
    QImage picture = view->viewport()->grab().toImage();
    EXPECT_TRUE(underlinedIn(picture, wordBox(word, word + 6)));
    // The box ends before the space, so it holds only the number, which has no underline.
    EXPECT_FALSE(underlinedIn(picture, wordBox(first.position(), word - 1)));

    // Scrolling far down checks what comes into view once it pauses.
    const QRectF far =
            document->documentLayout()->blockBoundingRect(document->findBlockByNumber(2000));
    view->verticalScrollBar()->setValue(int(far.top()));
    ASSERT_EVENTUALLY_EQ(markedWord(2000), u"erorre"_s);
    const QList<QTimer *> timers = spelling.findChildren<QTimer *>();
    for (const QTimer *timer : timers)
        EXPECT_GT(timer->interval(), 0) << "a pause, not every scroll step";

    // None of it was a change of the text nor an undo step.
    EXPECT_EQ(changes, 0);
    // Marks kept as edits would also fill the undo history, and undo would then take back
    // underlines instead of the user's own changes.
    EXPECT_EQ(document->availableUndoSteps(), undoSteps);
    EXPECT_EQ(published, RichDoc(paras));

    // A word being typed is left alone until it is finished.
    QTextCursor cursor(document->findBlockByNumber(2001));
    cursor.movePosition(QTextCursor::EndOfBlock);
    view->setTextCursor(cursor);
    // Counts the words given to the dictionary. Comparing it before and after the typing shows
    // work that the marks alone would not.
    const qsizetype lookedUp = spelling.checker()->lookedUp();
    QTest::keyClicks(view, u" sbaglaito"_s);
    EXPECT_EQ(markedWord(2001), u"erorre"_s);
    EXPECT_EQ(spelling.checker()->lookedUp(), lookedUp) << "no word looked up while typed";
    QTest::keyClick(view, Qt::Key_Space);
    // The space finishes the word, and exactly one word is looked up: "erorre" in the same
    // paragraph is not asked about again.
    EXPECT_EQ(spelling.checker()->lookedUp(), lookedUp + 1);
    const auto marks = spelling.marks(document->findBlockByNumber(2001));
    ASSERT_TRUE(marks && marks->size() == 2);
    EXPECT_EQ(
            document->findBlockByNumber(2001).text().mid(marks->last().first, marks->last().second),
            u"sbaglaito"_s);

    // Typing checks with each edit and waits for no pause; a caret moved
    // off a word left while typed has it checked once the caret rests.
    const auto pauseWaiting = [&timers] {
        return std::any_of(timers.begin(), timers.end(),
                           [](const QTimer *timer) { return timer->isActive(); });
    };
    // Any pause still running from the scrolling has to end first, or the next check could not
    // tell which action had started a timer.
    ASSERT_EVENTUALLY(!pauseWaiting());
    QTest::keyClicks(view, u"altroo"_s);
    EXPECT_FALSE(pauseWaiting());
    // Still two marks: "altroo" is wrong too, but it is not finished while the caret stands at its
    // end.
    EXPECT_EQ(spelling.marks(document->findBlockByNumber(2001))->size(), 2);
    // Home takes the caret off the word without an edit, so there is no typing to bring the check
    // with it and a pause is started instead.
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_TRUE(pauseWaiting());
    ASSERT_EVENTUALLY_EQ(spelling.marks(document->findBlockByNumber(2001))->size(), 3);
}

// Puts a table, a fold and a misspelling into one window and saves a picture of it. The states are
// checked first, so the picture is not taken before they are in place.
TEST_F(TablesFoldsTest, PictureOfATableAFoldAndAMisspelling)
{
    inputs.spellCheck = true;
    load({para(u"Spesa della settimana"_s, RichBlock::Title),
          para(u"Una lista con un erorre di battitura."_s),
          table({{u"Cosa"_s, u"Quanto"_s}, {u"Mele"_s, u"6"_s}, {u"Pane"_s, u"1"_s}}),
          para(u"Note piegate"_s, RichBlock::Heading), para(u"Questo testo è nascosto."_s),
          para(u"Dopo"_s, RichBlock::Heading), para(u"Visibile."_s)});
    // Paragraph 3 is "Note piegate", as the table counts as one paragraph. Its section is
    // paragraph 4 alone, because 5 is the next heading.
    view->coordinator()->toggleFold(view->document()->findBlockByNumber(3).position());
    ASSERT_EVENTUALLY(overlay() != nullptr && overlay()->isVisible());
    EXPECT_FALSE(blockVisible(4));
    ASSERT_EVENTUALLY(
            view->coordinator()->spelling().marks(view->document()->findBlockByNumber(1)));
    // Lets painting that is still queued happen before the window is grabbed.
    QCoreApplication::processEvents();
    // The whole window is grabbed and not only the text, so the grid lying over the text is in the
    // picture as well.
    const QImage shot = window.grab().toImage();
    // The folder comes from the environment, or is the system's temporary one if the variable is
    // not set.
    const QString folder = qEnvironmentVariable("PLUMORA_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(folder);
    // Only the saving is checked. The pixels are not compared with anything, so what the picture
    // shows is left for a person to judge.
    EXPECT_TRUE(shot.save(folder + u"/richtext-table-fold-spelling.png"_s));
}
