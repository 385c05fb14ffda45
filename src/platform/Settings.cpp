#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

namespace {

Settings *g_standard = nullptr;

bool readJsonSettings(QIODevice &device, QSettings::SettingsMap &map)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(device.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return device.size() == 0;
    const QJsonObject object = document.object();
    // The values are copied out: an iterator's value only refers into the
    // object, which is gone once this returns.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        map.insert(it.key(), QVariant::fromValue(QJsonValue(it.value())));
    return true;
}

bool writeJsonSettings(QIODevice &device, const QSettings::SettingsMap &map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QVariant &value = it.value();
        object.insert(it.key(), value.metaType() == QMetaType::fromType<QJsonValue>()
                                        ? value.value<QJsonValue>()
                                        : QJsonValue::fromVariant(value));
    }
    return device.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0;
}

QSettings::Format jsonFormat()
{
    static const QSettings::Format format =
            QSettings::registerFormat(QStringLiteral("json"), readJsonSettings, writeJsonSettings);
    return format;
}

} // namespace

QJsonValue MemorySettingsBackend::value(const QString &key) const
{
    return m_values.value(key, QJsonValue(QJsonValue::Undefined));
}

void MemorySettingsBackend::setValue(const QString &key, const QJsonValue &value)
{
    m_values.insert(key, value);
}

void MemorySettingsBackend::remove(const QString &key)
{
    m_values.remove(key);
}

struct FileSettingsBackend::Private
{
    std::unique_ptr<QSettings> settings;
};

FileSettingsBackend::FileSettingsBackend(const QString &path)
    : d(std::make_unique<Private>())
{
    QString file = path;
    if (file.isEmpty()) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        file = QDir(folder).filePath(QStringLiteral("settings.json"));
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    d->settings = std::make_unique<QSettings>(file, jsonFormat());
}

FileSettingsBackend::~FileSettingsBackend() = default;

QJsonValue FileSettingsBackend::value(const QString &key) const
{
    const QVariant stored = d->settings->value(key);
    if (!stored.isValid())
        return QJsonValue(QJsonValue::Undefined);
    if (stored.metaType() == QMetaType::fromType<QJsonValue>())
        return stored.value<QJsonValue>();
    return QJsonValue::fromVariant(stored);
}

void FileSettingsBackend::setValue(const QString &key, const QJsonValue &value)
{
    d->settings->setValue(key, QVariant::fromValue(value));
}

void FileSettingsBackend::remove(const QString &key)
{
    d->settings->remove(key);
}

void FileSettingsBackend::sync()
{
    d->settings->sync();
}

QString FileSettingsBackend::fileName() const
{
    return d->settings->fileName();
}

Settings::Settings(std::unique_ptr<SettingsBackend> backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{ }

Settings::~Settings()
{
    m_backend->sync();
    if (g_standard == this)
        g_standard = nullptr;
}

Settings &Settings::standard()
{
    Q_ASSERT_X(g_standard, "Settings::standard", "no settings installed");
    return *g_standard;
}

void Settings::setStandard(Settings *settings)
{
    g_standard = settings;
}

bool Settings::contains(const QString &key) const
{
    return !m_backend->value(key).isUndefined();
}

QJsonValue Settings::value(const QString &key) const
{
    return m_backend->value(key);
}

void Settings::setValue(const QString &key, const QJsonValue &value)
{
    if (value.isUndefined()) {
        remove(key);
        return;
    }
    const QJsonValue old = m_backend->value(key);
    if (old == value && old.type() == value.type())
        return;
    m_backend->setValue(key, value);
    Q_EMIT valueChanged(key);
}

void Settings::remove(const QString &key)
{
    if (m_backend->value(key).isUndefined())
        return;
    m_backend->remove(key);
    Q_EMIT valueChanged(key);
}

bool Settings::boolValue(const QString &key, bool fallback) const
{
    const QJsonValue value = m_backend->value(key);
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    return fallback;
}

int Settings::intValue(const QString &key, int fallback) const
{
    const QJsonValue value = m_backend->value(key);
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number >= std::numeric_limits<int>::min()
            && number <= std::numeric_limits<int>::max())
            return int(number);
        return fallback;
    }
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    return fallback;
}

double Settings::doubleValue(const QString &key, double fallback) const
{
    const QJsonValue value = m_backend->value(key);
    if (value.isDouble())
        return value.toDouble();
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    return fallback;
}

QString Settings::stringValue(const QString &key, const QString &fallback) const
{
    const QJsonValue value = m_backend->value(key);
    return value.isString() ? value.toString() : fallback;
}

QStringList Settings::stringList(const QString &key) const
{
    QStringList list;
    const QJsonValue value = m_backend->value(key);
    if (!value.isArray())
        return list;
    for (const QJsonValue &element : value.toArray()) {
        if (element.isString())
            list.append(element.toString());
    }
    return list;
}

void Settings::setStringList(const QString &key, const QStringList &value)
{
    setValue(key, QJsonArray::fromStringList(value));
}

void Settings::sync()
{
    m_backend->sync();
}
