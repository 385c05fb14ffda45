#include "store/WriteSnapshot.h"

#include "platform/FreshPages.h"
#include "platform/InParts.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// Copying a note is mostly reading the counts of its texts from memory, so a
// long list is copied in parts on several threads: an edit waiting for the
// copy waits a fraction of the time.
QList<Note> ownNoteList(const QList<Note> &notes)
{
    std::vector<QList<Note>> pieces(4);
    const qsizetype parts =
            inParts(notes.size(), 2048, qsizetype(pieces.size()),
                    [&notes, &pieces](qsizetype part, qsizetype from, qsizetype to) {
                        pieces[size_t(part)] =
                                QList<Note>(notes.cbegin() + from, notes.cbegin() + to);
                    });
    if (parts == 1)
        return std::move(pieces.front());
    QList<Note> whole;
    whole.reserve(notes.size());
    for (QList<Note> &piece : pieces)
        whole.append(std::move(piece));
    return whole;
}

} // namespace

void ownNoteLists(Library &library)
{
    if (!library.notes.isDetached())
        library.notes = ownNoteList(library.notes);
    if (!library.trash.isDetached())
        library.trash = ownNoteList(library.trash);
}

WriteSnapshot::WriteSnapshot(Library &library, std::optional<Library> previous,
                             const std::optional<Spans> &notes, const std::optional<Spans> &trash)
    : m_previous(std::move(previous))
{
    if (!m_previous) {
        ownNoteLists(library);
        return;
    }
    m_notes = take(library.notes, &m_previous->notes, notes ? &*notes : nullptr);
    m_trash = take(library.trash, &m_previous->trash, trash ? &*trash : nullptr);
}

WriteSnapshot::List WriteSnapshot::take(QList<Note> &list, QList<Note> *previous,
                                        const Spans *spans)
{
    List taken;
    if (sameOrder(list, *previous)) {
        taken.inPlace = true;
        if (spans)
            taken.kept = *spans;
        previous->detach(); // here rather than wherever the written list goes
        // The changed notes are found first, so that the list of the notes
        // they replace is made at its size: after a change to every note it
        // is as long as the library, and one grown to it would hold that
        // and more, twice over while it grows.
        QList<qsizetype> changed;
        for (qsizetype index = 0; index < list.size(); ++index) {
            if (previous->at(index) != list.at(index))
                changed.append(index);
        }
        taken.replaced.reserve(changed.size());
        for (const qsizetype index : std::as_const(changed))
            taken.replaced.append({index, std::exchange((*previous)[index], list.at(index))});
        list = std::exchange(*previous, QList<Note>());
        return taken;
    }
    // Reserved first, as resizing an empty list would round it up.
    FreshPages::reserveForWriting(taken.from, list.size());
    taken.from.resize(list.size(), -1);
    FreshPages::reserveForWriting(taken.kept, list.size());
    taken.kept.resize(list.size());
    // The note at index is the previous list's at: unchanged, its bytes are
    // where the previous file holds that one, when known.
    const auto keep = [&](qsizetype index, qsizetype at) {
        taken.from[index] = at;
        if (spans && at < spans->size() && spans->at(at).isKnown())
            taken.kept[index] = spans->at(at);
    };
    std::optional<QHash<QUuid, qsizetype>> byId;
    const auto find = [&](const QUuid &id, qsizetype near) -> qsizetype {
        if (near < previous->size() && previous->at(near).id == id)
            return near;
        if (!byId) { // notes moved: looked for by id
            byId.emplace();
            byId->reserve(previous->size());
            for (qsizetype index = 0; index < previous->size(); ++index)
                byId->insert(previous->at(index).id, index);
        }
        return byId->value(id, -1);
    };
    QList<Note> own;
    FreshPages::reserveForWriting(own, list.size());
    std::vector<bool> moved(size_t(previous->size()), false);
    for (qsizetype index = 0; index < list.size(); ++index) {
        const Note &note = list.at(index);
        const qsizetype at = find(note.id, index);
        // The same note shares its texts with the one written: comparing
        // them costs next to nothing.
        if (at >= 0 && !moved[size_t(at)] && previous->at(at) == note) {
            moved[size_t(at)] = true;
            own.append(std::move((*previous)[at]));
            keep(index, at);
        } else {
            own.append(note);
        }
    }
    list = std::move(own);
    return taken;
}

bool WriteSnapshot::sameOrder(const QList<Note> &list, const QList<Note> &previous)
{
    if (list.size() != previous.size())
        return false;
    for (qsizetype index = 0; index < list.size(); ++index) {
        if (list.at(index).id != previous.at(index).id)
            return false;
    }
    return true;
}

bool WriteSnapshot::List::isReplaced(qsizetype index) const
{
    const auto found = std::lower_bound(
            replaced.cbegin(), replaced.cend(), index,
            [](const std::pair<qsizetype, Note> &entry, qsizetype at) { return entry.first < at; });
    return found != replaced.cend() && found->first == index;
}

std::optional<FileSpan> WriteSnapshot::kept(bool trash, qsizetype index) const
{
    const List &list = trash ? m_trash : m_notes;
    if (index >= list.kept.size() || !list.kept.at(index).isKnown()
        || (list.inPlace && list.isReplaced(index)))
        return std::nullopt;
    return list.kept.at(index);
}

qint64 WriteSnapshot::lengthBefore(bool trash, qsizetype index) const
{
    const List &list = trash ? m_trash : m_notes;
    if (index >= list.kept.size() || !list.kept.at(index).isKnown())
        return 0;
    return list.kept.at(index).length;
}

std::optional<Library> WriteSnapshot::giveBack(Library &written)
{
    if (!m_previous)
        return std::nullopt;
    const auto back = [](QList<Note> &from, QList<Note> &to, List &taken) {
        if (taken.inPlace) {
            to = std::move(from);
            for (auto &[index, note] : taken.replaced)
                to[index] = std::move(note);
            return;
        }
        for (qsizetype index = 0; index < taken.from.size() && index < from.size(); ++index) {
            if (taken.from.at(index) >= 0)
                to[taken.from.at(index)] = std::move(from[index]);
        }
    };
    back(written.notes, m_previous->notes, m_notes);
    back(written.trash, m_previous->trash, m_trash);
    return std::exchange(m_previous, std::nullopt);
}
