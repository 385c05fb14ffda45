#pragma once

// A document whose pages are drawn and read in a worker process of its
// own (plumora-pdf-worker, beside the PDF engine's module), so that a page
// too heavy to draw cannot take the program's memory or keep it waiting: the
// worker's memory is bounded, each page has a bounded time, and a worker that
// passes either is stopped and the page counted too heavy. What needs no
// page's contents (their number and size, the links) is read in the program.
//
// A document is used by one thread at a time, the one that made it; it can
// be stopped from any thread, alone or with the group it belongs to.

#include "pdf/PDFEngine.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>

class PDFWorkerDocument;
class PDFWorkerProcess;

// Documents that may have a worker at work, stopped all at once from any
// thread: the program ends without waiting for a page.
class PDFWorkerGroup
{
public:
    // Stops every document of the group, and every one that joins later.
    void stopAll();

private:
    friend class PDFWorkerDocument;
    // False when the group was stopped already.
    bool join(PDFWorkerDocument *document);
    void leave(PDFWorkerDocument *document);

    QMutex m_mutex;
    QSet<PDFWorkerDocument *> m_members;
    bool m_stopped = false;
};

class PDFWorkerDocument : public PDFEngineReaderDocument
{
public:
    struct Limits
    {
        qint64 memoryBytes = qint64(1) << 30; // of the worker's data
        int renderMs = 10000; // for one picture
        int wordsMs = 3000; // for the words of one page
    };
    // The limits of the documents opened from now on.
    static Limits defaultLimits();
    static void setDefaultLimits(const Limits &limits);

    // The document at path with the password (none when empty); nothing
    // when it is no PDF. Its pictures leave out the marks the reader draws
    // when readerMarksHidden. It belongs to group, if any, while it lives.
    static std::unique_ptr<PDFWorkerDocument> open(const QString &path, const QString &password,
                                                   bool readerMarksHidden,
                                                   PDFWorkerGroup *group = nullptr);
    ~PDFWorkerDocument() override;

    bool isLocked() const override;
    int pageCount() const override;
    QSizeF pageSize(int page) const override;
    QList<PDFPageWord> words(int page) override;
    QList<PDFPageLink> links(int page) override;
    // A null picture for a page too heavy to draw, or once stopped.
    QImage render(int page, double pixelsPerPoint) override;
    bool saveCopy(const QString &target) override;
    bool setHidden(int page, const QRectF &normalizedBox, const QString &contents,
                   bool hidden) override;

    // Whether the page took more memory or time than the limits allow, here
    // or in another document of the same file in this run; it is not drawn
    // or read again.
    bool isTooHeavy(int page) const { return m_tooHeavy.contains(page); }
    // Stops the worker; any thread. What waits for it returns at once with
    // nothing, and nothing more is asked of it.
    void stop();

private:
    struct Hide
    {
        int page = 0;
        QRectF box;
        QString contents;
        bool hidden = true;
    };

    PDFWorkerDocument(std::unique_ptr<PDFEngineDocument> here, PDFEngineReaderDocument *hider,
                      QString path, QString password, bool readerMarksHidden,
                      PDFWorkerGroup *group);
    // Whether a worker has the document open, taken and told it if none had.
    bool started();
    // The answer to a request, or nothing when the worker did not give it in
    // time or ended; the worker is then gone.
    std::optional<QByteArray> ask(const QByteArray &request, int timeoutMs);
    void setWorker(std::unique_ptr<PDFWorkerProcess> worker);
    // A page the worker could not finish, or nothing when it was stopped.
    void tooHeavy(int page, const char *what, int timeoutMs);

    // The document read here, for what needs no page's contents, and to draw
    // the pages should the worker be missing.
    std::unique_ptr<PDFEngineDocument> m_here;
    PDFEngineReaderDocument *m_hider = nullptr;
    QString m_path;
    QString m_password;
    bool m_readerMarksHidden = false;
    Limits m_limits;
    PDFWorkerGroup *m_group = nullptr;
    QString m_version; // the file's path, size and time of change
    std::unique_ptr<PDFWorkerProcess> m_worker;
    // Guards m_worker against stop() from other threads.
    QMutex m_workerMutex;
    QSet<int> m_tooHeavy;
    QList<Hide> m_hides; // told again to a new worker
    bool m_workerMissing = false;
    std::atomic_bool m_stopped = false;
};
