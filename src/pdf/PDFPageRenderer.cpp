#include "pdf/PDFPageRenderer.h"

#include "pdf/PDFEngine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <cmath>

namespace {

constexpr int cacheKilobytes = 256 * 1024;
// How long a renderer that ends waits for the page being drawn.
constexpr int endGraceMs = 250;

} // namespace

PDFPageRenderer::PDFPageRenderer(const QString &path, const QString &password, QObject *parent)
    : QObject(parent)
    , m_cache(cacheKilobytes)
{
    m_thread = QThread::create([this, path, password] { run(path, password); });
    m_thread->setObjectName(QStringLiteral("PDF pages"));
    m_thread->start(QThread::LowPriority);
}

PDFPageRenderer::~PDFPageRenderer()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stop = true;
        m_queue.clear();
        m_wake.wakeAll();
        // A page being drawn is given a moment to end, so that its worker
        // goes back to wait for another document, but none when the program
        // ends; then it is stopped.
        if (m_busy && !QCoreApplication::closingDown())
            m_idle.wait(&m_mutex, QDeadlineTimer(endGraceMs));
        if (m_busy)
            m_workers.stopAll();
    }
    m_thread->wait();
    delete m_thread;
}

QString PDFPageRenderer::key(int page, double scale, qreal dpr) const
{
    return QStringLiteral("%1:%2:%3")
            .arg(page)
            .arg(m_versions.value(page))
            .arg(std::lround(scale * dpr * 1000));
}

QImage PDFPageRenderer::image(int page, double scale, qreal dpr) const
{
    const QImage *found = m_cache.object(key(page, scale, dpr));
    return found ? *found : QImage();
}

QImage PDFPageRenderer::anyImage(int page) const
{
    const QImage *found = m_cache.object(m_latest.value(page));
    return found ? *found : QImage();
}

void PDFPageRenderer::request(const QList<int> &pages, double scale, qreal dpr)
{
    QList<Job> jobs;
    for (int page : pages) {
        const QString name = key(page, scale, dpr);
        if (!m_cache.contains(name) && !m_tooHeavy.contains(page))
            jobs.append({page, scale, dpr, name});
    }
    QMutexLocker lock(&m_mutex);
    m_queue = jobs;
    if (!jobs.isEmpty())
        m_wake.wakeAll();
}

void PDFPageRenderer::setHidden(int page, const QRectF &normalizedBox, const QString &contents,
                                bool hidden)
{
    QMutexLocker lock(&m_mutex);
    m_hides.append({page, normalizedBox, contents, hidden});
    m_wake.wakeAll();
}

void PDFPageRenderer::waitForIdle()
{
    {
        QMutexLocker lock(&m_mutex);
        while (m_busy || !m_queue.isEmpty() || !m_hides.isEmpty())
            m_idle.wait(&m_mutex);
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool PDFPageRenderer::isDrawing() const
{
    QMutexLocker lock(&m_mutex);
    return m_busy;
}

QImage PDFPageRenderer::render(PDFEngineDocument &document, int page, double scale, qreal dpr)
{
    const QSizeF points = document.pageSize(page);
    if (points.isEmpty())
        return {};
    double resolution = scale * dpr;
    const double pixels = points.width() * points.height() * resolution * resolution;
    if (pixels > double(maxPixels))
        resolution *= std::sqrt(double(maxPixels) / pixels);
    return document.render(page, resolution);
}

void PDFPageRenderer::run(const QString &path, const QString &password)
{
    std::unique_ptr<PDFWorkerDocument> document =
            PDFWorkerDocument::open(path, password, true, &m_workers);
    if (document && document->isLocked())
        document.reset();

    while (true) {
        Job job;
        QList<Hide> hides;
        {
            QMutexLocker lock(&m_mutex);
            m_busy = false;
            while (!m_stop && m_queue.isEmpty() && m_hides.isEmpty()) {
                m_idle.wakeAll();
                m_wake.wait(&m_mutex);
            }
            if (m_stop)
                break;
            m_busy = true;
            hides = std::exchange(m_hides, {});
            if (hides.isEmpty())
                job = m_queue.takeFirst();
        }
        if (!hides.isEmpty()) {
            QSet<int> changed;
            for (const Hide &hide : std::as_const(hides)) {
                if (document
                    && document->setHidden(hide.page, hide.box, hide.contents, hide.hidden))
                    changed.insert(hide.page);
            }
            for (int page : std::as_const(changed))
                QMetaObject::invokeMethod(
                        this, [this, page] { invalidate(page); }, Qt::QueuedConnection);
            continue;
        }
        QImage image;
        if (document)
            image = render(*document, job.page, job.scale, job.dpr);
        const bool heavy = document && document->isTooHeavy(job.page);
        QMetaObject::invokeMethod(
                this,
                [this, page = job.page, name = job.key, image, heavy] {
                    delivered(page, name, image, heavy);
                },
                Qt::QueuedConnection);
    }
    m_idle.wakeAll();
}

void PDFPageRenderer::delivered(int page, const QString &name, const QImage &image, bool heavy)
{
    if (heavy && !m_tooHeavy.contains(page)) {
        m_tooHeavy.insert(page);
        Q_EMIT tooHeavy(page);
        Q_EMIT rendered(page);
    }
    if (image.isNull())
        return;
    m_cache.insert(name, new QImage(image), int(qMax<qsizetype>(1, image.sizeInBytes() / 1024)));
    m_latest.insert(page, name);
    Q_EMIT rendered(page);
}

void PDFPageRenderer::invalidate(int page)
{
    // Pictures made before are asked for no more; the newest is stretched
    // until the next one comes.
    m_versions[page] += 1;
    Q_EMIT rendered(page);
}
