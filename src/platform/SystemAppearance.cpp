#include "platform/SystemAppearance.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QTimer>

#include <future>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
constexpr int portalTimeoutMs = 700;

} // namespace

namespace {

struct PortalRead
{
    bool connected = false;
    std::optional<bool> prefersDark;
};

PortalRead readPortal()
{
    PortalRead read;
    QDBusConnection bus = QDBusConnection::sessionBus();
    read.connected = bus.isConnected();
    if (!read.connected)
        return read;
    QDBusMessage request = QDBusMessage::createMethodCall(portalService, portalPath,
                                                          portalInterface, QStringLiteral("Read"));
    request << appearanceNamespace << colorSchemeKey;
    const QDBusMessage reply = bus.call(request, QDBus::Block, portalTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        read.prefersDark = PortalAppearanceSource::schemeFromValue(reply.arguments().constFirst());
    return read;
}

std::shared_future<PortalRead> &portalRead()
{
    static std::shared_future<PortalRead> read;
    return read;
}

} // namespace

void PortalAppearanceSource::startReading()
{
    if (!portalRead().valid())
        portalRead() = std::async(std::launch::async, readPortal).share();
}

PortalAppearanceSource::PortalAppearanceSource(QObject *parent)
    : AppearanceSource(parent)
{
    startReading();
    const PortalRead &read = portalRead().get();
    if (!read.connected)
        return;
    m_cached = read.prefersDark;
    QDBusConnection::sessionBus().connect(portalService, portalPath, portalInterface,
                                          QStringLiteral("SettingChanged"), this,
                                          SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

std::optional<bool> PortalAppearanceSource::prefersDark() const
{
    return m_cached;
}

std::optional<bool> PortalAppearanceSource::schemeFromValue(const QVariant &value)
{
    QVariant current = value;
    for (int depth = 0; depth < 4; ++depth) {
        if (current.metaType() == QMetaType::fromType<QDBusVariant>())
            current = current.value<QDBusVariant>().variant();
        else if (current.metaType() == QMetaType::fromType<QDBusArgument>())
            current = qdbus_cast<QDBusVariant>(current.value<QDBusArgument>()).variant();
        else
            break;
    }
    bool ok = false;
    const uint scheme = current.toUInt(&ok);
    if (!ok || current.metaType().id() == QMetaType::QString)
        return std::nullopt;
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

void PortalAppearanceSource::onSettingChanged(const QString &nameSpace, const QString &key,
                                              const QDBusVariant &value)
{
    if (nameSpace != appearanceNamespace || key != colorSchemeKey)
        return;
    m_cached = schemeFromValue(QVariant::fromValue(value));
    Q_EMIT changed();
}

PaletteAppearanceSource::PaletteAppearanceSource(QObject *parent)
    : AppearanceSource(parent)
{
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
}

std::optional<bool> PaletteAppearanceSource::prefersDark() const
{
    if (!qGuiApp)
        return std::nullopt;
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::WindowText).lightness()
           > palette.color(QPalette::Window).lightness();
}

bool PaletteAppearanceSource::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp
        && (event->type() == QEvent::ApplicationPaletteChange
            || event->type() == QEvent::ThemeChange))
        Q_EMIT changed();
    return AppearanceSource::eventFilter(watched, event);
}

SystemAppearance::SystemAppearance(std::vector<AppearanceSource *> sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{
    for (AppearanceSource *source : m_sources) {
        source->setParent(this);
        // Read again once the event that reported the change is handled.
        connect(source, &AppearanceSource::changed, this,
                [this] { QTimer::singleShot(0, this, &SystemAppearance::refresh); });
    }
    m_isDark = read();
}

SystemAppearance &SystemAppearance::shared()
{
    static SystemAppearance *instance =
            new SystemAppearance({new PortalAppearanceSource, new PaletteAppearanceSource}, qApp);
    return *instance;
}

bool SystemAppearance::read() const
{
    for (const AppearanceSource *source : m_sources) {
        if (const auto dark = source->prefersDark())
            return *dark;
    }
    return false;
}

void SystemAppearance::refresh()
{
    const bool dark = read();
    if (dark == m_isDark)
        return;
    m_isDark = dark;
    Q_EMIT isDarkChanged(dark);
}
