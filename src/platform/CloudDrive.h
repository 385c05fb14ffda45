#pragma once

#include <QString>

#include <optional>

// The cloud drive that can hold the library. Linux has no such service, so by
// default it is unavailable. The environment variable "PLUMORA_CLOUD_ROOT"
// may name a folder that stands in for the cloud's documents root (the folder
// that holds the drive folder "com~apple~CloudDocs" and the application
// containers); an empty value counts as unset.
//
// Nothing here knows whether a file has reached the cloud: there is no upload
// state to report, and none is claimed.
namespace CloudDrive {

std::optional<QString> documentsRoot();

// Asks the cloud service to bring down a file that only has a placeholder.
// Returns whether a download was started; here none ever is.
bool startDownloading(const QString &path);

// The placeholder that stands for a file not downloaded yet: the same folder,
// "." + the file's name + ".icloud".
QString placeholderPath(const QString &path);

} // namespace CloudDrive
