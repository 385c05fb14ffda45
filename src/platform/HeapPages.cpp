#include "platform/HeapPages.h"

#include <QtGlobal>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

const QByteArray tunablesName = QByteArrayLiteral("GLIBC_TUNABLES");
const QByteArray hugePagesTunable = QByteArrayLiteral("glibc.malloc.hugetlb");

} // namespace

std::optional<QByteArray> HeapPages::tunablesWithHugePages(const QByteArray &current)
{
    for (const QByteArray &setting : current.split(':')) {
        if (setting.startsWith(hugePagesTunable + '='))
            return std::nullopt;
    }
    const QByteArray added = hugePagesTunable + QByteArrayLiteral("=1");
    return current.isEmpty() ? added : current + ':' + added;
}

void HeapPages::restartOnHugePages(char **argv)
{
#ifdef __GLIBC__
    const QByteArray current = qgetenv(tunablesName.constData());
    const std::optional<QByteArray> wanted = tunablesWithHugePages(current);
    if (!wanted)
        return;
    // Started through its own file, not /proc/self/exe, it keeps its name
    // in the system's lists of processes.
    std::error_code error;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error || program.empty())
        return;
    qputenv(tunablesName.constData(), *wanted);
    execv(program.c_str(), argv);
    // Not started again: the heap stays on small pages, and the programs
    // this one starts see the settings it was given.
    if (current.isEmpty())
        qunsetenv(tunablesName.constData());
    else
        qputenv(tunablesName.constData(), current);
#else
    Q_UNUSED(argv);
#endif
}
