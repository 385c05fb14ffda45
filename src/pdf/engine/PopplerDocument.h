#pragma once

// A document read and drawn with poppler.

#include "pdf/PDFEngine.h"

#include <QHash>
#include <QSet>

#include <map>
#include <vector>

namespace Poppler {
class Annotation;
class Document;
class Page;
} // namespace Poppler

class PopplerDocument : public PDFEngineReaderDocument
{
public:
    // readerMarksHidden: the pictures leave out what the reader draws.
    PopplerDocument(std::unique_ptr<Poppler::Document> document, bool readerMarksHidden);
    ~PopplerDocument() override;

    bool isLocked() const override;
    int pageCount() const override;
    QSizeF pageSize(int page) const override;
    QList<PDFPageWord> words(int page) override;
    QList<PDFPageLink> links(int page) override;
    QImage render(int page, double pixelsPerPoint) override;
    bool saveCopy(const QString &target) override;
    bool setHidden(int page, const QRectF &normalizedBox, const QString &contents,
                   bool hidden) override;

private:
    // The page, read once and kept.
    Poppler::Page *kept(int index) const;
    // The page with the reader's marks hidden when asked for.
    Poppler::Page *page(int index);

    std::unique_ptr<Poppler::Document> m_document;
    bool m_readerMarksHidden = false;
    int m_pageCount = 0;
    mutable std::vector<std::unique_ptr<Poppler::Page>> m_pages;
    // Pages whose reader-drawn annotations are hidden, with the annotations
    // kept so that the flags set on them hold.
    QSet<int> m_prepared;
    std::map<int, std::vector<std::unique_ptr<Poppler::Annotation>>> m_annotations;
    // Other programs' text hidden now, with the flags to give back.
    QHash<Poppler::Annotation *, int> m_hiddenFlags;
};
