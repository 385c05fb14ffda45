#pragma once

// One annotation of a page as the reader keeps it in memory: what it is,
// where it lies and how it looks, and where it came from in the file.

#include "pdf/PDFPageGeometry.h"
#include "pdf/PDFTextStyle.h"

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <optional>

enum class PDFAnnotationKind {
    Highlight,
    Underline,
    StrikeOut,
    Squiggly,
    Ink,
    FreeText,
    Other, // links, form fields, notes, stamps, popups, anything else
};

struct PDFAnnotation
{
    // Names the annotation for this run; never written.
    quint64 uid = 0;
    PDFAnnotationKind kind = PDFAnnotationKind::Other;
    QRectF rect; // page space, normalized
    quint32 color = 0; // 0xRRGGBB, when hasColor
    bool hasColor = false;
    double opacity = 1;
    QList<QPolygonF> quads; // text markup: four corners each, page space
    QList<QPolygonF> inkPaths; // page space
    double width = 1; // border or line width, points
    QString contents;
    QString name; // the file's unique name, "/NM"
    // Free text: the look the program draws and writes it with.
    PDFTextStyle textStyle;
    // Free text: the quarter turns, clockwise, its text is turned by on the
    // page ("/Rotate"). A box made on a turned page is turned with it, so it
    // reads across the page as the page shows.
    int rotation = 0;
    // Free text the program draws and writes itself: boxes it made, and
    // boxes of other programs once the user edits them. Other free text is
    // shown and kept exactly as its program wrote it.
    bool textBox = false;
    // Of the other kinds, one a reader marks the page with: a note, a shape,
    // a stamp, a caret. Links, form fields and pop-up windows are not.
    bool otherMark = false;
    bool hidden = false; // the file says not to show it
    bool editing = false; // hidden while its editor is open

    // Its place in the page's list of annotations in the file on disk; none
    // for one made since. An unchanged annotation with a place is written
    // back as the very object it is in the file.
    std::optional<int> fileIndex;
    // Changed since it was read or last written: written from these fields.
    bool changed = true;
    int revision = 0;

    bool isShown() const { return !hidden && !editing; }
    // Free text: where its box lies and how it is turned, as a page of its
    // own; upright() of it is the box as its text reads.
    PDFPageGeometry boxGeometry() const;
    // Highlights, underlines, strike-outs, ink and free text: what the eraser
    // takes. Links, form fields and notes are never erased.
    bool isErasable() const;
    // Something a reader put on the page, as the library counts them:
    // highlights and other text markup, ink, free text, notes, shapes and
    // stamps; never the document's own links, form fields or pop-ups.
    bool isMark() const { return kind != PDFAnnotationKind::Other || otherMark; }
    // Drawn by the reader over the rendered page rather than by the renderer.
    bool isDrawnByReader() const;

    static constexpr double highlightOpacity = 0.45;
    static constexpr double inkWidth = 2.5;
    // Names the program gives its text boxes begin with this.
    static QString namePrefix() { return QStringLiteral("plumora-"); }
};
