#pragma once

#include "model/Models.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

// The display order of sections and the naming rule that new sections and
// folders share.
namespace SectionOrder {

// Order ascending (none last), then creation date, then name in plain
// Unicode scalar order of the canonically composed text. Stable.
QList<Notebook> sorted(QList<Notebook> sections);

// Every section's order set to its position after moving `moved` just
// before `target` in display order (at the end when target is no section).
QList<Notebook> placedBefore(QList<Notebook> sections, const QUuid &moved, const QUuid &target);

// base when no taken name equals it exactly, else base + " 2", " 3" and so
// on, the first one free.
QString uniqueName(const QString &base, const QStringList &taken);

} // namespace SectionOrder
