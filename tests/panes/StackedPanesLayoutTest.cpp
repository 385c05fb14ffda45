#include "PanesFixture.h"

#include "editor/ActionBar.h"
#include "editor/EditorView.h"
#include "editor/FolderChip.h"
#include "editor/FormatBar.h"
#include "editor/TagEditor.h"
#include "panes/NoteDetailArea.h"
#include "richtext/NoteTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>

namespace {

using fixture::id;

// Two notes with long titles and tags in stacked panes, with the real editor.
class StackedPanesLayoutTest : public PanesFixture
{
protected:
    StackedPanesLayoutTest()
    {
        views.editor = [this](const QUuid &note, PaneViews::OpenNote open, QWidget *parent) {
            return new EditorView(*store, settings, note, std::move(open), true, parent);
        };
        Note first =
                fixture::note(1,
                              "Appunti della riunione sul nuovo archivio delle fotografie "
                              "di famiglia e dei viaggi",
                              fixture::at(10), "Partenza alle sette.\n\nIl treno era in orario.");
        first.tags = {"famiglia", "viaggi", "archivio"};
        Attachment ticket;
        ticket.name = QStringLiteral("biglietto.pdf");
        ticket.file = QStringLiteral("biglietto.pdf");
        first.setAttachments({ticket});
        first.setBody(first.body() + QStringLiteral("\n\nBiglietto: ")
                      + ticket.id.toString(QUuid::WithoutBraces).toUpper());
        Note second = fixture::note(2, "Lista della spesa", fixture::at(11), "- pane\n- latte");
        second.tags = {"casa"};
        store->setNotes({first, second});
        store->setSelectedNoteID(id(1));
        store->setSplitItem(PaneItem::note(id(2)));
        store->setSplitStacked(true);
        store->setSplitOpen(true);
    }
};

// The header's parts of an editor that shows its sheet, named, in the
// card's coordinates.
QList<std::pair<QString, QRect>> headerParts(EditorView *editor)
{
    const QList<std::pair<QString, QWidget *>> parts = {
            {"folder chip", editor->folderChip()},
            {"action bar", editor->actionBar()},
            {"title", editor->titleField()},
            {"tags", editor->tagEditor()->parentWidget()},
            {"format bar", editor->formatBar()->parentWidget()},
            {"body", editor->textView()},
    };
    QList<std::pair<QString, QRect>> shown;
    for (const auto &[name, widget] : parts) {
        if (widget->isVisibleTo(editor->card()))
            shown.append({name, QRect(widget->mapTo(editor->card(), QPoint()), widget->size())});
    }
    return shown;
}

// In a stacked split each pane lays its header out within its own height:
// no part of it lies over another or past the sheet, and the body keeps
// two lines of its own font; a pane lower than that says so instead. The window's usual
// sizes leave both panes their sheets.
TEST_F(StackedPanesLayoutTest, EachPaneLaysItsHeaderOutWithinItsHeight)
{
    struct Case
    {
        const char *window;
        QSize area;
        // The panes that keep their sheets, at least: at 1000×650 the
        // short note's; the long one's three tags take two rows there.
        int sheets;
    };
    // The detail area of the main window at these sizes, sidebar and list shown.
    const QList<Case> cases = {
            {"1000×650", {470, 600}, 1},
            {"1000×650, as the window lays it out", {438, 593}, 1},
            {"1220×760", {690, 712}, 2},
            {"1220×1000", {690, 952}, 2},
            {"1000×650, list hidden", {780, 600}, 2},
            {"very low", {700, 300}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        QWidget window;
        PaletteEnvironment::set(&window, Palette::qLight());
        window.resize(c.area);
        auto *area = new NoteDetailArea(context(), &window);
        area->setGeometry(window.rect());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        area->refreshNow();
        settle();
        const QList<EditorView *> editors = area->findChildren<EditorView *>();
        ASSERT_EQ(editors.size(), 2);
        for (EditorView *editor : editors) {
            SCOPED_TRACE(editor->titleField()->toPlainText().toStdString());
            if (editor->heightFit() == EditorView::HeightFit::TooLow) {
                EXPECT_FALSE(editor->card()->isVisible());
                EXPECT_TRUE(editor->tooLowNotice()->isVisible());
                EXPECT_TRUE(editor->rect().contains(editor->tooLowNotice()->geometry()));
                continue;
            }
            EXPECT_FALSE(editor->tooLowNotice()->isVisible());
            const QList<std::pair<QString, QRect>> parts = headerParts(editor);
            const QRect card = editor->card()->rect();
            for (qsizetype i = 0; i < parts.size(); ++i) {
                const auto &[name, rect] = parts[i];
                EXPECT_TRUE(card.contains(rect)) << name.toStdString() << " leaves the sheet";
                for (qsizetype j = i + 1; j < parts.size(); ++j)
                    EXPECT_FALSE(rect.intersects(parts[j].second))
                            << name.toStdString() << " overlaps " << parts[j].first.toStdString();
            }
            EXPECT_GE(editor->textView()->height(), editor->usableBodyHeight());
            // The title shows all its lines while the pane has the room.
            if (editor->heightFit() == EditorView::HeightFit::Whole) {
                EXPECT_GE(editor->titleField()->height(), editor->titleField()->wrappedHeight());
            }
            // The attachments of the first note show, or a line that counts them.
            if (editor->noteID() == id(1)) {
                const bool shown = editor->linksAndAttachments()->isVisible();
                EXPECT_NE(shown, editor->foldedLinks()->isVisible());
                if (!shown) {
                    EXPECT_EQ(editor->foldedLinks()->text(), QStringLiteral("ALLEGATI 1"));
                    const QRect line(editor->foldedLinks()->mapTo(editor->card(), QPoint()),
                                     editor->foldedLinks()->size());
                    EXPECT_TRUE(editor->card()->rect().contains(line));
                    for (const auto &[name, rect] : parts)
                        EXPECT_FALSE(line.intersects(rect)) << name.toStdString();
                }
            }
        }
        const auto sheets = std::count_if(editors.cbegin(), editors.cend(), [](EditorView *editor) {
            return editor->heightFit() != EditorView::HeightFit::TooLow;
        });
        EXPECT_GE(sheets, c.sheets);
        if (c.sheets == 1) {
            const auto shortNote =
                    std::find_if(editors.cbegin(), editors.cend(),
                                 [](EditorView *editor) { return editor->noteID() == id(2); });
            ASSERT_NE(shortNote, editors.cend());
            EXPECT_NE((*shortNote)->heightFit(), EditorView::HeightFit::TooLow);
        }
        if (c.area.height() < 400) {
            EXPECT_TRUE(std::any_of(editors.cbegin(), editors.cend(), [](EditorView *editor) {
                return editor->heightFit() == EditorView::HeightFit::TooLow;
            }));
        }
    }
}

// The body a sheet keeps beside its header is measured as the document lays
// the note's lines out, in its own font and line spacing: two whole lines fit
// in it, and it does not ask for the room of a third.
TEST_F(StackedPanesLayoutTest, TheUsableBodyHoldsTwoLinesOfTheBodysOwnFont)
{
    struct Case
    {
        double fontSize;
        double lineSpacing;
    };
    const QList<Case> cases = {{16, 4}, {12, 2}, {24, 8}};
    const Note note = fixture::note(3, "Un paragrafo lungo", fixture::at(12),
                                    QStringLiteral("parola ").repeated(120));
    store->setNotes({note});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fontSize);
        settings.setDouble(QStringLiteral("editorFontSize"), c.fontSize);
        settings.setDouble(QStringLiteral("lineSpacing"), c.lineSpacing);
        QWidget window;
        PaletteEnvironment::set(&window, Palette::qLight());
        window.resize(700, 900);
        auto *editor = new EditorView(*store, settings, id(3), {}, true, &window);
        editor->setGeometry(window.rect());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
        const QTextDocument *document = editor->textView()->document();
        const QTextBlock paragraph = document->firstBlock();
        const QTextLayout *lines = paragraph.layout();
        ASSERT_GE(lines->lineCount(), 3);
        const qreal top = document->documentLayout()->blockBoundingRect(paragraph).top();
        const qreal margin = document->documentMargin();
        const auto bottomOf = [&](int line) {
            return top + lines->lineAt(line).y() + lines->lineAt(line).height() + margin;
        };
        EXPECT_GE(editor->usableBodyHeight(), bottomOf(1));
        EXPECT_LT(editor->usableBodyHeight(), bottomOf(2));
    }
}

} // namespace
