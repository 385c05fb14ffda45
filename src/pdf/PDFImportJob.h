#pragma once

// Bringing PDF files into the library folder without holding up the window:
// each file is checked to be a readable PDF and copied on a worker thread,
// and each copy is handed back on the main thread, where the library lists
// it.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// What one import did with the files it was given.
struct PDFImportReport
{
    QList<QUuid> imported; // in the order of the files
    QStringList notPDF; // names of files that are no readable PDF
    QStringList failed; // "“name” (reason)" for files that could not be copied
    int skipped = 0; // dropped files without the ".pdf" extension, left alone
    bool cancelled = false;

    // The title and the lines of the message that tells the user what was
    // not imported; nothing when every file came in.
    std::optional<QString> problemTitle() const;
    QStringList problemLines() const;
};

// Copies one file into the library folder under the target name, on the
// calling thread.
namespace PDFImportCopy {

struct Outcome
{
    enum class Kind { Copied, NotPDF, Failed, Cancelled };
    Kind kind = Kind::Failed;
    int pageCount = 0;
    QString error;
};

// progress is told the bytes copied so far and answers whether to go on.
// A file that is not a readable PDF is not copied. When the bytes cannot be
// copied, the opened document is written in their place. Nothing is left
// under the target name unless the outcome is Copied.
Outcome run(const QString &source, const QString &target,
            const std::function<bool(qint64 copied)> &progress = {});

// The size from which the page shows how far an import has come.
inline constexpr qint64 progressShownFromBytes = 16 * 1024 * 1024;

} // namespace PDFImportCopy

class PDFImportJob : public QObject
{
    Q_OBJECT

public:
    // A file copied into the folder, for the library to list.
    struct Copied
    {
        QUuid id;
        QString source;
        QString target;
        int pageCount = 0;
    };
    // Lists a copied file; false when the library no longer wants it (its
    // folder changed meanwhile), and the copy is then removed.
    using Adopt = std::function<bool(const Copied &)>;

    PDFImportJob(QStringList files, QString folder, Adopt adopt, QObject *parent = nullptr);
    ~PDFImportJob() override;

    const QStringList &files() const { return m_files; }
    const QString &folder() const { return m_folder; }
    qint64 totalBytes() const { return m_totalBytes; }
    qint64 copiedBytes() const { return m_copiedBytes; }
    bool isFinished() const { return m_finished; }
    const PDFImportReport &report() const { return m_report; }

    // Stops after the file being copied; its partial copy is removed.
    void cancel();
    bool isCancelled() const { return m_cancel->load(); }

    // Runs the copies on the pool; called once by the library.
    void start(QThreadPool &pool);

Q_SIGNALS:
    void progress(qint64 copied, qint64 total);
    // A file is listed in the library under this id.
    void imported(const QUuid &id);
    void finished(const PDFImportReport &report);

private:
    void fileDone(const Copied &copied, const PDFImportCopy::Outcome &outcome);
    void finish();

    QStringList m_files;
    QString m_folder;
    Adopt m_adopt;
    qint64 m_totalBytes = 0;
    qint64 m_copiedBytes = 0;
    bool m_finished = false;
    PDFImportReport m_report;
    std::shared_ptr<std::atomic_bool> m_cancel;
};
