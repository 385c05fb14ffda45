#include "platform/ScriptHost.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>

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
             std::chrono::milliseconds timeout, const std::function<bool()> &stopRequested,
             qint64 maxOutputBytes)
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
    // on a full pipe; what it prints beyond the limits is never held.
    const auto drain = [&] {
        result.standardOutput += process.readAllStandardOutput();
        const QByteArray errors = process.readAllStandardError();
        const qsizetype room =
                qsizetype(std::max<qint64>(0, maxErrorOutputBytes - result.standardError.size()));
        result.standardError += errors.first(std::min(errors.size(), room));
        return result.standardOutput.size() <= maxOutputBytes;
    };
    const QDeadlineTimer deadline(timeout);
    while (process.state() != QProcess::NotRunning) {
        const bool stop = stopRequested && stopRequested();
        const bool tooMuch = !stop && !drain();
        if (stop || tooMuch || deadline.hasExpired()) {
            result.outcome = stop      ? ChildRun::Outcome::Cancelled
                             : tooMuch ? ChildRun::Outcome::TooMuchOutput
                                       : ChildRun::Outcome::TimedOut;
            process.kill();
            process.waitForFinished();
            result.standardOutput.clear();
            result.standardOutput.squeeze();
            return result;
        }
        process.waitForFinished(pollMs);
    }
    if (!drain()) {
        result.outcome = ChildRun::Outcome::TooMuchOutput;
        result.standardOutput.clear();
        result.standardOutput.squeeze();
        return result;
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        result.outcome = ChildRun::Outcome::Crashed;
        return result;
    }
    result.exitCode = process.exitCode();
    return result;
}

} // namespace ChildProcess
