/*
 * Words the note list's header summary, its delete confirmation and the trash's remaining days.
 * Nothing is kept between calls: the store and the settings are read anew each time. For a
 * deletion, liveNotes narrows the ids first and deleteQuestion words what is left, while
 * deleteMessage adds the retention that trashDays reads. daysLeftText takes the retention as an
 * argument and counts with daysLeft.
 */
#include "notelist/NoteListTexts.h"

#include "model/Counts.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonValue>

#include <climits>
#include <cmath>

namespace NoteListTexts {

namespace {

// The default n of -1 leaves a %n in the text alone; a count of zero or more replaces it and picks
// the plural form.
QString tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("NoteListTexts", text, nullptr, n);
}

QString countText(int count, const char *zero)
{
    if (count == 0)
        return tr(zero);
    return Counts::notes(count);
}

} // namespace

QString subtitle(const Store &store, int count, bool selecting)
{
    // The order decides: two or more selected notes win over the selection mode, and both win over
    // the scope.
    const qsizetype selected = store.multiSelection().size();
    if (selected >= 2)
        return tr("%1 selezionate su %2").arg(Counts::number(selected), Counts::number(count));
    if (selecting)
        return tr("Clic sulle note da selezionare");
    const std::optional<SidebarItem> scope = store.sidebarSelection();
    const SidebarItem::Kind kind = scope ? scope->kind : SidebarItem::Kind::All;
    if (kind == SidebarItem::Kind::Folder) {
        const int direct = store.noteCount(scope->id);
        const bool filtering =
                store.noteFilter().isActive() || !store.searchText().trimmed().isEmpty();
        if (filtering)
            return tr("%1 di %2 note").arg(Counts::number(count), Counts::number(direct));
        QString text = countText(count, "nessuna nota");
        const int deeper = store.noteCountDeep(scope->id) - direct;
        if (deeper >= 1)
            text += QStringLiteral(" · ")
                    + tr("altre %1 nelle sottocartelle").arg(Counts::number(deeper));
        return text;
    }
    if (kind == SidebarItem::Kind::Recent)
        return tr("Le ultime 10 che hai aperto");
    if (kind == SidebarItem::Kind::Unfiled)
        return count > 0 ? tr("%1 da sistemare").arg(Counts::number(count))
                         : tr("vuota: le nuove note arrivano qui");
    return countText(count, "vuota");
}

// Only a whole number counts: for 7.5 toInteger gives 0, which differs, so 30 stands in. A stored
// 0 stays 0, and the clamp comes before the narrowing to int.
int trashDays(const Settings &settings)
{
    const QJsonValue stored = settings.value(QStringLiteral("trashDays"));
    if (stored.isDouble() && stored.toDouble() == double(stored.toInteger()))
        return int(std::clamp<qint64>(stored.toInteger(), INT_MIN, INT_MAX));
    return 30;
}

QString deleteMessage(const Settings &settings)
{
    const int days = trashDays(settings);
    if (days < 1)
        return tr("Resta in “Eliminate di recente” finché non la elimini per sempre.");
    if (days == 1)
        return tr("Resta in “Eliminate di recente” per 1 giorno.");
    return tr("Resta in “Eliminate di recente” per %n giorni.", days);
}

QList<QUuid> liveNotes(const Store &store, const QList<QUuid> &ids)
{
    QList<QUuid> live;
    for (const QUuid &id : ids) {
        if (store.hasNote(id))
            live.append(id);
    }
    return live;
}

QString deleteQuestion(const Store &store, const QList<QUuid> &liveIDs)
{
    if (liveIDs.size() == 1) {
        if (const std::optional<Note> note = store.note(liveIDs.first()))
            return tr("Eliminare “%1”?").arg(note->shownTitle());
    }
    return tr("Eliminare %1 note?").arg(Counts::number(liveIDs.size()));
}

// Rounds up to whole days: with a retention of 30, a note deleted 29 and a half days ago has 43200
// seconds left, which gives 1. The product is taken in qint64 because seconds would overflow an
// int beyond 24855 days.
int daysLeft(const std::optional<QDateTime> &deletedAt, const QDateTime &now, int retention)
{
    const QDateTime from = deletedAt.value_or(now);
    const qint64 remaining = now.secsTo(from) + qint64(retention) * 24 * 3600;
    if (remaining <= 0)
        return 0;
    return int((remaining + 24 * 3600 - 1) / (24 * 3600));
}

QString daysLeftText(const std::optional<QDateTime> &deletedAt, const QDateTime &now, int retention)
{
    if (retention < 1)
        return tr("Resta finché non la elimini");
    const int days = daysLeft(deletedAt, now, retention);
    if (days == 1)
        return tr("Si elimina tra 1 giorno");
    return tr("Si elimina tra %1 giorni").arg(days);
}

} // namespace NoteListTexts
