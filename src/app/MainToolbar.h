#pragma once

#include <QPixmap>
#include <QStyleOption>
#include <QToolBar>

class ClearButton;
class Navigation;
class SearchHandOver;
class QButtonGroup;
class QLineEdit;
class QMenu;
class QToolButton;

// The main window's toolbar: the switch between the board and the notes
// page, the panels button, the dashboard button, the panes menu, the
// new-note button with its recent notes, and the search field.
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

    // Follows the home mode, the settings, the store and the palette.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The style's picture of the bar behind its items, and what it was drawn for.
    struct Backdrop
    {
        QPixmap picture;
        QSize size;
        qreal ratio = 0;
        qint64 palette = 0;
        QStyle::State state;
        Qt::ToolBarArea area = Qt::NoToolBarArea;
        QStyleOptionToolBar::ToolBarPosition line = QStyleOptionToolBar::OnlyOne;
        QStyleOptionToolBar::ToolBarPosition place = QStyleOptionToolBar::OnlyOne;
        bool fits(const QStyleOptionToolBar &option, qreal ratio) const;
    };
    void fillRecentNotes();
    void fillPanesMenu();
    void setSymbol(QToolButton *button, const QString &symbol, const QColor &ink);
    static constexpr const char *shownSymbolKey = "plumoraShownSymbol";

    Navigation &m_navigation;
    QButtonGroup *m_view;
    QToolButton *m_board;
    QToolButton *m_notes;
    QToolButton *m_panels;
    QToolButton *m_dashboard;
    QToolButton *m_panes;
    QToolButton *m_newNote;
    QMenu *m_recentMenu;
    QMenu *m_panesMenu;
    QLineEdit *m_search;
    ClearButton *m_clear;
    SearchHandOver *m_searchHandOver;
    QAction *m_panelsItem;
    QAction *m_panesItem;
    QAction *m_newNoteItem;
    Backdrop m_backdrop;
};
