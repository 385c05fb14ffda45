#include "pdf/PDFWorkerDocument.h"

#include "pdf/PDFEngineModule.h"
#include "pdf/PDFWorkerProcess.h"
#include "pdf/PDFWorkerProtocol.h"
#include "platform/FileAccess.h"

#include <QDataStream>
#include <QDebug>
#include <QHash>
#include <QMutexLocker>

namespace {

QMutex limitsMutex;
PDFWorkerDocument::Limits chosenLimits;

// The pages found too heavy in this run, by file and version: a document
// opened again does not try them again.
struct HeavyPages
{
    QMutex mutex;
    QHash<QString, QSet<int>> byFile;
};

HeavyPages &heavyPages()
{
    static HeavyPages pages;
    return pages;
}

QString versionOf(const QString &path)
{
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    return stamp ? QStringLiteral("%1|%2|%3").arg(path).arg(stamp->size).arg(stamp->modifiedNs)
                 : path;
}

// Opening a document and telling it what to hide takes no page's contents.
constexpr int openMs = 15000;

template<typename... Parts>
QByteArray request(PDFWorkerProtocol::Request kind, const Parts &...parts)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint8(kind);
    (out << ... << parts);
    return bytes;
}

} // namespace

// ----- Group -----

void PDFWorkerGroup::stopAll()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    for (PDFWorkerDocument *document : std::as_const(m_members))
        document->stop();
}

bool PDFWorkerGroup::join(PDFWorkerDocument *document)
{
    QMutexLocker lock(&m_mutex);
    m_members.insert(document);
    return !m_stopped;
}

void PDFWorkerGroup::leave(PDFWorkerDocument *document)
{
    QMutexLocker lock(&m_mutex);
    m_members.remove(document);
}

// ----- Document -----

PDFWorkerDocument::Limits PDFWorkerDocument::defaultLimits()
{
    QMutexLocker lock(&limitsMutex);
    return chosenLimits;
}

void PDFWorkerDocument::setDefaultLimits(const Limits &limits)
{
    QMutexLocker lock(&limitsMutex);
    chosenLimits = limits;
}

std::unique_ptr<PDFWorkerDocument> PDFWorkerDocument::open(const QString &path,
                                                           const QString &password,
                                                           bool readerMarksHidden,
                                                           PDFWorkerGroup *group)
{
    PDFEngine *engine = pdfEngine();
    if (!engine)
        return nullptr;
    PDFEngineReaderDocument *hider = nullptr;
    std::unique_ptr<PDFEngineDocument> here;
    if (readerMarksHidden) {
        std::unique_ptr<PDFEngineReaderDocument> reader = engine->openForReader(path, password);
        hider = reader.get();
        here = std::move(reader);
    } else {
        here = engine->open(path, password);
    }
    if (!here)
        return nullptr;
    return std::unique_ptr<PDFWorkerDocument>(new PDFWorkerDocument(
            std::move(here), hider, path, password, readerMarksHidden, group));
}

PDFWorkerDocument::PDFWorkerDocument(std::unique_ptr<PDFEngineDocument> here,
                                     PDFEngineReaderDocument *hider, QString path, QString password,
                                     bool readerMarksHidden, PDFWorkerGroup *group)
    : m_here(std::move(here))
    , m_hider(hider)
    , m_path(std::move(path))
    , m_password(std::move(password))
    , m_readerMarksHidden(readerMarksHidden)
    , m_limits(defaultLimits())
    , m_group(group)
    , m_version(versionOf(m_path))
{
    if (m_group && !m_group->join(this))
        m_stopped = true;
    HeavyPages &heavy = heavyPages();
    QMutexLocker lock(&heavy.mutex);
    m_tooHeavy = heavy.byFile.value(m_version);
}

PDFWorkerDocument::~PDFWorkerDocument()
{
    if (m_group)
        m_group->leave(this);
    std::unique_ptr<PDFWorkerProcess> worker;
    {
        QMutexLocker lock(&m_workerMutex);
        worker = std::move(m_worker);
    }
    // Ready for the next document, unless it was stopped.
    if (!m_stopped)
        PDFWorkerProcess::giveBack(std::move(worker));
}

bool PDFWorkerDocument::isLocked() const
{
    return m_here->isLocked();
}

int PDFWorkerDocument::pageCount() const
{
    return m_here->pageCount();
}

QSizeF PDFWorkerDocument::pageSize(int page) const
{
    return m_here->pageSize(page);
}

QList<PDFPageLink> PDFWorkerDocument::links(int page)
{
    return m_here->links(page);
}

bool PDFWorkerDocument::saveCopy(const QString &target)
{
    return m_here->saveCopy(target);
}

void PDFWorkerDocument::stop()
{
    QMutexLocker lock(&m_workerMutex);
    m_stopped = true;
    if (m_worker)
        m_worker->kill();
}

void PDFWorkerDocument::setWorker(std::unique_ptr<PDFWorkerProcess> worker)
{
    {
        QMutexLocker lock(&m_workerMutex);
        std::swap(m_worker, worker);
    }
    // The worker let go of ends here, out of the lock.
}

bool PDFWorkerDocument::started()
{
    if (m_worker)
        return true;
    if (m_stopped || m_workerMissing)
        return false;
    std::unique_ptr<PDFWorkerProcess> worker = PDFWorkerProcess::take(m_limits.memoryBytes);
    if (!worker) {
        qWarning().noquote() << QStringLiteral("Plumora: il processo che disegna i PDF non "
                                               "parte: le pagine si disegnano nel programma");
        m_workerMissing = true;
        return false;
    }
    setWorker(std::move(worker));
    if (m_stopped) {
        setWorker(nullptr);
        return false;
    }
    const std::optional<QByteArray> opened =
            ask(request(PDFWorkerProtocol::Request::Open, m_path, m_password, m_readerMarksHidden),
                openMs);
    bool isPDF = false;
    bool unlocked = false;
    if (opened)
        QDataStream(*opened) >> isPDF >> unlocked;
    if (!isPDF || !unlocked) {
        setWorker(nullptr);
        return false;
    }
    for (const Hide &hide : std::as_const(m_hides)) {
        if (!ask(request(PDFWorkerProtocol::Request::Hide, qint32(hide.page), hide.box,
                         hide.contents, hide.hidden),
                 openMs))
            return false;
    }
    return true;
}

std::optional<QByteArray> PDFWorkerDocument::ask(const QByteArray &question, int timeoutMs)
{
    std::optional<QByteArray> answer = m_worker ? m_worker->ask(question, timeoutMs) : std::nullopt;
    if (!answer)
        setWorker(nullptr);
    return answer;
}

void PDFWorkerDocument::tooHeavy(int page, const char *what, int timeoutMs)
{
    if (m_stopped)
        return;
    m_tooHeavy.insert(page);
    {
        HeavyPages &heavy = heavyPages();
        QMutexLocker lock(&heavy.mutex);
        heavy.byFile[m_version].insert(page);
    }
    qWarning().noquote() << QStringLiteral("Plumora: la pagina %1 di %2 è troppo pesante: %3 "
                                           "ha superato %4 s o %5 MB ed è stato fermato")
                                    .arg(page + 1)
                                    .arg(m_path, QString::fromLatin1(what))
                                    .arg(timeoutMs / 1000.0)
                                    .arg(m_limits.memoryBytes >> 20);
}

QImage PDFWorkerDocument::render(int page, double pixelsPerPoint)
{
    if (page < 0 || page >= pageCount() || isTooHeavy(page) || m_stopped)
        return {};
    if (!started()) {
        if (m_workerMissing && !m_stopped)
            return m_here->render(page, pixelsPerPoint);
        return {};
    }
    const std::optional<QImage> image = m_worker->askImage(
            request(PDFWorkerProtocol::Request::Render, qint32(page), pixelsPerPoint),
            m_limits.renderMs);
    if (!image) {
        setWorker(nullptr);
        tooHeavy(page, "il disegno", m_limits.renderMs);
        return {};
    }
    return *image;
}

QList<PDFPageWord> PDFWorkerDocument::words(int page)
{
    if (page < 0 || page >= pageCount() || isTooHeavy(page) || m_stopped)
        return {};
    if (!started()) {
        if (m_workerMissing && !m_stopped)
            return m_here->words(page);
        return {};
    }
    const std::optional<QByteArray> answer =
            ask(request(PDFWorkerProtocol::Request::Words, qint32(page)), m_limits.wordsMs);
    if (!answer) {
        tooHeavy(page, "la lettura del testo", m_limits.wordsMs);
        return {};
    }
    QList<PDFPageWord> found;
    QDataStream in(*answer);
    in >> found;
    return found;
}

bool PDFWorkerDocument::setHidden(int page, const QRectF &normalizedBox, const QString &contents,
                                  bool hidden)
{
    m_hides.append({page, normalizedBox, contents, hidden});
    if (!m_worker) {
        // A worker that starts now is told with the others.
        if (started())
            return true;
        return m_workerMissing && m_hider
               && m_hider->setHidden(page, normalizedBox, contents, hidden);
    }
    const std::optional<QByteArray> answer =
            ask(request(PDFWorkerProtocol::Request::Hide, qint32(page), normalizedBox, contents,
                        hidden),
                openMs);
    bool changed = false;
    if (answer)
        QDataStream(*answer) >> changed;
    return changed;
}
