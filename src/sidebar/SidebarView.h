#pragma once

#include "model/DisplayChoices.h"
#include "model/Models.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class Clock;
class Folds;
class QAbstractButton;
class Settings;
class SidebarDialogs;
class SidebarListView;
class Store;
class SyncStatusLine;
class ToolTile;

// What the sidebar column needs from the rest of the program.
struct SidebarServices
{
    std::function<int()> drawingCount; // empty counts as no drawings
    std::function<int()> pdfCount; // empty counts as no PDFs
    std::function<void(QWidget *window)> openTrash; // shows the deleted notes over window
    std::function<void()> openSettings;
    // Writes a folder's notes as Markdown files; empty leaves the menu item off.
    std::function<void(std::optional<QUuid> folderID)> exportFolder;
};

// The main window's first column: the wordmark back to the welcome page,
// the tiles of the drawing board and the PDF library, the scrolling list of
// the Inbox, the fixed entries, the trash, the sections with their folders
// and the tags, and the bottom bar with the storage status line, the credit
// line and the settings button.
class SidebarView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString canvaHideListKey = QStringLiteral("canva.hideList");
    static inline const QString pdfHideListKey = QStringLiteral("pdf.hideList");

    SidebarView(Store &store, Settings &settings, Clock &clock, SidebarServices services,
                QWidget *parent = nullptr);

    SidebarListView *list() const { return m_list; }
    SidebarDialogs *dialogs() const { return m_dialogs; }
    ToolTile *drawingTile() const { return m_drawingTile; }
    ToolTile *pdfTile() const { return m_pdfTile; }
    QAbstractButton *brandButton() const { return m_brand; }
    QAbstractButton *settingsButton() const { return m_settingsButton; }
    SyncStatusLine *statusLine() const { return m_status; }

    // Reads the counts of the drawing and PDF libraries again.
    void refreshToolCounts();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildBrand();
    QWidget *buildTiles();
    QWidget *buildBottomBar(Clock &clock);
    void tileClicked(HomeMode mode, const QString &hideListKey);
    void followHomeMode();

    Store &m_store;
    Settings &m_settings;
    SidebarServices m_services;
    SidebarDialogs *m_dialogs = nullptr;
    SidebarListView *m_list = nullptr;
    ToolTile *m_drawingTile = nullptr;
    ToolTile *m_pdfTile = nullptr;
    QAbstractButton *m_brand = nullptr;
    QAbstractButton *m_settingsButton = nullptr;
    SyncStatusLine *m_status = nullptr;
};
