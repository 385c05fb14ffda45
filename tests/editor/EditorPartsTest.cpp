/*
 * Tests the parts around an editor's text, from the link picker and the tag field to the bars,
 * panels and painted backdrop. The usual course is to build one part straight on the fixture's
 * store, work it by keys or clicks, and read the result from the store as well as from the widget.
 * Where a part talks to the text, an EditorController stands between them and carries the link
 * request or the formatting state, so the part can be driven without a text view. Tests with a
 * whole EditorView wait for edits to reach the store.
 */
#include "EditorFixture.h"
#include "appearance/PopoverFrame.h"
#include "appearance/QuestionSheet.h"

#include "appearance/SectionLabel.h"
#include "appearance/TagChips.h"
#include "appearance/WindowSheet.h"
#include "editor/ActionBar.h"
#include "editor/ColorPalettePanel.h"
#include "editor/EditorSheet.h"
#include "editor/FolderChip.h"
#include "editor/FormatBar.h"
#include "editor/LinkPicker.h"
#include "editor/LinksPanel.h"
#include "editor/SymbolButton.h"
#include "editor/TagEditor.h"
#include "richtext/NoteTextView.h"
#include "richtext/RichEditor.h"
#include "support/RichTestSupport.h"
#include "support/Waits.h"
#include "support/Warnings.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace editortest;
using namespace fixture;

// A small library whose numbers the tests count on. Casa (31) holds notes 13 and 14, its subfolder
// Ricette (32) holds note 12, Lavoro (30) holds note 1, and Viaggi (33) is empty. Notes 2 to 11
// are put in no folder and have their own number as their hour, so a higher number is a later
// note. Changing a title, an hour or a folder here shifts the expected rows in the picker tests.
class EditorPartsTest : public EditorTest
{
protected:
    EditorPartsTest()
    {
        QList<Note> notes{inFolder(note(1, QStringLiteral("Diario"), at(12)), id(30))};
        for (int n = 2; n <= 11; ++n)
            notes.append(note(n, QStringLiteral("Nota %1").arg(n), at(n)));
        notes.append(inFolder(note(12, QStringLiteral("Ricette di casa"), at(1)), id(32)));
        store->setFolders({folder(30, QStringLiteral("Lavoro")), folder(31, QStringLiteral("Casa")),
                           folder(32, QStringLiteral("Ricette"), id(31)),
                           folder(33, QStringLiteral("Viaggi"))});
        notes.append(inFolder(note(13, QStringLiteral("Orto"), at(1)), id(31)));
        notes.append(inFolder(note(14, QStringLiteral("Cena"), at(1)), id(31)));
        store->setNotes(notes);
    }
};

TEST_F(EditorPartsTest, PickerRowsFollowTheQuery)
{
    // Empty: three top-level folders, most notes first; the eight latest
    // other notes; nothing to create.
    LinkPickerRows rows = LinkPickerRows::find(*store, QString(), id(1));
    // Casa leads with its notes, Lavoro follows with note 1, and Viaggi, which has none, comes
    // last. Ricette is absent because it lies inside Casa.
    QStringList folders;
    for (const Folder &folder : rows.folders)
        folders.append(folder.name);
    EXPECT_EQ(folders, (QStringList{"Casa", "Lavoro", "Viaggi"}));
    // Thirteen notes besides the edited one compete for eight places. Note 1 has the latest hour,
    // 12, but is the one being edited, so note 11 leads.
    ASSERT_EQ(rows.notes.size(), 8);
    EXPECT_EQ(rows.notes.first().title, QStringLiteral("Nota 11"));
    EXPECT_FALSE(rows.canCreate);

    // Spaces around a word: folders holding it, those beginning with it
    // first, and the create row with the bare word.
    rows = LinkPickerRows::find(*store, QStringLiteral("  ric "), id(1));
    ASSERT_EQ(rows.folders.size(), 1);
    EXPECT_EQ(rows.folders.first().name, QStringLiteral("Ricette"));
    EXPECT_TRUE(rows.canCreate);
    EXPECT_EQ(rows.trimmed, QStringLiteral("ric"));

    // The note's own title, or a listed note's title, in any case.
    EXPECT_FALSE(LinkPickerRows::find(*store, QStringLiteral("DIARIO"), id(1)).canCreate);
    // This is the title of note 12 in other capitals; a create row here would lead to two notes of
    // one title.
    EXPECT_FALSE(LinkPickerRows::find(*store, QStringLiteral("ricette di CASA"), id(1)).canCreate);
}

TEST_F(EditorPartsTest, PickerShowsItsRowsAndAnswersItsKeys)
{
    // The picker takes its orders from the controller's link request: setting one shows it with
    // the request's text in the search field, and once the picker is answered or cancelled the
    // request is gone and the picker hidden.
    EditorController controller;
    LinkPicker picker(*store, &controller, id(1));
    EXPECT_TRUE(picker.isHidden());
    controller.setLinkRequest(LinkRequest{0, 0, QStringLiteral("ric")});
    EXPECT_FALSE(picker.isHidden());
    EXPECT_EQ(picker.searchField()->text(), QStringLiteral("ric"));
    // “ric” matches the folder Ricette and note 12, and no note has just that word as its title,
    // so a create row follows the two.
    EXPECT_EQ(picker.rowTitles(),
              (QStringList{"Ricette", "Ricette di casa", QStringLiteral("Crea “ric”")}));
    EXPECT_EQ(picker.rowDetails(),
              (QStringList{"Cartella in Casa", QStringLiteral("Casa › Ricette"),
                           "Nuova nota collegata"}));

    // The arrows move over folders and notes only. Readers meet the rows
    // as items of a list, the same rows all along, the highlighted one
    // selected.
    const QList<QAbstractButton *> rows = picker.findChildren<QAbstractButton *>();
    // These pointers are compared again after the highlight has moved, so a picker that rebuilt
    // its rows on an arrow key would fail even with the same titles.
    ASSERT_EQ(rows.size(), 3);
    // Gathers a list rather than a single index, so that two selected rows, or none, fail the
    // comparison too.
    const auto selected = [&rows] {
        QList<int> found;
        for (qsizetype index = 0; index < rows.size(); ++index) {
            QAccessibleInterface *row = QAccessible::queryAccessibleInterface(rows.at(index));
            EXPECT_EQ(row->role(), QAccessible::ListItem);
            if (row->state().selected)
                found.append(int(index));
        }
        return found;
    };
    EXPECT_EQ(selected(), QList<int>{0});
    // Two presses from row 0: the first reaches the note at row 1, the second would reach the
    // create row and so leaves the highlight where it is.
    QTest::keyClick(picker.searchField(), Qt::Key_Down);
    QTest::keyClick(picker.searchField(), Qt::Key_Down);
    EXPECT_EQ(picker.highlighted(), 1);
    EXPECT_EQ(picker.findChildren<QAbstractButton *>(), rows);
    EXPECT_EQ(selected(), QList<int>{1});
    // The same holds at the top: one press goes back to row 0, and the next stays there instead of
    // wrapping round to the end.
    QTest::keyClick(picker.searchField(), Qt::Key_Up);
    QTest::keyClick(picker.searchField(), Qt::Key_Up);
    EXPECT_EQ(picker.highlighted(), 0);
    // The highlight has to leave row 0 first, or putting it back there could not be told from
    // never having moved it.
    QTest::keyClick(picker.searchField(), Qt::Key_Down);
    QTest::keyClicks(picker.searchField(), QStringLiteral("e"));
    EXPECT_EQ(picker.highlighted(), 0) << "typing puts the highlight back on the first row";

    // Escape closes and inserts nothing.
    QTest::keyClick(picker.searchField(), Qt::Key_Escape);
    EXPECT_FALSE(controller.linkRequest());
    EXPECT_TRUE(picker.isHidden());

    // The create row alone: Return creates the note near the edited one.
    controller.setLinkRequest(LinkRequest{0, 0, QString()});
    // No folder or note matches this word, so Return falls to the create row, which the arrows
    // cannot reach.
    QTest::keyClicks(picker.searchField(), QStringLiteral("Giardino"));
    EXPECT_EQ(picker.rowTitles(), QStringList{QStringLiteral("Crea “Giardino”")});
    QTest::keyClick(picker.searchField(), Qt::Key_Return);
    EXPECT_FALSE(controller.linkRequest());
    const std::optional<Note> made = store->noteTitled(QStringLiteral("Giardino"));
    ASSERT_TRUE(made);
    // Folder 30 is where note 1, the edited one, lies.
    EXPECT_EQ(made->folderID, id(30));

    // Nothing to pick: Return only closes.
    const qsizetype before = store->notes().size();
    // The edited note's own title is neither listed, since a note is not offered as a link to
    // itself, nor free for a new note, so no row is left at all.
    controller.setLinkRequest(LinkRequest{0, 0, QStringLiteral("diario")});
    EXPECT_TRUE(picker.rowTitles().isEmpty());
    QTest::keyClick(picker.searchField(), Qt::Key_Return);
    EXPECT_FALSE(controller.linkRequest());
    EXPECT_EQ(store->notes().size(), before);
}

TEST_F(EditorPartsTest, PickerRowsStayInSightAfterTyping)
{
    EditorController controller;
    LinkPicker picker(*store, &controller, id(1));
    controller.setLinkRequest(LinkRequest{0, 0, QString()});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    // The rows are judged after every letter and without a wait, so they must be shown and laid
    // out by the time the key press returns. They are looked up afresh each time, as a new query
    // may bring other widgets.
    for (const QString &typed : {QStringLiteral("r"), QStringLiteral("i"), QStringLiteral("c")}) {
        QTest::keyClicks(picker.searchField(), typed);
        const QList<QAbstractButton *> rows = picker.findChildren<QAbstractButton *>();
        // A button left over from the query before would make more buttons than titles.
        ASSERT_EQ(rows.size(), picker.rowTitles().size());
        ASSERT_FALSE(rows.isEmpty());
        const auto *list = picker.findChild<QScrollArea *>();
        ASSERT_TRUE(list);
        for (QAbstractButton *row : rows) {
            EXPECT_TRUE(row->isVisible()) << row->text().toStdString();
            EXPECT_GE(row->height(), 44) << row->text().toStdString();
            // The whole row lies inside the list's view.
            const QRect inView(row->mapTo(list->viewport(), QPoint()), row->size());
            EXPECT_TRUE(list->viewport()->rect().contains(inView)) << row->text().toStdString();
        }
    }
}

// Left open with nothing typed, the picker paints nothing but its caret:
// no paint of its own asks for another, and no blur is worked out again.
TEST_F(EditorPartsTest, AnOpenPickerStandsIdle)
{
    EditorController controller;
    LinkPicker picker(*store, &controller, id(1));
    controller.setLinkRequest(LinkRequest{0, 0, QString()});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    Waits::letTimersFire(100); // the first paints, and the focus for the search
    // Counts the paint events of the picker and keeps the area of the wide ones apart. A blinking
    // caret repaints a narrow strip, while a repaint of the panel is wider than 200 pixels, so the
    // width tells the two apart.
    struct PaintCount : QObject
    {
        QRegion panelWide;
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) {
                ++paints;
                const QRect painted = static_cast<QPaintEvent *>(event)->rect();
                if (painted.width() > 200)
                    panelWide += painted;
            }
            // False lets the event go on to the picker, which then paints as it would without the
            // filter.
            return false;
        }
    } counted;
    // Installed after the wait above, so the paints that belong to opening are not counted.
    picker.installEventFilter(&counted);
    Waits::letTimersFire(600); // past a blink of the caret
    EXPECT_TRUE(counted.panelWide.isEmpty()) << counted.paints << " paints";
    EXPECT_LE(counted.paints, 2);
    EXPECT_EQ(picker.graphicsEffect(), nullptr);
}

TEST_F(EditorPartsTest, AnExistingTitleIsLinkedNeverCreatedAgain)
{
    // "Spesa" is older than the nine notes that also match it, so it falls
    // out of the eight latest; it is listed first all the same.
    QList<Note> notes{note(40, QStringLiteral("Spesa"), at(1))};
    // These nine fall on hours 11 to 19, all later than the 1 of “Spesa”, so ten notes match and
    // eight can be listed.
    for (int n = 1; n <= 9; ++n)
        notes.append(note(40 + n, QStringLiteral("Spesa %1").arg(n), at(10 + n)));
    notes.append(note(50, QStringLiteral("Lista"), at(30)));
    store->setNotes(notes);

    // The second spelling differs in capitals and outer spaces, and neither may make the title
    // look new.
    for (const QString &typed : {QStringLiteral("Spesa"), QStringLiteral(" spesa ")}) {
        const LinkPickerRows rows = LinkPickerRows::find(*store, typed, id(50));
        EXPECT_FALSE(rows.canCreate) << typed.toStdString();
        ASSERT_EQ(rows.notes.size(), 8);
        EXPECT_EQ(rows.notes.first().id, id(40));
    }

    EditorController controller;
    LinkPicker picker(*store, &controller, id(50));
    controller.setLinkRequest(LinkRequest{0, 0, QString()});
    QTest::keyClicks(picker.searchField(), QStringLiteral("Spesa"));
    EXPECT_FALSE(picker.rowTitles().contains(QStringLiteral("Crea “Spesa”")));
    // Counted before Return: the exact title is on the first row, so Return must link note 40 and
    // add nothing to the library.
    const qsizetype before = store->notes().size();
    QTest::keyClick(picker.searchField(), Qt::Key_Return);
    EXPECT_EQ(store->notes().size(), before);
    EXPECT_EQ(store->noteTitled(QStringLiteral("Spesa"))->id, id(40));
}

TEST_F(EditorPartsTest, PickingInsertsTheLinkInTheText)
{
    EditorView view(*store, settings, id(2));
    view.resize(800, 700);
    view.show();
    NoteTextView *body = view.textView();
    // Typing “>>” in the text is what raises the link request; the picker opens from it as it does
    // from a request set by hand.
    typeText(body, QStringLiteral("vedi >>"));
    ASSERT_TRUE(view.controller()->linkRequest());
    EXPECT_TRUE(view.linkPicker()->isVisible());
    QTest::keyClicks(view.linkPicker()->searchField(), QStringLiteral("lav"));
    QTest::keyClick(view.linkPicker()->searchField(), Qt::Key_Return);
    // “lav” matches the folder Lavoro, so Return picks it. The link's title carries the folder
    // mark before the name, and the wait is needed because the edit reaches the store later.
    ASSERT_EVENTUALLY_EQ(live(2).linkTitles(), QStringList{QStringLiteral("📁 Lavoro")});
    // The link takes the place of the two typed signs; leaving them in would show them beside it.
    EXPECT_FALSE(live(2).body().contains(QStringLiteral(">>")));
}

TEST_F(EditorPartsTest, TagFieldCommitRules)
{
    TagEditor tags(*store, settings, id(2));
    TagField *field = tags.field();
    // Sets the text whole instead of typing it, because a typed space or comma commits at once and
    // would cut the text into pieces. The field must be empty afterwards even if the text gave no
    // new tag.
    const auto enter = [&](const QString &text) {
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(field->text().isEmpty());
    };
    // The closing space commits the word and is not part of the tag, which is stored in lower
    // case.
    QTest::keyClicks(field, QStringLiteral("Ricette "));
    EXPECT_EQ(live(2).tags, QStringList{"ricette"});
    EXPECT_TRUE(field->text().isEmpty());
    QTest::keyClicks(field, QStringLiteral("orto,"));
    // Inside a text committed by Return, spaces become hyphens and the leading # goes: “#Ricette
    // di Casa” gives “ricette-di-casa”. In the next call the comma separates two tags.
    enter(QStringLiteral("#Ricette di Casa"));
    enter(QStringLiteral("viaggi, lavoro"));
    // Nothing is left once the signs and the space are gone, so no tag is added; the next call
    // repeats a tag the note has and adds none either.
    enter(QStringLiteral("### "));
    enter(QStringLiteral("ricette"));
    EXPECT_EQ(live(2).tags,
              (QStringList{"ricette", "orto", "ricette-di-casa", "viaggi", "lavoro"}));
    EXPECT_EQ(tags.shownTags(), live(2).tags);

    // Tab completes from the library's tags; text matching none stays.
    store->update(id(3), false, [](Note &note) { note.tags = {"giardinaggio"}; });
    // Note 3 has just been given “giardinaggio”, so the library holds one tag that begins this way
    // for Tab to complete.
    field->setText(QStringLiteral("giar"));
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(live(2).tags.contains(QStringLiteral("giardinaggio")));
    EXPECT_TRUE(field->text().isEmpty());

    // A chip's remove button takes every occurrence away.
    store->update(id(2), false, [](Note &note) { note.tags.append(QStringLiteral("orto")); });
    // The tag now stands twice in the note. The chips are looked up after the update, and clicking
    // the first one for “orto” must remove both.
    const QList<TagChip *> chips = tags.findChildren<TagChip *>();
    auto chip = std::find_if(chips.begin(), chips.end(),
                             [](TagChip *chip) { return chip->tag() == QStringLiteral("orto"); });
    ASSERT_NE(chip, chips.end());
    (*chip)->removeButton()->click();
    EXPECT_FALSE(live(2).tags.contains(QStringLiteral("orto")));

    // A journal entry takes no tags.
    store->update(id(4), false,
                  [](Note &note) { note.setJournalDay(QStringLiteral("2025-03-01")); });
    TagEditor journal(*store, settings, id(4));
    // The tag is committed by a direct call, so what refuses it is the commit itself and not the
    // handling of a key.
    journal.field()->setText(QStringLiteral("idea"));
    journal.commitTag();
    EXPECT_TRUE(live(4).tags.isEmpty());
}

TEST_F(EditorPartsTest, FooterTexts)
{
    EXPECT_EQ(FooterTexts::words(0), QStringLiteral("0 parole"));
    EXPECT_EQ(FooterTexts::words(1), QStringLiteral("1 parola"));
    EXPECT_EQ(FooterTexts::attachments(3), QStringLiteral("3 allegati"));
    const QDateTime now = at(12);
    // Two hours are 2 × 3600 = 7200 seconds before the given time. The time is passed in, so the
    // text does not depend on the real clock.
    EXPECT_EQ(FooterTexts::changed(now.addSecs(-2 * 3600), now),
              QStringLiteral("Modificata 2 ore fa"));

    EditorFooter footer;
    Note note = fixture::note(20, QString(), at(11), QStringLiteral("tre parole qui"));
    footer.showNote(note, now);
    // With no attachments their count is left out altogether instead of reading as zero, unlike
    // the count of words, which below is shown as 0.
    EXPECT_EQ(footer.text(), QStringLiteral("3 parole Modificata 1 ora fa"));
    // All three are counted, whichever value their flag has.
    note.setAttachments({attachment(QStringLiteral("a.pdf"), false),
                         attachment(QStringLiteral("b.pdf"), false),
                         attachment(QStringLiteral("c.png"), true)});
    note.setBody(QString());
    footer.showNote(note, now);
    EXPECT_EQ(footer.text(), QStringLiteral("0 parole · 3 allegati Modificata 1 ora fa"));
}

namespace {

// Clicks the button with exactly this text and returns at once, as the click may close the sheet
// whose buttons are being walked. A missing button is recorded as a failure but does not stop the
// test.
void answer(QuestionSheet *alert, const QString &button)
{
    for (QAbstractButton *each : alert->buttons()) {
        if (each->text() == button) {
            each->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << button.toStdString();
}

} // namespace

TEST_F(EditorPartsTest, TheDeleteConfirmationStatesTheRetentionInForce)
{
    ActionBar bar(*store, settings, id(2), {});
    struct Case
    {
        QJsonValue days;
        QString says;
    };
    // The three cases are no setting at all, which falls back to 30 days, a number of days, and 0,
    // which means the note stays until it is deleted by hand and so names no period.
    const Case cases[] = {
            {QJsonValue(), QStringLiteral("Resta in “Eliminate di recente” per 30 giorni.")},
            {7, QStringLiteral("Resta in “Eliminate di recente” per 7 giorni.")},
            {0,
             QStringLiteral("Resta in “Eliminate di recente” finché non la elimini per sempre.")},
    };
    for (const Case &c : cases) {
        // The key is removed rather than set to null, so the case tests the default that applies
        // when nothing is stored.
        if (c.days.isNull())
            settings.remove(QStringLiteral("trashDays"));
        else
            settings.setValue(QStringLiteral("trashDays"), c.days);
        // Asked anew in every round with the same bar, so the text must come from the setting as
        // it is now and not as it was when the bar was made.
        QuestionSheet *alert = bar.askDelete();
        EXPECT_EQ(alert->text(), QStringLiteral("Eliminare “Nota 2”?"));
        EXPECT_EQ(alert->informativeText(), c.says);
        answer(alert, QStringLiteral("Annulla"));
    }
    EXPECT_TRUE(store->note(id(2))) << "cancelling keeps the note";

    // Confirming takes the note out of the library and into the trash, where it is the one entry.
    answer(bar.askDelete(), QStringLiteral("Elimina nota"));
    EXPECT_FALSE(store->note(id(2)));
    EXPECT_EQ(store->trash().size(), 1);

    // Without confirmation the button deletes at once.
    settings.setValue(QStringLiteral("confirmDelete"), false);
    // A fresh bar on another note, since note 2 is already gone.
    ActionBar other(*store, settings, id(3), {});
    other.deleteButton()->click();
    EXPECT_FALSE(store->note(id(3)));
}

// The question is a sheet of the window the bar is in, and opens on its
// cancel button: Return, Space or Escape keep the note.
TEST_F(EditorPartsTest, ReturnAndEscapeInTheDeleteQuestionKeepTheNote)
{
    QWidget window;
    window.resize(900, 600);
    auto *bar = new ActionBar(*store, settings, id(2), {}, &window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Every key gets a question of its own, because each of them closes it.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
        // The sheet is deleted some time after it closes; the guarded pointer turns null then,
        // which is what the wait below looks for.
        QPointer<QuestionSheet> alert = bar->askDelete();
        EXPECT_FALSE(alert->isWindow());
        EXPECT_NE(WindowSheet::of(alert), nullptr);
        ASSERT_NE(alert->defaultButton(), nullptr);
        EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("Annulla"));
        // The key is sent to whatever has the focus, so it must not be sent before the cancel
        // button has it.
        ASSERT_EVENTUALLY(alert->defaultButton()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), key);
        ASSERT_EVENTUALLY(alert.isNull());
        EXPECT_TRUE(store->note(id(2))) << key;
    }
}

// The note's information opens below its (i) button with the arrow on it,
// in a low window too (its rows then scroll), and the button is on while
// it shows and off again once it closes.
TEST_F(EditorPartsTest, TheInspectorOpensBelowItsButtonWhichItLetsGoAsItCloses)
{
    for (const int height : {900, 560}) {
        QWidget window;
        window.resize(1000, height);
        auto *bar = new ActionBar(*store, settings, id(2), {}, &window);
        // No layout holds the bar, so it is placed by hand, with room around it for the popover.
        bar->move(500, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        bar->infoButton()->click();
        QPointer<QWidget> popover = bar->inspector();
        ASSERT_NE(popover, nullptr) << height;
        ASSERT_EVENTUALLY(popover->isVisible());
        EXPECT_TRUE(bar->infoButton()->isOn()) << height;
        // Taken in screen coordinates, so it can be compared with the outline of the popover and
        // with the window, which are compared on the same scale.
        const QRect button(bar->infoButton()->mapToGlobal(QPoint()), bar->infoButton()->size());
        // The popover's body and arrow, its shadow aside.
        auto *frame = qobject_cast<PopoverFrame *>(popover.data());
        ASSERT_NE(frame, nullptr) << height;
        EXPECT_GT(frame->outlineGeometry().top(), button.bottom())
                << "below its button, " << height;
        EXPECT_LE(frame->outlineGeometry().bottom(), window.geometry().bottom()) << height;
        popover->close();
        // The popover goes away later than close() returns, and the button is checked after that,
        // since it is let go as the popover closes.
        ASSERT_EVENTUALLY(popover.isNull());
        EXPECT_FALSE(bar->infoButton()->isOn()) << height;
        EXPECT_EQ(bar->inspector(), nullptr);
    }
}

TEST_F(EditorPartsTest, ActionBarFollowsTheNote)
{
    ActionBar bar(*store, settings, id(2), {});
    // The bar was given empty services, so there is nothing to export with until setServices
    // below.
    EXPECT_FALSE(bar.exportButton()->isEnabled()) << "no exporter";
    bar.pinButton()->click();
    EXPECT_TRUE(live(2).pinned);
    // The hour stays 2, as the fixture made it; otherwise pinning would move the note up in lists
    // ordered by last change.
    EXPECT_EQ(live(2).updatedAt, at(2)) << "pinning does not touch the note";
    EXPECT_EQ(bar.pinButton()->symbol(), QStringLiteral("pin.fill"));
    bar.focusButton()->click();
    EXPECT_TRUE(store->focusMode());
    EXPECT_TRUE(bar.focusButton()->isOn());

    QStringList exported;
    // The services' first member stays empty; the second is the export function, which here notes
    // the format it is asked for.
    bar.setServices({{}, [&](const QUuid &, const QString &format) {
                         exported.append(format);
                     }});
    for (QAction *action : bar.exportMenu()->actions())
        action->trigger();
    // The exports arrive after the trigger returns, so their number is waited for before their
    // order is compared.
    ASSERT_EVENTUALLY(exported.size() == 4);
    EXPECT_EQ(exported, (QStringList{"pdf", "word", "rtf", "markdown"}));

    // Each fact the buttons show follows the note, whatever changed before.
    store->update(id(2), true,
                  [](Note &note) { note.setBody(note.body() + QStringLiteral(" altro")); });
    EXPECT_FALSE(bar.paperButton()->isOn());
    // The changes go through the store and not through the bar, so its buttons must follow what
    // others do to the note.
    store->update(id(2), false, [](Note &note) { note.setPaper(QStringLiteral("washi")); });
    EXPECT_TRUE(bar.paperButton()->isOn());
    EXPECT_EQ(bar.paperButton()->symbol(), QStringLiteral("doc.richtext.fill"));
    store->update(id(2), false, [](Note &note) { note.pinned = false; });
    EXPECT_EQ(bar.pinButton()->symbol(), QStringLiteral("pin"));
    store->update(id(2), false,
                  [](Note &note) { note.setJournalDay(QStringLiteral("2025-03-02")); });
    // Once the note is a journal entry the pin button is hidden, not merely off.
    EXPECT_TRUE(bar.pinButton()->isHidden());
}

TEST_F(EditorPartsTest, LinksPanelFoldsLongGroups)
{
    Note source = note(40, QStringLiteral("Indice"));
    for (int n = 2; n <= 8; ++n)
        source.setBody(source.body() + QStringLiteral("[[Nota %1]]\n").arg(n));
    // A second link to Nota 2, a link to the note itself and one to a title no note has. None of
    // them adds to the seven notes linked above, so six are shown and one is folded away.
    source.setBody(source.body() + QStringLiteral("[[Nota 2]] [[Indice]] [[Nessuna]]"));
    // Three lines name the note, one of them in lower case, so the mention counts three.
    Note mention = note(41, QStringLiteral("Rimandi"), at(3),
                        QStringLiteral("vedi [[Indice]]\nancora [[indice]]\ne [[Indice]]"));
    store->setNotes({source, mention, note(2, QStringLiteral("Nota 2")),
                     note(3, QStringLiteral("Nota 3")), note(4, QStringLiteral("Nota 4")),
                     note(5, QStringLiteral("Nota 5")), note(6, QStringLiteral("Nota 6")),
                     note(7, QStringLiteral("Nota 7")), note(8, QStringLiteral("Nota 8"))});
    LinksPanel panel(*store, id(40), {});
    EXPECT_EQ(panel.outgoingTitles().size(), 6);
    EXPECT_EQ(panel.outgoingToggle(), QStringLiteral("+1"));
    // The toggle says in words what it shows.
    QStringList toggles;
    // Looked up by the face “+1”; the comparison below also proves that one button has it.
    for (const QPushButton *button : panel.findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("+1"))
            toggles.append(button->accessibleName());
    }
    EXPECT_EQ(toggles, QStringList{QStringLiteral("Mostra un altro collegamento")});
    panel.toggleOutgoing();
    EXPECT_EQ(panel.outgoingTitles().size(), 7);
    EXPECT_EQ(panel.outgoingToggle(), QStringLiteral("Mostra meno"));
    EXPECT_EQ(panel.mentionTitles(), QStringList{QStringLiteral("Rimandi ×3")});
    // A single mentioning note leaves nothing to fold, so there is no toggle text. The link of
    // Indice to itself does not count as a mention either.
    EXPECT_EQ(panel.mentionToggle(), QString());
    EXPECT_EQ(LinksPanel::mentionHelp({QStringLiteral("vedi [[Indice]]")}),
              QStringLiteral("“vedi Indice”"));

    // Indice names Nota 2 on its first line and again on its last, hence twice.
    LinksPanel lonely(*store, id(2), {});
    EXPECT_EQ(lonely.outgoingTitles(), QStringList());
    EXPECT_EQ(lonely.mentionTitles(), QStringList{QStringLiteral("Indice ×2")});
}

// A large library's mentions come from an index read on worker threads:
// they show once it is ready, the same as a small library's at once.
TEST_F(EditorPartsTest, LinksPanelShowsMentionsOnceALargeLibraryIsIndexed)
{
    QList<Note> notes;
    // The numbers ending in 07, from 7 to 2407, are 25 notes, and each links both Meta and Riga 3.
    for (int n = 0; n < 2500; ++n)
        notes.append(note(1000 + n, QStringLiteral("Riga %1").arg(n), at(n % 24, n % 60),
                          n % 100 == 7 ? QStringLiteral("su [[Meta]] e [[Riga 3]]")
                                       : QStringLiteral("testo")));
    notes.append(note(40, QStringLiteral("Meta"), at(1), QStringLiteral("verso [[Riga 3]]")));
    store->setNotes(notes);
    // The case holds only if the index is still missing here; a library small enough to be indexed
    // at once would test nothing.
    ASSERT_FALSE(store->linksReady());
    LinksPanel meta(*store, id(40), {});
    // Outgoing links come from the note's own text, so they are shown without waiting for the
    // index.
    EXPECT_EQ(meta.outgoingTitles(), QStringList{QStringLiteral("Riga 3")});
    ASSERT_EVENTUALLY(store->linksReady());
    // 25 mentions less the 6 shown. The panel was made before the index was ready, so it has to
    // refresh itself.
    ASSERT_EVENTUALLY_EQ(meta.mentionToggle(), QStringLiteral("+19"));
    QStringList expected;
    // The expected titles come from the store's own list, so the order is checked along with the
    // names.
    for (const Store::Mention &mention : store->mentions(id(40)))
        expected.append(LinksPanel::mentionTitle(mention.note, mention.lines));
    ASSERT_EQ(expected.size(), 25);
    EXPECT_EQ(meta.mentionTitles(), expected.mid(0, 6));
    // Once ready, a panel shows them from the start.
    LinksPanel target(*store, id(1003), {});
    // Riga 3 has the same 25 mentions and one more from Meta, 26 in all: 6 shown and 20 folded.
    // There is no wait, as the index is ready.
    EXPECT_EQ(target.mentionTitles().size(), 6);
    EXPECT_EQ(target.mentionToggle(), QStringLiteral("+20"));
}

// An editor laid out with no height yet (a pane or window before its first
// layout) has its backdrop prepared and painted without a warning.
TEST_F(EditorPartsTest, ABackdropOfNoHeightDrawsNothingAndLogsNothing)
{
    const FailOnWarnings quiet;
    SheetBackdrop backdrop;
    // The height of zero is tried on both paths: first when a strip is prepared ahead, then when
    // painting, with another palette and scale.
    backdrop.prepareStrip(0, Palette::qLight(), 2);
    QImage target(QSize(100, 10), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    backdrop.paint(painter, QRect(0, 0, 100, 10), QSize(100, 0), QRect(0, 0, 100, 0),
                   Palette::qDark(), 1);
}

// The backdrop lays its shadows in pieces kept from a small card: around a
// card of any size they look as the shadows drawn whole around it, except in
// the card's middle, which the card covers.
TEST_F(EditorPartsTest, BackdropShadowsInPiecesLookAsDrawnWhole)
{
    const int covered = 40; // how far in from the card's edges it hides all
    for (const bool dark : {false, true}) {
        for (const QSize size : {QSize(700, 500), QSize(430, 900)}) {
            SCOPED_TRACE(std::to_string(dark) + " " + std::to_string(size.width()));
            const Palette base = dark ? Palette::qDark() : Palette::qLight();
            // The margins are 50 at the sides, 30 above and 60 below, room for the shadows. In the
            // 700 × 500 image the card is 600 × 410.
            const QRect card(50, 30, size.width() - 100, size.height() - 90);
            QImage pieces(size, QImage::Format_ARGB32_Premultiplied);
            SheetBackdrop backdrop;
            {
                // The inner block ends the painter before the image is copied and compared.
                QPainter painter(&pieces);
                backdrop.paint(painter, QRect(QPoint(), size), size, card, base, 1);
            }
            {
                // Parts exposed again (apart, over the card's corners and
                // sides) are drawn as they were, from what the backdrop kept.
                const QImage first = pieces.copy();
                const QRegion exposed =
                        QRegion(20, 40, 200, 120)
                        + QRegion(size.width() - 160, size.height() - 130, 150, 120);
                QPainter painter(&pieces);
                // A colour the backdrop does not contain, so any exposed pixel that is not painted
                // again breaks the comparison.
                for (const QRect &part : exposed)
                    painter.fillRect(part, Qt::magenta);
                backdrop.paint(painter, exposed, size, card, base, 1);
                painter.end();
                // Equality is exact here, since the same backdrop paints twice. It also shows that
                // the second paint left everything outside the exposed parts alone.
                EXPECT_EQ(pieces, first);
            }
            // The reference: the same gradient from top to bottom with the shadows painted
            // straight around the full-size card, without the kept pieces.
            QImage whole(size, QImage::Format_ARGB32_Premultiplied);
            {
                QPainter painter(&whole);
                const auto [top, bottom] = editorBackdrop(base);
                QLinearGradient gradient(0, 0, 0, size.height());
                gradient.setColorAt(0, top);
                gradient.setColorAt(1, bottom);
                painter.fillRect(QRect(QPoint(), size), gradient);
                painter.setRenderHint(QPainter::Antialiasing);
                SheetBackdrop::paintShadows(painter, QRectF(card), dark);
            }
            // Pixels deeper than 40 inside the card are left out. The ring between its edge and
            // that depth is still compared.
            const QRect middle = card.adjusted(covered, covered, -covered, -covered);
            int worst = 0;
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    if (middle.contains(x, y))
                        continue;
                    const QRgb a = pieces.pixel(x, y);
                    const QRgb b = whole.pixel(x, y);
                    // The difference of a pixel is that of its worst channel, so an error in one
                    // colour is not averaged away by the other two.
                    const int off =
                            std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
                    worst = std::max(worst, off);
                }
            }
            // Laid over the backdrop at once rather than ring by ring, the
            // shadows differ by rounding only.
            EXPECT_LE(worst, 4);
            // The shadows do show: the corner below the card is darker than
            // the backdrop far from it.
            EXPECT_LT(qGray(pieces.pixel(card.right() + 4, card.bottom() + 12)),
                      qGray(pieces.pixel(size.width() - 2, card.bottom() + 12)) + (dark ? 1 : 0));
        }
    }
}

TEST_F(EditorPartsTest, FolderChipSaysWhereTheNoteIs)
{
    // One chip lives through all the moves, so each check shows that it followed the store without
    // being rebuilt.
    FolderChip chip(*store, id(12));
    EXPECT_EQ(chip.label(), QStringLiteral("Casa › Ricette"));
    // Without a folder, and with no section yet, the note is in the Inbox.
    store->moveNote(id(12), std::nullopt);
    EXPECT_EQ(chip.place(), FolderChip::Place::Inbox);
    EXPECT_EQ(chip.label(), QStringLiteral("Inbox"));
    store->setSections({section(50, QStringLiteral("Scuola"))});
    // The section is set while the note has no folder; the moves below show that a folder then
    // takes precedence in the chip.
    store->update(id(12), false, [](Note &note) { note.sectionID = id(50); });
    EXPECT_EQ(chip.place(), FolderChip::Place::Section);

    // From the section to a folder and on to another: readers hear the
    // place shown, and nothing of the section stays in the chip.
    for (const QUuid &folder : {id(30), id(32)}) {
        store->moveNote(id(12), folder);
        EXPECT_EQ(chip.place(), FolderChip::Place::Folder);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&chip)->text(QAccessible::Name),
                  chip.label());
        // Checked right after the move, so a section label merely hidden, or still waiting to be
        // deleted, would be found.
        EXPECT_TRUE(chip.findChildren<SectionLabel *>().isEmpty()) << chip.label().toStdString();
    }
}

TEST_F(EditorPartsTest, AFormatBarWiderThanTheSheetShowsAndScrollsToTheRest)
{
    EditorView view(*store, settings, id(2));
    view.resize(560, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // A scroll area keeps its widget inside its viewport, so the bar's parent is the viewport and
    // the next one up is the area itself.
    auto *row = qobject_cast<QScrollArea *>(view.formatBar()->parentWidget()->parentWidget());
    ASSERT_TRUE(row);
    QScrollBar *scroll = row->horizontalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the bar is wider than the sheet";
    // Finds a chevron by its accessible name among the direct children of the scroll area. The
    // bar's own buttons lie deeper and are left out, and a hidden chevron is found as well.
    const auto edge = [&](const QString &name) {
        for (auto *button : row->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly)) {
            if (button->accessibleName() == name)
                return button;
        }
        return static_cast<QAbstractButton *>(nullptr);
    };
    QAbstractButton *more = edge(QStringLiteral("Altri comandi"));
    QAbstractButton *back = edge(QStringLiteral("Comandi precedenti"));
    ASSERT_TRUE(more && back);
    EXPECT_TRUE(more->isVisible());
    EXPECT_FALSE(back->isVisible());

    // The vertical wheel scrolls sideways; the chevron pages to the end.
    QWheelEvent wheel(QPointF(20, 20), row->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(row->viewport(), &wheel);
    // One notch of a common wheel, 120 units, moves the bar by 60 pixels.
    EXPECT_EQ(scroll->value(), 60);
    EXPECT_TRUE(back->isVisible());
    // The second condition ends the loop at the end of the bar even if the chevron should still be
    // visible there; the checks after it tell which of the two happened.
    while (more->isVisible() && scroll->value() < scroll->maximum())
        more->click();
    EXPECT_EQ(scroll->value(), scroll->maximum());
    EXPECT_FALSE(more->isVisible());
    // The attach button, last in the bar, is then in sight.
    QWidget *attach = view.formatBar()->button(QStringLiteral("paperclip"));
    ASSERT_TRUE(attach);
    const QRect inView(attach->mapTo(row->viewport(), QPoint()), attach->size());
    EXPECT_TRUE(row->viewport()->rect().contains(inView));
}

TEST_F(EditorPartsTest, HelpTextsNameTheirKeysAsTheMenusDo)
{
    EditorController controller;
    FormatBar bar(&controller, {});
    int named = 0;
    for (const SymbolButton *button : bar.findChildren<SymbolButton *>()) {
        // Matches a key in brackets at the very end of the help text and captures it alone: from
        // “Barrato (Ctrl+Shift+X)” it takes “Ctrl+Shift+X”. An added “ o >>” is allowed but stays
        // outside the capture, as it is typed text and not a shortcut.
        static const QRegularExpression keys(QStringLiteral(R"(\(([^ )]+)(?: o >>)?\)$)"));
        const auto match = keys.match(button->toolTip());
        // Buttons without a key in their help are passed over; the count at the end keeps the test
        // from passing because nothing matched.
        if (!match.hasMatch())
            continue;
        ++named;
        const QString written = match.captured(1);
        const QKeySequence read = QKeySequence::fromString(written, QKeySequence::NativeText);
        EXPECT_FALSE(read.isEmpty()) << written.toStdString();
        // Reading the key and writing it again must give the same text, so a spelling that Qt
        // understands but would write differently fails.
        EXPECT_EQ(read.toString(QKeySequence::NativeText), written);
    }
    EXPECT_GE(named, 10);
    EXPECT_EQ(bar.button(QStringLiteral("strikethrough"))->toolTip(),
              QStringLiteral("Barrato (%1)")
                      .arg(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X)
                                   .toString(QKeySequence::NativeText)));
}

TEST_F(EditorPartsTest, FormatBarShowsTheFormattingAtTheCaret)
{
    // With no view attached, the state is set by hand, which lets the test reach values that
    // editing would not easily give.
    EditorController controller;
    FormatBar bar(&controller, {});
    RichState state;
    state.size = 0.75;
    state.list = RichList::Check;
    state.align = 3;
    controller.setState(state);
    // At 0.75 the text cannot shrink further, so the button is disabled; 2.5 below is the other
    // end.
    EXPECT_FALSE(bar.button(QStringLiteral("textformat.size.smaller"))->isEnabled());
    EXPECT_TRUE(bar.button(QStringLiteral("checklist"))->isOn());
    // A checklist lights its own button, so the face for the other lists keeps its bullet and
    // stays off.
    EXPECT_EQ(bar.listFace()->symbol(), QStringLiteral("list.bullet"));
    EXPECT_FALSE(bar.listFace()->isOn());
    EXPECT_EQ(bar.alignFace()->symbol(), QStringLiteral("text.justify"));
    EXPECT_TRUE(bar.alignFace()->isOn());
    // The menu is filled by a direct call, so its actions can be read without opening it.
    bar.fillFontMenu();
    EXPECT_EQ(bar.fontMenu()->actions().first()->text(), QStringLiteral("Grandezza normale"));
    bar.fillAlignMenu();
    EXPECT_FALSE(bar.alignMenu()->actions().last()->isEnabled()) << "no indent to take away";
    state.size = 2.5;
    // The bar must take such a number without failing and still show the rest of the state.
    state.color = 9; // past the table, from a hand-edited file
    controller.setState(state);
    EXPECT_TRUE(bar.button(QStringLiteral("textformat.size.larger"))->isOn());
    EXPECT_FALSE(bar.button(QStringLiteral("textformat.size.larger"))->isEnabled());
    EXPECT_FALSE(bar.button(QStringLiteral("arrow.uturn.backward"))->isEnabled());

    // Without a text view the link button still asks for a link.
    bar.button(QStringLiteral("link"))->click();
    // The request has position and length zero and no text, since there is no caret or selection
    // to take them from.
    EXPECT_EQ(controller.linkRequest(), (LinkRequest{0, 0, QString()}));
}

TEST_F(EditorPartsTest, FormattingFromTheBarIsUndoable)
{
    EditorView view(*store, settings, id(2));
    view.resize(900, 700);
    view.show();
    typeText(view.textView(), QStringLiteral("ciao mondo"));
    view.textView()->selectAll();
    view.formatBar()->button(QStringLiteral("bold"))->click();
    // The rich text is tested for first, because the note has none until the formatted text is
    // stored.
    ASSERT_EVENTUALLY(live(2).rich && live(2).rich->paras.first().runs.first().bold() == true);
    EXPECT_TRUE(view.formatBar()->button(QStringLiteral("bold"))->isOn());

    view.formatBar()->toggleColors();
    auto *panel = view.formatBar()->colorPopover()->findChild<ColorPalettePanel *>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->textSwatches().first()->isCurrent());
    // The swatch at index 2 stores highlight 1, one less than its place in the row.
    panel->highlightSwatches().at(2)->click();
    ASSERT_EVENTUALLY(!view.formatBar()->colorPopover());
    ASSERT_EVENTUALLY_EQ(live(2).rich->paras.first().runs.first().highlight(), 1);

    // One step back takes away the highlight, the last thing done, and leaves the run with none at
    // all rather than with another colour.
    view.formatBar()->button(QStringLiteral("arrow.uturn.backward"))->click();
    ASSERT_EVENTUALLY_EQ(live(2).rich->paras.first().runs.first().highlight(), std::nullopt);
    EXPECT_TRUE(view.formatBar()->button(QStringLiteral("arrow.uturn.forward"))->isEnabled());
}

TEST_F(EditorPartsTest, ScreenshotsInBothPalettes)
{
    for (const Palette *palette : {&Palette::qLight(), &Palette::qDark()}) {
        const QString name = palette->isDark ? QStringLiteral("dark") : QStringLiteral("light");
        QWidget root;
        // Set on the root before the editor is made, so the editor finds its palette from the
        // start.
        PaletteEnvironment::set(&root, *palette);
        auto *layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new EditorView(*store, settings, id(1), {}, true, &root);
        layout->addWidget(view);
        root.resize(1000, 720);
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
        typeText(view->textView(), QStringLiteral("Una riga da formattare"));
        view->textView()->selectAll();
        view->formatBar()->button(QStringLiteral("bold"))->click();
        saveShot(&root, QStringLiteral("editor-format-bar-%1.png").arg(name));

        view->formatBar()->toggleColors();
        QWidget *popover = view->formatBar()->colorPopover();
        ASSERT_TRUE(popover);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
        // The popover is a window of its own and so is missing from a grab of the root; it is
        // painted in below, at its place on the screen turned into the root's coordinates.
        QPixmap shot = root.grab();
        {
            // The block ends the painter before the picture is saved.
            QPainter painter(&shot);
            painter.drawPixmap(root.mapFromGlobal(popover->pos()), popover->grab());
        }
        ASSERT_TRUE(shot.save(
                QDir(qEnvironmentVariable("PLUMORA_TEST_OUTPUT"))
                        .filePath(QStringLiteral("editor-colour-panel-%1.png").arg(name))));
        // Closed before the picker opens, so that the next picture shows the picker alone.
        popover->close();

        view->controller()->setLinkRequest(LinkRequest{0, 0, QString()});
        ASSERT_TRUE(view->linkPicker()->isVisible());
        saveShot(&root, QStringLiteral("editor-link-picker-%1.png").arg(name));
        view->controller()->setLinkRequest(std::nullopt);
    }
}

// A link in the text is drawn as reaching a note or not as the library
// changes: a note made with its title, the note renamed away, and a link to
// the note itself as the note's own title changes.
TEST_F(EditorPartsTest, LinksShowWhetherTheirNoteIsThereAsTheLibraryChanges)
{
    Note diary = note(1, QStringLiteral("Diario"), at(9));
    // Paragraph 0 links to “Meta”, a title no note has yet, and paragraph 1 to the diary itself,
    // so the two links start out in opposite states.
    diary.rich = RichDoc(
            {RichTest::para({RichTest::link(QStringLiteral("Meta"), QStringLiteral("nota:Meta"))}),
             RichTest::para(
                     {RichTest::link(QStringLiteral("Diario"), QStringLiteral("nota:Diario"))})});
    diary.setBody(diary.rich->plain());
    store->setNotes({diary, note(2, QStringLiteral("Spesa"), at(8))});
    QWidget host;
    EditorView *view = shownIn(host, 1);
    QTextDocument *text = view->textView()->document();
    // The link's colour as its paragraph is laid out and drawn: the accent
    // whole when the note is there, faded when it is not.
    const auto reaches = [text](int paragraph) {
        const QTextBlock block = text->findBlockByNumber(paragraph);
        // Called for its effect and not its result: it has the paragraph laid out, so the formats
        // read next are those it would be drawn with.
        text->documentLayout()->blockBoundingRect(block);
        const QList<QTextLayout::FormatRange> formats = block.layout()->formats();
        return !formats.isEmpty() && formats.first().format.foreground().color().alphaF() > 0.9;
    };
    EXPECT_FALSE(reaches(0));
    EXPECT_TRUE(reaches(1));

    // The new title is in lower case while the link says “Meta”; they must still meet.
    store->update(id(2), true, [](Note &n) { n.title = QStringLiteral("meta"); });
    ASSERT_EVENTUALLY(reaches(0));
    EXPECT_TRUE(reaches(1));
    // The diary's link names its old title and so loses its note, while the link in paragraph 0
    // must stay as it was.
    store->update(id(1), true, [](Note &n) { n.title = QStringLiteral("Giornale"); });
    ASSERT_EVENTUALLY(!reaches(1));
    EXPECT_TRUE(reaches(0));
    // The way back: each link returns to its first state once the old titles are in place again.
    store->update(id(2), true, [](Note &n) { n.title = QStringLiteral("Spesa"); });
    ASSERT_EVENTUALLY(!reaches(0));
    store->update(id(1), true, [](Note &n) { n.title = QStringLiteral("Diario"); });
    ASSERT_EVENTUALLY(reaches(1));
}
