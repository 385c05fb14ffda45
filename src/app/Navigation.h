#pragma once

#include "app/ShellServices.h"
#include "model/DisplayChoices.h"
#include "model/Identifiers.h"

#include "store/NoteFilter.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class NewNoteKeys;
class Settings;
class Store;

// How the main window moves between its pages and notes, and when its
// columns show. Everything here is settings and store state, so the rules
// run without a window.
class Navigation : public QObject
{
    Q_OBJECT

public:
    Navigation(Store &store, Settings &settings, ShellServices services, QObject *parent = nullptr);

    Store &store() const { return m_store; }
    Settings &settings() const { return m_settings; }
    const ShellServices &services() const { return m_services; }

    // ----- Settings bound to the main window -----
    HomeMode homeMode() const;
    void setHomeMode(HomeMode mode);
    // Shows the mode's page as the user asks for it by its key or menu
    // item: a page not built yet may come in later turns of the event loop,
    // the keys typed meanwhile held for it.
    void askPage(HomeMode mode);
    // The page shown now was asked for by askPage().
    bool pageAsked() const { return m_pageAsked; }
    bool sidebarHidden() const;
    bool hideNoteList() const;
    bool hideCanvaList() const;
    bool hidePDFList() const;

    // Only the detail column shows in focus mode, with the sidebar hidden
    // and on the board.
    bool sidebarColumnShown() const;
    // The split view asks to show or hide the sidebar column.
    void requestSidebar(bool show);
    // The note list of the notes page.
    bool noteListShown() const;
    // Whether the detail of the notes page is the selection summary.
    bool showsSelectionSummary() const;

    // The sidebar and the current page's list, as one switch.
    bool panelsHidden() const;
    void togglePanels();
    // The item a second pane opens beside.
    std::optional<PaneItem> panesSource() const;

    // ----- Operations -----
    void openNote(const QUuid &id);
    void openList(const SidebarItem &item);
    void newNote();
    // Holds the keys typed after "Nuova nota" for the new note's title.
    NewNoteKeys &newNoteKeys() const { return *m_newNoteKeys; }
    void syncSelection();
    void sidebarTapped();

    // The board's callbacks.
    void openCanva();
    void openPDF();
    void openTodos();
    void openCanvaDoc(const QUuid &id);
    void openPDFDoc(const QUuid &id);
    // Shows a drawing or a PDF in the second pane beside the note.
    void openBeside(const PaneItem &item);

    // Runs each time the main window's content is shown.
    void appeared();

    static constexpr int sidebarSettleMs = 400;
    static constexpr int deleteFolderDelayMs = 600;

Q_SIGNALS:
    // The page, the columns or the lists to show changed.
    void layoutChanged();

private:
    NewNoteKeys *m_newNoteKeys = nullptr;
    bool m_pageAsked = false;
    // The store values the window's layout and toolbar depend on.
    struct StoreLayout
    {
        bool focus = false;
        bool summary = false;
        bool splitOpen = false;
        bool splitStacked = false;
        QString searchText;
        bool operator==(const StoreLayout &) const = default;
    };
    StoreLayout storeLayout() const;
    QString listKey(HomeMode mode) const;
    void homeModeChanged(HomeMode from, HomeMode to);

    Store &m_store;
    Settings &m_settings;
    ShellServices m_services;
    HomeMode m_lastMode;
};
