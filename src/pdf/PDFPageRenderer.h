#pragma once

// Pictures of a document's pages at the reader's zoom, rendered by the PDF
// engine on a thread of their own (which also loads the engine's module) so
// the interface never waits, and kept in a cache that the readers of the
// document share. The engine draws in a worker process of bounded memory
// and time (PDFWorkerDocument): a page too heavy to draw is given up and
// said so, and the renderer ends without waiting for a page.
//
// The renderer leaves out the annotations the reader draws itself (text
// markup, ink and the program's text boxes), which may change at any moment;
// everything else (links, forms, stamps, other programs' text) is in the
// picture as the file has it.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QWaitCondition>

#include "pdf/PDFWorkerDocument.h"

#include <memory>

class QThread;

class PDFEngineDocument;

class PDFPageRenderer : public QObject
{
    Q_OBJECT

public:
    // Pictures larger than this many pixels are drawn at this size and
    // stretched.
    static constexpr qint64 maxPixels = 24 * 1024 * 1024;

    // Opens the file with the password when one is given.
    explicit PDFPageRenderer(const QString &path, const QString &password = {},
                             QObject *parent = nullptr);
    ~PDFPageRenderer() override;

    // The picture of a page at this zoom (pixels per point = scale × dpr),
    // once rendered.
    QImage image(int page, double scale, qreal dpr) const;
    // The last picture made of the page at any zoom, to stretch meanwhile.
    QImage anyImage(int page) const;
    // Whether drawing the page took more memory or time than a page may: it
    // is not drawn again.
    bool isTooHeavy(int page) const { return m_tooHeavy.contains(page); }
    // Renders what is missing of these pages at this zoom, the first first.
    // Requests made before and not among them are dropped.
    void request(const QList<int> &pages, double scale, qreal dpr);

    // Leaves a free-text annotation of another program out of the pictures
    // while the reader shows its own version of it (or erased it), or puts
    // it back. It is found by its box (normalized to the page as shown) and
    // text.
    void setHidden(int page, const QRectF &normalizedBox, const QString &contents, bool hidden);

    // Waits until nothing is being rendered or asked for (tests, benchmarks).
    void waitForIdle();
    // Whether a page is being drawn now (tests).
    bool isDrawing() const;
    // Draws one page; any thread.
    static QImage render(PDFEngineDocument &document, int page, double scale, qreal dpr);

Q_SIGNALS:
    void rendered(int page);
    // The page was given up: too heavy to draw.
    void tooHeavy(int page);

private:
    struct Job
    {
        int page = 0;
        double scale = 1;
        qreal dpr = 1;
        QString key;
    };
    struct Hide
    {
        int page = 0;
        QRectF box;
        QString contents;
        bool hidden = true;
    };
    QString key(int page, double scale, qreal dpr) const;
    void run(const QString &path, const QString &password);
    void delivered(int page, const QString &key, const QImage &image, bool heavy);
    void invalidate(int page);

    QCache<QString, QImage> m_cache;
    QHash<int, QString> m_latest; // page -> key of its newest picture
    QHash<int, int> m_versions; // page -> how often its pictures were outdated
    QSet<int> m_tooHeavy;

    // Shared with the thread.
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    QWaitCondition m_idle;
    QList<Job> m_queue;
    QList<Hide> m_hides;
    bool m_busy = false;
    bool m_stop = false;
    QThread *m_thread = nullptr;
    // The thread's document, stopped from here when the renderer ends.
    PDFWorkerGroup m_workers;
};
