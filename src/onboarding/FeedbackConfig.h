#pragma once

#include <QString>

// Where feedback messages go. The endpoint and its token are build options
// (the CMake cache variables PLUMORA_FEEDBACK_ENDPOINT and
// PLUMORA_FEEDBACK_TOKEN), empty unless the builder sets them; they are
// never written to a log.
namespace FeedbackConfig {

QString endpoint();
QString token();

// Whether the endpoint can be used: an address whose scheme is "https" and
// that names a host.
bool isActive();
bool isActive(const QString &endpoint);

// "<version> (<build>)", "?" standing for a part the build does not know.
QString versionText();

} // namespace FeedbackConfig
