#include "model/Models.h"

#include <algorithm>

namespace {

// Empty once white space and line breaks are trimmed from both ends.
bool isBlankText(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

} // namespace

// The one blank-note rule: loading drops such notes, deleting discards them
// instead of trashing them, and the latest-notes strip leaves them out.
bool Note::isBlank() const
{
    return isBlankText(title) && bodyIsBlank() && attachments().isEmpty();
}

bool Note::bodyIsBlank() const
{
    return allBodyPieces(isBlankText);
}
