#pragma once

#include "model/Identifiers.h"
#include "model/Models.h"

#include <QList>
#include <QString>
#include <QStringList>

// The tag rules over note values. Tags are stored in normal form, at most
// once per note, in the order they were added.
namespace TagEdits {

// The typed text split at ",", each piece normalised, empty pieces dropped.
QStringList parse(const QString &typed);

// Appends each tag that the list does not hold yet (repeats in the pieces
// are added once).
void appendMissing(QStringList &tags, const QStringList &pieces);

// Every note carrying `from` gets it replaced by `to`, then keeps the first
// occurrence of each tag. Other notes are taken over unchanged.
QList<Note> renamed(QList<Note> notes, const QString &from, const QString &to);

// Every note loses every tag equal to name.
QList<Note> removed(QList<Note> notes, const QString &name);

// Each distinct tag with the number of its occurrences, by name in the
// localized standard order.
QList<TagInfo> counted(const QList<Note> &notes);

} // namespace TagEdits
