#pragma once

#include <QTextBlock>

class QTextDocument;

namespace BlockGeometry {

// The first shown paragraph whose box reaches down to y or below, found by
// halving the paragraphs instead of walking the layout from the top (or
// asked of the note's own paragraph layout): a paragraph's cost no longer
// grows with the note's length above it. Folded
// paragraphs have no box and are stepped over. An invalid block when none
// reaches y.
QTextBlock firstReaching(const QTextDocument &document, qreal y);

} // namespace BlockGeometry
