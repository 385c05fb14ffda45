#include "platform/CloudUploadState.h"

CloudUploadState CloudUploadState::of(const QString &)
{
    return {};
}
