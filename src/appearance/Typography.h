#pragma once

// The fonts of written text: one per FontStyle, and the named faces some
// views ask for, each mapped to fonts that Debian packages install.

#include "model/DisplayChoices.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

namespace Typography {

// Sizes in the program are given in points of the layout (one point is one
// device-independent pixel); fonts take them through this.
void setSize(QFont &font, qreal points);

// The font of text of this size, weight and design. The handwritten designs
// have two faces: bold for semibold and heavier, the lighter face otherwise.
QFont cozy(qreal size, QFont::Weight weight, FontStyle design);

// The font behind a face named by the views ("Arial", "Noteworthy-Light",
// "Helvetica-Bold", …). An unknown name gives the sans-serif text font.
QFont named(const QString &face, qreal size);

// The families a design or face is drawn with, in order of preference; the
// first one installed wins and the rest serve when it is missing. The colour
// emoji family follows the first installed one.
QStringList families(FontStyle design);
QStringList families(const QString &face);

// The system font of the interface at a size and weight, for labels and
// controls that do not follow the writing font.
QFont system(qreal size, QFont::Weight weight = QFont::Normal);

// The installed colour emoji family, empty when there is none. Every font
// made here falls back to it for the emoji its own families lack.
QString emojiFamily();
// The families with the colour emoji family right after the first installed
// one, so that it never stands in for a missing text family.
QStringList withEmoji(QStringList families);
// The font with the colour emoji family after the family it is drawn with;
// generic names such as "serif" are resolved first.
QFont withEmoji(QFont font);

} // namespace Typography

// Fonts kept by what they were made from. Views ask for their fonts on every
// paint, and a copy of a kept font shares the font engine the first one
// found, where a new font looks it up again. Fonts are kept on the interface
// thread only, and dropped when the application's font changes, as every
// font starts from it.
class KeptFontsBase
{
protected:
    static bool onInterfaceThread();
    // Whether the application's font changed since it was last asked.
    bool applicationFontChanged();

private:
    QFont m_application;
};

template<typename Key>
class KeptFonts : private KeptFontsBase
{
public:
    // The font kept for key, made by make() when there is none.
    template<typename Make>
    QFont font(const Key &key, const Make &make)
    {
        if (!onInterfaceThread())
            return make();
        if (applicationFontChanged() || m_fonts.size() >= mostKept)
            m_fonts.clear();
        const auto found = m_fonts.constFind(key);
        if (found != m_fonts.constEnd())
            return *found;
        return *m_fonts.insert(key, make());
    }

private:
    static constexpr qsizetype mostKept = 256;
    QHash<Key, QFont> m_fonts;
};
