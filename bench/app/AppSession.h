#pragma once

// The running program the whole-program benchmark drives: the library of one
// size written to a folder, the program started over it as a returning user
// starts it, and the widgets a user reaches for, found on screen.

#include "model/Identifiers.h"
#include "model/Models.h"

#include <QApplication>
#include <QList>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class NoteCardList;
class PlumoraApp;
class SidebarListView;
class Store;

// The generator's library, a fifth of the notes in one big folder, one note
// of 3,000 paragraphs to type into and one of 50,000 paragraphs (a pasted
// log, a journal of years).
//
// It is written by a process of its own, this program started again with
// "--write-library" (see write()): generating a library takes as much memory
// again as its file, and what the allocator keeps of it afterwards, in use or
// not, would otherwise stay in the process the measured program runs in.
struct AppLibrary
{
    explicit AppLibrary(int notes);

    QString folder() const { return dir.path(); }
    QString file() const;

    // The notes and the folder the actions reach for, one id to a line, as
    // the writing process reports them.
    struct Landmarks
    {
        QUuid bigFolder;
        QUuid longNoteID;
        QUuid veryLongNoteID;

        QByteArray text() const;
        static std::optional<Landmarks> fromText(const QByteArray &text);
    };
    // Writes the library of that size into file, in the calling process;
    // nothing when it could not.
    static std::optional<Landmarks> write(int notes, const QString &file);

    QTemporaryDir dir;
    QUuid bigFolder;
    QUuid longNoteID;
    QUuid veryLongNoteID;
};

// The shown widget of the type in any of the program's windows.
template<class T>
T *shown()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (T *child : window->findChildren<T *>()) {
            if (child->isVisible())
                return child;
        }
    }
    return nullptr;
}

// The program as a returning user starts it: settings in memory with the
// board's tour done, every subsystem hosted, the main window shown.
class RunningApp
{
public:
    // A user's first input comes this long after the window shows.
    static constexpr int firstInputMs = 500;
    // Started and settled: whatever the program put off is done. Started
    // afresh, its first input comes firstInputMs after the window shows,
    // while the program may still be preparing what it put off.
    enum class Start { Settled, Afresh };
    explicit RunningApp(const AppLibrary &library, Start start = Start::Settled);
    ~RunningApp();

    PlumoraApp &app() { return *m_app; }
    Store &store();
    QWidget *window();
    const AppLibrary &library() const { return m_library; }
    // Hands the program over for quitting.
    std::unique_ptr<PlumoraApp> takeApp() { return std::move(m_app); }
    bool running() const { return bool(m_app); }
    QString settingsValue(const QString &key) const;

    // A page by its command key (Ctrl+0 the board, Ctrl+1 the notes …),
    // settled; nothing when it is shown already.
    void showPage(Qt::Key key);
    // The notes page over the sidebar's item, settled, nothing selected in bulk.
    NoteCardList *showList(const SidebarItem &item);
    // The note's card in the shown list, scrolled into sight: its list and its
    // centre, or nothing.
    std::optional<QPoint> cardOf(const QUuid &noteID, NoteCardList **list);
    // The sidebar's line for the item, scrolled into sight: its centre.
    std::optional<QPoint> sidebarRow(const SidebarItem &item, SidebarListView **list);
    // The trash's line in the sidebar.
    std::optional<QPoint> trashRow(SidebarListView **list);
    // Clicks the note's card in the shown list and settles; false when it is
    // not listed.
    bool clickCard(const QUuid &noteID, Qt::KeyboardModifiers modifiers = {});
    // A note of the big folder, opened from its list, which has the keys.
    QUuid openNoteOfBigFolder();
    // A top folder of another section than the big folder's.
    QUuid folderElsewhere();
    // Lets go of any bulk selection, and of any menu or question left open,
    // and brings the main window back to the front.
    void tidy();

private:
    const AppLibrary &m_library;
    std::unique_ptr<PlumoraApp> m_app;
};
