#include "richtext/EditorStyle.h"

#include "appearance/Typography.h"

#include <QFontDatabase>
#include <QFontInfo>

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

// A named face exists when the font database resolves the family to itself.
std::optional<QFont> namedFont(const QString &name, int pixelSize)
{
    if (!QFontDatabase::hasFamily(name))
        return std::nullopt;
    QFont font(name);
    font.setPixelSize(pixelSize);
    return font;
}

QFont systemFont(FontStyle design)
{
    switch (design) {
    case FontStyle::Serif: {
        QFont font(QStringLiteral("serif"));
        font.setStyleHint(QFont::Serif);
        return font;
    }
    case FontStyle::Mono:
        return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    default:
        // Linux has no rounded system design: the default design stands in.
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    }
}

} // namespace

QFont EditorStyle::font(std::optional<qreal> pointSize, bool bold, bool italic) const
{
    const qreal wanted = pointSize.value_or(size);
    const int pixels = std::max(1, int(roundHalfAway(std::isfinite(wanted) ? wanted : size)));

    if (const auto faces = namedFaces(design)) {
        if (auto named =
                    namedFont(QString::fromLatin1(bold ? faces->bold : faces->regular), pixels))
            return Typography::withEmoji(*named); // italic is not applied to the handwriting faces
    }
    const bool hasNamed = namedFaces(design).has_value();
    QFont font = systemFont(hasNamed ? FontStyle::Sans : design);
    font.setPixelSize(pixels);
    font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    font.setItalic(italic);
    // Emoji the font lacks come from the colour emoji font before any other.
    return Typography::withEmoji(font);
}
