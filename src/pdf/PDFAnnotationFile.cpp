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

// What the engine answers through ask, or nothing with the reason in error
// (the engine's failure, or its module missing).
template<typename Ask>
auto answerOf(QString *error, const Ask &ask)
{
    PDFEngine *engine = pdfEngine();
    PDFEngineFailure failure;
    decltype(ask(*engine, &failure)) answer;
    if (engine)
        answer = ask(*engine, &failure);
    else
        failure.text = PDFEngineModule::shared().problem();
    if (!answer)
        fail(error, failure);
    return answer;
}

} // namespace

std::optional<PDFFileAnnotations> readWithRules(const QString &path, QString *error)
{
    return answerOf(error, [&path](PDFEngine &engine, PDFEngineFailure *failure) {
        return engine.readAnnotations(path, failure);
    });
}

std::optional<QList<PDFPageAnnotations>> read(const QString &path, QString *error)
{
    std::optional<PDFFileAnnotations> file = readWithRules(path, error);
    if (!file)
        return std::nullopt;
    return std::move(file->pages);
}

std::optional<QByteArray> apply(const QString &path, const PDFWritePlan &plan, QString *error)
{
    return answerOf(error, [&path, &plan](PDFEngine &engine, PDFEngineFailure *failure) {
        return engine.applyAnnotations(path, plan, failure);
    });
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
