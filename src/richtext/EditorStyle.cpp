#include "richtext/EditorStyle.h"

#include "appearance/Typography.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace {

struct NamedFaces
{
    const char *regular;
    const char *bold;
};

std::optional<NamedFaces> namedFaces(FontStyle design)
{
    switch (design) {
    case FontStyle::Hand:
        return NamedFaces{"Noteworthy-Light", "Noteworthy-Bold"};
    case FontStyle::Chalk:
        return NamedFaces{"ChalkboardSE-Regular", "ChalkboardSE-Bold"};
    default:
        return std::nullopt;
    }
}

// The typography table maps a face name to the families that draw it here;
// the face exists when one of them is installed. The last family of each
// list only stands in for the others and does not count.
bool faceInstalled(QStringList families)
{
    families.removeAll(Typography::emojiFamily());
    if (!families.isEmpty())
        families.removeLast();
    return std::any_of(families.begin(), families.end(),
                       [](const QString &family) { return QFontDatabase::hasFamily(family); });
}

QFont fontOf(const QStringList &families, QFont::StyleHint hint, int pixelSize)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPixelSize(pixelSize);
    return font;
}

QFont::StyleHint styleHintOf(FontStyle design)
{
    switch (design) {
    case FontStyle::Serif:
        return QFont::Serif;
    case FontStyle::Mono:
        return QFont::Monospace;
    default:
        return QFont::SansSerif;
    }
}

QFont makeEditorFont(FontStyle design, int pixels, bool bold, bool italic);

// What an editor font is made from.
struct EditorFontKey
{
    FontStyle design;
    int pixels;
    bool bold;
    bool italic;

    bool operator==(const EditorFontKey &) const = default;
};

size_t qHash(const EditorFontKey &key, size_t seed = 0)
{
    return qHashMulti(seed, int(key.design), key.pixels, key.bold, key.italic);
}

} // namespace

QFont EditorStyle::font(std::optional<qreal> pointSize, bool bold, bool italic) const
{
    const qreal wanted = pointSize.value_or(size);
    const int pixels = std::max(1, int(roundHalfAway(std::isfinite(wanted) ? wanted : size)));
    // Every run of a paragraph restyled on a key asks for its font: the few
    // fonts a note uses are made once. (Kept to the end of the process: fonts
    // must not outlive the application's font machinery in a static's
    // destructor.)
    static auto *const kept = new KeptFonts<EditorFontKey>;
    return kept->font({design, pixels, bold, italic},
                      [&] { return makeEditorFont(design, pixels, bold, italic); });
}

namespace {

QFont makeEditorFont(FontStyle design, int pixels, bool bold, bool italic)
{
    if (const auto faces = namedFaces(design)) {
        const QString face = QString::fromLatin1(bold ? faces->bold : faces->regular);
        const QFont named = Typography::named(face, pixels);
        // Fonts are made on every repaint: whether the faces are installed
        // is asked once.
        static const bool handInstalled = faceInstalled(Typography::families(FontStyle::Hand));
        static const bool chalkInstalled = faceInstalled(Typography::families(FontStyle::Chalk));
        if (design == FontStyle::Hand ? handInstalled : chalkInstalled) {
            QFont font = fontOf(named.families(), named.styleHint(), pixels);
            font.setWeight(named.weight());
            return font; // the handwriting faces are drawn upright
        }
    }
    const FontStyle shown = namedFaces(design) ? FontStyle::Sans : design;
    QFont font = fontOf(Typography::families(shown), styleHintOf(shown), pixels);
    font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    font.setItalic(italic);
    return font;
}

} // namespace
