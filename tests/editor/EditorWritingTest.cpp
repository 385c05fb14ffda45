/*
 * Drives the editor with real key, clipboard and drop events and checks what reaches the store,
 * what comes back to the widgets, and where focus and caret end up. Tests take a view from
 * shown(n) or build an EditorView on the fixture's store and settings, act on its title field or
 * text view, then compare the stored note, live(n), with the document held by the view's engine.
 * Changes also go the other way, through the store or the settings, and must appear in views
 * already open. Focus moves and jumps may complete only after events or timers have run, so those
 * checks wait instead of reading at once.
 */
#include "EditorViewFixture.h"

#include "editor/TagEditor.h"
#include "richtext/NoteTextView.h"
#include "richtext/RichEditor.h"
#include "support/RichTestSupport.h"
#include "support/Waits.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace editortest;
using namespace fixture;

TEST_F(EditorViewTest, TypingInTheBodyStoresTheDocumentAndItsPlainText)
{
    auto view = shown(2);
    view->textView()->setFocus();
    // Moving the clock on first lets the later check of updatedAt tell a stamp made by this typing
    // from one the note already had.
    clock.advance(5000);
    typeText(view->textView(), QStringLiteral("## Menù"));
    QTest::keyClick(view->textView(), Qt::Key_Return);
    typeText(view->textView(), QStringLiteral("uova e caffè ☕"));
    // The rich document is optional and dereferenced on the next line, so its absence has to end
    // the test here.
    ASSERT_TRUE(live(2).rich);
    const RichDoc stored = *live(2).rich;
    ASSERT_EQ(stored.paras.size(), 2);
    EXPECT_EQ(stored.paras[0].block, RichBlock::Heading);
    // The typed "## " is missing from the plain text because it turned the paragraph into a
    // heading; the two paragraphs are joined by a single newline.
    EXPECT_EQ(live(2).body(), QStringLiteral("Menù\nuova e caffè ☕"));
    EXPECT_EQ(live(2).updatedAt, clock.now());
    EXPECT_EQ(engine(*view)->currentDoc(), stored);
}

// Typing must update the word count and the title's placeholder without showing the whole note
// again. The fullShowings counter tells the two paths apart: it stays at the baseline through
// typing and rises by one for each change to the paper or the title.
TEST_F(EditorViewTest, KeysInTheBodyRefreshWhatShowsTheTextAlone)
{
    settings.setBool(QStringLiteral("showWordCount"), true);
    auto view = shown(2);
    view->textView()->setFocus();
    // Two empty paragraphs: no writing hint, and a title still asked for.
    QTest::keyClick(view->textView(), Qt::Key_Return);
    ASSERT_EQ(live(2).rich->paras.size(), 2);
    // While the body holds no text the placeholder is the general request for a title; once words
    // are typed it becomes the default title derived from the creation time.
    EXPECT_EQ(view->titleField()->placeholderText(), QStringLiteral("Un titolo…"));
    // The baseline is taken after the Return, so a full showing caused by opening the note or by
    // that key is not counted.
    const int whole = view->fullShowings();

    clock.advance(5000);
    typeText(view->textView(), QStringLiteral("uova e"));
    EXPECT_EQ(view->fullShowings(), whole);
    EXPECT_EQ(view->titleField()->placeholderText(), Store::defaultTitle(live(2).createdAt));
    // "uova e" makes two words and " caffè" adds a third, so the footer has to follow each run of
    // typing. Only its beginning is compared, which leaves room for other text after the count.
    EXPECT_TRUE(view->footer()->text().startsWith(FooterTexts::words(2)))
            << view->footer()->text().toStdString();
    typeText(view->textView(), QStringLiteral(" caffè"));
    EXPECT_TRUE(view->footer()->text().startsWith(FooterTexts::words(3)))
            << view->footer()->text().toStdString();
    EXPECT_EQ(engine(*view)->currentDoc(), *live(2).rich);
    EXPECT_EQ(view->fullShowings(), whole);

    // A change besides the text shows the note whole again.
    store->setPaper(id(2), PaperStyle::Notepad);
    EXPECT_EQ(view->fullShowings(), whole + 1);
    EXPECT_EQ(view->paper(), PaperStyle::Notepad);
    // A full showing must not leave the view in the slow path: the next key in the body again
    // leaves the counter at whole + 1.
    typeText(view->textView(), QStringLiteral("!"));
    EXPECT_EQ(view->fullShowings(), whole + 1);
    store->updateNotes({id(2)}, true, [](Note &note) { note.title = QStringLiteral("Colazione"); });
    EXPECT_EQ(view->titleField()->toPlainText(), QStringLiteral("Colazione"));
    EXPECT_EQ(view->fullShowings(), whole + 2);
}

// A link is drawn faded while no note has its target as title and at full strength once one does.
// The linking note itself is never edited here, so each change of look has to come from the
// store's news about other notes.
TEST_F(EditorViewTest, ALinkBrightensWhenItsNoteAppears)
{
    Note linking = note(3, QStringLiteral("Indice"), at(9));
    RichPara line = para(QStringLiteral("vedi "));
    // "vedi " is five characters long, so the link's run starts at offset 5, the start that
    // linkAlpha looks for.
    line.runs.append(RichTest::link(QStringLiteral("Futuro"), QStringLiteral("nota:Futuro")));
    linking.rich = RichDoc({line});
    // The body is taken from the rich document so that the note's two forms of the text agree from
    // the start.
    linking.setBody(linking.rich->plain());
    store->setNotes({linking, note(4, QStringLiteral("Bozza"), at(9))});
    EditorView view(*store, settings, id(3));
    const QTextBlock block = view.textView()->document()->firstBlock();
    // Reads the opacity of the link from the formats of the laid-out block. Asking for the block's
    // rectangle first makes the layout bring the paragraph up to date, without which old formats
    // could be read. The result is -1 when no format starts at offset 5, a value that no real
    // opacity has.
    const auto linkAlpha = [&] {
        // The looks as the paragraph is laid out and drawn.
        view.textView()->document()->documentLayout()->blockBoundingRect(block);
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.start == 5)
                return range.format.foreground().color().alphaF();
        }
        return -1.0f;
    };
    EXPECT_LT(linkAlpha(), 0.6f) << "a link to a missing note is faded";
    // Renamed elsewhere into the link's target, then renamed away again.
    store->update(id(4), true, [](Note &n) { n.title = QStringLiteral("Futuro"); });
    EXPECT_FLOAT_EQ(linkAlpha(), 1.0f);
    store->update(id(4), true, [](Note &n) { n.title = QStringLiteral("Passato"); });
    EXPECT_LT(linkAlpha(), 0.6f);
    // Created elsewhere.
    store->createLinkedNote(QStringLiteral("Futuro"), std::nullopt);
    EXPECT_FLOAT_EQ(linkAlpha(), 1.0f);
}

// Restyling the paragraphs for new settings must neither clear the undo history nor change the
// text.
TEST_F(EditorViewTest, UndoOutlivesAChangeOfSizeOrSpacing)
{
    auto view = shown(2);
    view->textView()->setFocus();
    typeText(view->textView(), QStringLiteral("uno"));
    QTest::keyClick(view->textView(), Qt::Key_Return);
    typeText(view->textView(), QStringLiteral("due"));
    ASSERT_EQ(live(2).body(), QStringLiteral("uno\ndue"));
    const QTextDocument *document = view->textView()->document();

    settings.setDouble(QStringLiteral("editorFontSize"), 22);
    settings.setDouble(QStringLiteral("lineSpacing"), 9);
    // Every paragraph is laid out for the new size and spacing, the text is
    // the same and the caret stays at its end.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The space under a paragraph is a quarter of the font size, here 22 * 0.25 = 5.5, while
        // the line height takes the spacing setting as it is.
        EXPECT_DOUBLE_EQ(block.blockFormat().bottomMargin(), 22 * 0.25);
        EXPECT_DOUBLE_EQ(block.blockFormat().lineHeight(), 9);
    }
    EXPECT_EQ(live(2).body(), QStringLiteral("uno\ndue"));
    // "uno", the paragraph break and "due" make 3 + 1 + 3 = 7 positions, so 7 is the end of the
    // text.
    EXPECT_EQ(view->textView()->textCursor().position(), 7);
    ASSERT_TRUE(document->isUndoAvailable());

    // The steps typed before the change still undo, one by one, and redo.
    view->controller()->undo();
    // Only a difference is asked for, since how much typing one step covers is not the point here.
    EXPECT_NE(live(2).body(), QStringLiteral("uno\ndue"));
    // Undoing until nothing is left avoids relying on a number of steps; the text must then be
    // empty, as it was before the typing.
    while (document->isUndoAvailable())
        view->controller()->undo();
    EXPECT_EQ(live(2).body(), QString());
    while (document->isRedoAvailable())
        view->controller()->redo();
    EXPECT_EQ(live(2).body(), QStringLiteral("uno\ndue"));
    // The redone paragraphs were typed before the size changed, yet they must come back with the
    // margin of the current size.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        EXPECT_DOUBLE_EQ(block.blockFormat().bottomMargin(), 22 * 0.25);
}

// Separate runs of typing are separate steps, as in every editor: a change
// of the settings between them, or a Tab, parts them.
TEST_F(EditorViewTest, SeparateTypingRunsUndoOneAtATime)
{
    store->update(id(2), false, [](Note &note) { note.setBody(QStringLiteral("Testo")); });
    auto view = shown(2);
    NoteTextView *text = view->textView();
    text->setFocus();
    // The caret goes to the end so that the typing is appended to "Testo" wherever the view had
    // placed it.
    text->moveCursor(QTextCursor::End);
    typeText(text, QStringLiteral(" ABC"));
    // The size's slider in the settings passes through every size.
    for (int size = 17; size <= 22; ++size)
        settings.setDouble(QStringLiteral("editorFontSize"), size);
    typeText(text, QStringLiteral(" DEF"));
    ASSERT_EQ(live(2).body(), QStringLiteral("Testo ABC DEF"));
    // If " ABC" and " DEF" had merged into one step, this would leave "Testo"; if the size changes
    // were steps, it would still leave " DEF" in place.
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(live(2).body(), QStringLiteral("Testo ABC"));
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(live(2).body(), QStringLiteral("Testo"));

    // Each Tab is a step.
    text->moveCursor(QTextCursor::End);
    // Equal keys pressed in quick succession are the case most likely to merge, yet each undo must
    // take away exactly one tab: 22, then 21, then 20.
    for (int i = 0; i < 22; ++i)
        QTest::keyClick(text, Qt::Key_Tab);
    ASSERT_EQ(live(2).body(), QStringLiteral("Testo") + QString(22, u'\t'));
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(live(2).body(), QStringLiteral("Testo") + QString(21, u'\t'));
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(live(2).body(), QStringLiteral("Testo") + QString(20, u'\t'));
}

TEST_F(EditorViewTest, ReturnInTheTitleMovesToTheBodyAndKeepsTheTitle)
{
    auto view = shown(1);
    view->titleField()->setFocus();
    // End makes the typed text follow the existing title, whatever the caret's position on focus.
    QTest::keyClick(view->titleField(), Qt::Key_End);
    typeText(view->titleField(), QStringLiteral(" 🚢"));
    EXPECT_EQ(live(1).title, QStringLiteral("Diario di bordo 🚢"));
    QTest::keyClick(view->titleField(), Qt::Key_Return);
    // The title is checked both before and after Return, so a line break or a lost character can
    // be laid to that key and not to the typing.
    EXPECT_EQ(live(1).title, QStringLiteral("Diario di bordo 🚢"));
    EXPECT_TRUE(view->textView()->hasFocus());
}

TEST_F(EditorViewTest, APastedLineBreakJoinsTheTitleAndMovesToTheBody)
{
    auto view = shown(2);
    // A blank note puts the caret in its title by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->titleField()->hasFocus(); }));
    // Inserting the text directly brings a newline into the title without any Return key, so the
    // field has to handle the break in its content. It becomes one space, in the stored title and
    // in the field alike.
    view->titleField()->insertPlainText(QStringLiteral("Riunione\nlunedì"));
    EXPECT_EQ(live(2).title, QStringLiteral("Riunione lunedì"));
    EXPECT_EQ(view->titleField()->toPlainText(), QStringLiteral("Riunione lunedì"));
    // The move to the body need not happen inside the insertion, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->textView()->hasFocus(); }));
}

// Pixels of text colour in the column where the title's caret stands.
static int caretInk(TitleField *title)
{
    const QImage shot = title->grab().toImage();
    const QRect caret = title->cursorRect();
    int ink = 0;
    for (int y = caret.top(); y <= caret.bottom(); ++y) {
        for (int x = caret.left() - 1; x <= caret.left() + 1; ++x) {
            if (shot.rect().contains(x, y) && qAlpha(shot.pixel(x, y)) > 128
                && qGray(shot.pixel(x, y)) < 128)
                ++ink;
        }
    }
    return ink;
}

TEST_F(EditorViewTest, APastedTitleLeavesOneCaretAndNoSelection)
{
    auto view = shown(1);
    NoteTextView *body = view->textView();
    body->setFocus();
    QTest::keyClick(body, Qt::Key_A, Qt::ControlModifier); // a selection left behind
    ASSERT_TRUE(body->textCursor().hasSelection());
    const int caret = body->textCursor().position();

    TitleField *title = view->titleField();
    title->setFocus();
    // With the whole title selected, the paste replaces it instead of adding to it.
    title->selectAll();
    // The space at the end keeps the last letter away from the caret's column, so that any ink
    // caretInk finds there belongs to a caret.
    QGuiApplication::clipboard()->setText(QStringLiteral("uno\ndue "));
    QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(live(1).title, QStringLiteral("uno due "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return body->hasFocus(); }));

    EXPECT_FALSE(body->textCursor().hasSelection());
    // Only the selection goes: the caret stays where Ctrl+A had left it, at the end of the body.
    EXPECT_EQ(body->textCursor().position(), caret);
    EXPECT_EQ(caretInk(title), 0) << "the title still draws a caret";
    // With the old selection still in place this key would replace the whole body; instead it is
    // added at the end.
    typeText(body, QStringLiteral("Q"));
    EXPECT_EQ(live(1).body(), QStringLiteral("Rotta\nvento da nordQ"));
}

TEST_F(EditorViewTest, ABlankNoteIsTitledFirst)
{
    auto blank = shown(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return blank->titleField()->hasFocus(); }));

    auto written = shown(1);
    // Something that must not happen cannot be waited for, so the pending events are delivered
    // first: a late request for focus would have taken effect by the check below.
    Waits::deliverPendingEvents();
    EXPECT_FALSE(written->titleField()->hasFocus());
}

TEST_F(EditorViewTest, TwoScreensOfOneNoteStayInStep)
{
    auto first = shown(1);
    EditorView second(*store, settings, id(1));
    second.resize(700, 600);

    first->textView()->setFocus();
    first->textView()->moveCursor(QTextCursor::End);
    typeText(first->textView(), QStringLiteral(" e mare calmo"));
    // The second view has neither focus nor input of its own, so its document can only have
    // changed through the store.
    EXPECT_EQ(engine(second)->currentDoc(), *live(1).rich);
    EXPECT_TRUE(engine(second)->text().contains(QStringLiteral("vento da nord e mare calmo")));

    // The second screen edits on top of the first one's text.
    QTextCursor cursor = second.textView()->textCursor();
    // The caret is set explicitly because text arriving from the other view does not promise to
    // leave it at the end.
    cursor.movePosition(QTextCursor::End);
    second.textView()->setTextCursor(cursor);
    typeText(second.textView(), QStringLiteral("!"));
    // Both additions are present, which shows that the second view did not write back a copy from
    // before the first one's typing.
    EXPECT_EQ(live(1).body(), QStringLiteral("Rotta\nvento da nord e mare calmo!"));
    EXPECT_EQ(engine(*first)->currentDoc(), *live(1).rich);

    first->titleField()->setFocus();
    typeText(first->titleField(), QStringLiteral("X"));
    EXPECT_EQ(second.titleField()->toPlainText(), live(1).title);
}

TEST_F(EditorViewTest, ADeletedNoteLeavesAnEmptyScreen)
{
    EditorView view(*store, settings, id(1));
    store->deleteNote(id(1));
    EXPECT_FALSE(view.showsNote());
    EXPECT_TRUE(view.card()->isHidden());
    // Nothing the screen still holds can write to the note.
    view.bindings().setTitle(QStringLiteral("Fantasma"));
    // The bindings are still callable after the deletion, but a title set through them must not
    // bring the note back.
    EXPECT_FALSE(store->note(id(1)));
}

TEST_F(EditorViewTest, DroppedFilesAreCopiedIntoTheLibraryAndAFailureInsertsNothing)
{
    EditorView *view = shown(1);
    NoteTextView *body = view->textView();
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath(QStringLiteral("preventivo.pdf"));
    {
        // The inner scope closes the file, and so flushes its contents, before the drop copies it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 preventivo");
    }
    // Drops one file at the end of the text. The events go to the viewport, which is where a
    // scroll area receives drags, and the enter event comes before the drop as in a real drag.
    // Both are sent synchronously, so the mime data on the stack outlives their handling.
    const auto drop = [body](const QString &file) {
        QTextCursor end = body->textCursor();
        end.movePosition(QTextCursor::End);
        body->setTextCursor(end);
        const QPoint at = body->cursorRect().center();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(body->viewport(), &enter);
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(body->viewport(), &dropped);
    };

    drop(path);
    ASSERT_EQ(live(1).attachments().size(), 1);
    const Attachment added = live(1).attachments().first();
    EXPECT_EQ(added.name, QStringLiteral("preventivo.pdf"));
    // The contents are read through the path the store gives for the attachment, so this checks
    // the copy and not the dropped original.
    QFile stored(*store->attachmentPath(added));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), QByteArray("%PDF-1.4 preventivo"));
    ASSERT_TRUE(live(1).rich.has_value());
    const RichDoc withFile = *live(1).rich;
    // Rich text refers to an attachment by its id in capitals and without braces; a reference in
    // another form would not compare equal.
    const QString reference = added.id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_TRUE(std::any_of(withFile.paras.begin(), withFile.paras.end(), [&](const RichPara &p) {
        // The file's reference has to stand alone in its paragraph, not among other runs.
        return p.runs.size() == 1 && p.runs.first().attachment() == reference;
    }));

    // A file that is gone by the time of the drop: a message, nothing else.
    drop(elsewhere.filePath(QStringLiteral("sparito.pdf")));
    EXPECT_EQ(live(1).attachments().size(), 1);
    EXPECT_EQ(live(1).rich, withFile);
    EXPECT_EQ(store->storageMessage(),
              QStringLiteral("Non riesco ad allegare “sparito.pdf”: file o cartella inesistente "
                             "(ENOENT)"));
}

TEST_F(EditorViewTest, LinksOpenTheEmbeddersWayOrSelectTheNote)
{
    QList<QUuid> opened;
    // A view given a callback hands the note's id to it and leaves the store's selection alone;
    // without one, as with detail below, opening selects the note in the store.
    EditorView window(*store, settings, id(1), [&](const QUuid &noteID) { opened.append(noteID); });
    window.open(id(2));
    EXPECT_EQ(opened, QList<QUuid>{id(2)});
    EXPECT_NE(store->selectedNoteID(), id(2));

    EditorView detail(*store, settings, id(1));
    detail.open(id(2));
    EXPECT_EQ(store->selectedNoteID(), id(2));
}

TEST_F(EditorViewTest, AFollowedLinkShowsItsNoteInTheList)
{
    store->setSections({section(20, QStringLiteral("Studio"))});
    store->setFolders({folder(30, QStringLiteral("Lavoro")), folder(31, QStringLiteral("Casa"))});
    Note inSection = note(5, QStringLiteral("Appunti"), at(9));
    inSection.sectionID = id(20);
    Note day = note(6, QStringLiteral("12 marzo"), at(9));
    day.setJournalDay(QStringLiteral("2025-03-12"));
    store->setNotes({note(1, QStringLiteral("Partenza"), at(9)), inSection, day,
                     inFolder(note(7, QStringLiteral("Riunione"), at(9)), id(30)),
                     note(8, QStringLiteral("Sciolta"), at(9))});
    EditorView detail(*store, settings, id(1));
    // Each round starts from folder 31, which holds none of these notes, so opening has to move
    // the sidebar to a place that lists the note: one is in a section, one is a journal day, one
    // is in folder 30 and one is in none of these.
    for (int n : {5, 6, 7, 8}) {
        store->setSidebarSelection(SidebarItem::folder(id(31)));
        detail.open(id(n));
        EXPECT_EQ(store->selectedNoteID(), id(n));
        EXPECT_TRUE(store->filteredNoteIDs().contains(id(n))) << n;
    }
    // A note the list shows already leaves the sidebar where it is.
    store->setSidebarSelection(SidebarItem::all());
    // Note 7 lies in folder 30, but the list of all notes shows it already, so the selection must
    // not narrow to that folder.
    detail.open(id(7));
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::all());
}

TEST_F(EditorViewTest, JumpsRevealTheirPlaceAndAreConsumed)
{
    // A request made before the note is shown waits for its screen.
    const EditorJump early{QUuid::createUuid(), id(1), 8};
    store->setEditorJump(early);
    EditorView *view = shown(1);
    // Opening the view does not consume the request at once; the store drops it only when the jump
    // has been carried out, which the wait below relies on.
    EXPECT_EQ(store->editorJump(), early);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->editorJump(); }, 2000));
    EXPECT_EQ(view->textView()->textCursor().position(), 8);
    EXPECT_TRUE(view->textView()->hasFocus());

    // A request for another note stays for that note's editor.
    const EditorJump other{QUuid::createUuid(), id(2), 1};
    store->setEditorJump(other);
    // Waiting out the view's own delay gives it the chance to take the request wrongly, so finding
    // it still there means something.
    Waits::letTimersFire(EditorView::jumpDelayMs);
    EXPECT_EQ(store->editorJump(), other);

    // One made while the note is shown is revealed after a short wait; a
    // place past the end of the text lands at the end.
    const EditorJump later{QUuid::createUuid(), id(1), 500};
    // This replaces the request for note 2 that is still held, since the store keeps one jump at a
    // time.
    store->setEditorJump(later);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->editorJump(); }, 2000));
    // The text has 5 + 1 + 13 = 19 characters, so position 500 is brought back to 19.
    EXPECT_EQ(view->textView()->textCursor().position(),
              QStringLiteral("Rotta\nvento da nord").size());
}
