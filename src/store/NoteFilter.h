#pragma once

#include "model/Models.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The criteria of the note list's filter. A note passes when it meets every
// criterion that is set; unset criteria are not tested.
struct NoteFilter
{
    enum class Attach { Any, Images, Pdf, Other };
    enum class Period { Any, Today, Week, Month };

    std::optional<Attach> attach;
    bool todos = false;
    bool tables = false;
    bool links = false;
    bool pinned = false;
    QSet<QString> tags;
    Period period = Period::Any;

    bool isActive() const;
    // The number shown on the filter badge.
    int count() const;
    // `now` decides the period windows; "today" starts at local midnight.
    bool passes(const Note &note, const QDateTime &now) const;

    static QList<Attach> allAttach();
    static QList<Period> allPeriods();
    static QString rawValue(Attach attach);
    static QString rawValue(Period period);
    static std::optional<Attach> attachFromRaw(const QString &raw);
    static std::optional<Period> periodFromRaw(const QString &raw);
    static QString label(Attach attach);
    static QString label(Period period);
    // The earliest update time that passes the period, or an invalid date for Any.
    static QDateTime periodStart(Period period, const QDateTime &now);

    bool operator==(const NoteFilter &) const = default;
};

// Per-note tests used by the filter. With a rich document only its
// paragraphs count; otherwise the plain body is scanned.
bool hasOpenTodos(const Note &note);
bool hasAttachment(const Note &note, NoteFilter::Attach kind);
bool hasTable(const Note &note);
bool hasLink(const Note &note);
