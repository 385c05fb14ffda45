#pragma once

#include "model/Models.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QUuid>

// The instant, time zone and locale one computation of the statistics refers
// to. Every day, hour, weekday and month is taken in zone; month and weekday
// names and the first day of the week come from locale.
struct StatsContext
{
    QDateTime now;
    QTimeZone zone;
    QLocale locale;
};

// The statistics of the whole library: counts, text totals, the links
// between notes, the writing activity of the last 26 weeks, distributions by
// month, hour, weekday and length, words per section, the most used tags, a
// few short note lists and an order score. A plain value computed in one
// call from a snapshot of the library; it reads nothing else, so it can be
// computed away from the interface thread.
//
// Journal notes count only in `journal` (and, through the tag counts, in
// `tags` and `topTags`); trashed notes only in `trash`. Every other figure
// is over the counted notes: the live notes without a journal day.
struct NotesStats
{
    // One day of the activity record: notes created that day, plus notes last
    // changed that day when they were created on another.
    struct Day
    {
        QDate date;
        qint64 count = 0;

        bool operator==(const Day &) const = default;
    };

    // One bar of a chart or one row of a bar list.
    struct Bucket
    {
        QString label;
        qint64 value = 0;
        int order = 0; // place in its list, from 0; the hour for the hours

        bool operator==(const Bucket &) const = default;
    };

    // One row of the words per section, or the row of the loose notes.
    struct SectionRow
    {
        QString name;
        qint64 color = 0; // pastel index; noColor for the loose notes
        qint64 notes = 0;
        qint64 words = 0;

        static constexpr int noColor = -1;
        bool operator==(const SectionRow &) const = default;
    };

    struct LinkedNote
    {
        Note note;
        qint64 incoming = 0;
    };

    struct OrderPart
    {
        QString label;
        double value = 0; // fraction 0…1
    };

    qint64 notes = 0;
    qint64 journal = 0;
    qint64 words = 0;
    qint64 chars = 0; // characters of title + " " + body, line breaks left out
    qint64 charsNoSpaces = 0;
    qint64 folders = 0;
    qint64 notebooks = 0;
    qint64 tags = 0;
    qint64 attachments = 0;
    qint64 links = 0;
    qint64 pinned = 0;
    qint64 trash = 0;
    qint64 empty = 0;
    qint64 loose = 0; // neither folder nor section
    qint64 inFolder = 0;
    qint64 untagged = 0;
    qint64 orphans = 0;
    qint64 stale = 0;
    qint64 avgWords = 0;
    qint64 medianWords = 0; // the upper median
    qint64 createdThisWeek = 0; // within the last 7 × 24 hours
    qint64 editedThisWeek = 0;
    qint64 editedToday = 0;
    qint64 streak = 0;
    qint64 activeDays = 0;
    QList<Day> days; // the 182 days that end today, oldest first
    QList<Bucket> months; // 12, the month eleven months ago first
    QList<Bucket> hours; // 24
    QList<Bucket> weekdays; // 7, from the locale's first day of the week
    QList<Bucket> lengths; // 6 ranges of word counts
    QList<SectionRow> byNotebook;
    QList<Bucket> topTags; // at most 8
    QList<Note> longest; // at most 5
    QList<Note> recent; // at most 6
    // Of the notes unchanged for 60 days (stale of them), the earliest few,
    // earliest first.
    QList<Note> staleNotes;
    QList<LinkedNote> mostLinked; // at most 5
    // Of the notes with no link out and none in (orphans of them), the last
    // changed few, newest first; notes changed at the same moment keep their
    // library order.
    QList<Note> orphanNotes;
    int order = 0; // 0…100
    QList<OrderPart> orderParts;

    static constexpr int dayCount = 182;
    static constexpr int topTagLimit = 8;
    static constexpr int longestLimit = 5;
    static constexpr int recentLimit = 6;
    static constexpr int mostLinkedLimit = 5;
    static constexpr int staleLimit = 5;
    static constexpr int orphanLimit = 5;
    static constexpr qint64 weekSeconds = 7 * 86400;
    static constexpr qint64 staleSeconds = 60 * 86400;

    static NotesStats compute(const Library &library, const StatsContext &context);

    // The incoming link count paired with a note in mostLinked, 0 when none.
    qint64 incomingOf(const QUuid &noteID) const;

    // A name with the first letter of every word (runs between white space)
    // upper case and all other letters lower case.
    static QString capitalized(const QString &name);
    // User-perceived characters of text, all of them and those whose first
    // code point is not a line break, and not white space.
    struct CharacterCounts
    {
        qint64 withoutLineBreaks = 0;
        qint64 withoutSpaces = 0;
    };
    static CharacterCounts characters(const QString &text);
};
