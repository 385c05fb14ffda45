#pragma once

#include "sidebar/SidebarDelegate.h"
#include "sidebar/SidebarMenus.h"

#include <QListView>
#include <QPixmap>
#include <QPoint>

#include <optional>

class Folds;
class QMenu;
class Settings;
class SidebarCountRolls;
class SidebarModel;
class Store;

// The sidebar's scrolling list: the Inbox, the fixed entries, the trash,
// the sections with their folder trees and the tags. A click selects an
// entry or folds a block, folder rows and section headers drag, and the
// rows take drops of this program's notes, folders and sections. The keys
// walk it as a tree: Up and Down move between lines, Left folds a line or
// goes to the one it belongs to, Right unfolds it or goes into it, Return
// and Space do what a click does, and the menu key opens the line's menu.
class SidebarListView : public QListView
{
    Q_OBJECT

public:
    SidebarListView(Store &store, Settings &settings, Folds &folds, SidebarCommands commands,
                    QWidget *parent = nullptr);

    SidebarModel *sidebarModel() const { return m_model; }
    SidebarRowState rowState() const;
    // Whether the row of the list the notes page shows is marked: not while
    // another page shows, so that one page at a time reads as the current.
    void setSelectionShown(bool shown);
    // The counts rolling after a change.
    const SidebarCountRolls &countRolls() const { return *m_countRolls; }

    // The context menu of a line, filled as the right click shows it; null
    // for lines without one. The caller owns it.
    QMenu *menuFor(int row, QWidget *parent = nullptr);
    // What a click at pos (in viewport coordinates) does.
    void clickAt(const QPoint &pos);
    // What a click on the line does, away from its chevron: selects its
    // scope, opens the trash, folds a block or starts a new folder or
    // section. Assistive tools activate lines through it.
    void activateRow(int row);
    // Whether the line folds what lies below it, and the fold itself.
    bool foldable(int row) const;
    void toggleFold(int row);
    // The payloads a drag of the line carries; empty for lines that do not drag.
    QStringList dragPayloads(int row) const;
    // The line a line belongs to: a folder's parent folder or block header,
    // a tag's title; -1 for lines at the top.
    int ownerRow(int row) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void pointerAt(const QPoint &pos);
    // Hovers the line under the pointer now, or none when it is elsewhere.
    void followPointer();
    void setDropTarget(int row, FolderDrop::Zone zone);
    void startDrag(int row);
    void updateRow(int row);
    // Repaints the part of the line where its count rolls.
    void updateCount(int row);
    // Folds or unfolds the block below the line, with no motion.
    void foldNow(int row);
    // The list as it shows now, background included.
    QPixmap listPicture() const;

    Store &m_store;
    Settings &m_settings;
    Folds &m_folds;
    SidebarCommands m_commands;
    SidebarModel *m_model;
    SidebarDelegate *m_delegate;
    std::optional<QPoint> m_pressPos;
    int m_pressRow = -1;
    int m_pointerRow = -1;
    int m_dropRow = -1;
    FolderDrop::Zone m_dropZone = FolderDrop::Zone::None;
    FolderZoneFade *m_dropFade;
    SidebarCountRolls *m_countRolls;
    QRegion m_exposed; // while painting: the part being painted
    bool m_selectionShown = true;
};
