#include "pdf/PDFThumbnails.h"

#include "platform/FileAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int memoryBytes = 48 * 1024 * 1024;

// Names one version of one file: its id, its size and modification time.
std::optional<QString> versionKey(const QUuid &id, const QString &file)
{
    const std::optional<FileStamp> stamp = FileStamp::of(file);
    if (!stamp)
        return std::nullopt;
    return QStringLiteral("%1-%2-%3-%4")
            .arg(id.toString(QUuid::WithoutBraces).toUpper())
            .arg(stamp->size)
            .arg(stamp->modifiedNs)
            .arg(PDFThumbnails::pixelWidth);
}

// Removes the pictures of earlier versions of the same document, and the
// notes that their first pages were too heavy to draw.
void forgetOtherVersions(const QString &folder, const QUuid &id, const QString &kept)
{
    const QDir dir(folder);
    const QString prefix = id.toString(QUuid::WithoutBraces).toUpper();
    for (const QString &name :
         dir.entryList({prefix + QStringLiteral("-*.png"), prefix + QStringLiteral("-*.heavy")},
                       QDir::Files)) {
        const QString path = dir.filePath(name);
        if (path != kept)
            QFile::remove(path);
    }
}

QString defaultCacheFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
            .filePath(QStringLiteral("pdf-thumbnails"));
}

} // namespace

PDFThumbnails::PDFThumbnails(QString cacheFolder, QObject *parent)
    : QObject(parent)
    , m_cacheFolder(cacheFolder.isEmpty() ? defaultCacheFolder() : std::move(cacheFolder))
    , m_memory(memoryBytes)
{
    m_pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount() / 2, 2));
}

PDFThumbnails::~PDFThumbnails()
{
    m_pool.clear();
    // A picture being drawn is not waited for.
    m_workers.stopAll();
    m_pool.waitForDone();
}

void PDFThumbnails::waitForRenders()
{
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

bool PDFThumbnails::isPending(const QUuid &id) const
{
    return m_pending.contains(id);
}

QImage PDFThumbnails::render(const QString &file, int width, PDFWorkerGroup *group, bool *tooHeavy)
{
    const std::unique_ptr<PDFWorkerDocument> document =
            PDFWorkerDocument::open(file, {}, false, group);
    if (!document || document->isLocked() || document->pageCount() < 1)
        return {};
    const QSizeF points = document->pageSize(0);
    if (points.width() <= 0 || points.height() <= 0)
        return {};
    QImage image = document->render(0, width / points.width());
    if (tooHeavy)
        *tooHeavy = document->isTooHeavy(0);
    if (image.isNull())
        return {};
    if (image.width() > width)
        image = image.scaledToWidth(width, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_RGB32);
}

std::optional<QImage> PDFThumbnails::thumbnail(const QUuid &id, const QString &file)
{
    const std::optional<QString> key = versionKey(id, file);
    if (!key)
        return std::nullopt;
    if (const QImage *cached = m_memory.object(*key))
        return *cached;
    if (m_failed.contains(*key) || m_pending.value(id) == *key)
        return std::nullopt;
    m_pending.insert(id, *key);
    const QString stored = QDir(m_cacheFolder).filePath(*key + QStringLiteral(".png"));
    const QString folder = m_cacheFolder;
    const QString heavyNote = QDir(m_cacheFolder).filePath(*key + QStringLiteral(".heavy"));
    m_pool.start([this, id, key = *key, file, stored, heavyNote, folder] {
        QImage image(stored);
        if (image.isNull() && !QFileInfo::exists(heavyNote)) {
            bool heavy = false;
            image = render(file, pixelWidth, &m_workers, &heavy);
            if (!image.isNull() && QDir().mkpath(folder) && image.save(stored, "PNG"))
                forgetOtherVersions(folder, id, stored);
            if (heavy && QDir().mkpath(folder) && QFile(heavyNote).open(QIODevice::WriteOnly))
                forgetOtherVersions(folder, id, heavyNote);
        }
        QMetaObject::invokeMethod(
                this, [this, id, key, image] { rendered(id, key, image); }, Qt::QueuedConnection);
    });
    return std::nullopt;
}

void PDFThumbnails::rendered(const QUuid &id, const QString &key, const QImage &image)
{
    if (m_pending.value(id) == key)
        m_pending.remove(id);
    if (image.isNull()) {
        m_failed.insert(key);
        return;
    }
    m_memory.insert(key, new QImage(image), int(qMin<qsizetype>(image.sizeInBytes(), INT_MAX)));
    Q_EMIT ready(id);
}
