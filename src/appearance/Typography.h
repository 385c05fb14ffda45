#pragma once

// The fonts of written text: one per FontStyle, and the named faces some
// views ask for, each mapped to fonts that Debian packages install.

#include "model/DisplayChoices.h"

#include <QFont>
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
