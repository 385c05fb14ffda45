#pragma once

#include "model/StorageLocation.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// Sets (or, with no value, clears) an environment variable for the length of
// a test, and makes the storage places be looked up afresh both times.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, std::optional<QByteArray> value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
        StorageLocation::forgetResolvedFolders();
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
        StorageLocation::forgetResolvedFolders();
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};
