#include "pdf/engine/PopplerLog.h"

#include <poppler-qt6.h>

#include <mutex>

Q_LOGGING_CATEGORY(pdfLog, "plumora.pdf", QtWarningMsg)

namespace PopplerLog {

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Poppler::setDebugErrorFunction(
                [](const QString &message, const QVariant &) { qCDebug(pdfLog) << message; },
                QVariant());
    });
}

} // namespace PopplerLog
