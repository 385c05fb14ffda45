#pragma once

#include <QObject>

#include <memory>

class AppleNotesReader;
class Clock;
class CommandDialogs;
class Store;

// The command that brings the notes of the other notes program into the
// library: says plainly when there is no scripting host to read them; else
// asks first, reads them on a worker thread (a progress dialog can stop the
// read), adds them to the section "Note di Apple" and tells how it went.
class NotesImporter : public QObject
{
    Q_OBJECT

public:
    NotesImporter(Store &store, Clock &clock, std::unique_ptr<CommandDialogs> dialogs,
                  QObject *parent = nullptr);
    ~NotesImporter() override;

    // Who tells the user how the import went: the importer's own notice,
    // or the caller, which shows the finished() text where it started.
    enum class Report { Notice, ByCaller };

    void run(Report report = Report::Notice);
    bool isRunning() const;
    // Whether there is a host that can read the notes.
    bool isAvailable() const;

    // The reader, for tests that name their own host.
    AppleNotesReader &reader() { return *m_reader; }

    static constexpr int progressDelayMs = 400;

Q_SIGNALS:
    // A read has started or ended.
    void runningChanged();
    // The import has ended; text is what the user was told, problem whether
    // it failed or was stopped rather than done.
    void finished(const QString &text, bool problem);

private:
    Store &m_store;
    Clock &m_clock;
    std::unique_ptr<CommandDialogs> m_dialogs;
    AppleNotesReader *m_reader;
    Report m_report = Report::Notice; // of the run under way
};
