#pragma once

// The documents the readers have open, one per PDF, so readers of the same
// PDF share it. A document lives while a reader holds it, and after the
// last reader has let go for as long as its annotations are not yet written:
// reopening the PDF then finds them still there.

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUuid>

#include <memory>

class Clock;
class PDFLibrary;
class PDFReaderDocument;

class PDFDocuments : public QObject
{
    Q_OBJECT

public:
    PDFDocuments(PDFLibrary &library, Clock &clock, QObject *parent = nullptr);
    ~PDFDocuments() override;

    // The document of the PDF, shared with every other reader of it.
    std::shared_ptr<PDFReaderDocument> open(const QUuid &id);
    // The document in memory, whether or not a reader holds it.
    PDFReaderDocument *find(const QUuid &id) const;
    int count() const { return int(m_documents.size()); }

    // Writes every document's pending annotations before it returns; the
    // titles of the PDFs whose annotations could not be written.
    QStringList flushAll();
    // The documents whose annotations are not in their files.
    QList<PDFReaderDocument *> unsaved() const;

private:
    void released(PDFReaderDocument *document);
    void forgetIfDone(const QUuid &id);

    PDFLibrary &m_library;
    Clock &m_clock;
    QHash<QUuid, PDFReaderDocument *> m_documents; // owned
    QHash<QUuid, std::weak_ptr<PDFReaderDocument>> m_held;
};
