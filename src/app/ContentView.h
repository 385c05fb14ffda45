#pragma once

#include "app/ShellServices.h"
#include "model/DisplayChoices.h"

#include <QPointer>
#include <QWidget>

class EmptyDetailView;
class KeysOnHold;
class Navigation;
class QSplitter;
class QStackedWidget;
class QTimer;
class QVariantAnimation;
class SelectionSummary;
class Store;

// The detail of the notes page while no split-pane area is built in: the
// selected note's editor, or the welcome screen when no live note is open.
class SingleNoteDetail : public QWidget
{
    Q_OBJECT

public:
    SingleNoteDetail(Store &store, const ShellServices &services, QWidget *parent = nullptr);
    bool showsWelcome() const;

private:
    void refresh();

    Store &m_store;
    ShellServices m_services;
    QStackedWidget *m_stack;
    EmptyDetailView *m_welcome;
    QPointer<QWidget> m_editor;
    std::optional<QUuid> m_editorNote;
};

// The main window's content: the sidebar column and the detail column, whose
// page follows the home mode, and on the notes page the note list beside
// the note detail or the selection summary.
class ContentView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sidebarMinWidth = 210;
    static constexpr int sidebarIdealWidth = 240;
    static constexpr int sidebarMaxWidth = 320;
    // The note list's width: the least and the first; the user widens it
    // by dragging its edge, and the width is kept in the settings.
    static constexpr int noteListWidth = 320;
    static constexpr int noteDetailLeastWidth = 600;
    static inline const QString noteListWidthKey = QStringLiteral("noteListWidth");

    ContentView(Navigation &navigation, QWidget *parent = nullptr);

    // The pages not yet shown are built one by one, this far apart.
    static constexpr int sparePageGapMs = 50;
    // Once they are built and the window has stood quiet a while, the
    // pictures that a page's first showing would draw are drawn, one kind
    // per turn of the event loop.
    static constexpr int picturesDelayMs = 500;
    // Starts building the pages not yet shown, once the first screen stands.
    void buildSparePages();

    QWidget *sidebarColumn() const { return m_sidebar; }
    QWidget *noteListColumn() const { return m_noteList; }
    QWidget *currentPage() const;
    // The page of the mode, built when first asked for.
    QWidget *page(HomeMode mode);
    QWidget *notesDetail() const;
    SelectionSummary *selectionSummary() const { return m_summary; }
    // Whether the note list is shown, or sliding in; false while it slides out.
    bool noteListShown() const { return m_listShown; }
    QWidget *noteDetailArea() const { return m_detailArea; }
    // The width the note list takes: the one chosen, within what the page
    // leaves beside the note.
    int listWidth() const;
    void setListWidth(int width, bool keep);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildPage(HomeMode mode);
    QWidget *builtPage(HomeMode mode) const;
    void buildNextPage();
    // Takes the next step of building the mode's page; true once it is whole.
    bool buildStep(HomeMode mode);
    // The page area's ground alone, shown while the page asked for is built.
    QWidget *groundPage();
    void preparePictures();
    void prepareNotesPage();
    QWidget *buildNoteList(QWidget *parent);
    QWidget *buildNotesPage();
    void refresh();
    void fadeIn(QWidget *page);
    void showNoteList(bool shown);
    void showNotesDetail();

    Navigation &m_navigation;
    Store &m_store;
    ShellServices m_services;
    QSplitter *m_split;
    QWidget *m_sidebar;
    QStackedWidget *m_pages;
    QWidget *m_noteList = nullptr;
    // The store's note list was asked for in a turn before the notes page.
    bool m_noteListAsked = false;
    // The note list built ahead in a turn of its own, hidden, until the
    // notes page that takes it is built.
    QWidget *m_spareNoteList = nullptr;
    QWidget *m_rule = nullptr;
    int m_chosenListWidth = noteListWidth;
    QStackedWidget *m_notesDetail = nullptr;
    SelectionSummary *m_summary = nullptr;
    QWidget *m_detailArea = nullptr;
    std::optional<HomeMode> m_shownMode;
    bool m_listShown = true;
    QVariantAnimation *m_listSlide = nullptr;
    QTimer *m_pageBuilder = nullptr;
    // The pages not shown yet are to be built ahead.
    bool m_sparesAsked = false;
    // The notes page asked for by its key before it was built ahead: built
    // a step per turn of the event loop and shown once whole, the keys typed
    // meanwhile held for it.
    std::optional<HomeMode> m_comingMode;
    QWidget *m_ground = nullptr;
    KeysOnHold *m_heldKeys;
    bool m_building = false; // a page is being built
    bool m_refreshWanted = false; // the layout changed meanwhile
};
