#pragma once

class QPainter;
class QRectF;
class QTextDocument;

// Some glyphs exist only as pictures, such as those of a colour emoji font:
// they have no outlines, so a PDF page that writes them as text shows
// nothing. These draw such glyphs as pictures over the text, where it was
// written, so the page shows them and the text under them can still be found
// and copied.
namespace PictureGlyphs {

// Paints the picture-only glyphs of the text's lines that start within area
// (document coordinates; the painter's origin is the document's).
void paint(QPainter &painter, const QTextDocument &text, const QRectF &area);

} // namespace PictureGlyphs
