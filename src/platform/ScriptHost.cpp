#include "platform/ScriptHost.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace NotesScriptHost {

std::optional<QString> program()
{
    const QString named = qEnvironmentVariable(environmentVariable);
    if (named.isEmpty())
        return std::nullopt;
    return named;
}

} // namespace NotesScriptHost

namespace ChildProcess {

namespace {

constexpr int pollMs = 20;

} // namespace

ChildRun run(const QString &program, const QStringList &arguments,
             std::chrono::milliseconds timeout, const std::function<bool()> &stopRequested)
{
    ChildRun result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted()) {
        result.outcome = ChildRun::Outcome::FailedToStart;
        result.startError = process.errorString();
        return result;
    }

    // The pipes are drained while waiting, so a chatty process never stalls
    // on a full pipe.
    const QDeadlineTimer deadline(timeout);
    while (process.state() != QProcess::NotRunning) {
        const bool stop = stopRequested && stopRequested();
        if (stop || deadline.hasExpired()) {
            result.outcome = stop ? ChildRun::Outcome::Cancelled : ChildRun::Outcome::TimedOut;
            process.kill();
            process.waitForFinished();
            return result;
        }
        process.waitForFinished(pollMs);
        result.standardOutput += process.readAllStandardOutput();
        result.standardError += process.readAllStandardError();
    }
    result.standardOutput += process.readAllStandardOutput();
    result.standardError += process.readAllStandardError();
    if (process.exitStatus() == QProcess::CrashExit) {
        result.outcome = ChildRun::Outcome::Crashed;
        return result;
    }
    result.exitCode = process.exitCode();
    return result;
}

} // namespace ChildProcess
