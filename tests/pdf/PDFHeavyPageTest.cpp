#include "PDFAnnotationFixture.h"
#include "PDFWildFiles.h"

#include "pdf/PDFPageRenderer.h"
#include "pdf/PDFPageText.h"
#include "pdf/PDFThumbnails.h"
#include "pdf/PDFWorkerDocument.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <fstream>

namespace {

// The most memory this process has held since the last reset, in MB.
qint64 peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) / 1024;
    }
    return -1;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Limits a test can wait out: a quarter of a gigabyte, two seconds and a
// half a picture, one and a half the words of a page.
class SmallLimits
{
public:
    SmallLimits()
        : m_old(PDFWorkerDocument::defaultLimits())
    {
        PDFWorkerDocument::setDefaultLimits({qint64(256) << 20, 2500, 1500});
    }
    ~SmallLimits() { PDFWorkerDocument::setDefaultLimits(m_old); }

private:
    PDFWorkerDocument::Limits m_old;
};

} // namespace

class PDFHeavyPageTest : public PDFAnnotationFixture
{
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(FileAccess::writeAtomically(path, bytes));
        return path;
    }
};

// A page that inflates to gigabytes of drawing, whether it takes memory or
// only time, is given up within the limits and said so, and not tried again
// in this run; the program's own memory stays as it was and another PDF
// draws meanwhile. Its words are read under the same bounds.
TEST_F(PDFHeavyPageTest, AHeavyPageIsGivenUpWithinItsBoundsAndSaidSo)
{
    const SmallLimits limits;
    const QString other = file();
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    for (const Case &each :
         {Case{"memory", PDFWildFiles::stateBomb()}, Case{"time", PDFWildFiles::textBomb()}}) {
        SCOPED_TRACE(each.name);
        const QString bomb = write(QStringLiteral("bomba-%1.pdf").arg(each.name), each.bytes);
        resetPeak();
        const qint64 before = peakMegabytes();
        QElapsedTimer clock;
        clock.start();
        PDFPageRenderer heavy(bomb);
        QSignalSpy givenUp(&heavy, &PDFPageRenderer::tooHeavy);
        heavy.request({0}, 1.0, 1.0);
        PDFPageRenderer fine(other);
        QSignalSpy drawn(&fine, &PDFPageRenderer::rendered);
        fine.request({0}, 1.0, 1.0);
        ASSERT_TRUE(drawn.wait(10000)) << "another PDF draws while the heavy page is tried";
        EXPECT_FALSE(fine.image(0, 1.0, 1.0).isNull());
        ASSERT_TRUE(givenUp.wait(15000));
        EXPECT_EQ(givenUp.first().first().toInt(), 0);
        EXPECT_TRUE(heavy.isTooHeavy(0));
        EXPECT_TRUE(heavy.image(0, 1.0, 1.0).isNull());
        EXPECT_LT(clock.elapsed(), 2500 + 8000) << "given up soon after its time";
        EXPECT_LT(peakMegabytes() - before, 150) << "the program's memory stays its own";

        // Asked again, it is not tried again.
        heavy.request({0}, 2.0, 1.0);
        heavy.waitForIdle();
        EXPECT_EQ(givenUp.size(), 1);

        // Known in this run: the same file opened again is not tried again.
        PDFPageRenderer reopened(bomb);
        QSignalSpy known(&reopened, &PDFPageRenderer::tooHeavy);
        reopened.request({0}, 1.0, 1.0);
        ASSERT_TRUE(known.wait(2000));

        // Its words are read under the same bounds.
        PDFPageText text(write(QStringLiteral("testo-%1.pdf").arg(each.name), each.bytes));
        clock.restart();
        EXPECT_TRUE(text.chars(0).isEmpty());
        EXPECT_LT(clock.elapsed(), 1500 + 6000);
        EXPECT_LT(peakMegabytes() - before, 150);
    }
}

// Ending a renderer or the gallery's pictures waits for no page: the
// program quits at once while a page of minutes is being drawn.
TEST_F(PDFHeavyPageTest, EndingWaitsForNoPage)
{
    const QString bomb = write(QStringLiteral("bomba.pdf"), PDFWildFiles::textBomb());
    {
        auto renderer = std::make_unique<PDFPageRenderer>(bomb);
        renderer->request({0}, 1.0, 1.0);
        ASSERT_EVENTUALLY(renderer->isDrawing());
        QElapsedTimer clock;
        clock.start();
        renderer.reset();
        EXPECT_LT(clock.elapsed(), 2000);
    }
    {
        auto thumbnails = std::make_unique<PDFThumbnails>(dir.filePath(QStringLiteral("cache")));
        EXPECT_FALSE(thumbnails->thumbnail(QUuid::createUuid(), bomb));
        ASSERT_EVENTUALLY(thumbnails->isDrawing());
        QElapsedTimer clock;
        clock.start();
        thumbnails.reset();
        EXPECT_LT(clock.elapsed(), 2000);
    }
}

// A first page too heavy to draw for the gallery is noted with the
// pictures: the next start does not try it again.
TEST_F(PDFHeavyPageTest, AGalleryPictureTooHeavyToDrawIsNotTriedAgain)
{
    const SmallLimits limits;
    const QString bomb = write(QStringLiteral("bomba.pdf"), PDFWildFiles::textBomb());
    const QString cache = dir.filePath(QStringLiteral("cache"));
    const QUuid id = QUuid::createUuid();
    {
        PDFThumbnails thumbnails(cache);
        EXPECT_FALSE(thumbnails.thumbnail(id, bomb));
        thumbnails.waitForRenders();
        EXPECT_FALSE(thumbnails.isPending(id));
        EXPECT_FALSE(thumbnails.thumbnail(id, bomb)) << "given up for this run";
        EXPECT_FALSE(thumbnails.isPending(id));
    }
    PDFThumbnails again(cache);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(again.thumbnail(id, bomb));
    again.waitForRenders();
    EXPECT_LT(clock.elapsed(), 1000) << "the next run knows it at once";
}
