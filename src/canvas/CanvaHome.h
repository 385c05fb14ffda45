#pragma once

// The page "Lavagna": on the left the list of the user's drawings with its
// sort menu and a button that makes a new drawing, on the right the board
// of the open drawing, or an invitation to make one.

#include "canvas/CanvaEditor.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class CanvaDialogs;
class CanvaDocListModel;
class CanvaLibrary;
class Clock;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QVariantAnimation;
class Settings;
class SortMenu;

class CanvaHome : public QWidget
{
    Q_OBJECT

public:
    using IdCallback = std::function<void(const QUuid &)>;

    static inline const QString sortKey = QStringLiteral("canva.sort");
    static inline const QString hideListKey = QStringLiteral("canva.hideList");
    static constexpr int listWidth = 270;

    // openBesideNote, when given, is offered in each drawing's menu.
    CanvaHome(CanvaLibrary &library, Settings &settings, Clock &clock, IdCallback openBesideNote,
              QWidget *parent = nullptr);
    // Closes the board first, whose last write the page still hears.
    ~CanvaHome() override;

    // The parts, for the shell and for tests.
    QWidget *listPanel() const { return m_panel; }
    QListView *list() const { return m_list; }
    CanvaDocListModel *model() const { return m_model; }
    SortMenu *sortMenu() const { return m_sort; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *newDrawingButton() const { return m_newDrawing; }
    QWidget *emptyState() const { return m_empty; }
    QPushButton *emptyStateButton() const { return m_emptyButton; }
    // The board of the open drawing, or null while the empty state shows.
    CanvaEditor *editor() const { return m_editor; }
    CanvaDialogs *dialogs() const { return m_dialogs; }
    QWidget *messageBanner() const { return m_banner; }
    QLabel *messageLabel() const { return m_message; }
    // The context menu of a row, built as a right click builds it.
    QMenu *contextMenu(int row);
    bool listShown() const { return m_listShown; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildListPanel();
    QWidget *buildEmptyState();
    QWidget *buildBanner();
    // Reads the folder again and opens the most recently changed drawing
    // when none is open.
    void appeared();
    // Makes a drawing, opens it and brings its card into view.
    void createDrawing();
    void showOpenDrawing();
    bool showsOpenDrawing(const CanvaEditor &editor) const;
    // Lets the board go without deleting it under a call of its own.
    void discardEditor();
    void showMessage();
    void updateCount();
    void applyHideList(bool animated);
    void restyle();

    QPointer<CanvaLibrary> m_library;
    Settings &m_settings;
    IdCallback m_openBesideNote;
    CanvaDocListModel *m_model = nullptr;
    CanvaDialogs *m_dialogs = nullptr;
    QWidget *m_panel = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_count = nullptr;
    SortMenu *m_sort = nullptr;
    QPushButton *m_newDrawing = nullptr;
    QListView *m_list = nullptr;
    QWidget *m_rule = nullptr;
    QStackedWidget *m_pane = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptySubtitle = nullptr;
    QPushButton *m_emptyButton = nullptr;
    QPointer<CanvaEditor> m_editor;
    QWidget *m_banner = nullptr;
    QLabel *m_message = nullptr;
    QVariantAnimation *m_slide = nullptr;
    bool m_listShown = true;
    bool m_closing = false;
};
