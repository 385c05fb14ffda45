#pragma once

// How a text box writes: font, size, colour and alignment; the fonts the
// toolbar offers; and the private style entry that keeps them in the file.

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

class QPaintDevice;

enum class PDFTextAlign { Left, Center, Right };

struct PDFTextStyle
{
    QString font = QStringLiteral("Helvetica"); // a PostScript name
    double size = 16; // points
    quint32 color = 0xD6336C; // 0xRRGGBB
    PDFTextAlign align = PDFTextAlign::Left;

    bool operator==(const PDFTextStyle &) const = default;
};

// The toolbar numbers the alignments 0 left, 1 centre, 2 right; any other
// number is left.
namespace PDFToolbarAlign {
PDFTextAlign toAlign(int value);
int fromAlign(PDFTextAlign align);
} // namespace PDFToolbarAlign

// The four fonts of the font menu, by PostScript name.
enum class PDFTextFont { Helvetica, HelveticaBold, Times, Courier };

namespace PDFTextFonts {

QList<PDFTextFont> all();
// "Helvetica", "Helvetica-Bold", "Times-Roman", "Courier".
QString raw(PDFTextFont font);
// "Helvetica", "Helvetica Bold", "Times", "Courier".
QString name(PDFTextFont font);
std::optional<PDFTextFont> fromRaw(const QString &raw);

// Whether a PostScript name is one of the standard text fonts every PDF
// viewer has, which are the fonts text boxes are written in.
bool isStandard(const QString &postScriptName);
// The name itself when standard, else "Helvetica".
QString standardOr(const QString &postScriptName);

// The font of a standard name at a size in page points, for drawing on the
// device (its resolution turns points into pixels); without a device, one
// point is one unit, as on the page. Other names give Helvetica.
QFont font(const QString &postScriptName, double size, const QPaintDevice *device = nullptr);

} // namespace PDFTextFonts

// The entry "/PlumoraStyle" of a text box: "font|size|RRGGBB|align", with the
// alignment numbered 0 left, 1 right, 2 centre.
namespace PDFStyleEntry {

inline constexpr const char *key = "/PlumoraStyle";

QString encode(const PDFTextStyle &style);
// Sizes as the shortest decimal that reads back the same, always with a
// fractional part: 16 gives "16.0", 23.5 gives "23.5".
QString formatSize(double size);
// Reads an entry over a style taken from the annotation: with fewer than
// four non-empty fields nothing changes and false is returned; a size that is
// no number gives 16, a colour that is no hexadecimal number keeps the
// colour, a font no viewer has gives Helvetica.
bool apply(const QString &entry, PDFTextStyle &style);

} // namespace PDFStyleEntry
