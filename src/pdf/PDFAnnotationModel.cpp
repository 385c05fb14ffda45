#include "pdf/PDFAnnotationModel.h"

#include <algorithm>

void PDFAnnotationModel::reset(QList<PDFPageAnnotations> pages)
{
    m_pages = std::move(pages);
    for (PDFPageAnnotations &page : m_pages) {
        page.writtenRevision = page.revision;
        for (qsizetype i = 0; i < page.annotations.size(); ++i) {
            PDFAnnotation &annotation = page.annotations[i];
            annotation.uid = m_nextUid++;
            annotation.fileIndex = int(i);
            annotation.changed = false;
            annotation.editing = false;
            know(annotation.name);
        }
    }
}

void PDFAnnotationModel::know(const QString &name)
{
    if (!name.isEmpty())
        m_knownNames.insert(name);
}

const PDFAnnotation *PDFAnnotationModel::find(int page, quint64 uid) const
{
    if (!hasPage(page))
        return nullptr;
    for (const PDFAnnotation &annotation : m_pages[page].annotations) {
        if (annotation.uid == uid)
            return &annotation;
    }
    return nullptr;
}

PDFAnnotation *PDFAnnotationModel::findMutable(int page, quint64 uid)
{
    return const_cast<PDFAnnotation *>(find(page, uid));
}

std::optional<int> PDFAnnotationModel::pageOf(quint64 uid) const
{
    for (int page = 0; page < pageCount(); ++page) {
        if (find(page, uid))
            return page;
    }
    return std::nullopt;
}

int PDFAnnotationModel::annotationCount() const
{
    int count = 0;
    for (const PDFPageAnnotations &page : m_pages)
        count += int(
                std::count_if(page.annotations.cbegin(), page.annotations.cend(),
                              [](const PDFAnnotation &annotation) { return annotation.isMark(); }));
    return count;
}

void PDFAnnotationModel::touch(int page, PDFAnnotation &annotation)
{
    annotation.changed = true;
    annotation.revision = m_nextRevision++;
    m_pages[page].revision = m_nextRevision++;
}

quint64 PDFAnnotationModel::add(int page, PDFAnnotation annotation)
{
    if (!hasPage(page))
        return 0;
    annotation.uid = m_nextUid++;
    annotation.fileIndex.reset();
    know(annotation.name);
    m_pages[page].annotations.append(annotation);
    touch(page, m_pages[page].annotations.last());
    return annotation.uid;
}

bool PDFAnnotationModel::remove(int page, quint64 uid)
{
    if (!hasPage(page))
        return false;
    QList<PDFAnnotation> &list = m_pages[page].annotations;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].uid == uid) {
            list.removeAt(i);
            m_pages[page].revision = m_nextRevision++;
            return true;
        }
    }
    return false;
}

bool PDFAnnotationModel::update(int page, const PDFAnnotation &annotation)
{
    PDFAnnotation *current = findMutable(page, annotation.uid);
    if (!current)
        return false;
    const std::optional<int> place = current->fileIndex;
    *current = annotation;
    current->fileIndex = place;
    know(annotation.name);
    touch(page, *current);
    return true;
}

bool PDFAnnotationModel::moveToPage(quint64 uid, int from, int to, const QRectF &rect)
{
    if (!hasPage(to))
        return false;
    const PDFAnnotation *found = find(from, uid);
    if (!found)
        return false;
    PDFAnnotation moved = *found;
    const QPointF shift = rect.topLeft() - moved.rect.topLeft();
    moved.rect = rect;
    for (QPolygonF &quad : moved.quads)
        quad.translate(shift);
    for (QPolygonF &path : moved.inkPaths)
        path.translate(shift);
    // A place in the old page's list means nothing on the new page.
    moved.fileIndex.reset();
    remove(from, uid);
    m_pages[to].annotations.append(moved);
    touch(to, m_pages[to].annotations.last());
    return true;
}

void PDFAnnotationModel::setEditing(int page, quint64 uid, bool editing)
{
    if (PDFAnnotation *annotation = findMutable(page, uid))
        annotation->editing = editing;
}

void PDFAnnotationModel::setTextBox(int page, quint64 uid, bool textBox)
{
    PDFAnnotation *annotation = findMutable(page, uid);
    if (!annotation || annotation->kind != PDFAnnotationKind::FreeText)
        return;
    if (!textBox && annotation->changed)
        return;
    annotation->textBox = textBox;
}

bool PDFAnnotationModel::isDirty() const
{
    for (const PDFPageAnnotations &page : m_pages) {
        if (page.isDirty())
            return true;
    }
    return false;
}

PDFWritePlan PDFAnnotationModel::plan() const
{
    PDFWritePlan plan;
    plan.pageCount = pageCount();
    plan.annotationCount = annotationCount();
    plan.knownNames = m_knownNames;
    for (int index = 0; index < pageCount(); ++index) {
        const PDFPageAnnotations &page = m_pages[index];
        if (!page.isDirty())
            continue;
        PDFWritePlan::Page planned;
        planned.index = index;
        planned.revision = page.revision;
        for (const PDFAnnotation &annotation : page.annotations) {
            PDFWritePlan::Entry entry;
            entry.uid = annotation.uid;
            entry.revision = annotation.revision;
            if (annotation.fileIndex && !annotation.changed)
                entry.source = annotation.fileIndex;
            else
                entry.data = annotation;
            planned.entries.append(entry);
        }
        plan.pages.append(planned);
    }
    return plan;
}

void PDFAnnotationModel::written(const PDFWritePlan &plan)
{
    for (const PDFWritePlan::Page &planned : plan.pages) {
        if (!hasPage(planned.index))
            continue;
        PDFPageAnnotations &page = m_pages[planned.index];
        if (page.revision == planned.revision)
            page.writtenRevision = planned.revision;
        // Every place in this page's list is new; what the write did not
        // carry (made meanwhile) has none yet.
        for (PDFAnnotation &annotation : page.annotations)
            annotation.fileIndex.reset();
        for (qsizetype k = 0; k < planned.entries.size(); ++k) {
            const PDFWritePlan::Entry &entry = planned.entries[k];
            PDFAnnotation *annotation = findMutable(planned.index, entry.uid);
            if (!annotation)
                continue;
            annotation->fileIndex = int(k);
            if (annotation->revision == entry.revision)
                annotation->changed = false;
        }
        for (PDFAnnotation &annotation : page.annotations) {
            if (!annotation.fileIndex)
                annotation.changed = true;
        }
    }
}
