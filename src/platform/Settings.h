#pragma once

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// Where settings values are kept. Values are JSON values so that every key
// reads back with the type it was written with.
class SettingsBackend
{
public:
    virtual ~SettingsBackend() = default;
    virtual QJsonValue value(const QString &key) const = 0; // Undefined when absent
    virtual void setValue(const QString &key, const QJsonValue &value) = 0;
    virtual void remove(const QString &key) = 0;
    virtual void sync() { }
};

// Keeps values in memory only; used by tests.
class MemorySettingsBackend : public SettingsBackend
{
public:
    QJsonValue value(const QString &key) const override;
    void setValue(const QString &key, const QJsonValue &value) override;
    void remove(const QString &key) override;

private:
    QHash<QString, QJsonValue> m_values;
};

// Keeps values in a JSON file through QSettings, so types survive a restart.
class FileSettingsBackend : public SettingsBackend
{
public:
    // An empty path uses the user's configuration folder.
    explicit FileSettingsBackend(const QString &path = {});
    ~FileSettingsBackend() override;

    QJsonValue value(const QString &key) const override;
    void setValue(const QString &key, const QJsonValue &value) override;
    void remove(const QString &key) override;
    void sync() override;

    QString fileName() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The user's preferences, read and written by key, with one change signal.
class Settings : public QObject
{
    Q_OBJECT

public:
    explicit Settings(std::unique_ptr<SettingsBackend> backend, QObject *parent = nullptr);
    ~Settings() override;

    // The instance the application installed. Views and the store are given
    // the settings they read; this is for code that is given none.
    static Settings &standard();
    static void setStandard(Settings *settings);

    bool contains(const QString &key) const;
    QJsonValue value(const QString &key) const;
    void setValue(const QString &key, const QJsonValue &value);
    void remove(const QString &key);

    bool boolValue(const QString &key, bool fallback = false) const;
    int intValue(const QString &key, int fallback = 0) const;
    double doubleValue(const QString &key, double fallback = 0) const;
    QString stringValue(const QString &key, const QString &fallback = {}) const;
    QStringList stringList(const QString &key) const;

    void setBool(const QString &key, bool value) { setValue(key, value); }
    void setInt(const QString &key, int value) { setValue(key, value); }
    void setDouble(const QString &key, double value) { setValue(key, value); }
    void setString(const QString &key, const QString &value) { setValue(key, value); }
    void setStringList(const QString &key, const QStringList &value);

    void sync();

Q_SIGNALS:
    void valueChanged(const QString &key);

private:
    std::unique_ptr<SettingsBackend> m_backend;
};
