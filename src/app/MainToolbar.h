#pragma once

#include "app/ToolbarButton.h"

#include <QToolBar>

class ClearButton;
struct Palette;
class Navigation;
class SearchHandOver;
class QButtonGroup;
class QLineEdit;
class QMenu;
class QToolButton;

// The main window's toolbar: the switch between the board and the notes
// page, the panels button, the dashboard button, the panes menu, the
// new-note button with its recent notes, and the search field (off the
// board, which has its own). Drawn flat in the window's own look, it marks
// the page showing on one button at most.
class MainToolbar : public QToolBar
{
    Q_OBJECT

public:
    explicit MainToolbar(Navigation &navigation, QWidget *parent = nullptr);

    QToolButton *boardButton() const { return m_board; }
    QToolButton *notesButton() const { return m_notes; }
    QToolButton *panelsButton() const { return m_panels; }
    QToolButton *dashboardButton() const { return m_dashboard; }
    QToolButton *panesButton() const { return m_panes; }
    QToolButton *newNoteButton() const { return m_newNote; }
    QLineEdit *searchField() const { return m_search; }
    SearchHandOver *searchHandOver() const { return m_searchHandOver; }
    // Which items show in the current mode.
    bool panelsShown() const;
    bool panesShown() const;
    bool newNoteShown() const;
    bool searchShown() const;
    // The button of the page showing, when the bar marks one: the board,
    // the notes or the dashboard; none for the drawings and the PDFs, whose
    // sidebar tiles mark them.
    QToolButton *currentPageButton() const;

    // Follows the home mode, the settings, the store and the palette.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fillRecentNotes();
    void fillPanesMenu();
    void lookSearchField(const Palette &palette);

    Navigation &m_navigation;
    QButtonGroup *m_view;
    ToolbarButton *m_board;
    ToolbarButton *m_notes;
    ToolbarButton *m_panels;
    ToolbarButton *m_dashboard;
    ToolbarButton *m_panes;
    ToolbarButton *m_newNote;
    QMenu *m_recentMenu;
    QMenu *m_panesMenu;
    QLineEdit *m_search;
    QAction *m_glass;
    ClearButton *m_clear;
    SearchHandOver *m_searchHandOver;
    QAction *m_panelsItem;
    QAction *m_panesItem;
    QAction *m_newNoteItem;
    QAction *m_searchItem;
};
