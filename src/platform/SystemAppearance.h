#pragma once

// Whether the desktop prefers a dark appearance, followed while we run.

#include <QDBusVariant>
#include <QObject>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

// One place that may know the desktop's colour scheme.
class AppearanceSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // True for dark, false for light, none when this source does not know.
    virtual std::optional<bool> prefersDark() const = 0;

Q_SIGNALS:
    void changed();
};

// The freedesktop settings portal over the session bus: the key
// "color-scheme" of the namespace "org.freedesktop.appearance".
class PortalAppearanceSource : public AppearanceSource
{
    Q_OBJECT

public:
    // Takes the answer of the read started by startReading(), waiting for it
    // when it is still under way, and follows the portal's changes.
    explicit PortalAppearanceSource(QObject *parent = nullptr);
    std::optional<bool> prefersDark() const override;

    // Starts reading the portal's value on a thread of its own, once per
    // run: reaching the session bus may start its daemon, which the program
    // need not wait for while it does other work at start.
    static void startReading();

    // The portal's answer: 1 prefers dark, 2 prefers light, 0 (no
    // preference) and anything else say nothing. Nested variants unwrap.
    static std::optional<bool> schemeFromValue(const QVariant &value);

private Q_SLOTS:
    void onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    std::optional<bool> m_cached;
};

// The lightness of the platform's own palette.
class PaletteAppearanceSource : public AppearanceSource
{
    Q_OBJECT

public:
    explicit PaletteAppearanceSource(QObject *parent = nullptr);
    std::optional<bool> prefersDark() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The one object that views ask whether the desktop is dark. isDark changes
// only through the object itself, after a source reports a change.
class SystemAppearance : public QObject
{
    Q_OBJECT

public:
    // Sources in order of trust: the first that knows wins; none counts as
    // light.
    explicit SystemAppearance(std::vector<AppearanceSource *> sources, QObject *parent = nullptr);

    // The instance for the whole run, made on first use with the portal and
    // the platform palette as sources.
    static SystemAppearance &shared();

    bool isDark() const { return m_isDark; }
    bool read() const;

Q_SIGNALS:
    void isDarkChanged(bool isDark);

private:
    void refresh();

    std::vector<AppearanceSource *> m_sources;
    bool m_isDark = false;
};
