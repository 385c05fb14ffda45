/*
 * Answers questions about a pane's item by sending its id to the place that owns its kind: notes
 * to the store, PDFs and drawings to their shared libraries. Nothing is cached, so each answer
 * reflects the data at the time of the call.
 */
#include "panes/PaneContext.h"

#include "canvas/CanvaLibrary.h"
#include "pdf/PDFLibrary.h"
#include "store/Store.h"

#include <QCoreApplication>

PDFLibrary &PaneContext::pdfs() const
{
    return PDFLibrary::shared(store);
}

CanvaLibrary &PaneContext::canva() const
{
    return CanvaLibrary::shared(store);
}

bool PaneContext::exists(const PaneItem &item) const
{
    switch (item.kind) {
    case PaneItem::Kind::Note:
        return store.note(item.id).has_value();
    case PaneItem::Kind::Pdf:
        return pdfs().item(item.id).has_value();
    case PaneItem::Kind::Canva:
        return canva().doc(item.id) != nullptr;
    }
    return false;
}

// An empty pane gets the prompt to choose something, while an item that is gone gets a general
// name for its kind, so a header has text in both cases.
QString PaneContext::title(const std::optional<PaneItem> &item) const
{
    if (!item)
        return QCoreApplication::translate("PaneHeader", "Scegli cosa aprire");
    switch (item->kind) {
    case PaneItem::Kind::Note:
        if (const std::optional<Note> note = store.note(item->id))
            return note->shownTitle();
        return QCoreApplication::translate("PaneHeader", "Nessuna nota");
    case PaneItem::Kind::Pdf:
        if (const std::optional<PDFItem> pdf = pdfs().item(item->id))
            return pdf->title;
        return QStringLiteral("PDF");
    case PaneItem::Kind::Canva:
        if (const CanvaDoc *doc = canva().doc(item->id))
            return doc->title;
        return QCoreApplication::translate("PaneHeader", "Lavagna");
    }
    return {};
}
