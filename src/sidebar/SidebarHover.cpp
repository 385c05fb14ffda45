/*
 * Holds one optional key for the line under the pointer and emits keyChanged when that key really
 * changes. Callers build keys with rowKey or sectionKey, whose prefixes keep a section's
 * selectable row apart from its header.
 */
#include "sidebar/SidebarHover.h"

#include "model/Models.h"

SidebarHover::SidebarHover(QObject *parent)
    : QObject(parent)
{ }

SidebarHover &SidebarHover::shared()
{
    // Made on first use and never deleted, so widgets may stay connected to it until the program
    // ends.
    static SidebarHover *instance = new SidebarHover;
    return *instance;
}

void SidebarHover::set(const QString &key, bool inside)
{
    if (inside) {
        if (m_key == key)
            return;
        m_key = key;
        Q_EMIT keyChanged();
        return;
    }
    // If b is entered before a's exit arrives, m_key is already b, so set(a, false) stops here and
    // b keeps the highlight.
    if (m_key != key)
        return;
    m_key.reset();
    Q_EMIT keyChanged();
}

void SidebarHover::clear()
{
    if (!m_key)
        return;
    m_key.reset();
    Q_EMIT keyChanged();
}

QString SidebarHover::rowKey(const SidebarItem &item)
{
    switch (item.kind) {
    case SidebarItem::Kind::All:
        return QStringLiteral("row:all");
    case SidebarItem::Kind::Pinned:
        return QStringLiteral("row:pinned");
    case SidebarItem::Kind::Recent:
        return QStringLiteral("row:recent");
    case SidebarItem::Kind::Unfiled:
        return QStringLiteral("row:unfiled");
    case SidebarItem::Kind::Section:
        return QStringLiteral("row:section(%1)").arg(LibraryJson::uuidText(item.id));
    case SidebarItem::Kind::Folder:
        return QStringLiteral("row:folder(%1)").arg(LibraryJson::uuidText(item.id));
    case SidebarItem::Kind::Tag:
        return QStringLiteral("row:tag(%1)").arg(item.tag);
    }
    return {};
}

QString SidebarHover::sectionKey(const QUuid &sectionID)
{
    return QStringLiteral("section:") + LibraryJson::uuidText(sectionID);
}
