#pragma once

#include "model/Identifiers.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

// Which row or section header of the sidebar the pointer is over. At most
// one of them shows the hover highlight at a time, whatever order the window
// system reports the exit of one and the entry of the next in.
class SidebarHover : public QObject
{
    Q_OBJECT

public:
    explicit SidebarHover(QObject *parent = nullptr);

    // The instance every row and header of the program reads.
    static SidebarHover &shared();

    std::optional<QString> key() const { return m_key; }
    // The pointer entered (inside true) or left the row or header with key.
    // Only a real change is announced: a repeated entry, or the late exit of
    // a row that no longer holds the key, changes nothing.
    void set(const QString &key, bool inside);
    // No row keeps a highlight, as when the pointer leaves the list.
    void clear();
    bool isHovered(const QString &key) const { return m_key == key; }

    // "row:" and the item, as "row:folder(<id>)" or "row:tag(<name>)".
    static QString rowKey(const SidebarItem &item);
    // "section:" and the section's upper-case id.
    static QString sectionKey(const QUuid &sectionID);

Q_SIGNALS:
    void keyChanged();

private:
    std::optional<QString> m_key;
};
