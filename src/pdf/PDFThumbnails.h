#pragma once

// Pictures of the first page of each PDF, for the gallery's rows. They are
// rendered on worker threads and kept twice: in memory for this run, and as
// small PNG files in a cache folder for the next one. A picture belongs to
// one version of its file (size and modification time), so a document that
// is rewritten gets a new one. The engine draws them in worker processes of
// bounded memory and time (PDFWorkerDocument): a first page too heavy to
// draw is noted in the cache folder and never tried again for that version,
// and the pictures' owner ends without waiting for one.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUuid>

#include <optional>

#include "pdf/PDFWorkerDocument.h"

class PDFThumbnails : public QObject
{
    Q_OBJECT

public:
    // Width of the pictures in pixels; the height follows the page.
    static constexpr int pixelWidth = 96;

    // cacheFolder empty: the user's cache folder.
    explicit PDFThumbnails(QString cacheFolder = {}, QObject *parent = nullptr);
    ~PDFThumbnails() override;

    // The picture of the file's first page when it is at hand; otherwise
    // starts rendering it, once, and answers nothing until ready() tells.
    std::optional<QImage> thumbnail(const QUuid &id, const QString &file);
    bool isPending(const QUuid &id) const;
    const QString &cacheFolder() const { return m_cacheFolder; }

    // Renders the first page at the given width; a null image when the file
    // is no readable PDF or its first page is too heavy to draw (*tooHeavy
    // says which). Runs on any thread; group stops it.
    static QImage render(const QString &file, int width = pixelWidth,
                         PDFWorkerGroup *group = nullptr, bool *tooHeavy = nullptr);

    // Waits for the renders under way (for tests and benchmarks).
    void waitForRenders();
    // Whether a picture is being drawn now (tests).
    bool isDrawing() const { return m_pool.activeThreadCount() > 0; }

Q_SIGNALS:
    void ready(const QUuid &id);

private:
    void rendered(const QUuid &id, const QString &key, const QImage &image);

    QString m_cacheFolder;
    QCache<QString, QImage> m_memory;
    QHash<QUuid, QString> m_pending; // id -> key being rendered
    QSet<QString> m_failed; // keys of files that gave no picture
    QThreadPool m_pool;
    PDFWorkerGroup m_workers;
};
