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
    QByteArray output;
    ChildRun result = run(program, arguments, timeout, stopRequested, maxOutputBytes,
                          [&output](const NextOutput &next) {
                              for (auto piece = next(); piece && !piece->isEmpty(); piece = next())
                                  output += *piece;
                              return true;
                          });
    if (result.outcome == ChildRun::Outcome::Exited || result.outcome == ChildRun::Outcome::Crashed)
        result.standardOutput = std::move(output);
    return result;
}

ChildRun run(const QString &program, const QStringList &arguments,
             std::chrono::milliseconds timeout, const std::function<bool()> &stopRequested,
             qint64 maxOutputBytes, const OutputReader &reader)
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

    // Only the start of the error output is kept; the rest is let go as it
    // comes, so a chatty process never stalls on a full pipe.
    const auto keepErrors = [&] {
        const QByteArray errors = process.readAllStandardError();
        const qsizetype room =
                qsizetype(std::max<qint64>(0, maxErrorOutputBytes - result.standardError.size()));
        result.standardError += errors.first(std::min(errors.size(), room));
    };
    std::optional<ChildRun::Outcome> stopped;
    qint64 outputBytes = 0;
    QByteArray piece;
    const QDeadlineTimer deadline(timeout);
    const NextOutput next = [&]() -> std::optional<QByteArrayView> {
        while (!stopped) {
            keepErrors();
            if (stopRequested && stopRequested()) {
                stopped = ChildRun::Outcome::Cancelled;
            } else if (deadline.hasExpired()) {
                stopped = ChildRun::Outcome::TimedOut;
            } else {
                piece = process.readAllStandardOutput();
                outputBytes += piece.size();
                if (outputBytes > maxOutputBytes)
                    stopped = ChildRun::Outcome::TooMuchOutput;
                else if (!piece.isEmpty() || process.state() == QProcess::NotRunning)
                    return QByteArrayView(piece);
                // Not ready either when the process closed its output
                // but runs on: then wait for its end.
                else if (!process.waitForReadyRead(pollMs))
                    process.waitForFinished(pollMs);
            }
        }
        return std::nullopt;
    };
    if (!reader(next) && !stopped)
        stopped = ChildRun::Outcome::TooMuchOutput;
    for (auto rest = next(); rest && !rest->isEmpty(); rest = next()) { }
    if (stopped) {
        result.outcome = *stopped;
        process.kill();
        process.waitForFinished();
        return result;
    }
    keepErrors();
    if (process.exitStatus() == QProcess::CrashExit) {
        result.outcome = ChildRun::Outcome::Crashed;
        return result;
    }
    result.exitCode = process.exitCode();
    return result;
}

} // namespace ChildProcess
