#include "pdf/PDFEngineModule.h"

#include "pdf/PDFEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QThreadPool>

#include <atomic>

namespace {

std::atomic_bool sharedReady = false;

} // namespace

QString PDFEngineModule::fileName()
{
    return QStringLiteral("plumora-pdf.so");
}

QStringList PDFEngineModule::defaultFolders()
{
    const QString chosen = qEnvironmentVariable("PLUMORA_PDF_MODULE_DIR");
    if (!chosen.isEmpty())
        return {chosen};
    QStringList folders;
    if (QCoreApplication::instance()) {
        const QString programFolder = QCoreApplication::applicationDirPath();
        folders << programFolder
                << QDir::cleanPath(programFolder + QStringLiteral("/../lib/plumora"));
    }
    folders << QStringLiteral(PLUMORA_PDF_MODULE_DIR);
    return folders;
}

PDFEngineModule::PDFEngineModule(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString candidate = QDir(folder).filePath(fileName());
        if (QFileInfo(candidate).isFile()) {
            m_path = candidate;
            break;
        }
    }
    if (m_path.isEmpty()) {
        m_problem = QCoreApplication::translate("PDFEngineModule",
                                                "manca il modulo che legge i PDF (%1)")
                            .arg(fileName());
        return;
    }
    // Never unloaded: the engine and what it made live as long as the
    // program.
    QLibrary library(m_path);
    const auto entry = reinterpret_cast<PDFEngineEntry>(library.resolve(pdfEngineEntryName));
    if (!entry) {
        m_problem = QCoreApplication::translate("PDFEngineModule",
                                                "il modulo che legge i PDF non si carica: %1")
                            .arg(library.errorString());
        return;
    }
    m_engine = entry();
}

const PDFEngineModule &PDFEngineModule::shared()
{
    static const PDFEngineModule module(defaultFolders());
    sharedReady.store(true, std::memory_order_release);
    return module;
}

void PDFEngineModule::loadInBackground()
{
    if (!isReady())
        QThreadPool::globalInstance()->start([] { shared(); });
}

bool PDFEngineModule::isReady()
{
    return sharedReady.load(std::memory_order_acquire);
}

PDFEngine *pdfEngine()
{
    return PDFEngineModule::shared().engine();
}
