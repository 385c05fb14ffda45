#pragma once

#include "importexport/ImportedNote.h"
#include "platform/ScriptHost.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class BackgroundWork;

// Reads every readable note of the other notes program in one call: the
// scripting host runs a script that walks its accounts and folders and prints
// the notes as one JSON array, which becomes a list of ImportedNote with
// Markdown bodies. Writes nothing; NoteImport::importNotes() adds the notes.
namespace AppleNotesImporter {

struct Failure
{
    enum class Kind {
        Unavailable, // there is no scripting host on this computer
        Denied, // the host may not read the notes program
        Failed, // the host failed; detail holds its error output
        NotStarted, // the host could not be started; detail says why
        TimedOut, // the host took longer than allowed
        TooMuchOutput, // the host gave more than a read takes
        Cancelled, // the user stopped the import
        BadOutput, // the host's output is not the expected list; detail says why
    };

    Kind kind = Kind::Failed;
    QString detail;

    // The sentence the user sees, in Italian.
    QString description() const;

    bool operator==(const Failure &) const = default;
};

struct Result
{
    QList<ImportedNote> notes; // in the order the script printed them
    std::optional<Failure> failure;
};

inline constexpr std::chrono::minutes defaultTimeout{10};
// The most one read takes in, of the host's output and of the notes it holds
// read (as text, two bytes a character), so that a read never holds much
// more than this. The text of a notes program is seldom a tenth of it.
inline constexpr qint64 maxReadBytes = qint64(512) << 20;

// The script and the host's arguments that run it.
QString script();
QStringList arguments();

// The notes of the host's JSON output, or BadOutput. Dates are ISO 8601, with
// or without a fraction of a second; a missing or unreadable creation date is
// now, a missing modification date the creation date. Each record becomes a
// note as soon as it is read; the output is never held whole. Notes whose
// text passes maxNoteBytes give TooMuchOutput, found as soon as they do.
Result parse(const ChildProcess::NextOutput &next, const QDateTime &now,
             qint64 maxNoteBytes = maxReadBytes);
Result parse(const QByteArray &output, const QDateTime &now);

// What a finished run of the host means: its failures, or its notes.
Result outcome(const ChildRun &run, const QDateTime &now);

// Runs the host and reads its output as it comes, blocking the calling
// thread (a worker thread) until it ends, times out, gives more than
// maxBytes (of output or of notes) or stopRequested says yes. Notes come
// only from a run that ended well: any failure gives none.
Result readAll(const std::optional<QString> &program, std::chrono::milliseconds timeout,
               const std::function<bool()> &stopRequested, const QDateTime &now,
               qint64 maxBytes = maxReadBytes);

} // namespace AppleNotesImporter

// Runs AppleNotesImporter::readAll() on a thread of its own and reports on
// the thread it lives on, so the window never waits for the notes program.
class AppleNotesReader : public QObject
{
    Q_OBJECT

public:
    // A running read is stopped when the reader goes.
    explicit AppleNotesReader(QObject *parent = nullptr);

    // The host to run, NotesScriptHost::program() unless set.
    void setProgram(std::optional<QString> program) { m_program = std::move(program); }
    bool hasProgram() const { return m_program.has_value(); }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // The most a read takes, AppleNotesImporter::maxReadBytes unless set.
    void setMaxReadBytes(qint64 bytes) { m_maxReadBytes = bytes; }

    // Starts a read; now stands for the import's time. Ignored while one runs.
    void start(const QDateTime &now);
    // Stops the running read, which then finishes with Cancelled.
    void cancel();
    bool isRunning() const;
    // The work that reads, for a progress dialog.
    BackgroundWork &work() { return *m_work; }

Q_SIGNALS:
    void finished(const AppleNotesImporter::Result &result);

private:
    std::optional<QString> m_program;
    std::chrono::milliseconds m_timeout = AppleNotesImporter::defaultTimeout;
    qint64 m_maxReadBytes = AppleNotesImporter::maxReadBytes;
    BackgroundWork *m_work;
    std::shared_ptr<AppleNotesImporter::Result> m_result;
};
