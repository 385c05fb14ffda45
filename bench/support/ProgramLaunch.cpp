#include "ProgramLaunch.h"

#include "platform/Clocks.h"

#include "app/ShellKeys.h"
#include "platform/Settings.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QHash>

#include "model/RapidJsonReader.h"

#include <rapidjson/document.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Where the program finds the descriptor of its ready report.
constexpr int reportFd = 200;
constexpr int readyLimitMs = 180000;

// A returning user's settings: the board's tour seen.
void writeSettings(const QString &configFolder)
{
    const QString file =
            QDir(configFolder).filePath(QStringLiteral("Plumora/Plumora/settings.json"));
    Settings settings(std::make_unique<FileSettingsBackend>(file));
    settings.setBool(ShellKeys::tourDone, true);
    settings.sync();
}

// The bench's environment with the program's folders in place of the user's.
std::vector<QByteArray> environmentFor(const QString &libraryFolder, const QString &home)
{
    QHash<QByteArray, QByteArray> replaced{
            {"PLUMORA_DATA_DIR", libraryFolder.toLocal8Bit()},
            {"XDG_CONFIG_HOME", QDir(home).filePath(QStringLiteral("config")).toLocal8Bit()},
            {"XDG_DATA_HOME", QDir(home).filePath(QStringLiteral("data")).toLocal8Bit()},
            {"XDG_RUNTIME_DIR", QDir(home).filePath(QStringLiteral("runtime")).toLocal8Bit()},
            {"PLUMORA_READY_FD", QByteArray::number(reportFd)},
            // The program decides its heap's pages itself.
            {"GLIBC_TUNABLES", {}},
    };
    std::vector<QByteArray> entries;
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        if (!replaced.contains(entry.left(entry.indexOf('='))))
            entries.push_back(entry);
    }
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it) {
        if (!it.value().isEmpty())
            entries.push_back(it.key() + '=' + it.value());
    }
    return entries;
}

double figure(const QByteArrayList &fields, const QByteArray &name)
{
    for (const QByteArray &field : fields) {
        if (field.startsWith(name + '='))
            return field.mid(name.size() + 1).toDouble();
    }
    return -1;
}

} // namespace

LaunchFigures launchProgram(const QString &program, const QString &libraryFolder,
                            const QString &home)
{
    LaunchFigures figures;
    for (const char *folder : {"config", "data", "runtime"})
        QDir(home).mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(QDir(home).filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeSettings(QDir(home).filePath(QStringLiteral("config")));

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return figures;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], reportFd);
    const QByteArray path = program.toLocal8Bit();
    std::vector<QByteArray> environment = environmentFor(libraryFolder, home);
    std::vector<char *> envp;
    for (QByteArray &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(path.constData()), nullptr};

    pid_t child = 0;
    const double startNs = Clocks::ms(CLOCK_MONOTONIC) * 1e6;
    const int spawned = posix_spawn(&child, path.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        qWarning("%s could not be started", path.constData());
        return figures;
    }

    // Two lines: the window ready, then idle.
    QByteArray report;
    pollfd wait{pipeEnds[0], POLLIN, 0};
    while (report.count('\n') < 2 && ::poll(&wait, 1, readyLimitMs) > 0) {
        char chunk[256];
        const ssize_t got = ::read(pipeEnds[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        report.append(chunk, got);
    }
    ::close(pipeEnds[0]);
    const QByteArrayList lines = report.split('\n');
    const QByteArrayList fields = lines.value(0).trimmed().split(' ');
    const double readyNs = figure(fields, "ready_ns");
    figures.ready = readyNs > 0;
    if (figures.ready) {
        figures.wallMs = (readyNs - startNs) / 1e6;
        figures.threadCpuMs = figure(fields, "thread_cpu_ms");
        figures.processCpuMs = figure(fields, "process_cpu_ms");
        figures.peakRssKib = figure(fields, "peak_rss_kb");
    } else {
        qWarning("%s did not report a ready window", path.constData());
    }
    const QByteArrayList idleFields = lines.value(1).trimmed().split(' ');
    const double idleNs = figure(idleFields, "idle_ns");
    figures.idle = figures.ready && idleNs > 0;
    if (figures.idle) {
        figures.idleWallMs = (idleNs - startNs) / 1e6;
        figures.idleThreadCpuMs = figure(idleFields, "thread_cpu_ms");
        figures.idleProcessCpuMs = figure(idleFields, "process_cpu_ms");
        figures.longestAfterReadyMs = figure(idleFields, "longest_ms");
    } else if (figures.ready) {
        qWarning("%s did not report the end of its work put off", path.constData());
    }

    const double endStart = Clocks::ms(CLOCK_MONOTONIC);
    ::kill(child, SIGTERM);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    figures.endWallMs = Clocks::ms(CLOCK_MONOTONIC) - endStart;
    return figures;
}

ParseFigures parseLibraryFile(const QString &path)
{
    const double wallStart = Clocks::ms(CLOCK_MONOTONIC);
    const double cpuStart = Clocks::ms(CLOCK_THREAD_CPUTIME_ID);
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    rapidjson::Document document;
    document.Parse(bytes.constData(), size_t(bytes.size()));
    if (document.HasParseError())
        qWarning("RapidJSON could not parse %s", qPrintable(path));
    return {Clocks::ms(CLOCK_MONOTONIC) - wallStart,
            Clocks::ms(CLOCK_THREAD_CPUTIME_ID) - cpuStart};
}
