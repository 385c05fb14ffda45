/*
 * Joins the reset, insert and remove signals of the store's two shared libraries to one callback.
 * The callback is not run at the start, so the caller has to get its first counts by itself.
 */
#include "app/ToolCounts.h"

#include "canvas/CanvaLibrary.h"
#include "pdf/PDFLibrary.h"

void watchToolCounts(const Store &store, QObject *receiver, const std::function<void()> &recount)
{
    CanvaLibrary &drawings = CanvaLibrary::shared(store);
    QObject::connect(&drawings, &CanvaLibrary::docsReset, receiver, recount);
    QObject::connect(&drawings, &CanvaLibrary::docInserted, receiver, recount);
    QObject::connect(&drawings, &CanvaLibrary::docRemoved, receiver, recount);
    PDFLibrary &pdfs = PDFLibrary::shared(store);
    QObject::connect(&pdfs, &PDFLibrary::itemsReset, receiver, recount);
    QObject::connect(&pdfs, &PDFLibrary::itemInserted, receiver, recount);
    QObject::connect(&pdfs, &PDFLibrary::itemRemoved, receiver, recount);
}
