#pragma once

#include "model/Models.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

// Links between notes go by title: a rich run whose link is "nota:" and a
// title, or "[[title]]" / "[[title|label]]" in a plain body. Titles compare
// through a key: trimmed of spaces and tabs, lower-cased.
namespace NoteLinks {

inline constexpr QStringView notePrefix = u"nota:";

QString titleKey(const QString &title);

// Title key to the note it names: the most recently updated note with that
// display title; on equal update times the one earlier in the list.
QHash<QString, QUuid> titleMap(const QList<Note> &notes);

// One note that links to a title, with the lines holding the links.
struct LinkSource
{
    QUuid noteID;
    QStringList lines;

    bool operator==(const LinkSource &) const = default;
};
// Title key to the notes linking to it, in the notes' stored order.
using LinkIndex = QHash<QString, QList<LinkSource>>;

LinkIndex buildLinkIndex(const QList<Note> &notes);

// One title a note links to, by key, with the lines that hold the links.
struct NoteLink
{
    QString key;
    QStringList lines;
};
// The titles one note links to, in order of first appearance.
QList<NoteLink> linksOf(const Note &note);
// The same from the note's texts: its rich document when it has one, else
// its plain body.
QList<NoteLink> linksOf(const std::optional<RichDoc> &rich, const QString &body);

// Whether a change surely left a note's links and the lines holding them as
// they were: none of the paragraphs it changed holds a link, before or
// after. Paragraphs the two share are passed over unread, copies are
// compared, and only the paragraphs between the equal ones at either end
// are looked at for links.
bool linksUntouched(const Note &before, const Note &after);

// The text that a rich paragraph shows in a mention: its plain text without
// object characters, trimmed of spaces and tabs.
QString mentionLine(const RichPara &para);

// The title of a "[[...]]" target: the first non-empty piece before or after
// a "|", or the whole target when there is none.
QString targetTitle(QStringView target);

} // namespace NoteLinks
