#pragma once

#include <QString>

#include <optional>

// What the cloud service says about the upload of one file: whether it has
// reached the cloud, whether it is on its way, and why it could not go.
// Each value is absent when the service does not tell. Linux has no cloud
// service to ask, so here every value is always absent: the upload state of
// the library is unknown, never "uploaded".
struct CloudUploadState
{
    std::optional<bool> uploaded;
    std::optional<bool> uploading;
    std::optional<QString> uploadingError;

    static CloudUploadState of(const QString &path);

    bool operator==(const CloudUploadState &) const = default;
};
