#include "pdf/PDFImportJob.h"

#include "pdf/PDFEngine.h"
#include "pdf/PDFEngineModule.h"
#include "platform/FileAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThreadPool>

namespace {

QString importJobTr(const char *text)
{
    return QCoreApplication::translate("PDFImport", text);
}

QString quoted(const QString &name)
{
    return QStringLiteral("“%1”").arg(name);
}

constexpr qint64 chunkBytes = 1024 * 1024;

// Copies source to target through a temporary file that takes the target's
// name only once complete.
PDFImportCopy::Outcome copyBytes(const QString &source, const QString &target,
                                 const std::function<bool(qint64)> &progress)
{
    using Kind = PDFImportCopy::Outcome::Kind;
    PDFImportCopy::Outcome outcome;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        outcome.error = FileAccess::inItalian(in.errorString());
        return outcome;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        outcome.error = FileAccess::inItalian(out.errorString());
        return outcome;
    }
    qint64 copied = 0;
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(chunkBytes);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError) {
            outcome.error = FileAccess::inItalian(in.errorString());
            out.cancelWriting();
            return outcome;
        }
        if (out.write(buffer) != buffer.size()) {
            outcome.error = FileAccess::inItalian(out.errorString());
            out.cancelWriting();
            return outcome;
        }
        copied += buffer.size();
        if (progress && !progress(copied)) {
            out.cancelWriting();
            outcome.kind = Kind::Cancelled;
            return outcome;
        }
    }
    if (!out.commit()) {
        outcome.error = FileAccess::inItalian(out.errorString());
        return outcome;
    }
    outcome.kind = Kind::Copied;
    return outcome;
}

} // namespace

std::optional<QString> PDFImportReport::problemTitle() const
{
    if (notPDF.isEmpty() && failed.isEmpty() && (!imported.isEmpty() || cancelled))
        return std::nullopt;
    if (imported.isEmpty())
        return importJobTr("Nessun PDF importato");
    return importJobTr("Alcuni file non sono stati importati");
}

QStringList PDFImportReport::problemLines() const
{
    QStringList lines;
    for (const QString &name : notPDF)
        lines.append(importJobTr("%1 non è un PDF leggibile.").arg(quoted(name)));
    for (const QString &failure : failed)
        lines.append(importJobTr("Non è stato possibile copiare %1.").arg(failure));
    if (lines.isEmpty() && imported.isEmpty() && !cancelled)
        lines.append(importJobTr("Tra i file trascinati non c'è nessun PDF."));
    return lines;
}

PDFImportCopy::Outcome PDFImportCopy::run(const QString &source, const QString &target,
                                          const std::function<bool(qint64)> &progress)
{
    using Kind = Outcome::Kind;
    Outcome outcome;
    PDFEngine *engine = pdfEngine();
    if (!engine) {
        // Without the engine no file can be told to be a PDF.
        outcome.error = PDFEngineModule::shared().problem();
        return outcome;
    }
    const std::unique_ptr<PDFEngineDocument> document =
            QFileInfo(source).isFile() ? engine->open(source) : nullptr;
    if (!document) {
        outcome.kind = Kind::NotPDF;
        return outcome;
    }
    // A protected file is copied as it is, its pages unknown until the
    // reader is given its password; the engine has nothing to tell of it
    // before.
    const bool locked = document->isLocked();
    const int pageCount = locked ? 0 : document->pageCount();
    QDir().mkpath(QFileInfo(target).absolutePath());

    outcome = copyBytes(source, target, progress);
    if (outcome.kind == Kind::Failed && !locked) {
        // The bytes could not be read or written; the document the engine
        // holds can still be written out whole.
        if (document->saveCopy(target) && QFileInfo(target).size() > 0) {
            outcome.kind = Kind::Copied;
        } else {
            QFile::remove(target);
        }
    }
    outcome.pageCount = pageCount;
    return outcome;
}

PDFImportJob::PDFImportJob(QStringList files, QString folder, Adopt adopt, QObject *parent)
    : QObject(parent)
    , m_files(std::move(files))
    , m_folder(std::move(folder))
    , m_adopt(std::move(adopt))
    , m_cancel(std::make_shared<std::atomic_bool>(false))
{
    for (const QString &file : std::as_const(m_files))
        m_totalBytes += qMax<qint64>(0, QFileInfo(file).size());
}

PDFImportJob::~PDFImportJob() = default;

void PDFImportJob::cancel()
{
    m_cancel->store(true);
}

void PDFImportJob::start(QThreadPool &pool)
{
    if (m_files.isEmpty()) {
        QMetaObject::invokeMethod(this, &PDFImportJob::finish, Qt::QueuedConnection);
        return;
    }
    pool.start([this, files = m_files, folder = m_folder, cancel = m_cancel] {
        // The job outlives this task: the library waits for its pool before
        // its jobs go.
        qint64 before = 0;
        for (const QString &source : files) {
            Copied copied;
            copied.id = QUuid::createUuid();
            copied.source = source;
            copied.target = QDir(folder).filePath(copied.id.toString(QUuid::WithoutBraces).toUpper()
                                                  + QStringLiteral(".pdf"));
            PDFImportCopy::Outcome outcome;
            if (cancel->load()) {
                outcome.kind = PDFImportCopy::Outcome::Kind::Cancelled;
            } else {
                outcome = PDFImportCopy::run(source, copied.target, [&](qint64 bytes) {
                    QMetaObject::invokeMethod(
                            this,
                            [this, done = before + bytes] {
                                m_copiedBytes = done;
                                Q_EMIT progress(m_copiedBytes, m_totalBytes);
                            },
                            Qt::QueuedConnection);
                    return !cancel->load();
                });
            }
            if (outcome.kind == PDFImportCopy::Outcome::Kind::Copied && cancel->load()) {
                // Stopped while the copy finished: it is not listed, so it goes.
                QFile::remove(copied.target);
                outcome.kind = PDFImportCopy::Outcome::Kind::Cancelled;
            }
            before += qMax<qint64>(0, QFileInfo(source).size());
            QMetaObject::invokeMethod(
                    this, [this, copied, outcome] { fileDone(copied, outcome); },
                    Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(this, &PDFImportJob::finish, Qt::QueuedConnection);
    });
}

void PDFImportJob::fileDone(const Copied &copied, const PDFImportCopy::Outcome &outcome)
{
    using Kind = PDFImportCopy::Outcome::Kind;
    const QString name = QFileInfo(copied.source).fileName();
    switch (outcome.kind) {
    case Kind::NotPDF:
        m_report.notPDF.append(name);
        return;
    case Kind::Failed:
        m_report.failed.append(QStringLiteral("“%1” (%2)").arg(name, outcome.error));
        return;
    case Kind::Cancelled:
        m_report.cancelled = true;
        return;
    case Kind::Copied:
        break;
    }
    Copied listed = copied;
    listed.pageCount = outcome.pageCount;
    if (isCancelled() || !m_adopt || !m_adopt(listed)) {
        QFile::remove(copied.target);
        m_report.cancelled = true;
        return;
    }
    m_report.imported.append(copied.id);
    Q_EMIT imported(copied.id);
}

void PDFImportJob::finish()
{
    m_finished = true;
    Q_EMIT finished(m_report);
}
