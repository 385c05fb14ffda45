#pragma once

#include "platform/FileAccess.h"
#include "store/CopyProgress.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

// Copies files as a switch does, except that it holds on before one file
// until let go (or until the copy is stopped), and fails another: a copy
// caught in the middle, on the worker, without waiting for any time.
class HeldCopier
{
public:
    // The file (by the end of its path, "Allegati/b.bin") before which the
    // copy holds on, and the one it fails.
    QString holdAt;
    QString failAt;

    FileCopier copier() const
    {
        return [shared = m_shared, holdAt = holdAt,
                failAt = failAt](const QString &source, const QString &target, QString *error,
                                 const std::function<bool(qint64)> &progress) {
            if (!failAt.isEmpty() && source.endsWith(failAt)) {
                *error = QStringLiteral("spazio esaurito sul disco (ENOSPC)");
                return false;
            }
            if (!holdAt.isEmpty() && source.endsWith(holdAt)) {
                shared->reached = true;
                // Asks, while it waits, whether the copy has been stopped.
                while (shared->letGo.wait_for(std::chrono::milliseconds(2))
                       != std::future_status::ready) {
                    if (!progress(0)) {
                        *error = QStringLiteral("operazione annullata");
                        return false;
                    }
                }
            }
            return FileAccess::copyAtomically(source, target, error, progress);
        };
    }

    // The copy has come to the file it holds on before.
    bool reached() const { return m_shared->reached; }
    void letGo() { m_shared->release.set_value(); }

private:
    struct Shared
    {
        std::atomic<bool> reached{false};
        std::promise<void> release;
        std::shared_future<void> letGo = release.get_future().share();
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};
