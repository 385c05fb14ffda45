#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// The scripting host that can read the notes of the other notes program.
// Linux has no such host, so by default there is none; the environment
// variable "PLUMORA_NOTES_SCRIPT_HOST" may name an executable that takes the
// host's arguments ("-l", "JavaScript", "-e", script) and prints what the
// script would (an empty value counts as unset).
namespace NotesScriptHost {

inline constexpr const char *environmentVariable = "PLUMORA_NOTES_SCRIPT_HOST";

std::optional<QString> program();

} // namespace NotesScriptHost

// What one run of a child process gave.
struct ChildRun
{
    enum class Outcome {
        Exited, // the process ended by itself; exitCode holds its status
        FailedToStart, // startError says why
        Crashed, // the process died of a signal
        TimedOut, // killed after the time allowed
        Cancelled, // killed because the caller asked
        TooMuchOutput, // killed when its output passed the limit
    };

    Outcome outcome = Outcome::Exited;
    int exitCode = 0;
    QByteArray standardOutput;
    QByteArray standardError;
    QString startError;
};

namespace ChildProcess {

// The most of a child's standard output that is kept: 512 MB.
inline constexpr qint64 defaultMaxOutputBytes = qint64(512) << 20;
// Of its error output only the start is kept, which says what went wrong.
inline constexpr qint64 maxErrorOutputBytes = qint64(64) << 10;

// The next piece of a child's standard output as it arrives, valid until the
// next call: empty once the output has ended, nothing when the run stopped
// (cancelled, timed out or beyond the output allowed).
using NextOutput = std::function<std::optional<QByteArrayView>()>;
// Reads the standard output through next until it ends, or as far as it
// wants. True lets what it left be read and let go until the process ends;
// false says the output is more than the reader takes, and the process is
// stopped then as for output beyond maxOutputBytes.
using OutputReader = std::function<bool(const NextOutput &next)>;

// Runs program with arguments directly, never through a shell, with the
// caller's environment and working folder and no standard input. Blocks the
// calling thread until the process ends, the timeout passes, its standard
// output passes maxOutputBytes or stopRequested says yes (asked every few
// milliseconds); meant for a worker thread. The standard output is kept in
// the run's standardOutput.
ChildRun run(const QString &program, const QStringList &arguments,
             std::chrono::milliseconds timeout, const std::function<bool()> &stopRequested,
             qint64 maxOutputBytes = defaultMaxOutputBytes);

// The same, but the standard output goes to reader as it arrives and is
// never held whole: the run's standardOutput stays empty.
ChildRun run(const QString &program, const QStringList &arguments,
             std::chrono::milliseconds timeout, const std::function<bool()> &stopRequested,
             qint64 maxOutputBytes, const OutputReader &reader);

} // namespace ChildProcess
