#pragma once

#include "model/DisplayChoices.h"
#include "model/Identifiers.h"
#include "model/Models.h"
#include "model/StorageLocation.h"
#include "store/CopyProgress.h"
#include "store/FolderTree.h"
#include "store/MarkdownExport.h"
#include "store/MoveToNewFolder.h"
#include "store/NewFolderOptions.h"
#include "store/NewFolderRequest.h"
#include "store/NoteFilter.h"
#include "store/NoteLinks.h"
#include "store/NoteSearch.h"
#include "store/NotesChange.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class DragWatch;
class LibraryPersistence;
class NoteIndexes;
class NoteListQuery;
class Settings;
struct OpenNotes;
struct PaneState;
struct SheetRequests;
struct StorageSwitch;

// The one owner of the library in memory: folders, notes, sections and trash,
// with the state that several views share. It loads the library file at
// start-up, saves it shortly after every change, merges what others wrote
// into it and takes over changes made on disk. Views read it and call its
// operations; they never write the library's files.
//
// Every assignment to one of the four arrays, even of an equal value, runs
// the array rules: the matching change signal and a debounced save.
//
// Notices of the notes, for views that must stay fast at any library size:
// - notesUpdated(change) says what changed: Updated (the notes of change.ids
//   were changed in place: an edit, a pin, a move, a deletion date), Added
//   (appended at the end), Removed (gone), or Reset (the list was replaced:
//   loading, an outside change, a merge; anything may differ). A view
//   updates the rows of change.ids, and rebuilds only on Reset;
//   change.concerns(id) answers both cases for one note.
// - notesChanged() follows at once, for views that simply refresh.
// Both come after the change is complete: notes(), note(id), the counts, the
// title lookups, backlinks() and filteredNotes() already answer for the new
// state, and the section and folder caches are current. A one-note change
// costs the same at any library size: the note is changed where it is and
// only its own entries in the lookups are redone.
// The store notifies even when a value is set to the same thing; a view that
// must act only on real changes watches through RealChange.h.
//
// Its state groups live in member objects of their own (the library file's
// persistence, the sheet requests, the panes, the dragged item), each in a
// header that only the store's own sources include.
class Store : public QObject
{
    Q_OBJECT

public:
    // What a first run in a folder without a library file starts with: the
    // content is given the default section's id and the store's "now".
    using FirstRunContent =
            std::function<Library(const QUuid &firstSectionID, const QDateTime &now)>;

    // Reads its keys from settings and takes the time from clock. The library
    // folder is libraryFolder when not empty, else "PLUMORA_DATA_DIR", else
    // the chosen storage location. A first run there starts with firstRun
    // (the application's tutorial library), or without it with the default
    // section only.
    Store(Settings &settings, Clock &clock, const QString &libraryFolder = {},
          QObject *parent = nullptr);
    Store(Settings &settings, Clock &clock, const QString &libraryFolder, FirstRunContent firstRun,
          QObject *parent = nullptr);
    // When the library is read: in the constructor, or meanwhile, on a thread
    // of its own while the caller builds its windows. A store reading
    // meanwhile holds nothing and saves nothing until finishReading().
    enum class Reading { Now, Meanwhile };
    Store(Settings &settings, Clock &clock, const QString &libraryFolder, FirstRunContent firstRun,
          Reading reading, QObject *parent = nullptr);
    ~Store() override;
    // Waits for the library's read and takes it in, with the notices of what
    // changed; a store that read in its constructor has nothing left to do.
    void finishReading();
    // Starts reading the user's library file, on a thread of its own, as
    // the program starts, before the toolkit: the store made later takes
    // the read over.
    static void readAhead();

    // ----- The library -----
    const QList<Folder> &folders() const { return m_folders; }
    const QList<Note> &notes() const { return m_notes; }
    const QList<Notebook> &sections() const { return m_sections; }
    const QList<Note> &trash() const { return m_trash; }
    void setFolders(QList<Folder> folders);
    void setNotes(QList<Note> notes);
    void setSections(QList<Notebook> sections);
    void setTrash(QList<Note> trash);
    Library library() const { return {m_folders, m_notes, m_sections, m_trash}; }
    int notesStamp() const { return m_notesStamp; }

    static QUuid defaultSectionID();
    static Notebook defaultSection();

    // ----- Shared state -----
    std::optional<QUuid> selectedNoteID() const { return m_selectedNoteID; }
    void setSelectedNoteID(std::optional<QUuid> id);
    bool justSeeded() const { return m_justSeeded; }
    void setJustSeeded(bool seeded);

    // ----- Storage -----
    StorageLocation storage() const;
    std::optional<QDateTime> lastSaved() const;
    // What the storage message tells: most tell of a problem; a finished
    // switch or export is a report.
    enum class MessageKind { Problem, Report };
    std::optional<QString> storageMessage() const;
    MessageKind storageMessageKind() const { return m_storageMessageKind; }
    void setStorageMessage(std::optional<QString> message, MessageKind kind = MessageKind::Problem);
    // What the user should know about the library file as it was found at
    // start-up (set aside as unreadable, or not reachable), until dismissed.
    std::optional<QString> libraryNotice() const { return m_libraryNotice; }
    void setLibraryNotice(std::optional<QString> notice);
    // The library file; its folder is the data folder of attachments,
    // drawings and PDFs.
    QString libraryFilePath() const;
    std::optional<QString> overrideDir() const;
    bool isLoading() const;
    bool isSavePending() const; // a debounced save is waiting to start
    std::optional<QDateTime> lastKnownModDate() const;
    // True while saves are held back to protect a library file that this run
    // has not been able to read (still arriving, or unreadable and not movable).
    bool isHoldingSaves() const;

    // Why the library in memory is not safe on disk, in words for the user:
    // the last save failed (with its cause), or the library file can be
    // neither read nor set aside, or has not arrived. Cleared as soon as a
    // save succeeds or the file is taken over.
    std::optional<QString> saveError() const;
    // Whether the library in memory holds changes that the file lacks.
    bool hasUnsavedChanges() const;
    // Writes the library in memory, as a library file, to path: a copy kept
    // elsewhere when the library file cannot be written. Never the library
    // file itself; false with the reason in *error on failure.
    bool writeCopy(const QString &path, QString *error = nullptr) const;

    // Writes the library file at once, after merging what others wrote.
    void saveNow();
    // The same, the write made on the writer thread while this thread goes
    // on handling its events (the window keeps painting), for a save that
    // is waited for at once, as the one before quitting.
    void saveNowHandlingEvents();
    // True while a debounced save is being written on the writer thread.
    bool isWriting() const;
    // Takes over the library file when someone else changed it.
    void checkExternalChanges();

    // ----- Library files -----
    static std::optional<Library> readLibrary(const QString &path, QString *error = nullptr);
    // Merges two libraries that share no version to judge them by (a
    // storage switch that joins two libraries): own first, the other
    // second. Each note stays in the version its times pick, with every
    // word of the other: where neither holds all the other's words, the
    // other is kept whole in a conflict copy beside it, made at now, whose
    // title *conflictCopies receives.
    static Library merge(const Library &own, const Library &other,
                         const QDateTime &now = QDateTime::currentDateTimeUtc(),
                         QStringList *conflictCopies = nullptr);
    // Takes in what another program wrote (disk) over the library here
    // (own), judged against the versions this store last read or wrote
    // (OutsideMerge): nothing typed on either side is lost, an older copy
    // undoes nothing made here, and an item the copy lacks goes only where
    // the copy records its removal.
    static Library mergeOutsideChange(const Library &own, const Library &disk,
                                      const std::optional<Library> &lastKnown,
                                      const std::optional<Library> &lastRead);
    // The same when the file last known is also the one last read.
    static Library mergeOutsideChange(const Library &own, const Library &disk,
                                      const std::optional<Library> &base);
    // Waits, at most maxWaitMs, for a file that only has its cloud placeholder.
    static void ensureDownloaded(const QString &path, int maxWaitMs = 1000);
    static bool hasLibrary(const StorageLocation &location);
    static std::optional<QDateTime> modDate(const QString &path);
    // Gives every folder, note, section and trash entry an id of its own
    // within its array: an exact repeat is dropped, a differing repeat keeps
    // its content under a fresh id. Nothing is lost.
    static Library withUniqueIds(Library library);

    static constexpr int saveDelayMs = 350;
    static constexpr int checkIntervalMs = 3000;

    // ===== Library operations: text rules, folders, notes, tags, sections =====
    // (StoreText.cpp, StoreFolders.cpp, StoreNotes.cpp, StoreTags.cpp,
    // StoreSections.cpp)

    // ----- Text rules -----
    static QString defaultTitle(const QDateTime &date);
    static QString normalizeTag(const QString &text);
    static QString safeFileName(const QString &name, int maxBytes = 255);
    static QString markdown(const Note &note);

    // ----- List scope and requests these operations read or set -----
    std::optional<SidebarItem> sidebarSelection() const { return m_sidebarSelection; }
    void setSidebarSelection(std::optional<SidebarItem> item);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    std::optional<QUuid> renamingFolderID() const;
    void setRenamingFolderID(std::optional<QUuid> id);
    std::optional<NewFolderRequest> newFolderRequest() const;
    void setNewFolderRequest(std::optional<NewFolderRequest> request);
    // Not saved; the main window's prompt answers it and clears it.
    std::optional<MoveToNewFolder> moveToNewFolder() const;
    void setMoveToNewFolder(std::optional<MoveToNewFolder> request);
    std::optional<QUuid> deletingSectionID() const;
    void setDeletingSectionID(std::optional<QUuid> id);
    // Folds or unfolds a section, folder or block in the sidebar.
    void toggleCollapsed(const QUuid &id);

    // ----- Shared view state: requests and counters -----
    // Set by menus and views and answered where each is shown. None of it is
    // saved: every run starts with nothing selected, focus mode off and no
    // request open. Every assignment notifies, also of an equal value.
    // The notes checked in the list: live notes only. Ids of notes not in the
    // library are left out, and a note that leaves the library leaves the
    // selection with it (one more notice).
    const QSet<QUuid> &multiSelection() const;
    void setMultiSelection(QSet<QUuid> ids);
    // Selects the notes of a list filteredNoteIDs() gave. One the store
    // still keeps as it gave it holds live notes only and is taken without
    // a look at each note: selecting all of a long list costs the set alone.
    // Any other list is checked as setMultiSelection checks it.
    void selectListed(const QList<QUuid> &ids);
    bool focusMode() const;
    void setFocusMode(bool on);
    // The editor's surroundings are dimmed while the user types.
    bool quietChrome() const;
    void setQuietChrome(bool quiet);
    // Set by whoever wants a place of a note shown; the editor of that note
    // clears it once it has acted on it.
    std::optional<EditorJump> editorJump() const;
    void setEditorJump(std::optional<EditorJump> jump);
    // Counters: each call adds one, and the main window answers every change.
    int newNoteRequest() const;
    void requestNewNote();
    int sidebarTap() const;
    void tapSidebar();
    bool showFeedback() const;
    void setShowFeedback(bool show);
    std::optional<QUuid> folderSettingsID() const;
    void setFolderSettingsID(std::optional<QUuid> id);
    std::optional<QUuid> deletingFolderID() const;
    void setDeletingFolderID(std::optional<QUuid> id);
    std::optional<QUuid> renamingSectionID() const;
    void setRenamingSectionID(std::optional<QUuid> id);

    // ----- Folder tree queries -----
    std::optional<Folder> folder(const QUuid &id) const;
    // The first folder whose name, trimmed and in lower case, equals name
    // trimmed and in lower case.
    std::optional<Folder> folder(const QString &name) const;
    QList<Folder> subfolders(const QUuid &id) const;
    QList<FolderNode> folderTree(const QUuid &sectionID) const;
    QList<FolderNode> folderTree() const; // every section in display order
    QList<FolderNode> unsectionedTree() const;
    bool hasUnsectioned() const;
    QList<FlatFolder> flatFolders() const;
    QList<FlatFolder> flatFolders(const QUuid &sectionID) const;
    QList<FlatFolder> flatUnsectioned() const;
    QSet<QUuid> descendants(const QUuid &id) const;
    std::optional<QUuid> sectionID(const QUuid &folderID) const;

    // ----- Folder operations -----
    // Without a parent, section nor noSection the folder goes to the section
    // of the list shown, else to the first section.
    QUuid newFolder(const NewFolderOptions &options);
    void moveFolder(const QUuid &id, std::optional<QUuid> target);
    void moveFolderToSection(const QUuid &id, const QUuid &sectionID);
    void moveFolderToNoSection(const QUuid &id);
    void placeFolder(const QUuid &id, const QUuid &before);
    void renameFolder(const QUuid &id, const QString &name);
    void setFolderColor(const QUuid &id, int color);
    void toggleFolderPin(const QUuid &id);
    void setFolderDefaultTag(const QUuid &id, std::optional<QString> tag, bool applyToExisting);
    void deleteFolder(const QUuid &id);
    void deleteFolder(const QUuid &id, const QSet<QUuid> &keep, std::optional<QUuid> to);
    std::optional<QString> deleteFolderMessage(const QUuid &id) const;

    // ----- Note operations -----
    std::optional<Note> note(const QUuid &id) const;
    // Whether a live note has the id, without copying it.
    bool hasNote(const QUuid &id) const;
    // Whether any live note is blank; when not, no note needs reading to
    // tell.
    bool hasBlankNotes() const;
    // The live note of id where the store keeps it, for reading within one
    // call: the pointer is not to be kept past the next change of the notes.
    const Note *findNote(const QUuid &id) const;
    // The one way to change a live note: the change runs on a copy, touch
    // stamps updatedAt, and the copy is written back (always). A note open
    // here that another computer removed is restored with the change.
    void update(const QUuid &id, bool touch, const std::function<void(Note &)> &change);

    // ----- Notes open in an editor -----
    // Each editor tells which note it shows. A note that a change taken in
    // from another computer removes, or moves to the trash, while shown
    // stays readable through note(), findNote() and hasNote(), as it was
    // here, until it is restored (restoreRemovedElsewhere(), or any change
    // through update()) or no editor shows it any more; the list queries
    // leave it out.
    void noteShown(const QUuid &id);
    void noteHidden(const QUuid &id);
    bool isRemovedElsewhere(const QUuid &id) const;
    void restoreRemovedElsewhere(const QUuid &id);
    void togglePin(const QUuid &id);
    void setPaper(const QUuid &id, std::optional<PaperStyle> paper);
    void moveNote(const QUuid &id, std::optional<QUuid> folderID);
    void moveNoteToSection(const QUuid &id, const QUuid &sectionID);
    void newNote();
    QUuid newNote(const QUuid &folderID);
    QUuid newInboxNote();
    std::optional<QUuid> duplicateNote(const QUuid &id);
    void deleteNote(const QUuid &id);
    void restoreNote(const QUuid &id);
    void purgeNote(const QUuid &id);
    // The Markdown reference to insert, or nothing when the file could not
    // be written or no live note has the id.
    std::optional<QString> addAttachment(const QByteArray &data, const QString &name,
                                         const QUuid &noteID);
    // The same for a file given by its path, copied into "Allegati" by
    // chunks, never read whole, and shown under the given name. A file that
    // cannot be copied is not attached and the storage message says why.
    std::optional<QString> addAttachmentFile(const QString &path, const QString &name,
                                             const QUuid &noteID);
    std::optional<Attachment> attachment(const QString &idText, const QUuid &noteID) const;
    // The stored file of an attachment inside "Allegati", or nothing when its
    // stored name is not a plain file name.
    std::optional<QString> attachmentPath(const Attachment &attachment) const;

    // ----- Notes in bulk (StoreBulk.cpp) -----
    // Each does to every live note of ids what its one-note operation does,
    // as one change: one notice names every note it changed, and nothing is
    // said when none changed. Unknown ids and repeats are passed over.
    void updateNotes(const QList<QUuid> &ids, bool touch,
                     const std::function<void(Note &)> &change);
    void setPinned(const QList<QUuid> &ids, bool pinned);
    void moveNotes(const QList<QUuid> &ids, std::optional<QUuid> folderID);
    void addTags(const QString &typed, const QList<QUuid> &noteIDs);
    void deleteNotes(const QList<QUuid> &ids);
    void restoreNotes(const QList<QUuid> &ids);

    // ----- Tags -----
    void addTags(const QString &typed, const QUuid &noteID);
    void removeTag(const QString &tag, const QUuid &noteID);
    void renameTag(const QString &from, const QString &to);
    void deleteTag(const QString &name);
    QList<TagInfo> allTags() const;
    // Up to limit tags of the latest updated notes, latest first, leaving
    // out excluded; it reads only as many notes as the tags need.
    QStringList recentTags(const QStringList &excluded, int limit) const;

    // ----- Sections -----
    QList<Notebook> sortedSections() const;
    QUuid newSection(std::optional<QString> name = std::nullopt);
    void renameSection(const QUuid &id, const QString &name);
    void setSectionColor(const QUuid &id, int color);
    void moveSection(const QUuid &id, const QUuid &before);
    void deleteSection(const QUuid &id, const QHash<QUuid, std::optional<QUuid>> &plan,
                       std::optional<QUuid> looseTo);
    std::optional<Notebook> section(const QUuid &id) const;
    QList<Folder> foldersInSection(const QUuid &sectionID) const; // any depth, stored order
    QList<Note> looseNotesInSection(const QUuid &sectionID) const;
    int noteCountInSection(const QUuid &sectionID) const; // notes in its folders
    std::optional<QUuid> currentSectionID() const;

    // ===== End of library operations =====

    // ===== Lists, selection, links, drops and panes =====
    // (StoreQueries.cpp, StoreSelection.cpp, StoreLinks.cpp, StoreDrops.cpp,
    // StorePanes.cpp)

    // ----- Note list queries -----
    const NoteFilter &noteFilter() const { return m_noteFilter; }
    void setNoteFilter(const NoteFilter &filter);
    // The note list of the sidebar selection, searched, filtered and sorted.
    QList<Note> filteredNotes() const;
    // The same list as ids, kept between calls and brought up to date by
    // one-note changes: what a list view reads on every change.
    QList<QUuid> filteredNoteIDs() const;
    // Whether filteredNoteIDs() answers from the list it keeps; if not, its
    // next call builds the list, a pass over every note.
    bool noteListKept() const;
    // The board's search: every live note matching query and filter, latest first.
    QList<Note> search(const QString &query, const NoteFilter &filter) const;
    // Where in notes() the notes stand whose title, body or tags contain the
    // search text (trimmed, not empty), ascending. The last few answers are
    // kept: a text that grows is looked for only where the shorter one was.
    QList<qsizetype> searchPositions(const QString &query) const;
    // The same, but a look through many notes is made on worker threads
    // (SearchHits::positionsWithin; the budget is not spent): nullopt until
    // a later call with the same query finds it done.
    std::optional<QList<qsizetype>> searchPositionsWithin(const QString &query,
                                                          std::chrono::nanoseconds budget) const;
    // Gets the search ready on worker threads, for a search about to begin
    // (a search field took the focus); the first search does it anyway.
    void prepareSearch() const;
    // Gets a large library's order by title ready on worker threads, so that
    // the first list sorted by title finds it made.
    void prepareTitleOrder() const;
    // The board's search, copying out only its first `limit` hits, with their count.
    NoteSearch::SearchPage searchFirst(const QString &query, const NoteFilter &filter,
                                       qsizetype limit) const;
    // The same, but a look through many notes is made on worker threads
    // (SearchHits::positionsWithin; the budget is not spent): nullopt until
    // a later call with the same query finds it done.
    std::optional<NoteSearch::SearchPage> searchFirstWithin(const QString &query,
                                                            const NoteFilter &filter,
                                                            qsizetype limit,
                                                            std::chrono::nanoseconds budget) const;
    // The non-empty notes, latest first, at most n (a negative n gives none).
    QList<Note> latestNotes(qsizetype n) const;
    // Reads the live notes from the latest updated to the earliest (notes
    // updated at the same time in list order) until visit returns false,
    // without sorting or copying them.
    void visitLatest(const std::function<bool(const Note &)> &visit) const;
    QString sidebarTitle() const;
    std::optional<QUuid> currentFolderID() const;
    int noteCount(const QUuid &folderID) const; // directly in the folder
    int noteCountDeep(const QUuid &folderID) const; // with its sub-folders
    int inboxCount() const;

    // ----- Selection, recent notes and home -----
    // Assigning selectedNoteID discards a blank note left behind (else titles
    // it), records the new note as viewed and hides the welcome page.
    const QList<QUuid> &recentViewed() const { return m_recentViewed; }
    QList<Note> recentNotes() const; // live, unpinned, newest first
    qsizetype recentCount() const; // how many recentNotes() holds
    bool showWelcome() const { return m_showWelcome; }
    void setShowWelcome(bool show);
    void ensureTitle(const QUuid &id);
    void markViewed(const QUuid &id);
    void goHome();

    static constexpr int recentLimit = 10;

    // ----- Note links and mentions -----
    struct Mention
    {
        Note note;
        QStringList lines;

        QUuid id() const { return note.id; }
        bool operator==(const Mention &) const = default;
    };
    std::optional<Note> noteTitled(const QString &title) const;
    QList<Note> outgoingLinks(const QUuid &id) const;
    QList<Mention> mentions(const QUuid &id) const;
    QList<Note> backlinks(const QUuid &id) const;
    // Whether mentions can be answered at once. The first answer of a large
    // library reads every note: prepareLinks() has that done on worker
    // threads, and linksPrepared() says when it is over.
    bool linksReady() const;
    void prepareLinks();
    // Link picker candidates; limit is clamped to 0..the number of notes.
    QList<Note> notesMatching(const QString &typed, std::optional<QUuid> excluding,
                              qsizetype limit) const;
    Note createLinkedNote(const QString &title, std::optional<QUuid> near);
    QList<Folder> folderPath(std::optional<QUuid> id) const; // root first

    // ----- Drag and drop onto library targets -----
    // True when at least one dropped text changed the library.
    bool handleDrop(const QStringList &texts, const SidebarItem &target);
    std::optional<PaneItem> draggingItem() const;
    void setDraggingItem(std::optional<PaneItem> item);
    // The item is cleared shortly after the mouse button is released.
    void beginDrag(const PaneItem &item);
    // Tells whether a mouse button is held; the application installs one
    // that asks the window system (the default asks QGuiApplication).
    void setMouseButtonsProbe(std::function<bool()> probe);

    // ----- Split panes -----
    bool splitOpen() const;
    void setSplitOpen(bool open);
    std::optional<PaneItem> splitItem() const;
    void setSplitItem(std::optional<PaneItem> item);
    std::optional<PaneItem> primaryItem() const;
    void setPrimaryItem(std::optional<PaneItem> item);
    bool splitStacked() const;
    void setSplitStacked(bool stacked);
    bool splitSwapped() const;
    void setSplitSwapped(bool swapped);
    int activePane() const;
    void setActivePane(int pane);

    void openNoteInActivePane(const QUuid &id);
    void closeSplit();
    void showFull(const PaneItem &item);
    void place(const PaneItem &item, int pane);
    void splitFrom(const PaneItem &item, std::optional<bool> stacked);
    void closePrimaryPane();
    QUuid createNoteForPane();

    // ===== End of lists, selection, links, drops and panes =====

    // ===== Storage switching, backup and Markdown export =====
    // (StoreStorage.cpp, MarkdownExport.cpp)

    enum class SwitchMode {
        Merge, // the library in memory and the one at the new place are merged
        Replace, // the library at the new place is taken as it is
    };
    // Moves the library to another place: saves here, reads the library
    // there, combines or replaces, and saves there. The attachments, drawings
    // and PDFs that come along are copied first, on a worker thread, while
    // the library stays here and in use (switchProgress() tells how far the
    // copy is); the move itself follows once every file is there, with what
    // changed meanwhile copied too. Nothing at the old place is moved or
    // removed. A library there that cannot be read is set aside first, never
    // written over, except in a synced folder the user chose, where the
    // switch stops and leaves it alone; one still arriving stops the switch.
    // The outcome is told in storageMessage. Nothing happens while another
    // switch is under way.
    void switchStorage(const StorageLocation &target, SwitchMode mode);
    // Whether a switch is copying the library's files.
    bool isSwitching() const;
    // How far the copy of the switch under way has come; none without one.
    std::optional<CopyProgress> switchProgress() const;
    // Stops the switch under way: the library stays where it is, and what
    // was copied so far stays at the new place, which nothing uses.
    void cancelSwitch();
    // How a switch copies one file; none restores the standard way. Tests
    // put in one that fails or holds on.
    void setSwitchFileCopier(FileCopier copier);
    // Why a folder cannot be the synced folder, in words for the user: it is
    // not there, cannot be written, is the library folder of this computer
    // or lies inside it or inside the folder of the library in use. None
    // when it can; a switch to a folder with a problem reports it instead.
    std::optional<QString> syncFolderProblem(const QString &folder) const;
    // The folder the library takes when the user chooses folder as the
    // synced folder: folder itself when it holds a library of Plumora, else
    // its folder "Plumora" (made by the switch), so that the library's files
    // never mingle with others in a folder that a sync tool shares. None,
    // with the reason in *problem, when that cannot serve: see
    // syncFolderProblem(), or a "library.json" there that does not read as
    // a library of Plumora, which is never touched.
    std::optional<QString> syncLibraryFolder(const QString &folder, QString *problem) const;
    // The synced folder last chosen, kept in the settings also while the
    // library is on this computer; none before the first choice.
    std::optional<QString> chosenSyncFolder() const;
    // Once the legacy cloud folder has been copied into the container, points
    // the library file at the container. Does nothing unless the store uses
    // that legacy folder.
    void adoptICloudContainer(const QString &container, const QString &legacy);
    // Saves, then copies the saved library file to destination. Fails, with
    // the reason in *error, when the save did not succeed, when destination
    // is the library file itself, or when the copy fails; an existing file
    // at destination is replaced only by a complete copy.
    bool exportBackup(const QString &destination, QString *error = nullptr);

    // Writes every live note (no folder id) or the notes of one folder's
    // sub-tree as ".md" files in a new export root inside directory, one
    // sub-directory per folder level. Nothing is written outside that root
    // and no file that was there before is replaced. Returns the number of
    // notes written, or nothing with the reason in *error.
    std::optional<int> exportMarkdown(const QString &directory, std::optional<QUuid> folderID,
                                      QString *error = nullptr);
    enum class ExistingFile {
        Keep, // an existing file makes the export fail
        Replace, // the user agreed to replace it
    };
    // Writes one live note's Markdown to path. Fails when no live note has
    // the id, when a file is there and existing is Keep, or when the write
    // fails.
    bool exportNote(const QUuid &id, const QString &path, ExistingFile existing,
                    QString *error = nullptr);
    // What a Markdown export reads, taken now: it may then be written on a
    // worker thread (MarkdownExport).
    MarkdownExport::Source markdownSource() const;

private:
    void observeStorageMigration();
    // The problem of a library folder a switch would use: a chosen folder,
    // or the folder "Plumora" in it, which may not be made yet.
    std::optional<QString> libraryFolderProblem(const QString &folder) const;
    // Whether folder, there or not, is or lies in the library folder of this
    // computer or in the folder of the library in use.
    std::optional<QString> placementProblem(const QString &folder) const;
    // Goes on once a round of the switch's copy is over: another round for
    // what changed meanwhile, or the last bit here and the move.
    void continueSwitch();
    // The store's own part of a switch, once the files are there.
    void moveLibrary(const StorageSwitch &move, bool savedHere, const QStringList &notJoined);
    void stopSwitch();
    // saveNow(), telling whether the library file now holds every change.
    bool saveNowReporting();
    // Whether path names the library file this store writes.
    bool isLiveLibraryFile(const QString &path) const;

public:
    // ===== End of storage switching, backup and Markdown export =====

Q_SIGNALS:
    void foldersChanged();
    // Comes just before notesChanged(), saying which notes changed.
    void notesUpdated(const NotesChange &change);
    void notesChanged();
    // The link index asked for by prepareLinks() is ready.
    void linksPrepared();
    void sectionsChanged();
    void trashChanged();
    void selectedNoteIDChanged();
    void justSeededChanged();
    void storageChanged();
    // The library is about to move to another folder, whose attachments,
    // drawings and PDFs are copied from this one: the last chance to write
    // what is still in memory here.
    void libraryFolderAboutToChange();
    // The synced folder that could not be reached is there again: what the
    // other parts of the library keep in it may have changed meanwhile.
    void libraryFolderReturned();
    void lastSavedChanged();
    void storageMessageChanged();
    // A switch began or ended copying, or its copy came further.
    void switchProgressChanged();
    void libraryNoticeChanged();
    void saveErrorChanged();
    // A note shown here was removed on another computer, or came back.
    void removedElsewhereChanged(const QUuid &id);
    // ----- Library operations' state -----
    void sidebarSelectionChanged();
    void searchTextChanged();
    void renamingFolderIDChanged();
    void newFolderRequestChanged();
    void moveToNewFolderChanged();
    void deletingSectionIDChanged();
    void multiSelectionChanged();
    void focusModeChanged();
    void quietChromeChanged();
    void editorJumpChanged();
    void newNoteRequestChanged();
    void sidebarTapChanged();
    void showFeedbackChanged();
    void folderSettingsIDChanged();
    void deletingFolderIDChanged();
    void renamingSectionIDChanged();

    // ----- Lists, selection, links, drops and panes -----
    void noteFilterChanged();
    void recentViewedChanged();
    void showWelcomeChanged();
    void draggingItemChanged();
    void splitOpenChanged();
    void splitItemChanged();
    void primaryItemChanged();
    void splitStackedChanged();
    void splitSwappedChanged();
    void activePaneChanged();
    // The shared canvas library opens this drawing (its own subsystem listens).
    void canvasOpenRequested(const QUuid &drawingID);

private:
    friend class LibraryPersistence;

    // ----- Helpers -----
    int freshColor(const QList<int> &avoiding, bool flagFirst) const;
    // At start-up every section starts folded.
    void foldAllSections();
    std::optional<qsizetype> noteIndex(const QUuid &id) const;
    // Attaches a new file to a live note once store has put it in the data
    // folder under its stored name; store answers the message of a failure.
    std::optional<QString>
    attach(const QString &name, const QUuid &noteID,
           const std::function<std::optional<QString>(const QString &folder,
                                                      const QString &storedName)> &store);
    // One-note changes, made in place: the lookups keep their entries for
    // every other note, and the notice names the note.
    void changeNoteAt(qsizetype position, bool touch, const std::function<void(Note &)> &change);
    // What a change of many notes may touch of each of them.
    enum class BulkChange {
        Anything,
        // Where the note lies alone: its folder, section or pin, never its
        // text, title, tags, attachments or dates.
        PlaceOnly,
    };
    // updateNotes() for the notes of ids that wanted takes, each read once.
    void updateNotesWhere(const QList<QUuid> &ids, BulkChange kind, bool touch,
                          const std::function<bool(const Note &)> &wanted,
                          const std::function<void(Note &)> &change);
    void appendNote(Note note);
    void removeNoteAt(qsizetype position);
    // Removes every note with the id.
    void removeNotes(const QUuid &id);
    // The array rules of the notes, with the notice of what changed.
    void notesAssigned(const NotesChange &change);
    // The notes, to be changed in place: every such change goes through here.
    QList<Note> &editableNotes();
    // Whether notes gone with change left the multi-selection.
    bool dropGoneFromMultiSelection(const NotesChange &change);
    QList<Folder> withFolder(const QUuid &id, const std::function<void(Folder &)> &change) const;
    void restoreViewState();
    void selectionChanged(std::optional<QUuid> previous, std::optional<QUuid> current);
    // A blank note that no pane shows any more after a pane changed.
    void discardBlankLeftInPane(const std::optional<PaneItem> &left);
    const NoteLinks::LinkIndex &linkIndex() const;
    void replaceAll(const Library &library);
    // Keeps the shown notes among ids, which a merge about to replace the
    // library removes, readable; returns those it kept.
    QList<QUuid> holdRemovedElsewhere(const QSet<QUuid> &ids, const Library &merged);
    // After the replacement: tells of the notes held, and lets go of those
    // that are live again.
    void settleRemovedElsewhere(QList<QUuid> told);
    // Makes a held note live again, with change made to it first.
    void bringBackRemovedElsewhere(const QUuid &id, const std::function<void(Note &)> &change);
    void normalize();
    void pruneTrash();
    void dropSelectionIfGone();

    Settings &m_settings;
    Clock &m_clock;

    // ----- The library and the list scope -----
    QList<Folder> m_folders;
    QList<Note> m_notes;
    QList<Notebook> m_sections;
    QList<Note> m_trash;
    int m_notesStamp = 0;
    std::optional<QUuid> m_selectedNoteID;
    bool m_justSeeded = false;
    std::optional<SidebarItem> m_sidebarSelection;
    QString m_searchText;
    NoteFilter m_noteFilter;
    QList<QUuid> m_recentViewed;
    bool m_showWelcome = false;
    // The storage message itself lives with the persistence; its kind here.
    MessageKind m_storageMessageKind = MessageKind::Problem;
    std::optional<QString> m_libraryNotice;

    // ----- Lookups over the arrays -----
    mutable std::optional<QHash<QUuid, QUuid>> m_sectionCache;
    std::unique_ptr<NoteIndexes> m_indexes;
    std::unique_ptr<NoteListQuery> m_listQuery;

    // ----- State groups -----
    std::unique_ptr<SheetRequests> m_requests;
    std::unique_ptr<PaneState> m_panes;
    std::unique_ptr<DragWatch> m_drag;
    std::unique_ptr<OpenNotes> m_open;
    std::unique_ptr<LibraryPersistence> m_persistence;
    bool m_readFinished = false;
    std::unique_ptr<StorageSwitch> m_switch;
    FileCopier m_switchCopier;
};
