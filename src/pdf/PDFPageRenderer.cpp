#include "pdf/PDFPageRenderer.h"

#include "pdf/PDFAnnotation.h"
#include "pdf/PDFPassword.h"
#include "pdf/PopplerLog.h"

#include <poppler-annotation.h>
#include <poppler-qt6.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <cmath>
#include <map>

namespace {

constexpr int cacheKilobytes = 256 * 1024;

bool drawnByReader(const Poppler::Annotation &annotation)
{
    switch (annotation.subType()) {
    case Poppler::Annotation::AHighlight:
    case Poppler::Annotation::AInk:
        return true;
    case Poppler::Annotation::AText:
        return static_cast<const Poppler::TextAnnotation &>(annotation).textType()
                       == Poppler::TextAnnotation::InPlace
               && annotation.uniqueName().startsWith(PDFAnnotation::namePrefix());
    default:
        return false;
    }
}

bool sameBox(const QRectF &a, const QRectF &b)
{
    const qreal tolerance = 0.004;
    return std::abs(a.left() - b.left()) < tolerance && std::abs(a.top() - b.top()) < tolerance
           && std::abs(a.right() - b.right()) < tolerance
           && std::abs(a.bottom() - b.bottom()) < tolerance;
}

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
        if (!m_cache.contains(name))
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

QImage PDFPageRenderer::render(Poppler::Document &document, int index, double scale, qreal dpr)
{
    const std::unique_ptr<Poppler::Page> page = document.page(index);
    if (!page)
        return {};
    const QSizeF points = page->pageSizeF();
    double resolution = scale * dpr;
    const double pixels = points.width() * points.height() * resolution * resolution;
    if (pixels > double(maxPixels))
        resolution *= std::sqrt(double(maxPixels) / pixels);
    return page->renderToImage(72.0 * resolution, 72.0 * resolution);
}

void PDFPageRenderer::run(const QString &path, const QString &password)
{
    PopplerLog::install();
    std::unique_ptr<Poppler::Document> document = PDFPassword::open(path, password);
    if (document && document->isLocked())
        document.reset();
    if (document) {
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
    }
    QSet<int> prepared; // pages whose reader-drawn annotations are hidden
    // Other programs' text hidden now, with the flags to give back.
    QHash<Poppler::Annotation *, int> hiddenFlags;
    std::vector<std::unique_ptr<Poppler::Page>> keptPages;
    std::map<int, std::vector<std::unique_ptr<Poppler::Annotation>>> keptAnnotations;

    auto prepare = [&](int index) -> Poppler::Page * {
        if (!document || index < 0 || index >= document->numPages())
            return nullptr;
        if (index >= int(keptPages.size()))
            keptPages.resize(size_t(document->numPages()));
        if (!keptPages[size_t(index)])
            keptPages[size_t(index)] = document->page(index);
        Poppler::Page *page = keptPages[size_t(index)].get();
        if (page && !prepared.contains(index)) {
            prepared.insert(index);
            std::vector<std::unique_ptr<Poppler::Annotation>> &kept = keptAnnotations[index];
            for (std::unique_ptr<Poppler::Annotation> &annotation : page->annotations()) {
                if (drawnByReader(*annotation))
                    annotation->setFlags(annotation->flags() | Poppler::Annotation::Hidden);
                kept.push_back(std::move(annotation));
            }
        }
        return page;
    };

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
                Poppler::Page *page = prepare(hide.page);
                if (!page)
                    continue;
                for (const std::unique_ptr<Poppler::Annotation> &kept :
                     keptAnnotations[hide.page]) {
                    Poppler::Annotation *annotation = kept.get();
                    if (annotation->subType() != Poppler::Annotation::AText
                        || annotation->contents() != hide.contents
                        || !sameBox(annotation->boundary(), hide.box))
                        continue;
                    if (hide.hidden && !hiddenFlags.contains(annotation)) {
                        hiddenFlags.insert(annotation, annotation->flags());
                        annotation->setFlags(annotation->flags() | Poppler::Annotation::Hidden);
                    } else if (!hide.hidden && hiddenFlags.contains(annotation)) {
                        annotation->setFlags(
                                Poppler::Annotation::Flags(hiddenFlags.take(annotation)));
                    }
                    changed.insert(hide.page);
                }
            }
            for (int page : std::as_const(changed))
                QMetaObject::invokeMethod(
                        this, [this, page] { invalidate(page); }, Qt::QueuedConnection);
            continue;
        }
        QImage image;
        if (prepare(job.page))
            image = render(*document, job.page, job.scale, job.dpr);
        QMetaObject::invokeMethod(
                this,
                [this, page = job.page, name = job.key, image] { delivered(page, name, image); },
                Qt::QueuedConnection);
    }
    m_idle.wakeAll();
}

void PDFPageRenderer::delivered(int page, const QString &name, const QImage &image)
{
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
