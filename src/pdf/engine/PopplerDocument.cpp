#include "pdf/engine/PopplerDocument.h"

#include "pdf/PDFAnnotation.h"

#include <poppler-annotation.h>
#include <poppler-qt6.h>

#include <cmath>

namespace {

bool drawnByReader(const Poppler::Annotation &annotation)
{
    switch (annotation.subType()) {
    case Poppler::Annotation::AHighlight:
    case Poppler::Annotation::AInk:
        return true;
    case Poppler::Annotation::AText:
        return static_cast<const Poppler::TextAnnotation &>(annotation).textType()
                       == Poppler::TextAnnotation::InPlace
               && annotation.uniqueName().startsWith(PDFAnnotation::namePrefix());
    default:
        return false;
    }
}

bool sameBox(const QRectF &a, const QRectF &b)
{
    const qreal tolerance = 0.004;
    return std::abs(a.left() - b.left()) < tolerance && std::abs(a.top() - b.top()) < tolerance
           && std::abs(a.right() - b.right()) < tolerance
           && std::abs(a.bottom() - b.bottom()) < tolerance;
}

} // namespace

PopplerDocument::PopplerDocument(std::unique_ptr<Poppler::Document> document,
                                 bool readerMarksHidden)
    : m_document(std::move(document))
    , m_readerMarksHidden(readerMarksHidden)
{
    if (m_document->isLocked())
        return;
    m_document->setRenderHint(Poppler::Document::Antialiasing);
    m_document->setRenderHint(Poppler::Document::TextAntialiasing);
    m_pageCount = qMax(0, m_document->numPages());
    m_pages.resize(size_t(m_pageCount));
}

PopplerDocument::~PopplerDocument() = default;

bool PopplerDocument::isLocked() const
{
    return m_document->isLocked();
}

int PopplerDocument::pageCount() const
{
    return m_pageCount;
}

QSizeF PopplerDocument::pageSize(int index) const
{
    const Poppler::Page *source = kept(index);
    return source ? source->pageSizeF() : QSizeF();
}

Poppler::Page *PopplerDocument::kept(int index) const
{
    if (index < 0 || index >= m_pageCount)
        return nullptr;
    std::unique_ptr<Poppler::Page> &page = m_pages[size_t(index)];
    if (!page)
        page = m_document->page(index);
    return page.get();
}

Poppler::Page *PopplerDocument::page(int index)
{
    Poppler::Page *source = kept(index);
    if (source && m_readerMarksHidden && !m_prepared.contains(index)) {
        m_prepared.insert(index);
        std::vector<std::unique_ptr<Poppler::Annotation>> &annotations = m_annotations[index];
        for (std::unique_ptr<Poppler::Annotation> &annotation : source->annotations()) {
            if (drawnByReader(*annotation))
                annotation->setFlags(annotation->flags() | Poppler::Annotation::Hidden);
            annotations.push_back(std::move(annotation));
        }
    }
    return source;
}

QList<PDFPageWord> PopplerDocument::words(int index)
{
    QList<PDFPageWord> words;
    Poppler::Page *source = page(index);
    if (!source)
        return words;
    for (const std::unique_ptr<Poppler::TextBox> &box : source->textList()) {
        PDFPageWord word;
        word.box = box->boundingBox();
        word.text = box->text();
        word.spaceAfter = box->hasSpaceAfter();
        for (int c = 0; c < word.text.size(); ++c)
            word.charBoxes.append(box->charBoundingBox(c));
        words.append(word);
    }
    return words;
}

QList<PDFPageLink> PopplerDocument::links(int index)
{
    QList<PDFPageLink> links;
    Poppler::Page *source = page(index);
    if (!source)
        return links;
    const QSizeF size = pageSize(index);
    auto scaled = [&size](const QRectF &area) {
        return QRectF(area.left() * size.width(), area.top() * size.height(),
                      area.width() * size.width(), area.height() * size.height())
                .normalized();
    };
    for (const std::unique_ptr<Poppler::Link> &link : source->links()) {
        PDFPageLink made;
        made.rect = scaled(link->linkArea());
        if (link->linkType() == Poppler::Link::Browse) {
            made.url = QUrl(static_cast<const Poppler::LinkBrowse &>(*link).url());
            if (!made.url.isValid())
                continue;
        } else if (link->linkType() == Poppler::Link::Goto) {
            const auto &go = static_cast<const Poppler::LinkGoto &>(*link);
            if (go.isExternal())
                continue;
            const Poppler::LinkDestination destination = go.destination();
            made.page = destination.pageNumber() - 1;
            if (made.page < 0 || made.page >= pageCount())
                continue;
            const QSizeF target = pageSize(made.page);
            if (destination.isChangeTop())
                made.point = QPointF(
                        destination.isChangeLeft() ? destination.left() * target.width() : 0,
                        destination.top() * target.height());
        } else {
            continue;
        }
        links.append(made);
    }
    return links;
}

QImage PopplerDocument::render(int index, double pixelsPerPoint)
{
    Poppler::Page *source = page(index);
    if (!source)
        return {};
    return source->renderToImage(72.0 * pixelsPerPoint, 72.0 * pixelsPerPoint);
}

bool PopplerDocument::saveCopy(const QString &target)
{
    const std::unique_ptr<Poppler::PDFConverter> converter = m_document->pdfConverter();
    converter->setOutputFileName(target);
    return converter->convert();
}

bool PopplerDocument::setHidden(int index, const QRectF &normalizedBox, const QString &contents,
                                bool hidden)
{
    if (!page(index))
        return false;
    bool changed = false;
    for (const std::unique_ptr<Poppler::Annotation> &kept : m_annotations[index]) {
        Poppler::Annotation *annotation = kept.get();
        if (annotation->subType() != Poppler::Annotation::AText
            || annotation->contents() != contents
            || !sameBox(annotation->boundary(), normalizedBox))
            continue;
        if (hidden && !m_hiddenFlags.contains(annotation)) {
            m_hiddenFlags.insert(annotation, annotation->flags());
            annotation->setFlags(annotation->flags() | Poppler::Annotation::Hidden);
        } else if (!hidden && m_hiddenFlags.contains(annotation)) {
            annotation->setFlags(Poppler::Annotation::Flags(m_hiddenFlags.take(annotation)));
        }
        changed = true;
    }
    return changed;
}
