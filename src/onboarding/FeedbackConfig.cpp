#include "onboarding/FeedbackConfig.h"

#include "FeedbackBuildConfig.h"

#include <QUrl>

namespace FeedbackConfig {

QString endpoint()
{
    return QStringLiteral(PLUMORA_FEEDBACK_ENDPOINT_TEXT);
}

QString token()
{
    return QStringLiteral(PLUMORA_FEEDBACK_TOKEN_TEXT);
}

bool isActive()
{
    return isActive(endpoint());
}

bool isActive(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QString versionText()
{
    const auto known = [](const QString &text) {
        return text.isEmpty() ? QStringLiteral("?") : text;
    };
    return known(QStringLiteral(PLUMORA_VERSION_TEXT)) + QStringLiteral(" (")
           + known(QStringLiteral(PLUMORA_BUILD_NUMBER_TEXT)) + u')';
}

} // namespace FeedbackConfig
