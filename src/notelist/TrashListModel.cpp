#include "notelist/TrashListModel.h"

#include "notelist/NoteListTexts.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <algorithm>
#include <vector>

namespace {

const QString trashDaysKey = QStringLiteral("trashDays");

// Two texts that share their characters are equal without reading them.
bool sameText(const QString &a, const QString &b)
{
    return (a.size() == b.size() && a.constData() == b.constData()) || a == b;
}

// Whether a note's row shows the same as another's: the title and the
// preview come from the title and the body, the days left from the date.
// The copies of a note that two lists of the trash hold share their texts
// and the block that holds the date: those are compared by where they lie,
// and the notes' memory is not read beyond the lists themselves.
bool showsSame(const Note &a, const Note &b)
{
    if (a.id != b.id || !sameText(a.title, b.title))
        return false;
    if (&a.deletedAt() != &b.deletedAt() && a.deletedAt() != b.deletedAt())
        return false;
    if (a.bodyFollowsRich() != b.bodyFollowsRich())
        return false;
    return a.bodyFollowsRich() ? a.rich->paras == b.rich->paras
                               : sameText(a.ownBody(), b.ownBody());
}

// Where the note missing from now stood in before, when now is before
// without one note and the others show the same as they did.
std::optional<qsizetype> oneGone(const QList<Note> &before, const QList<Note> &now)
{
    if (now.size() != before.size() - 1)
        return std::nullopt;
    qsizetype gone = 0;
    while (gone < now.size() && now.at(gone).id == before.at(gone).id)
        ++gone;
    for (qsizetype index = 0; index < now.size(); ++index) {
        if (!showsSame(now.at(index), before.at(index < gone ? index : index + 1)))
            return std::nullopt;
    }
    return gone;
}

bool allShowSame(const QList<Note> &before, const QList<Note> &now)
{
    return before.size() == now.size()
           && std::equal(before.cbegin(), before.cend(), now.cbegin(), showsSame);
}

} // namespace

TrashListModel::TrashListModel(Store &store, const Settings &settings, Clock &clock,
                               QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_settings(settings)
    , m_clock(clock)
    , m_trash(store.trash())
    , m_order(order(m_trash))
{
    connect(&store, &Store::trashChanged, this, &TrashListModel::follow);
    connect(&settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key != trashDaysKey || m_order.isEmpty())
            return;
        Q_EMIT dataChanged(index(0), index(int(m_order.size()) - 1),
                           {DaysLeftRole, Qt::AccessibleDescriptionRole});
    });
}

QList<qsizetype> TrashListModel::order(const QList<Note> &trash)
{
    // Each date is read once, and the sort moves numbers, not notes.
    struct Key
    {
        qint64 at = 0;
        bool dated = false;
        qsizetype index = 0;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(trash.size()));
    for (qsizetype index = 0; index < trash.size(); ++index) {
        const std::optional<QDateTime> &when = trash.at(index).deletedAt();
        keys.push_back({when ? when->toMSecsSinceEpoch() : 0, when.has_value(), index});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.dated != b.dated)
            return a.dated;
        return a.at > b.at;
    });
    QList<qsizetype> places;
    places.reserve(trash.size());
    for (const Key &key : keys)
        places.append(key.index);
    return places;
}

QList<Note> TrashListModel::sorted(const QList<Note> &trash)
{
    QList<Note> result;
    result.reserve(trash.size());
    for (const qsizetype place : order(trash))
        result.append(trash.at(place));
    return result;
}

int TrashListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

QVariant TrashListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_order.size())
        return {};
    const Note &shown = note(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return shown.shownTitle();
    case Qt::AccessibleDescriptionRole:
        return tr("%1. %2").arg(shown.preview(), daysLeftText(index.row()));
    case IdRole:
        return shown.id;
    case PreviewRole:
        return shown.preview();
    case DaysLeftRole:
        return daysLeftText(index.row());
    default:
        return {};
    }
}

std::optional<int> TrashListModel::rowOf(const QUuid &id) const
{
    const auto found = std::find_if(m_trash.cbegin(), m_trash.cend(),
                                    [&id](const Note &trashed) { return trashed.id == id; });
    if (found == m_trash.cend())
        return std::nullopt;
    const qsizetype row = m_order.indexOf(found - m_trash.cbegin());
    return row >= 0 ? std::optional<int>(int(row)) : std::nullopt;
}

QString TrashListModel::daysLeftText(int row) const
{
    return NoteListTexts::daysLeftText(note(row).deletedAt(), m_clock.now(),
                                       NoteListTexts::trashDays(m_settings));
}

void TrashListModel::follow()
{
    const QList<Note> &trash = m_store.trash();
    if (const std::optional<qsizetype> gone = oneGone(m_trash, trash)) {
        // One note restored or purged: its row goes, the others stay.
        const qsizetype row = m_order.indexOf(*gone);
        Q_ASSERT(row >= 0);
        beginRemoveRows({}, int(row), int(row));
        m_trash = trash;
        m_order.removeAt(row);
        for (qsizetype &place : m_order) {
            if (place > *gone)
                --place;
        }
        endRemoveRows();
        return;
    }
    if (allShowSame(m_trash, trash)) {
        m_trash = trash;
        return;
    }
    beginResetModel();
    m_trash = trash;
    m_order = order(trash);
    endResetModel();
}
