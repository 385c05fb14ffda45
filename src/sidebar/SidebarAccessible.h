#pragma once

// What assistive tools see of the sidebar's list: one item per line, named
// as the line reads. Pressing an item does what a click on it does (it
// selects a scope, opens the trash, folds a block); lines that fold say
// whether they are expanded, and their toggle action folds or unfolds them.

class QAccessibleInterface;
class QObject;
class QString;

namespace SidebarAccessible {

// The accessibility factory for SidebarListView; installed once.
void install();
QAccessibleInterface *factory(const QString &className, QObject *object);

} // namespace SidebarAccessible
