#pragma once

#include "canvas/CanvaLibrary.h"
#include "panes/PaneContext.h"
#include "pdf/PDFLibrary.h"
#include "store/Store.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"
#include "support/StoreOnFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A store on a folder of its own with the shared drawing and PDF libraries
// pointed at it, and pane views that stand in for the editor, the reader and
// the drawing editor: labels named after what they show.
class PanesFixture : public StandardStoreOnFolder
{
protected:
    PanesFixture()
    {
        views.editor = [this](const QUuid &id, PaneViews::OpenNote onOpenNote, QWidget *parent) {
            openNote[id] = std::move(onOpenNote);
            return new QLabel(QStringLiteral("editor ") + id.toString(), parent);
        };
        views.pdfReader = [](const QUuid &id, QWidget *parent) {
            return new QLabel(QStringLiteral("reader ") + id.toString(), parent);
        };
        views.canvaEditor = [](const QUuid &id, QWidget *parent) {
            return new QLabel(QStringLiteral("drawing ") + id.toString(), parent);
        };
        views.emptyDetail = [](QWidget *parent) {
            auto *welcome = new QLabel(QStringLiteral("welcome"), parent);
            welcome->setObjectName(QStringLiteral("welcome"));
            return welcome;
        };
        views.importPDF = [this](std::function<void(const QUuid &)> done) {
            ++importsAsked;
            if (importedPDF)
                done(*importedPDF);
        };
        // Earlier tests' folders are gone: the libraries follow this one.
        pdfs().setFolder(dir.path());
        canva().setFolder(dir.path());
    }

    // What the shared libraries still hold to write goes into this test's
    // folder while it is there, not into a folder made again for it later.
    ~PanesFixture() override
    {
        if (PDFLibrary *library = PDFLibrary::sharedIfMade())
            library->flush();
        if (CanvaLibrary *library = CanvaLibrary::sharedIfMade())
            library->flush();
    }

    PaneContext context() { return PaneContext{*store, settings, clock, views}; }
    PDFLibrary &pdfs() { return PDFLibrary::shared(*store); }
    CanvaLibrary &canva() { return CanvaLibrary::shared(*store); }

    // A real PDF of the given pages, written outside the library.
    QString writePDF(const QString &name, int pages = 1)
    {
        const QString path = outside.filePath(name);
        QPdfWriter writer(path);
        QPainter painter(&writer);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.drawText(100, 100, QStringLiteral("Pagina %1").arg(page + 1));
        }
        return path;
    }

    // Imports a PDF into the library and waits for it to be listed.
    QUuid importPDF(const QString &name, int pages = 1)
    {
        const qsizetype before = pdfs().items().size();
        pdfs().importFiles({writePDF(name, pages)});
        EXPECT_TRUE(QTest::qWaitFor([&] { return pdfs().items().size() > before; }, 60 * 1000));
        return pdfs().items().last().id;
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir outside;
    PaneViews views;
    QHash<QUuid, PaneViews::OpenNote> openNote;
    int importsAsked = 0;
    std::optional<QUuid> importedPDF;
};
