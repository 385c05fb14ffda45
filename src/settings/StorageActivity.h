#pragma once

// What the storage tab reports, kept for the whole run: the notes import,
// which goes on when the tab or the window closes and whose outcome the tab
// shows under its button, and the order in which the tab's and the store's
// messages came, so the status line always shows the latest.

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class NotesImporter;
class Store;

// One line of the storage tab's status: a report of something done, or a
// problem.
struct StatusMessage
{
    QString text;
    bool problem = false;

    // The symbol drawn before the text.
    QString icon() const;

    bool operator==(const StatusMessage &) const = default;
};

class StorageActivity : public QObject
{
    Q_OBJECT

public:
    explicit StorageActivity(Store &store, QObject *parent = nullptr);

    // Each call gives a number above every earlier one.
    quint64 nextStamp() { return ++m_lastStamp; }
    // When the store's message was last set; 0 before any.
    quint64 storeMessageStamp() const { return m_storeStamp; }
    // The store's message as a status line shows it.
    std::optional<StatusMessage> storeMessage() const;

    // The program's notes import, which lives as long as the program; none
    // leaves the import unavailable.
    void setImporter(NotesImporter *importer);
    // An importer was given and has a host that can read the notes.
    bool canImport() const;
    bool importing() const;
    // Starts the import unless one runs or none is available.
    void startImport();
    // The outcome of the last import of this run.
    std::optional<StatusMessage> importResult() const { return m_importResult; }

Q_SIGNALS:
    void changed();

private:
    Store &m_store;
    QPointer<NotesImporter> m_importer;
    quint64 m_lastStamp = 0;
    quint64 m_storeStamp = 0;
    std::optional<StatusMessage> m_importResult;
};
