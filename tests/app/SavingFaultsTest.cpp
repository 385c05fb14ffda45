// What the window does when saving fails, and the keys typed right after
// "Nuova nota".

#include "editor/EditorFixture.h"

#include "app/EditorHosting.h"
#include "app/LibraryNoticeBar.h"
#include "app/MainToolbar.h"
#include "app/PlumoraApp.h"
#include "app/QuitGuard.h"
#include "app/SaveProblemBar.h"
#include "editor/EditorView.h"
#include "platform/FileAccess.h"
#include "richtext/NoteTextView.h"
#include "store/Store.h"
#include "support/Waits.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <cerrno>
#include <functional>

using namespace editortest;

namespace {

// Answers the next question shown with the button titled answer, noting the
// question's details in *asked; whileAsked looks at the question first.
void answerNextQuestion(const QString &answer, QStringList *asked,
                        std::function<void(QMessageBox *)> whileAsked = {})
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, asked, whileAsked] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->deleteLater();
        poll->stop();
        asked->append(box->text() + u'\n' + box->informativeText());
        if (whileAsked)
            whileAsked(box);
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == answer) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << answer.toStdString();
        box->reject();
    });
    poll->start(10);
}

// The editor the main window shows, if any.
EditorView *visibleEditor(MainWindow *window)
{
    EditorView *editor = nullptr;
    for (EditorView *shown : window->findChildren<EditorView *>()) {
        if (shown->isVisible())
            editor = shown;
    }
    return editor;
}

class SavingFaultsTest : public ::testing::Test
{
protected:
    SavingFaultsTest()
    {
        qputenv("PLUMORA_DATA_DIR", dir.path().toUtf8());
        app = std::make_unique<PlumoraApp>(
                std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>()));
        hostEditor(*app);
        app->start();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
    }
    ~SavingFaultsTest() override
    {
        app.reset();
        qunsetenv("PLUMORA_DATA_DIR");
    }

    Store &store() const { return *app->store(); }
    QUuid writeNote(const QString &title)
    {
        const QUuid id = store().newInboxNote();
        store().update(id, true, [&](Note &note) { note.title = title; });
        return id;
    }

    QTemporaryDir dir;
    std::unique_ptr<PlumoraApp> app;
};

// A library file that could not be read at start-up is set aside, and the
// window says so, and where, until the user closes the notice.
TEST(LibraryNotice, AFileSetAsideAtStartIsToldInTheWindowUntilClosed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(FileAccess::writeAtomically(QDir(dir.path()).filePath("library.json"),
                                            "{\"notes\": [{\"id\""));
    {
        // Broken long ago, not being written now.
        QFile file(QDir(dir.path()).filePath("library.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }
    qputenv("PLUMORA_DATA_DIR", dir.path().toUtf8());
    {
        PlumoraApp app(std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>()));
        hostEditor(app);
        app.start();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.mainWindow()));
        auto *bar = app.mainWindow()->findChild<LibraryNoticeBar *>();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(bar->text().contains(QDir::toNativeSeparators(dir.path())))
                << bar->text().toStdString();
        EXPECT_TRUE(bar->text().contains(QStringLiteral("library-illeggibile-")));
        QPushButton *close = bar->findChild<QPushButton *>();
        ASSERT_NE(close, nullptr);
        close->click();
        EXPECT_FALSE(bar->isVisible());
        EXPECT_FALSE(app.store()->libraryNotice().has_value());
    }
    qunsetenv("PLUMORA_DATA_DIR");
}

TEST_F(SavingFaultsTest, AFailedSaveIsShownInTheWindowWithItsCauseUntilASaveSucceeds)
{
    MainWindow *window = app->mainWindow();
    SaveProblemBar *bar = window->saveProblemBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    {
        FileAccess::InjectedWriteFailure full(ENOSPC);
        writeNote(QStringLiteral("Da non perdere"));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(bar->text().contains("spazio esaurito sul disco (ENOSPC)"))
                << bar->text().toStdString();
        EXPECT_FALSE(bar->text().contains("sconosciuto"));
        saveShot(window, QStringLiteral("save-failed-bar.png"));
    }
    auto *retry = bar->findChild<QPushButton *>();
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(store().hasUnsavedChanges());
}

TEST_F(SavingFaultsTest, QuittingAfterAFailedSaveAsksAndTellsWhy)
{
    FileAccess::InjectedWriteFailure full(ENOSPC);
    writeNote(QStringLiteral("Da non perdere"));
    QuitGuard *guard = app->quitGuard();
    ASSERT_NE(guard, nullptr);
    QStringList asked;

    // Staying keeps the program running.
    answerNextQuestion(QStringLiteral("Annulla"), &asked);
    EXPECT_FALSE(guard->mayQuit());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QuitGuard::questionText()));
    EXPECT_TRUE(asked[0].contains("ENOSPC")) << asked[0].toStdString();

    // Trying again while the disk is still full asks again; quitting anyway
    // leaves with the changes unsaved, which the exit status tells.
    QList<QuitGuard::Choice> answers{QuitGuard::Choice::Retry, QuitGuard::Choice::QuitAnyway};
    guard->setAsk([&](const QString &cause) {
        asked.append(cause);
        return answers.takeFirst();
    });
    EXPECT_TRUE(guard->mayQuit());
    EXPECT_EQ(asked.size(), 3);
    EXPECT_TRUE(guard->leavesUnsaved());
}

// The question over a failed save leaves the words just typed in view, and
// neither the editor nor the store lets go of them while it is up.
TEST_F(SavingFaultsTest, TheQuitQuestionLeavesTheWordsJustTypedInView)
{
    MainWindow *window = app->mainWindow();
    QTest::mouseClick(window->toolbar()->notesButton(), Qt::LeftButton);
    const QUuid id = writeNote(QStringLiteral("Appena scritta"));
    store().setSelectedNoteID(id);
    Waits::deliverPendingEvents();
    EditorView *editor = visibleEditor(window);
    ASSERT_NE(editor, nullptr);
    NoteTextView *text = editor->textView();
    text->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->hasFocus(); }));

    // Lines down to the middle of the window, typed faster than the save
    // that would fail: the question is the first to tell of the failure.
    FileAccess::InjectedWriteFailure full(ENOSPC);
    QStringList lines;
    for (int line = 1; line <= 8; ++line)
        lines.append(QStringLiteral("riga %1 appena scritta").arg(line));
    for (const QString &line : std::as_const(lines)) {
        if (line != lines.first())
            QTest::keyClick(text, Qt::Key_Return);
        typeText(text, line);
    }
    const QString typed = lines.join(u'\n');

    QStringList asked;
    QRect box;
    QRect words;
    QString shown;
    bool editorVisible = false;
    std::optional<QString> held;
    answerNextQuestion(QStringLiteral("Annulla"), &asked, [&](QMessageBox *question) {
        box = question->frameGeometry();
        // The words on the screen now: from the first line to the caret's.
        QTextCursor start = text->textCursor();
        start.movePosition(QTextCursor::Start);
        words = QRect(text->viewport()->mapToGlobal(text->cursorRect(start).topLeft()),
                      text->viewport()->mapToGlobal(text->cursorRect().bottomRight()));
        editorVisible = editor->isVisible() && text->isVisible();
        shown = text->coordinator()->text();
        if (const std::optional<Note> note = store().note(id))
            held = note->body();
    });
    app->requestQuit();

    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QuitGuard::questionText()));
    EXPECT_TRUE(editorVisible);
    EXPECT_EQ(shown, typed);
    EXPECT_EQ(held, typed);
    ASSERT_FALSE(words.isEmpty());
    EXPECT_FALSE(box.intersects(words)) << "the question covers the words just typed";
    EXPECT_TRUE(window->frameGeometry().contains(box));
    // Staying: the words are still there, in the editor and in the store.
    EXPECT_EQ(text->coordinator()->text(), typed);
    EXPECT_TRUE(store().hasUnsavedChanges());
}

TEST_F(SavingFaultsTest, QuittingAfterAFailedSaveCanKeepACopyElsewhere)
{
    QTemporaryDir elsewhere;
    const QString copy = QDir(elsewhere.path()).filePath("copia.json");
    // The disk of the library is full; the copy goes to another, with room.
    FileAccess::InjectedWriteFailure full(ENOSPC, dir.path());
    QuitGuard *guard = app->quitGuard();
    QStringList asked;
    writeNote(QStringLiteral("Da non perdere"));
    guard->setPickCopy([&copy] { return copy; });
    answerNextQuestion(QStringLiteral("Salva una copia…"), &asked);
    guard->setTell([](const QString &reason) { ADD_FAILURE() << reason.toStdString(); });
    EXPECT_TRUE(guard->mayQuit());
    EXPECT_EQ(asked.size(), 1);
    const std::optional<Library> written = Store::readLibrary(copy);
    ASSERT_TRUE(written);
    ASSERT_EQ(written->notes.size(), 1);
    EXPECT_EQ(written->notes[0].title, QStringLiteral("Da non perdere"));
}

TEST_F(SavingFaultsTest, QuittingAfterASuccessfulSaveAsksNothing)
{
    writeNote(QStringLiteral("Salvata"));
    app->quitGuard()->setAsk([](const QString &) {
        ADD_FAILURE() << "asked";
        return QuitGuard::Choice::Stay;
    });
    EXPECT_TRUE(app->quitGuard()->mayQuit());
    EXPECT_FALSE(app->quitGuard()->leavesUnsaved());
}

TEST_F(SavingFaultsTest, KeysTypedRightAfterCtrlNReachTheNewTitle)
{
    MainWindow *window = app->mainWindow();
    QTest::mouseClick(window->toolbar()->notesButton(), Qt::LeftButton);
    const QUuid first = writeNote(QStringLiteral("Prima"));
    store().update(first, true, [](Note &note) { note.setBody(QStringLiteral("corpo")); });
    store().setSelectedNoteID(first);
    Waits::deliverPendingEvents();
    EditorView *editor = visibleEditor(window);
    ASSERT_NE(editor, nullptr);
    editor->textView()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->textView()->hasFocus(); }));

    // The keys come before the event loop has had a chance to make the note.
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("Spesa"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());

    ASSERT_TRUE(QTest::qWaitFor([&] {
        const std::optional<QUuid> selected = store().selectedNoteID();
        return selected && *selected != first && store().note(*selected)
               && store().note(*selected)->title == QStringLiteral("Spesa");
    }));
    EXPECT_EQ(store().note(first)->body(), QStringLiteral("corpo"));
}

} // namespace
