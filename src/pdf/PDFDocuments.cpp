#include "pdf/PDFDocuments.h"

#include "pdf/PDFReaderDocument.h"

#include <QPointer>

PDFDocuments::PDFDocuments(PDFLibrary &library, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_clock(clock)
{ }

PDFDocuments::~PDFDocuments()
{
    flushAll();
    for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it) {
        // One a reader still holds goes when that reader lets go.
        if (m_held.value(it.key()).expired())
            delete it.value();
    }
}

std::shared_ptr<PDFReaderDocument> PDFDocuments::open(const QUuid &id)
{
    if (std::shared_ptr<PDFReaderDocument> held = m_held.value(id).lock())
        return held;
    PDFReaderDocument *document = m_documents.value(id);
    if (!document) {
        document = new PDFReaderDocument(m_library, id, m_clock);
        m_documents.insert(id, document);
        connect(document, &PDFReaderDocument::saveStateChanged, this,
                [this, id] { forgetIfDone(id); });
    }
    QPointer<PDFDocuments> self(this);
    std::shared_ptr<PDFReaderDocument> held(document, [self](PDFReaderDocument *released) {
        if (self)
            self->released(released);
        else
            delete released;
    });
    m_held.insert(id, held);
    return held;
}

PDFReaderDocument *PDFDocuments::find(const QUuid &id) const
{
    return m_documents.value(id);
}

void PDFDocuments::released(PDFReaderDocument *document)
{
    // Closing a reader writes what it left pending at once.
    document->writeNow();
    forgetIfDone(document->id());
}

void PDFDocuments::forgetIfDone(const QUuid &id)
{
    PDFReaderDocument *document = m_documents.value(id);
    if (!document || !m_held.value(id).expired() || document->isWriting()
        || document->hasUnsavedChanges())
        return;
    m_documents.remove(id);
    m_held.remove(id);
    // No reader holds it any more, so it can be ours until it goes: should
    // the event loop end before the deferred delete runs, it still goes with
    // us and its page thread is stopped rather than left running at exit.
    document->setParent(this);
    document->deleteLater();
}

QList<PDFReaderDocument *> PDFDocuments::unsaved() const
{
    QList<PDFReaderDocument *> documents;
    for (PDFReaderDocument *document : m_documents) {
        if (document->hasUnsavedChanges())
            documents.append(document);
    }
    return documents;
}

QStringList PDFDocuments::flushAll()
{
    QStringList failed;
    const QList<PDFReaderDocument *> documents = m_documents.values();
    for (PDFReaderDocument *document : documents) {
        if (!document->flush())
            failed.append(document->title());
    }
    return failed;
}
