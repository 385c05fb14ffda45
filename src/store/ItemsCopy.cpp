#include "store/ItemsCopy.h"

#include "model/StorageLocation.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>

#include <algorithm>
#include <atomic>
#include <utility>

// What the worker and the owner share: the stop, the counts, and what a
// round did, which it leaves here as it ends, stopped or not.
struct ItemsCopy::Control
{
    std::atomic<bool> stopped{false};
    std::atomic<int> filesDone{0};
    std::atomic<int> filesTotal{0};
    std::atomic<qint64> bytesDone{0};
    std::atomic<qint64> bytesTotal{0};
    std::atomic<bool> counted{false};
    QMutex mutex;
    std::optional<State> roundDone; // guarded by mutex

    void leave(State state)
    {
        const QMutexLocker lock(&mutex);
        roundDone = std::move(state);
    }
    std::optional<State> take()
    {
        const QMutexLocker lock(&mutex);
        return std::exchange(roundDone, std::nullopt);
    }
};

namespace {

bool entryExists(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

bool entryIsLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

// Whether what is at path cannot take entries: a link (which may lead
// anywhere, and nothing is written through it) or anything but a folder.
bool cannotHoldEntries(const QString &path)
{
    return entryIsLink(path) || !QFileInfo(path).isDir();
}

struct Task
{
    QString relative;
    bool folder = false;
    qint64 size = 0;
};

struct Plan
{
    QList<Task> tasks;
    QStringList cannotJoin;
    int files = 0;
    qint64 bytes = 0;
};

// What a round has to do, as the two folders are now.
class Planner
{
public:
    Planner(const QString &source, const QString &destination, const ItemsCopy::State &state)
        : m_from(source)
        , m_to(destination)
        , m_state(state)
    { }

    Plan plan()
    {
        for (const QString &name : StorageLocation::appItems) {
            const QFileInfo item(m_from.filePath(name));
            if (!entryExists(item.filePath()) || m_state.failed.contains(name))
                continue;
            if (item.isDir())
                considerFolder(name, m_state.newItems.contains(name));
            else
                considerFile(name, item);
        }
        return std::move(m_plan);
    }

private:
    void considerFolder(const QString &relative, bool whole)
    {
        const QString target = m_to.filePath(relative);
        if (entryExists(target) && cannotHoldEntries(target)) {
            m_plan.cannotJoin.append(relative);
            return;
        }
        // A folder met again through a link is not walked twice.
        const QString canonical = QFileInfo(m_from.filePath(relative)).canonicalFilePath();
        if (m_walked.contains(canonical))
            return;
        m_walked.insert(canonical);
        if (!entryExists(target))
            m_plan.tasks.append({relative, true, 0});

        const QDir folder(m_from.filePath(relative));
        const QFileInfoList entries = folder.entryInfoList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const QString name = entry.fileName();
            // A write in progress is no file of the library yet.
            if (name.startsWith(FileAccess::temporaryPrefix()))
                continue;
            if (!whole && name.startsWith(QLatin1Char('.')))
                continue;
            const QString child = relative + QLatin1Char('/') + name;
            if (m_state.failed.contains(child))
                continue;
            if (entry.isDir())
                considerFolder(child, whole);
            else
                considerFile(child, entry);
        }
    }

    void considerFile(const QString &relative, const QFileInfo &source)
    {
        const QString target = m_to.filePath(relative);
        if (entryExists(target)) {
            // Only a copy of this move's own is renewed, once its source
            // has changed, and while no one else has changed it.
            const auto copied = m_state.copied.constFind(relative);
            if (copied == m_state.copied.cend() || FileStamp::of(source.filePath()) == *copied)
                return;
            const auto written = m_state.written.constFind(relative);
            if (written == m_state.written.cend() || FileStamp::of(target) != *written)
                return;
        }
        m_plan.tasks.append({relative, false, source.size()});
        ++m_plan.files;
        m_plan.bytes += source.size();
    }

    QDir m_from;
    QDir m_to;
    const ItemsCopy::State &m_state;
    QSet<QString> m_walked;
    Plan m_plan;
};

bool isWithin(const QString &relative, const QStringList &folders)
{
    return std::any_of(folders.cbegin(), folders.cend(), [&relative](const QString &folder) {
        return relative.startsWith(folder + QLatin1Char('/'));
    });
}

void markFailed(ItemsCopy::State &state, const QString &relative)
{
    if (!state.failed.contains(relative)) {
        state.failed.insert(relative);
        state.notJoined.append(relative);
    }
}

// Carries out plan into state, counting in control.
void run(const Plan &plan, const QString &source, const QString &destination,
         ItemsCopy::State &state, const FileCopier &copier, ItemsCopy::Control &control)
{
    const QDir from(source);
    const QDir to(destination);
    for (const QString &relative : plan.cannotJoin)
        markFailed(state, relative);
    QStringList failedFolders;
    for (const Task &task : plan.tasks) {
        if (control.stopped)
            return;
        // Whatever lies in a folder that could not be made is named with it.
        if (isWithin(task.relative, failedFolders))
            continue;
        const QString target = to.filePath(task.relative);
        if (task.folder) {
            if (!FileAccess::makeFolder(target) || entryIsLink(target)) {
                failedFolders.append(task.relative);
                markFailed(state, task.relative);
            }
            continue;
        }
        const QString file = from.filePath(task.relative);
        // Taken first: a change made while the copy runs shows as a change.
        const std::optional<FileStamp> stamp = FileStamp::of(file);
        const qint64 base = control.bytesDone;
        QString error;
        const bool copied = copier(file, target, &error, [&control, base, &task](qint64 done) {
            control.bytesDone = base + std::clamp<qint64>(done, 0, task.size);
            return !control.stopped;
        });
        if (!copied && control.stopped)
            return;
        control.bytesDone = base + task.size;
        ++control.filesDone;
        const std::optional<FileStamp> written = copied ? FileStamp::of(target) : std::nullopt;
        if (stamp && written) {
            state.copied.insert(task.relative, *stamp);
            state.written.insert(task.relative, *written);
        } else {
            markFailed(state, task.relative);
        }
    }
}

} // namespace

ItemsCopy::ItemsCopy(const QString &source, const QString &destination, FileCopier copier,
                     Clock &clock, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_destination(destination)
    , m_copier(copier ? std::move(copier) : standardCopier())
    , m_control(std::make_shared<Control>())
    , m_poll(clock.createTimer(this))
{
    m_worker.setMaxThreadCount(1);
    for (const QString &name : StorageLocation::appItems) {
        if (!entryExists(QDir(destination).filePath(name)))
            m_state.newItems.insert(name);
    }
    m_poll->setSingleShot(false);
    connect(m_poll, &ClockTimer::timeout, this, &ItemsCopy::tell);
}

ItemsCopy::~ItemsCopy()
{
    stop();
}

FileCopier ItemsCopy::standardCopier()
{
    return [](const QString &source, const QString &target, QString *error,
              const std::function<bool(qint64)> &progress) {
        return FileAccess::copyAtomically(source, target, error, progress);
    };
}

bool ItemsCopy::hasItems(const QString &folder)
{
    const QDir dir(folder);
    return std::any_of(StorageLocation::appItems.cbegin(), StorageLocation::appItems.cend(),
                       [&dir](const QString &name) { return entryExists(dir.filePath(name)); });
}

void ItemsCopy::startRound()
{
    if (m_running)
        return;
    m_running = true;
    const int round = ++m_rounds;
    control().stopped = false;
    m_poll->start(pollMs);
    // The round's end reaches this object only while it lives: it waits for
    // the worker before it goes.
    m_worker.start([this, state = m_state, shared = m_control, round]() mutable {
        const Plan plan = Planner(m_source, m_destination, state).plan();
        shared->filesTotal += plan.files;
        shared->bytesTotal += plan.bytes;
        shared->counted = true;
        run(plan, m_source, m_destination, state, m_copier, *shared);
        shared->leave(std::move(state));
        if (shared->stopped)
            return;
        QMetaObject::invokeMethod(
                this,
                [this, round]() {
                    if (!m_running || round != m_rounds)
                        return; // stopped meanwhile
                    if (std::optional<State> done = control().take())
                        m_state = std::move(*done);
                    m_running = false;
                    m_poll->stop();
                    tell();
                    Q_EMIT roundFinished();
                },
                Qt::QueuedConnection);
    });
}

void ItemsCopy::tell()
{
    const CopyProgress now = progress();
    if (now == m_told)
        return;
    m_told = now;
    Q_EMIT progressed();
}

void ItemsCopy::stop()
{
    control().stopped = true;
    m_worker.waitForDone();
    // What the stopped round copied is known, for a copy that goes on later.
    if (std::optional<State> done = control().take())
        m_state = std::move(*done);
    m_running = false;
    m_poll->stop();
}

void ItemsCopy::continueFrom(State earlier)
{
    if (m_running || m_rounds > 0)
        return;
    earlier.failed.clear();
    earlier.notJoined.clear();
    m_state = std::move(earlier);
}

ItemsCopy::Remaining ItemsCopy::remaining() const
{
    const Plan plan = Planner(m_source, m_destination, m_state).plan();
    return {plan.files, plan.bytes};
}

void ItemsCopy::finishHere()
{
    if (m_running)
        return;
    const Plan plan = Planner(m_source, m_destination, m_state).plan();
    control().stopped = false;
    control().filesTotal += plan.files;
    control().bytesTotal += plan.bytes;
    run(plan, m_source, m_destination, m_state, m_copier, control());
    tell();
}

CopyProgress ItemsCopy::progress() const
{
    return {control().filesDone, control().filesTotal, control().bytesDone, control().bytesTotal,
            control().counted};
}
