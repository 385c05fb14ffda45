#pragma once

// The annotations of every page of one PDF as the reader holds them, with
// what changed since the file was read or last written. Plain data with no
// threads or signals: the shared document wraps it.

#include "pdf/PDFAnnotation.h"
#include "pdf/PDFAppearance.h"
#include "pdf/PDFPageGeometry.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct PDFPageAnnotations
{
    PDFPageGeometry geometry;
    QList<PDFAnnotation> annotations; // in the file's order, the topmost last
    int revision = 0;
    int writtenRevision = 0;

    bool isDirty() const { return revision != writtenRevision; }
};

// What a file lets the program do with its annotations.
struct PDFWriteRules
{
    // Its permissions, or the certification its author gave it, forbid
    // adding annotations.
    bool annotationsForbidden = false;
    // A digital signature, or the usage rights of a form, covers its bytes.
    bool isSigned = false;
    // A write can leave its bytes as they are and append the change after
    // them, as a signature needs.
    bool appendable = true;

    // Whether a write would break what the file says or holds.
    bool refusesWrites() const { return annotationsForbidden || (isSigned && !appendable); }
};

// A file's annotations as read, with what it allows.
struct PDFFileAnnotations
{
    QList<PDFPageAnnotations> pages;
    PDFWriteRules rules;
};

// What one write puts into the file: for each page that changed, its new
// list of annotations, each either kept as the object it is in the file or
// written anew from its fields. Pages that did not change are left alone.
struct PDFWritePlan
{
    struct Entry
    {
        quint64 uid = 0;
        int revision = 0;
        std::optional<int> source; // kept: its place in the file's list
        std::optional<PDFAnnotation> data; // written anew
        PDFAppearanceStream appearance; // of data, made where fonts can be measured
    };
    struct Page
    {
        int index = 0;
        int revision = 0;
        QList<Entry> entries;
    };

    QList<Page> pages;
    int pageCount = 0;
    int annotationCount = 0; // the marks of the whole document once written
    // The file changed on disk since it was read: its places no longer hold.
    // Each entry then carries its fields, a kept one is found by its name,
    // and every annotation the file holds now that the entries do not stand
    // for and that is not one of knownNames stays, after ours: it came from
    // another program, or from this one on another computer.
    bool rebase = false;
    // The names of the annotations this computer has seen in the file or
    // made: one of them the plan leaves out was removed here.
    QSet<QString> knownNames;

    bool isEmpty() const { return pages.isEmpty(); }
};

class PDFAnnotationModel
{
public:
    // Takes the pages as read from the file: every annotation kept as it is.
    void reset(QList<PDFPageAnnotations> pages);

    int pageCount() const { return int(m_pages.size()); }
    bool hasPage(int page) const { return page >= 0 && page < m_pages.size(); }
    const PDFPageGeometry &geometry(int page) const { return m_pages[page].geometry; }
    const QList<PDFAnnotation> &annotations(int page) const { return m_pages[page].annotations; }
    const PDFAnnotation *find(int page, quint64 uid) const;
    std::optional<int> pageOf(quint64 uid) const;
    // The reader's marks on every page (PDFAnnotation::isMark()).
    int annotationCount() const;

    // ----- Changes the next write carries into the file -----
    // Adds on top of the page's annotations; returns its new uid.
    quint64 add(int page, PDFAnnotation annotation);
    bool remove(int page, quint64 uid);
    // Replaces the annotation with the same uid.
    bool update(int page, const PDFAnnotation &annotation);
    // Moves it to the top of another page at a new place.
    bool moveToPage(quint64 uid, int from, int to, const QRectF &rect);

    // ----- How it shows; the file does not change -----
    void setEditing(int page, quint64 uid, bool editing);
    // Whether the reader draws a free-text annotation itself. One that
    // another program made goes back to being shown as that program wrote it
    // only while it is unchanged.
    void setTextBox(int page, quint64 uid, bool textBox);

    // ----- Writing -----
    bool isDirty() const;
    PDFWritePlan plan() const;
    // After a write of the plan succeeded: what it wrote now stands in the
    // file. Changes made while it was being written stay pending.
    void written(const PDFWritePlan &plan);

private:
    PDFAnnotation *findMutable(int page, quint64 uid);
    void touch(int page, PDFAnnotation &annotation);

    void know(const QString &name);

    QList<PDFPageAnnotations> m_pages;
    QSet<QString> m_knownNames; // read from the file or made here
    quint64 m_nextUid = 1;
    int m_nextRevision = 1;
};
