#pragma once

#include "platform/CloudUploadState.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The storage status line's content while the library lives in the cloud
// drive: an icon (named like the system symbol it stands for), a text and
// whether it reports a problem. Only what the cloud service actually said is
// claimed: when it says nothing about the upload, the line tells when the
// library was last saved, never that it is synced.
struct SyncStatus
{
    QString icon;
    QString text;
    bool problem = false;

    bool operator==(const SyncStatus &) const = default;

    // The status for the upload state of the library file, the date it was
    // last saved (if known) and the time of this refresh.
    static SyncStatus of(const CloudUploadState &upload, const std::optional<QDateTime> &saved,
                         const QDateTime &now);

    // The store's last save of this run, else the library file's
    // modification date, else nothing.
    static std::optional<QDateTime> savedDate(const std::optional<QDateTime> &lastSaved,
                                              const QString &libraryFile);

    // A short phrase for date seen from now: "ora", "5 min fa", "ieri" …
    static QString relativeText(const QDateTime &date, const QDateTime &now);

    // The tooltip of the whole line: where the library is.
    static QString helpText(const QString &libraryFile);

    // How often the line is computed again while shown.
    static constexpr int refreshIntervalMs = 15000;
};
