#include "store/NoteMerge.h"

#include "model/RichMerge.h"

#include <QCoreApplication>
#include <QLocale>

namespace NoteMerge {

namespace {

// A field changed on one side only takes that side's value; ours wins when
// both changed it.
template<typename T>
T picked(const T *base, const T &ours, const T &theirs)
{
    return base && ours == *base ? theirs : ours;
}

RichDoc docOf(const Note &note)
{
    return note.rich ? *note.rich : RichDoc::fromMarkdown(note.body());
}

// What each side added and removed, ours in their order first.
QStringList mergedTags(const QStringList *base, const QStringList &ours, const QStringList &theirs)
{
    QStringList tags;
    for (const QString &tag : ours) {
        const bool removedThere = base && base->contains(tag) && !theirs.contains(tag);
        if (!removedThere)
            tags.append(tag);
    }
    for (const QString &tag : theirs) {
        const bool removedHere = base && base->contains(tag) && !ours.contains(tag);
        if (!removedHere && !tags.contains(tag))
            tags.append(tag);
    }
    return tags;
}

QList<Attachment> mergedAttachments(const QList<Attachment> *base, const QList<Attachment> &ours,
                                    const QList<Attachment> &theirs)
{
    const auto holds = [](const QList<Attachment> &list, const QUuid &id) {
        return std::any_of(list.cbegin(), list.cend(),
                           [&id](const Attachment &attachment) { return attachment.id == id; });
    };
    QList<Attachment> attachments;
    for (const Attachment &attachment : ours) {
        if (!(base && holds(*base, attachment.id) && !holds(theirs, attachment.id)))
            attachments.append(attachment);
    }
    for (const Attachment &attachment : theirs) {
        const bool removedHere = base && holds(*base, attachment.id) && !holds(ours, attachment.id);
        if (!removedHere && !holds(attachments, attachment.id))
            attachments.append(attachment);
    }
    return attachments;
}

} // namespace

Result merge(const Note *base, const Note &ours, const Note &theirs)
{
    Result result;
    Note &note = result.note;
    note = ours;

    const RichMerge::TextResult title =
            base ? RichMerge::text(base->title, ours.title, theirs.title)
                 : RichMerge::textWithoutBase(ours.title, theirs.title);
    note.title = title.text;

    bool textConflict = false;
    const bool rich = ours.rich || theirs.rich || (base && base->rich);
    if (rich) {
        const RichMerge::DocResult doc =
                base ? RichMerge::doc(docOf(*base), docOf(ours), docOf(theirs))
                     : RichMerge::withoutBase(docOf(ours), docOf(theirs));
        textConflict = doc.conflict;
        if (doc.doc == docOf(ours) && !ours.rich) {
            note.rich.reset(); // nothing came from the other side: left as it was
        } else {
            note.setRich(doc.doc);
        }
    } else {
        const RichMerge::TextResult body =
                base ? RichMerge::text(base->body(), ours.body(), theirs.body())
                     : RichMerge::textWithoutBase(ours.body(), theirs.body());
        textConflict = body.conflict;
        note.setBody(body.text);
    }

    note.tags = mergedTags(base ? &base->tags : nullptr, ours.tags, theirs.tags);
    note.setAttachments(mergedAttachments(base ? &base->attachments() : nullptr, ours.attachments(),
                                          theirs.attachments()));
    // Where the note is: folder and section go together.
    const auto place = [](const Note &n) {
        return std::pair(n.folderID, n.sectionID);
    };
    const std::optional<std::pair<std::optional<QUuid>, std::optional<QUuid>>> basePlace =
            base ? std::optional(place(*base)) : std::nullopt;
    std::tie(note.folderID, note.sectionID) =
            picked(basePlace ? &*basePlace : nullptr, place(ours), place(theirs));
    note.pinned = picked(base ? &base->pinned : nullptr, ours.pinned, theirs.pinned);
    note.setPaper(picked(base ? &base->paper() : nullptr, ours.paper(), theirs.paper()));
    note.setJournalDay(
            picked(base ? &base->journalDay() : nullptr, ours.journalDay(), theirs.journalDay()));
    note.setMood(picked(base ? &base->mood() : nullptr, ours.mood(), theirs.mood()));
    note.updatedAt = std::max(ours.updatedAt, theirs.updatedAt);
    result.conflict = title.conflict || textConflict;
    return result;
}

QString conflictTitle(const Note &theirs, const QString &computer)
{
    const QString date =
            QLocale(QLocale::Italian, QLocale::Italy)
                    .toString(theirs.updatedAt.toLocalTime(), QStringLiteral("d MMMM yyyy HH:mm"));
    return QCoreApplication::translate("Store", "%1 (conflitto, %2, %3)")
            .arg(theirs.displayTitle(), computer, date);
}

Note conflictCopy(const Note &theirs, const Note &merged, const QString &computer,
                  const QDateTime &now)
{
    Note copy;
    copy.id = QUuid::createUuid();
    copy.title = conflictTitle(theirs, computer);
    copy.rich = theirs.rich;
    copy.setBody(theirs.body());
    copy.tags = theirs.tags;
    copy.setAttachments(theirs.attachments());
    copy.setPaper(theirs.paper());
    copy.folderID = merged.folderID;
    copy.sectionID = merged.sectionID;
    copy.createdAt = now;
    copy.updatedAt = now;
    return copy;
}

} // namespace NoteMerge
