/*
 * Turns what the cloud service reports about the library file, and the date of its last save, into
 * the icon, text and problem flag of one status line. savedDate picks the date, of returns the
 * first case that fits, with an error ahead of the rest, and relativeText words the date's age.
 * Nothing is kept between calls; the current time comes in as an argument.
 */
#include "store/SyncStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// With n left at -1 no %n is replaced; a count from 0 up fills %n and lets the translation choose
// its plural form.
QString syncTr(const char *text, int n = -1)
{
    return QCoreApplication::translate("SyncStatus", text, nullptr, n);
}

} // namespace

SyncStatus SyncStatus::of(const CloudUploadState &upload, const std::optional<QDateTime> &saved,
                          const QDateTime &now)
{
    if (upload.uploadingError)
        return {QStringLiteral("exclamationmark.icloud"),
                syncTr("iCloud non raggiungibile: le note restano salvate qui"), true};
    if (upload.uploading == true)
        return {QStringLiteral("arrow.triangle.2.circlepath.icloud"),
                syncTr("Sincronizzazione in corso…"), false};
    // Compared with false rather than negated, so an unknown state falls through to the last two
    // cases instead of reading as waiting.
    if (upload.uploaded == false)
        return {QStringLiteral("icloud.and.arrow.up"), syncTr("In attesa di iCloud…"), false};
    if (upload.uploaded == true) {
        if (saved)
            return {QStringLiteral("checkmark.icloud"),
                    syncTr("Ultima sincronizzazione: %1").arg(relativeText(*saved, now)), false};
        return {QStringLiteral("checkmark.icloud"), syncTr("Su iCloud"), false};
    }
    // The service said nothing about the upload: only the save is known.
    if (saved)
        return {QStringLiteral("icloud"),
                syncTr("Ultimo salvataggio: %1").arg(relativeText(*saved, now)), false};
    return {QStringLiteral("icloud"), syncTr("Nella cartella sincronizzata"), false};
}

std::optional<QDateTime> SyncStatus::savedDate(const std::optional<QDateTime> &lastSaved,
                                               const QString &libraryFile)
{
    if (lastSaved)
        return lastSaved;
    const QFileInfo info(libraryFile);
    if (!info.exists())
        return std::nullopt;
    const QDateTime modified = info.lastModified();
    if (!modified.isValid())
        return std::nullopt;
    return modified;
}

QString SyncStatus::relativeText(const QDateTime &date, const QDateTime &now)
{
    const qint64 seconds = date.secsTo(now);
    if (seconds < 60) // the future too: clocks of two machines differ a little
        return syncTr("ora");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return syncTr("%n min fa", int(minutes));
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return syncTr("%n h fa", int(hours));
    // Ages are whole elapsed units, rounded down, not calendar dates: 47 hours give 1 day and
    // "ieri", while 23 hours stay hours even across midnight.
    const qint64 days = hours / 24;
    if (days == 1)
        return syncTr("ieri");
    if (days < 7)
        return syncTr("%n gg fa", int(days));
    if (days < 30)
        return syncTr("%n sett. fa", int(days / 7));
    // Months count as 30 days: 59 days give 1 and "il mese scorso", 364 days give 12.
    if (days < 365) {
        const int months = int(days / 30);
        return months == 1 ? syncTr("il mese scorso") : syncTr("%n mesi fa", months);
    }
    const int years = int(days / 365);
    return years == 1 ? syncTr("l'anno scorso") : syncTr("%n anni fa", years);
}

QString SyncStatus::helpText(const QString &libraryFile)
{
    return syncTr("Le note sono nella cartella sincronizzata") + QLatin1Char('\n')
           + QDir::toNativeSeparators(QFileInfo(libraryFile).absolutePath());
}
