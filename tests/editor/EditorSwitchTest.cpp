/*
 * Checks that one editor screen, moved between notes with switchNote, keeps its widgets while
 * text, tags, folder, links, undo history and key focus go over to the new note. The fixture seeds
 * three linked or blank notes in the store, and shown() opens a window on one of them. The tests
 * then type, click and move focus in the real widgets, and compare what those show with what the
 * store holds. Where the editor reacts later, through timers or events, a test waits for the state
 * before going on, so the order of steps matters.
 */
#include "EditorFixture.h"

#include "appearance/TagChips.h"
#include "editor/ActionBar.h"
#include "editor/AttachmentStrip.h"
#include "editor/FolderChip.h"
#include "editor/FormatBar.h"
#include "editor/LinkPicker.h"
#include "editor/LinksPanel.h"
#include "editor/SymbolButton.h"
#include "editor/TagEditor.h"
#include "richtext/NoteTextView.h"
#include "support/RichTestSupport.h"
#include "support/Waits.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextDocument>

using namespace editortest;
using namespace fixture;

// One screen that goes from note to note: the log of a voyage, a shopping
// list in the kitchen folder that links to it, and a blank note.
class EditorSwitchTest : public EditorTest
{
protected:
    EditorSwitchTest()
    {
        store->setFolders({folder(7, QStringLiteral("Cucina"))});
        Note log = note(1, QStringLiteral("Diario di bordo"), at(9));
        // The log gets no folder, which the folder chip later reads as "Inbox".
        log.rich = RichDoc({para(QStringLiteral("Rotta"), RichBlock::Heading),
                            para(QStringLiteral("vento da nord"))});
        // The body is derived from the rich text so that the two agree: here it is "Rotta\nvento
        // da nord", which later tests extend by typing at its end.
        log.setBody(log.rich->plain());
        log.tags = {QStringLiteral("casa")};
        Note list = note(3, QStringLiteral("Lista della spesa"), at(9));
        RichPara linking = para(QStringLiteral("vedi "));
        // The target names the log by its title, so it has to stay equal to the title of note 1.
        // The links panel is expected to show this run as an outgoing link on the list and as a
        // mention on the log.
        linking.runs.append(RichTest::link(QStringLiteral("Diario di bordo"),
                                           QStringLiteral("nota:Diario di bordo")));
        list.rich = RichDoc({para(QStringLiteral("uova"), RichBlock::Body, RichList::Bullet),
                             para(QStringLiteral("farina"), RichBlock::Body, RichList::Bullet),
                             linking});
        list.setBody(list.rich->plain());
        list.tags = {QStringLiteral("casa")};
        list.folderID = id(7);
        store->setNotes({log, note(2, QString(), at(9)), list});
    }

    // A screen of note n in a shown, active window.
    EditorView *shown(int n)
    {
        // The window is held by the fixture, so it outlasts this call. A second call in the same
        // test would destroy the first window.
        host = std::make_unique<QWidget>();
        return shownIn(*host, n);
    }

    static QString bodyText(EditorView &view) { return view.textView()->coordinator()->text(); }

    // As a member of the derived class it is destroyed before the EditorTest part, so the window
    // goes first.
    std::unique_ptr<QWidget> host;
};

TEST_F(EditorSwitchTest, TheSameScreenShowsTheNextNoteWhole)
{
    EditorView *view = shown(1);
    // Pointers are gathered, not contents: equality with the second list means no part was
    // replaced. Both lists must name the parts in the same order, as they are compared element by
    // element.
    const QList<QObject *> parts{view->titleField(), view->textView(),   view->tagEditor(),
                                 view->folderChip(), view->linksPanel(), view->attachmentStrip(),
                                 view->actionBar(),  view->linkPicker(), view->footer()};

    view->switchNote(id(3));
    const QList<QObject *> after{view->titleField(), view->textView(),   view->tagEditor(),
                                 view->folderChip(), view->linksPanel(), view->attachmentStrip(),
                                 view->actionBar(),  view->linkPicker(), view->footer()};
    EXPECT_EQ(after, parts);
    EXPECT_EQ(view->noteID(), id(3));
    EXPECT_EQ(view->bindings().noteID(), id(3));
    EXPECT_EQ(view->titleField()->toPlainText(), QStringLiteral("Lista della spesa"));
    EXPECT_EQ(bodyText(*view), live(3).body());
    EXPECT_EQ(view->textView()->coordinator()->currentDoc(), *live(3).rich);
    EXPECT_EQ(view->tagEditor()->shownTags(), QStringList{QStringLiteral("casa")});
    EXPECT_EQ(view->folderChip()->label(), QStringLiteral("Cucina"));
    EXPECT_EQ(view->linksPanel()->outgoingTitles(), QStringList{QStringLiteral("Diario di bordo")});
    EXPECT_TRUE(view->linksPanel()->mentionTitles().isEmpty());
    // Neither the caret nor the scroll offset is carried over from the note before.
    EXPECT_EQ(view->textView()->textCursor().position(), 0);
    EXPECT_EQ(view->textView()->verticalScrollBar()->value(), 0);

    // And back: the log is mentioned by the list and sits in the inbox.
    view->switchNote(id(1));
    EXPECT_EQ(view->titleField()->toPlainText(), QStringLiteral("Diario di bordo"));
    EXPECT_EQ(view->textView()->coordinator()->currentDoc(), *live(1).rich);
    EXPECT_EQ(view->folderChip()->label(), QStringLiteral("Inbox"));
    EXPECT_TRUE(view->linksPanel()->outgoingTitles().isEmpty());
    EXPECT_EQ(view->linksPanel()->mentionTitles(),
              QStringList{QStringLiteral("Lista della spesa")});
}

TEST_F(EditorSwitchTest, EditsAfterASwitchReachOnlyTheNewNote)
{
    EditorView *view = shown(1);
    view->textView()->setFocus();
    view->textView()->moveCursor(QTextCursor::End);
    typeText(view->textView(), QStringLiteral(" forte"));
    ASSERT_EQ(live(1).body(), QStringLiteral("Rotta\nvento da nord forte"));
    // Copied once the typed word is known to be in the store, so a later difference can come only
    // from the switch or from the typing after it.
    const Note logBefore = live(1);

    // Time moves on so that an updatedAt equal to clock.now() cannot stem from the typing done
    // before the switch.
    clock.advance(5000);
    view->switchNote(id(3));
    view->textView()->setFocus();
    // A switch leaves the caret at 0, so without this move " oggi" would land before "uova"
    // instead of after the link.
    view->textView()->moveCursor(QTextCursor::End);
    typeText(view->textView(), QStringLiteral(" oggi"));
    view->titleField()->setFocus();
    view->titleField()->moveCursor(QTextCursor::End);
    typeText(view->titleField(), QStringLiteral(" lunga"));

    EXPECT_EQ(live(1), logBefore);
    EXPECT_EQ(live(3).title, QStringLiteral("Lista della spesa lunga"));
    EXPECT_EQ(live(3).body(), QStringLiteral("uova\nfarina\nvedi Diario di bordo oggi"));
    EXPECT_EQ(live(3).updatedAt, clock.now());
}

// Both the body and the title get an undo step before the switch, so finding none afterwards means
// the history was dropped. Had it been kept, Ctrl+Z would bring the log's text into the blank
// note.
TEST_F(EditorSwitchTest, UndoStopsWhereTheNoteWasSwitched)
{
    EditorView *view = shown(1);
    view->textView()->setFocus();
    view->textView()->moveCursor(QTextCursor::End);
    typeText(view->textView(), QStringLiteral(" forte"));
    view->titleField()->setFocus();
    typeText(view->titleField(), QStringLiteral("Il "));
    const Note logBefore = live(1);

    SymbolButton *undoButton = view->formatBar()->button(QStringLiteral("arrow.uturn.backward"));
    // Seen enabled first, so that the disabled state awaited after the switch is a real change.
    ASSERT_EVENTUALLY(undoButton->isEnabled());

    view->switchNote(id(2));
    // Taken after the switch, so the comparison below covers just the two undo keys.
    const Note blankBefore = live(2);
    EXPECT_FALSE(view->textView()->document()->isUndoAvailable());
    EXPECT_FALSE(view->titleField()->document()->isUndoAvailable());
    ASSERT_EVENTUALLY(!undoButton->isEnabled());
    view->textView()->setFocus();
    QTest::keyClick(view->textView(), Qt::Key_Z, Qt::ControlModifier);
    view->titleField()->setFocus();
    QTest::keyClick(view->titleField(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(live(1), logBefore);
    EXPECT_EQ(live(2), blankBefore);
    EXPECT_EQ(view->textView()->coordinator()->currentDoc(), RichDoc());
}

TEST_F(EditorSwitchTest, TagsGoToTheNoteTheyWereMeantFor)
{
    EditorView *view = shown(1);
    QLineEdit *field = view->tagEditor()->field();
    field->setFocus();
    typeText(field, QStringLiteral("mare"));

    // The tag still being typed belongs to the note before.
    view->switchNote(id(3));
    // The pending text is added behind the existing tag, giving "casa", "mare", and the field is
    // emptied, so nothing is left over for the list.
    EXPECT_EQ(live(1).tags, (QStringList{QStringLiteral("casa"), QStringLiteral("mare")}));
    EXPECT_EQ(live(3).tags, QStringList{QStringLiteral("casa")});
    EXPECT_TRUE(field->text().isEmpty());

    // Both notes have "casa": its chip now removes it from the list only.
    const auto shownChip = [view]() -> TagChip * {
        // The search also returns hidden chips, so the first visible one is taken. Null means none
        // is showing yet, which keeps the wait below going.
        for (TagChip *chip : view->tagEditor()->findChildren<TagChip *>()) {
            if (chip->isVisible())
                return chip;
        }
        return nullptr;
    };
    ASSERT_EVENTUALLY(shownChip());
    TagChip *chip = shownChip();
    ASSERT_EQ(chip->tag(), QStringLiteral("casa"));
    chip->removeButton()->click();
    EXPECT_TRUE(live(3).tags.isEmpty());
    EXPECT_EQ(live(1).tags, (QStringList{QStringLiteral("casa"), QStringLiteral("mare")}));
}

TEST_F(EditorSwitchTest, ABlankNoteSwitchedToIsTitledFirst)
{
    EditorView *view = shown(1);
    // The keys start in the body, so the title can have them afterwards only by taking them.
    view->textView()->setFocus();
    view->switchNote(id(2));
    ASSERT_EVENTUALLY(view->titleField()->hasFocus());
    EXPECT_TRUE(view->titleField()->toPlainText().isEmpty());
    EXPECT_TRUE(bodyText(*view).isEmpty());
}

// In a window already active, a blank note takes the keys to its title once:
// where the user takes them next, elsewhere in the window, they stay.
TEST_F(EditorSwitchTest, ABlankNoteLeavesTheKeysWhereTheUserTookThem)
{
    EditorView *view = shown(1);
    auto *elsewhere = new QLineEdit(host.get());
    // The field has to share the editor's window, since focus is moved within one active window
    // here.
    host->layout()->addWidget(elsewhere);
    view->textView()->setFocus();
    view->switchNote(id(2));
    ASSERT_TRUE(view->titleField()->hasFocus());
    elsewhere->setFocus(Qt::TabFocusReason);
    // Checked at once, the focus would look right even with a retry still pending. Waiting for the
    // retry interval gives such a timer the chance to take the keys back.
    Waits::letTimersFire(EditorView::titleFocusRetryMs);
    EXPECT_TRUE(elsewhere->hasFocus());
}

TEST_F(EditorSwitchTest, TagSuggestionsReadTheLibraryAsItIsOnceTheFieldIsUsed)
{
    EditorView *view = shown(1);
    TagSuggestions *suggestions = view->tagEditor()->suggestions();
    // The tag is added after the screen was built, so suggestions gathered at construction would
    // lack it.
    store->addTags(QStringLiteral("viaggio"), id(2));
    view->switchNote(id(3));
    EXPECT_FALSE(suggestions->isVisible());

    view->tagEditor()->field()->setFocus();
    ASSERT_EVENTUALLY(suggestions->isVisible());
    // The library now holds "casa" and "viaggio"; the list already carries "casa", so just
    // "viaggio" is left to offer.
    EXPECT_EQ(suggestions->shownTags(), QStringList{QStringLiteral("viaggio")});
}

// Tab goes on from the empty tag field to the suggestions, which stay while
// the keys are in them, each named as it reads; Space picks one and the keys
// go back to the field.
TEST_F(EditorSwitchTest, TheKeysReachAndPickATagSuggestion)
{
    EditorView *view = shown(3);
    TagSuggestions *suggestions = view->tagEditor()->suggestions();
    store->addTags(QStringLiteral("viaggio"), id(2));
    QLineEdit *field = view->tagEditor()->field();
    field->setFocus(Qt::TabFocusReason);
    ASSERT_EVENTUALLY(suggestions->isVisible());
    // The button's object name is the bare tag, while its accessible name has the "#" in front.
    auto *viaggio = suggestions->findChild<TagSuggestionButton *>(QStringLiteral("viaggio"));
    ASSERT_NE(viaggio, nullptr);
    EXPECT_EQ(viaggio->accessibleName(), QStringLiteral("#viaggio"));

    viaggio->setFocus(Qt::TabFocusReason);
    // Leaving the field could start hiding the row. Pending events and animations are run to their
    // end first, as a row still fading out would count as visible.
    Waits::deliverPendingEvents();
    ASSERT_TRUE(Waits::animationsSettled(suggestions));
    EXPECT_TRUE(suggestions->isVisible());
    EXPECT_TRUE(viaggio->hasFocus());
    QTest::keyClick(viaggio, Qt::Key_Space);
    EXPECT_TRUE(store->note(id(3))->tags.contains(QStringLiteral("viaggio")));
    EXPECT_TRUE(field->hasFocus());

    // The keys leaving both, the row goes.
    view->textView()->setFocus(Qt::TabFocusReason);
    ASSERT_EVENTUALLY(!suggestions->isVisible());
}

TEST_F(EditorSwitchTest, InFocusModeTheFocusBarIsMadeForTheNextNote)
{
    EditorView *view = shown(1);
    // QPointer turns null when its widget is destroyed, which lets the test see a bar's deletion
    // without touching a dangling pointer.
    QList<std::pair<QUuid, QPointer<QWidget>>> bars;
    view->setFocusTools({{}, [&](const QUuid &noteID, EditorController *, QWidget *parent) {
                             auto *bar = new QWidget(parent);
                             bars.append({noteID, bar});
                             return bar;
                         }});
    store->setFocusMode(true);
    ASSERT_EQ(bars.size(), 1);

    view->switchNote(id(3));
    ASSERT_EQ(bars.size(), 2);
    // The old bar is hidden as soon as the switch returns, but its deletion may come later, hence
    // the wait on the next line.
    EXPECT_TRUE(bars.at(0).second->isHidden());
    ASSERT_EVENTUALLY(bars.at(0).second.isNull());
    EXPECT_EQ(bars.at(1).first, id(3));
    EXPECT_FALSE(bars.at(1).second.isNull());
    // The factory captures bars by reference and the window outlives this body, so focus mode ends
    // while bars still exists.
    store->setFocusMode(false);
}
