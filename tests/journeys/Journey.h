#pragma once

// The whole program as a user starts it: every subsystem hosted, the settings
// in a file of their own, the library in a folder of its own, and the
// places the program writes besides (the system's trash, emergency copies)
// inside the test's folder too. A journey drives the main window with real
// key presses, clicks, drops and pastes, may quit and start the program again
// over the same folder, and checks what is on disk afterwards.

#include "app/ContentView.h"
#include "app/PlumoraApp.h"
#include "model/Models.h"
#include "support/ScopedEnv.h"
#include "support/Waits.h"

#include <QJsonObject>
#include <QKeyCombination>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class CanvaLibrary;
class EditorView;
class NoteDetailArea;
class NoteTextView;
class PDFLibrary;
class PDFReaderView;
class QAbstractButton;
class QDialog;
class QMessageBox;
class QMimeData;
class Store;

class Journey : public ::testing::Test
{
protected:
    Journey();
    ~Journey() override;

    QString libraryFolder() const;
    QString attachmentsFolder() const;
    // A file outside the library, with some bytes in it, for a drop or a paste.
    QString outsideFile(const QString &name, const QByteArray &bytes = "contenuto") const;
    // A PDF of the given pages outside the library.
    QString outsidePDF(const QString &name, int pages = 1) const;

    // What the settings file holds before the program starts; the board's
    // tour is taken as done unless the values say otherwise.
    void writeSettings(QJsonObject values);
    void writeLibrary(const Library &library);

    // Starts the program over the folder, as main() does, and waits until
    // the main window is active.
    void start();
    // Ctrl+Q, then the program leaves as main() does once its loop is over.
    // Fails when the quit left anything unsaved.
    void quit();
    bool running() const { return bool(m_app); }

    PlumoraApp &app() const { return *m_app; }
    Store &store() const;
    QWidget *window() const;
    ContentView &content() const;
    CanvaLibrary &drawings() const;
    PDFLibrary &pdfs() const;

    // A key pressed where the keyboard focus is, else on the window.
    void press(QKeyCombination keys);
    void type(const QString &text);
    // The page of a mode, switched to with its key in the main window and
    // settled.
    void showPage(QKeyCombination keys);
    // The editor of the note shown in the main window's detail (or the
    // given pane of an open split).
    EditorView *editorOf(const QUuid &noteID) const;
    NoteDetailArea *detailArea() const;
    // Clicks a note's card in the notes page's list: once opens it, with
    // Alt beside, twice in a window of its own.
    void clickNoteInList(const QUuid &noteID, Qt::KeyboardModifiers modifiers = {},
                         bool twice = false);
    // The fields of a note's editor a word is typed into.
    enum class Field { Text, Title, Tag };
    // Puts the keyboard in the field, the title's text selected.
    static void focusField(EditorView *editor, Field field);
    // Whether the note holds the word in the field.
    static bool holds(const Note &note, Field field, const QString &word);
    // The note as the library file on disk has it.
    Note noteOnDisk(const QUuid &noteID) const;

    // Waits until the reader's pages are read and shown where they were.
    static void waitForPages(PDFReaderView *reader);
    // Starts a text box on the reader's first page, at a height in points
    // from its top, and types into it.
    void typeTextBox(PDFReaderView *reader, qreal top, const QString &text);
    // How many text boxes of the PDF's first page hold the text.
    int textBoxesWith(const QUuid &pdf, const QString &text) const;

    // Drops the data on the widget at its centre, as a drag from another
    // program ends; whether the widget took it.
    static bool drop(QWidget *target, const QMimeData &data, QPoint at = {});
    // The data of a file manager's copy of these files.
    static std::unique_ptr<QMimeData> filesData(const QStringList &paths);
    // Lets queued work, deferred deletes and fades run.
    static void settle();

    // The journey changes the note (types into it, attaches to it, deletes
    // or moves it): expectLibraryWhole lets it differ from the library
    // written before and still wants it there once.
    void touches(const QUuid &noteID);
    // The journey makes this many notes of its own.
    void makesNotes(int count);
    // The word is in the note's field now; it is checked in the library
    // file too, after each quit from now on. The note counts as touched.
    void expectHolds(const QUuid &noteID, Field field, const QString &word);

    // Writes what waits and checks the folder as a fresh start would read
    // it: the library file whole; every note of the library last written
    // before (writeLibrary) there once, in its list (the notes or the
    // trash), as it was unless the journey touched it; no other note but
    // those the journey makes; every attachment a note lists in "Allegati"
    // and referenced by its text, no file there that no note lists, every
    // drawing and every listed PDF readable.
    void expectLibraryWhole() const;
    // Nothing the program shows says something went wrong: no message box,
    // no bar about saving or the library, no message of the drawings.
    void expectNoComplaint() const;

    QTemporaryDir dir;
    // Every settings key the program asked for so far.
    QSet<QString> keysRead;

private:
    void expectNotesAsBefore(const Library &library) const;
    void expectTypedWordsOnDisk() const;

    struct Typed
    {
        QUuid noteID;
        Field field;
        QString word;
    };
    Library m_before;
    QSet<QUuid> m_touched;
    int m_notesMade = 0;
    QList<Typed> m_typed;
    ScopedEnv m_dataDir;
    ScopedEnv m_dataHome;
    ScopedEnv m_configHome;
    ScopedEnv m_cacheHome;
    std::unique_ptr<PlumoraApp> m_app;
};

// A question or message showing: a stock message box or one of the
// program's question sheets, with its text and its buttons.
struct ShownMessage
{
    QDialog *dialog = nullptr;
    QString text;
    QList<QAbstractButton *> buttons;
};

// The messages showing, as sheets inside windows or as windows.
QList<ShownMessage> shownMessages();

// A library of a few notes in a folder of a section, one in the inbox and
// one in the trash: fixed ids, the numbers of the notes' fixture ids.
struct JourneyLibrary
{
    static constexpr int firstNote = 1; // notes 1 to 4 live, 5 in the trash
    static constexpr int liveNotes = 4;
    static constexpr int trashedNote = 5;
    static constexpr int folderNumber = 20;
    static constexpr int sectionNumber = 30;

    static Library make();
};
