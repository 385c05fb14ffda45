#include "platform/PortalFileChooser.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

namespace {

const QString chooserService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString chooserPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString chooserInterface = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
// The portal answers at once; a bus that says nothing for this long has none.
constexpr int versionTimeoutMs = 700;
constexpr int callTimeoutMs = 5000;

// One pattern of a filter: 0 for a glob such as "*.pdf", 1 for a MIME type.
struct PortalFilterRule
{
    uint type = 0;
    QString pattern;
};

// A filter as the portal takes it: a name and its patterns, a(sa(us)).
struct PortalFilter
{
    QString name;
    QList<PortalFilterRule> rules;
};

} // namespace

Q_DECLARE_METATYPE(PortalFilterRule)
Q_DECLARE_METATYPE(PortalFilter)

namespace {

QDBusArgument &operator<<(QDBusArgument &argument, const PortalFilterRule &rule)
{
    argument.beginStructure();
    argument << rule.type << rule.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFilterRule &rule)
{
    argument.beginStructure();
    argument >> rule.type >> rule.pattern;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const PortalFilter &filter)
{
    argument.beginStructure();
    argument << filter.name << filter.rules;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFilter &filter)
{
    argument.beginStructure();
    argument >> filter.name >> filter.rules;
    argument.endStructure();
    return argument;
}

void registerFilterTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalFilterRule>();
        qDBusRegisterMetaType<QList<PortalFilterRule>>();
        qDBusRegisterMetaType<PortalFilter>();
        qDBusRegisterMetaType<QList<PortalFilter>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// "PDF (*.pdf *.PDF)": the name before the brackets, a glob per word inside.
PortalFilter filterFrom(const QString &qtFilter)
{
    static const QRegularExpression shape(QStringLiteral("^(.*?)\\s*\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = shape.match(qtFilter);
    PortalFilter filter;
    filter.name = match.hasMatch() && !match.captured(1).isEmpty() ? match.captured(1) : qtFilter;
    const QString patterns = match.hasMatch() ? match.captured(2) : qtFilter;
    for (const QString &pattern : patterns.split(u' ', Qt::SkipEmptyParts))
        filter.rules.append({0, pattern});
    return filter;
}

// The portal names its request objects after the caller's unique name.
QString requestPath(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService();
    sender.remove(0, sender.startsWith(u':') ? 1 : 0).replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace

PortalFileChooser::PortalFileChooser(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{ }

uint PortalFileChooser::version()
{
    if (m_version)
        return *m_version;
    m_version = 0;
    if (!m_bus.isConnected())
        return 0;
    QDBusMessage get = QDBusMessage::createMethodCall(
            chooserService, chooserPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
    get << chooserInterface << QStringLiteral("version");
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, versionTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_version = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toUInt();
    return *m_version;
}

bool PortalFileChooser::serves(const FileRequest &request)
{
    const uint known = version();
    return known >= (request.kind == FileRequest::Kind::Folder ? 3u : 1u);
}

QDBusMessage PortalFileChooser::call(const FileRequest &request, const QString &parentWindow,
                                     const QString &token)
{
    registerFilterTypes();
    const bool save = request.kind == FileRequest::Kind::Save;
    QDBusMessage message = QDBusMessage::createMethodCall(
            chooserService, chooserPath, chooserInterface,
            save ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("modal"), true);
    if (!request.acceptLabel.isEmpty())
        options.insert(QStringLiteral("accept_label"), request.acceptLabel);
    if (request.kind == FileRequest::Kind::Open)
        options.insert(QStringLiteral("multiple"), request.multiple);
    if (request.kind == FileRequest::Kind::Folder)
        options.insert(QStringLiteral("directory"), true);
    if (!request.folder.isEmpty()) // a path as bytes, ending in a nul
        options.insert(QStringLiteral("current_folder"),
                       QByteArray(QFile::encodeName(request.folder)).append('\0'));
    if (save && !request.proposedName.isEmpty())
        options.insert(QStringLiteral("current_name"), request.proposedName);
    QList<PortalFilter> filters;
    for (const QString &filter : request.filters)
        filters.append(filterFrom(filter));
    if (!filters.isEmpty()) {
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filters.first()));
    }
    message << parentWindow << request.title << options;
    return message;
}

std::optional<QStringList> PortalFileChooser::chosenPaths(uint response, const QVariantMap &results)
{
    if (response != 0)
        return std::nullopt;
    QStringList paths;
    for (const QString &uri : results.value(QStringLiteral("uris")).toStringList()) {
        const QUrl url(uri);
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        return std::nullopt;
    return paths;
}

bool PortalFileChooser::ask(const FileRequest &request, quintptr window)
{
    stopListening();
    const QString token =
            QStringLiteral("plumora_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    // Listening before the call: the portal may answer before the call's
    // reply arrives.
    m_requestPath = requestPath(m_bus, token);
    m_bus.connect(chooserService, m_requestPath, requestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap)));
    const QString parent =
            window ? QStringLiteral("x11:") + QString::number(window, 16) : QString();
    const QDBusMessage reply =
            m_bus.call(call(request, parent, token), QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        stopListening();
        return false;
    }
    // Portals before version 0.9 name the request object themselves.
    const QString handle = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
    if (!handle.isEmpty() && handle != m_requestPath) {
        stopListening();
        m_requestPath = handle;
        m_bus.connect(chooserService, m_requestPath, requestInterface, QStringLiteral("Response"),
                      this, SLOT(onResponse(uint, QVariantMap)));
    }
    return true;
}

void PortalFileChooser::onResponse(uint response, const QVariantMap &results)
{
    stopListening();
    Q_EMIT answered(chosenPaths(response, results));
}

void PortalFileChooser::stopListening()
{
    if (m_requestPath.isEmpty())
        return;
    m_bus.disconnect(chooserService, m_requestPath, requestInterface, QStringLiteral("Response"),
                     this, SLOT(onResponse(uint, QVariantMap)));
    m_requestPath.clear();
}
