#include "model/Models.h"

bool Note::isBlank() const
{
    return title.trimmed().isEmpty() && body.trimmed().isEmpty() && attachments.isEmpty();
}
