#include "platform/BackgroundPriority.h"

#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// For PRIO_PROCESS Linux takes a thread's id, and changes only that thread
// (the toolkit's thread priorities leave a normal thread's share alone).
id_t thisThread()
{
    return id_t(::gettid());
}

} // namespace

int BackgroundPriority::thisThreadNiceness()
{
    errno = 0;
    const int value = ::getpriority(PRIO_PROCESS, thisThread());
    return errno == 0 ? value : 0;
}

bool BackgroundPriority::lowerThisThread()
{
    if (thisThreadNiceness() >= niceness)
        return true;
    return ::setpriority(PRIO_PROCESS, thisThread(), niceness) == 0;
}
