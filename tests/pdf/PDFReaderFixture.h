#pragma once

#include "PDFAnnotationFixture.h"

#include "pdf/PDFAnnotationTools.h"
#include "pdf/PDFPageView.h"
#include "pdf/PDFReaderToolbar.h"
#include "pdf/PDFReaderView.h"
#include "platform/Settings.h"
#include "support/Waits.h"

// The reader on a library with one PDF of two A4 pages of text lines.
class PDFReaderFixture : public PDFAnnotationFixture
{
protected:
    void TearDown() override
    {
        reader.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void makeReader(QSize size = {820, 900})
    {
        reader = std::make_unique<PDFReaderView>(*library, id, settings);
        reader->resize(size);
        reader->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(reader.get()));
        if (PDFPageView *view = reader->pageView()) {
            view->document().waitUntilLoaded();
            ASSERT_EVENTUALLY(reader->isRestored());
        }
    }
    PDFPageView &pages() { return *reader->pageView(); }
    PDFReaderDocument &doc() { return pages().document(); }
    QWidget *surface() { return pages().viewport(); }
    // A point of a page as shown (points from its top-left corner) in the view.
    QPoint at(int page, QPointF shown)
    {
        return (pages().pageRect(page).topLeft() + shown * pages().scale()).toPoint();
    }
    void pickTool(PDFTool tool) { reader->toolbar()->toolButton(tool)->click(); }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(surface(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(surface(), from + (to - from) * step / 6);
        QTest::mouseRelease(surface(), Qt::LeftButton, {}, to);
    }
    QList<PDFAnnotation> ofKind(int page, PDFAnnotationKind kind)
    {
        QList<PDFAnnotation> found;
        for (const PDFAnnotation &annotation : doc().annotations().annotations(page)) {
            if (annotation.kind == kind)
                found.append(annotation);
        }
        return found;
    }
    void writeAndSettle()
    {
        clock.advance(PDFReaderDocument::writeDelayMs);
        settle(doc());
        ASSERT_FALSE(doc().hasUnsavedChanges());
    }

    Settings settings{std::make_unique<MemorySettingsBackend>()};
    std::unique_ptr<PDFReaderView> reader;
};
