#include "onboarding/ContentFiles.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

// The resource file sits in a static library: register it by hand, outside
// any namespace, before the first read.
static void registerContentResources()
{
    Q_INIT_RESOURCE(onboarding);
}

namespace ContentFiles {

QJsonObject object(const QString &path)
{
    static const bool registered = [] {
        registerContentResources();
        return true;
    }();
    Q_UNUSED(registered);

    QFile file(QStringLiteral(":/onboarding/") + path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("Plumora: contenuto mancante: ") + path;
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        qWarning().noquote() << QStringLiteral("Plumora: contenuto non valido (%1): %2")
                                        .arg(path, error.errorString());
        return {};
    }
    return document.object();
}

QString text(const QJsonValue &value)
{
    if (value.isArray())
        return strings(value).join(u'\n');
    return value.toString();
}

QStringList strings(const QJsonValue &value)
{
    QStringList list;
    const QJsonArray array = value.toArray();
    list.reserve(array.size());
    for (const QJsonValue &entry : array)
        list.append(entry.toString());
    return list;
}

} // namespace ContentFiles
