#include "model/Models.h"

#include <algorithm>

namespace {

// Empty once white space and line breaks are trimmed from both ends.
bool isBlankText(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

bool blankDoc(const RichDoc &doc)
{
    for (const RichPara &para : doc.paras) {
        for (const RichRun &run : para.runs) {
            if (!isBlankText(run.text))
                return false;
        }
    }
    return true;
}

} // namespace

// The one blank-note rule: loading drops such notes, deleting discards them
// instead of trashing them, and the latest-notes strip leaves them out.
bool Note::isBlank() const
{
    return isBlankText(title) && isBlankText(m_body) && (!bodyFollowsRich() || blankDoc(*rich))
           && attachments.isEmpty();
}
