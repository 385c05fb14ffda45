#include "pdf/PDFAnnotationFile.h"

#include "pdf/PDFEngine.h"
#include "pdf/PDFEngineModule.h"
#include "platform/FileAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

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

namespace {

bool samePlace(const PDFAnnotation &a, const PDFAnnotation &b)
{
    const auto near = [](double x, double y) {
        return qAbs(x - y) < 0.01;
    };
    return a.kind == b.kind && near(a.rect.left(), b.rect.left())
           && near(a.rect.top(), b.rect.top()) && near(a.rect.width(), b.rect.width())
           && near(a.rect.height(), b.rect.height());
}

} // namespace

std::optional<QByteArray> withAnnotationsOf(const QString &path, const QString &other, int *added,
                                            QString *error)
{
    *added = 0;
    const std::optional<QList<PDFPageAnnotations>> ours = read(path, error);
    if (!ours)
        return std::nullopt;
    const std::optional<QList<PDFPageAnnotations>> theirs = read(other, error);
    if (!theirs)
        return std::nullopt;
    if (ours->size() != theirs->size()) {
        if (error)
            *error = QCoreApplication::translate("PDFAnnotationFile",
                                                 "le due versioni non hanno le stesse pagine");
        return std::nullopt;
    }
    QSet<QString> names;
    int marks = 0;
    for (const PDFPageAnnotations &page : *ours) {
        for (const PDFAnnotation &annotation : page.annotations) {
            if (!annotation.name.isEmpty())
                names.insert(annotation.name);
            marks += annotation.isMark() ? 1 : 0;
        }
    }
    // Only what the program can write from its fields: other programs'
    // notes, stamps and links are in both versions as the PDF came.
    PDFWritePlan plan;
    plan.rebase = true;
    plan.pageCount = int(ours->size());
    for (int index = 0; index < ours->size(); ++index) {
        PDFWritePlan::Page planned;
        planned.index = index;
        for (const PDFAnnotation &annotation : theirs->at(index).annotations) {
            if (annotation.kind == PDFAnnotationKind::Other)
                continue;
            const QList<PDFAnnotation> &present = ours->at(index).annotations;
            const bool known = annotation.name.isEmpty()
                                       ? std::any_of(present.cbegin(), present.cend(),
                                                     [&annotation](const PDFAnnotation &mine) {
                                                         return samePlace(mine, annotation);
                                                     })
                                       : names.contains(annotation.name);
            if (known)
                continue;
            PDFWritePlan::Entry entry;
            entry.uid = quint64(planned.entries.size() + 1);
            entry.data = annotation;
            entry.data->fileIndex.reset();
            entry.data->changed = true;
            entry.appearance = PDFAppearance::make(annotation);
            planned.entries.append(entry);
        }
        if (!planned.entries.isEmpty()) {
            *added += int(planned.entries.size());
            plan.pages.append(planned);
        }
    }
    plan.annotationCount = marks + *added;
    if (plan.isEmpty())
        return FileAccess::readAll(path, error);
    return apply(path, plan, error);
}

bool replace(const QString &target, const QByteArray &bytes, QString *error)
{
    return replace(target, bytes, FileAccess::ReplaceGuard{}, error);
}

bool replace(const QString &target, const QByteArray &bytes, const FileAccess::ReplaceGuard &guard,
             QString *error)
{
    // Through a hidden file under a name no one can guess, never through a
    // link at the target's name; the file keeps its permissions, read-only
    // included.
    if (!FileAccess::writeAtomically(target, bytes, guard, error))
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
