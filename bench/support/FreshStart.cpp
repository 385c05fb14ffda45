#include "support/FreshStart.h"

#include "platform/Clock.h"
#include "platform/Clocks.h"
#include "platform/FileAccess.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <memory>

namespace FreshStart {

namespace {

const char *const childFlag = "--fresh-start";

const char *taskName(Task task)
{
    return task == Task::StoreStart ? "store" : "rapidjson";
}

// Wall time and the processor time this thread used, kernel time (page
// faults, reads) included: on a busy machine the second says more.
struct Stopwatch
{
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = cpuMilliseconds();

    static double cpuMilliseconds() { return Clocks::threadCpuMs(); }
    double wallMilliseconds() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall)
                .count();
    }
    double cpuMillisecondsSince() const { return cpuMilliseconds() - cpu; }
};

// The figures for the parent to read, with a point before the decimals
// whatever the locale, which the C library's printf follows once Qt has set
// it.
void printFigures(std::initializer_list<double> figures)
{
    QByteArrayList fields;
    for (const double figure : figures)
        fields.append(QByteArray::number(figure, 'f', 6));
    std::fputs((fields.join(' ') + '\n').constData(), stdout);
}

int startStore(const QString &folder)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    ManualClock clock(QDateTime(QDate(2025, 6, 1), QTime(9, 0), Qt::UTC));
    const Stopwatch watch;
    auto store = std::make_unique<Store>(settings, clock, folder);
    const double wall = watch.wallMilliseconds();
    const double cpu = watch.cpuMillisecondsSince();
    if (store->isHoldingSaves() || store->storageMessage())
        return 1; // the library did not read
    printFigures({wall, cpu, 0, 0});
    return 0;
}

// The file read whole, then parsed into a document, as a plain reader does.
int parseWithRapidJson(const QString &folder)
{
    const Stopwatch watch;
    const std::optional<QByteArray> bytes =
            FileAccess::readAll(QDir(folder).filePath(QStringLiteral("library.json")));
    if (!bytes)
        return 1;
    const Stopwatch parseWatch;
    rapidjson::Document document;
    document.Parse(bytes->constData(), size_t(bytes->size()));
    const double parseWall = parseWatch.wallMilliseconds();
    const double parseCpu = parseWatch.cpuMillisecondsSince();
    const double wall = watch.wallMilliseconds();
    const double cpu = watch.cpuMillisecondsSince();
    if (document.HasParseError())
        return 1;
    printFigures({wall, cpu, parseWall, parseCpu});
    return 0;
}

} // namespace

std::optional<Figures> run(Task task, const QString &libraryFolder)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(
            QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(childFlag), QString::fromLatin1(taskName(task)), libraryFolder});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        return std::nullopt;
    return Figures{fields.at(0).toDouble(), fields.at(1).toDouble(), fields.at(2).toDouble(),
                   fields.at(3).toDouble()};
}

std::optional<int> runChildIfAsked(int argc, char **argv)
{
    if (argc != 4 || qstrcmp(argv[1], childFlag) != 0)
        return std::nullopt;
    const QString folder = QString::fromLocal8Bit(argv[3]);
    if (qstrcmp(argv[2], taskName(Task::StoreStart)) == 0)
        return startStore(folder);
    if (qstrcmp(argv[2], taskName(Task::RapidJsonParse)) == 0)
        return parseWithRapidJson(folder);
    return 2;
}

} // namespace FreshStart
