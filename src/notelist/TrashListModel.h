#pragma once

#include "model/Models.h"

#include <QAbstractListModel>

#include <optional>

class Clock;
class Settings;
class Store;

// The notes of the trash as the rows of a list, the latest deleted first
// (sorted()). The model follows the store's trash: a note restored or
// purged takes its row away, any other change reads the trash again. It
// shares the store's list of the trash and keeps only the order of its
// notes, so a row costs a number.
class TrashListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The title is the display text and the accessible text; the
    // accessible description is the preview and the days left.
    enum Role {
        IdRole = Qt::UserRole + 1, // the note's id
        PreviewRole, // the one-line preview
        DaysLeftRole, // "Si elimina tra 30 giorni"
    };

    TrashListModel(Store &store, const Settings &settings, Clock &clock, QObject *parent = nullptr);

    // The trash ordered by deletion date, newest first; a note without a
    // date comes last; equal dates keep the trash's order.
    static QList<Note> sorted(const QList<Note> &trash);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const Note &note(int row) const { return m_trash.at(m_order.at(row)); }
    std::optional<int> rowOf(const QUuid &id) const;
    // The days left before the purge takes the row's note, worked out now.
    QString daysLeftText(int row) const;

private:
    // The places in the trash of its notes, in the order of sorted().
    static QList<qsizetype> order(const QList<Note> &trash);
    void follow();

    Store &m_store;
    const Settings &m_settings;
    Clock &m_clock;
    QList<Note> m_trash; // the store's trash as last read, shared with it
    QList<qsizetype> m_order; // each row's place in m_trash
};
