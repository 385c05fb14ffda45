/*
 * Checks what the editor does when the open note leaves the library without the user asking for it
 * there. The fixture fills the store with two notes and puts an editor in a shown window with the
 * keyboard in its text. From there a note goes in one of two ways: its removal is written into
 * library.json, which the store is then told to check, or the store's own list is replaced. The
 * view has to be shown and focused before the note goes, because the checks look at what is
 * visible and where the keys land.
 */
#include "EditorFixture.h"

#include "editor/RemovedElsewhereBar.h"
#include "richtext/NoteTextView.h"
#include "support/Waits.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace editortest;
using namespace fixture;

namespace {

class EditorRemovedElsewhere : public EditorTest
{
protected:
    EditorRemovedElsewhere()
    {
        Note open = note(1, QStringLiteral("Aperta"), at(9));
        open.rich = RichDoc({para(QStringLiteral("prima riga"))});
        // The plain body is taken from the rich text, so both forms hold the same words when the
        // tests compare body() later.
        open.setBody(open.rich->plain());
        store->setNotes({open, note(2, QStringLiteral("Altra"), at(9))});
        store->saveNow();
    }

    // The editor in a shown, active window, typing into the note's text.
    EditorView *typingInto(int n)
    {
        host = std::make_unique<QWidget>();
        EditorView *view = shownIn(*host, n);
        view->focusBody();
        return view;
    }

    // Another computer moves the note to the trash, and the store finds out.
    void trashedElsewhere(int n)
    {
        Library changed = store->library();
        const auto found = std::find_if(changed.notes.begin(), changed.notes.end(),
                                        [n](const Note &note) { return note.id == id(n); });
        // Copied before the erase, which makes the iterator invalid.
        Note gone = *found;
        changed.notes.erase(found);
        gone.setDeletedAt(clock.now());
        changed.trash.append(gone);
        QFile file(dir.filePath(QStringLiteral("library.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(changed.toJson());
        // Closing flushes the buffered bytes, so the store finds the whole library when it looks
        // at the file on the next line.
        file.close();
        store->checkExternalChanges();
    }

    // Keeps the window after typingInto() returns, and lets a test put more widgets beside the
    // editor.
    std::unique_ptr<QWidget> host;
};

TEST_F(EditorRemovedElsewhere, TheNoteStaysOpenAndWhatIsTypedBringsItBack)
{
    EditorView *view = typingInto(1);
    ASSERT_FALSE(view->removedElsewhereBar()->isVisible());
    trashedElsewhere(1);
    Waits::deliverPendingEvents();
    EXPECT_TRUE(view->showsNote());
    EXPECT_TRUE(view->removedElsewhereBar()->isVisible());
    EXPECT_TRUE(view->removedElsewhereBar()->accessibleName().contains(
            QStringLiteral("eliminata su un altro computer")));
    EXPECT_TRUE(view->textView()->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == view->textView());

    // Ctrl+End moves the caret behind "prima riga", so the typed words are added there and the
    // body ends as "prima riga e dopo".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    typeText(QApplication::focusWidget(), QStringLiteral(" e dopo"));
    ASSERT_EVENTUALLY(store->findNote(id(1)) && !store->isRemovedElsewhere(id(1)));
    EXPECT_TRUE(store->trash().isEmpty());
    EXPECT_TRUE(std::any_of(store->notes().cbegin(), store->notes().cend(),
                            [](const Note &note) { return note.id == id(1); }));
    EXPECT_EQ(live(1).body(), QStringLiteral("prima riga e dopo"));
    EXPECT_FALSE(view->removedElsewhereBar()->isVisible());
}

TEST_F(EditorRemovedElsewhere, RipristinaBringsTheNoteBack)
{
    EditorView *view = typingInto(1);
    trashedElsewhere(1);
    ASSERT_TRUE(view->removedElsewhereBar()->isVisible());
    QPushButton *restore = view->removedElsewhereBar()->restoreButton();
    EXPECT_EQ(restore->text(), QStringLiteral("Ripristina"));
    restore->click();
    EXPECT_FALSE(store->isRemovedElsewhere(id(1)));
    EXPECT_TRUE(store->trash().isEmpty());
    EXPECT_EQ(live(1).body(), QStringLiteral("prima riga"));
    EXPECT_FALSE(view->removedElsewhereBar()->isVisible());
}

// A note that goes while its text has the keyboard: the keys typed on reach
// the screen, which does nothing with them, never a button nearby.
TEST_F(EditorRemovedElsewhere, KeysTypedAfterTheNoteWentReachNoButton)
{
    EditorView *view = typingInto(1);
    auto *button = new QPushButton(QStringLiteral("Bacheca"), host.get());
    host->layout()->addWidget(button);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
    store->setNotes({note(2, QStringLiteral("Altra"), at(9))}); // gone here, not held
    EXPECT_FALSE(view->showsNote());
    EXPECT_EQ(QApplication::focusWidget(), view);
    // A space clicks a focused push button, so the two typed here would raise the count if the
    // focus had moved to it.
    typeText(QApplication::focusWidget(), QStringLiteral("p1 p2 "));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(pressed, 0);
}

} // namespace
