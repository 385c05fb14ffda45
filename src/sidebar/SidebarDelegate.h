#pragma once

#include "appearance/RollingText.h"
#include "folders/FolderDrop.h"
#include "model/Identifiers.h"
#include "sidebar/SidebarEntries.h"

#include <QHash>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

// What the rows show beyond their own entry: the list's selection, hover
// and the drop under way.
struct SidebarRowState
{
    std::optional<SidebarItem> selection; // none shows the "all" row as selected
    // Off while another page than the notes shows: its tile is the one on.
    bool selectionShown = true;
    std::optional<QString> hoverKey; // the shared hover of rows and headers
    int pointerRow = -1; // the row under the pointer, for the "Nuova cartella" rows
    int dropRow = -1;
    FolderDrop::Zone dropZone = FolderDrop::Zone::None;
    // How far the drop row's insertion line and its highlight have faded in.
    qreal lineShown = 0;
    qreal insideShown = 0;
    // The counts rolling after a change, by the line's key.
    QHash<QString, RollingText::Step> countSteps;
    // The part of the list being painted; empty for all of it. Parts of a
    // line outside it are left undrawn.
    QRegion exposed;

    bool shows(const QRectF &area) const
    {
        return exposed.isEmpty() || exposed.intersects(area.toAlignedRect().adjusted(-1, -1, 1, 1));
    }
};

// Draws every kind of line of the sidebar's list, and tells where its small
// controls (fold buttons, the plus) lie.
class SidebarDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr qreal sidePadding = 10; // the list's inset on both sides
    static constexpr qreal rowHeight = 28;
    static constexpr qreal indentStep = 14;

    SidebarDelegate(std::function<SidebarRowState()> state, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static int heightOf(SidebarEntry::Kind kind);
    // The part of a line that is the row itself, without the gap below it.
    static QRectF body(const SidebarEntry &entry, const QRect &rect);
    // The fold button of a folder row or section header; empty for others.
    static QRectF chevronArea(const SidebarEntry &entry, const QRect &rect);
    // Where the line's count rolls from the text `from` to its count: the
    // right end of its body, as wide as the wider of the two.
    static QRectF countArea(const SidebarEntry &entry, const QRect &rect, const QString &from);
    // The plus button of the "Sezioni" title.
    static QRectF plusArea(const QRect &rect);

    static bool isSelected(const SidebarEntry &entry, const std::optional<SidebarItem> &selection);

    // The whole entry drawn alone, as for the picture that follows a drag.
    static void paintEntry(QPainter &painter, const QRectF &rect, const SidebarEntry &entry,
                           const SidebarRowState &state, int row, const Palette &palette);

private:
    std::function<SidebarRowState()> m_state;
};
