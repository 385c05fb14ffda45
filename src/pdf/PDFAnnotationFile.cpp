#include "pdf/PDFAnnotationFile.h"

#include "pdf/PDFEngine.h"
#include "pdf/PDFEngineModule.h"
#include "platform/FileAccess.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace PDFAnnotationFile {

namespace {

void fail(QString *error, const PDFEngineFailure &failure)
{
    if (error)
        *error = failure.systemError != 0 ? FileAccess::systemErrorText(failure.systemError)
                                          : FileAccess::inItalian(failure.text);
}

} // namespace

std::optional<QList<PDFPageAnnotations>> read(const QString &path, QString *error)
{
    PDFEngine *engine = pdfEngine();
    if (!engine) {
        fail(error, {0, PDFEngineModule::shared().problem()});
        return std::nullopt;
    }
    PDFEngineFailure failure;
    std::optional<QList<PDFPageAnnotations>> pages = engine->readAnnotations(path, &failure);
    if (!pages)
        fail(error, failure);
    return pages;
}

std::optional<QByteArray> apply(const QString &path, const PDFWritePlan &plan, QString *error)
{
    PDFEngine *engine = pdfEngine();
    if (!engine) {
        fail(error, {0, PDFEngineModule::shared().problem()});
        return std::nullopt;
    }
    PDFEngineFailure failure;
    std::optional<QByteArray> bytes = engine->applyAnnotations(path, plan, &failure);
    if (!bytes)
        fail(error, failure);
    return bytes;
}

bool replace(const QString &target, const QByteArray &bytes, QString *error)
{
    // Through a hidden file under a name no one can guess, never through a
    // link at the target's name; the file keeps its permissions, read-only
    // included.
    if (!FileAccess::writeAtomically(target, bytes, error))
        return false;
    // The new name itself reaches the disk with its folder.
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace PDFAnnotationFile
