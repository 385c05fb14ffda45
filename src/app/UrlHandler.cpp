/*
 * Reads note links and passes them between two runs of the program. noteID checks a link step by
 * step and gives nothing at the first mismatch. InstanceChannel works over a local socket: a new
 * run tries sendToRunning, and one that gets no answer can listen. Links travel as lines of UTF-8,
 * and the receiver reports them by signal once the sender has disconnected.
 */
#include "app/UrlHandler.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype uuidLength = 36;
constexpr qint64 maxMessageBytes = 64 * 1024;

// Stricter than QUuid::fromString, which also takes braces: 36 characters, with dashes at 8, 13,
// 18 and 23 and hex digits elsewhere.
bool isStandardUuid(const QString &text)
{
    if (text.size() != uuidLength)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != u'-' : !QStringView(u"0123456789abcdefABCDEF").contains(c))
            return false;
    }
    return true;
}

} // namespace

std::optional<QUuid> NoteUrl::noteID(const QString &url)
{
    const qsizetype colon = url.indexOf(u':');
    if (colon <= 0 || url.left(colon) != scheme)
        return std::nullopt;
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    // The host is compared as written: QUrl folds its letter case.
    const QString rest = url.mid(colon + 1);
    if (!rest.startsWith(u"//"))
        return std::nullopt;
    QString authority = rest.mid(2);
    const qsizetype end = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0)
        authority.truncate(end);
    if (authority != host)
        return std::nullopt;

    // Only the last part counts, and empty parts are dropped, so /a/b/ is judged by b.
    QStringList parts = parsed.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    const QString last = parts.last();
    if (!isStandardUuid(last))
        return std::nullopt;
    return QUuid::fromString(last);
}

bool NoteUrl::looksLikeLink(const QString &argument)
{
    return argument.startsWith(scheme + u':');
}

InstanceChannel::InstanceChannel(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name.isEmpty() ? defaultName() : name)
{ }

InstanceChannel::~InstanceChannel() = default;

// Empty when no private folder can be had; a channel that relies on it then has no name, and both
// sending and listening return false.
QString InstanceChannel::defaultName()
{
    const QString folder = privateFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("plumora.socket"));
}

QString InstanceChannel::privateFolder(const QString &runtimeFolder, const QString &temporaryFolder)
{
    // Only a real folder (no link) of this user that no one else may enter.
    const auto isPrivate = [](const QString &path) {
        struct stat info
        {
        };
        // lstat looks at a link itself, not its target. The mask 077 covers group and others: mode
        // 0700 leaves 0, while mode 0750 leaves 050 and is refused.
        return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0
               && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
    };
    if (isPrivate(runtimeFolder))
        return runtimeFolder;
    if (temporaryFolder.isEmpty())
        return {};
    const QString own =
            QDir(temporaryFolder).filePath(QStringLiteral("plumora-%1").arg(::getuid()));
    // Made private from the start; one that someone else made first is not
    // taken.
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivate(own) ? own : QString();
}

// True means the bytes were written, not that the links were acted on, as no reply is read. The
// timeout holds for each of three waits, so 1000 can take up to about 3000 ms.
bool InstanceChannel::sendToRunning(const QStringList &links, int timeoutMs) const
{
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message;
    for (const QString &link : links)
        message += link.toUtf8() + '\n';
    // With nothing to write, the wait below would fail; a lone newline is read as a call without
    // links.
    if (links.isEmpty())
        message = "\n";
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

// A repeated call tells whether the server from the first one is listening and does not try again.
bool InstanceChannel::listen()
{
    if (m_server)
        return m_server->isListening();
    if (m_name.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    // The access rights are applied when the socket is made, so this comes before listen.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // Nobody answers on the name: a socket left by a program that ended.
        if (m_server->serverError() == QAbstractSocket::AddressInUseError && !sendProbe()) {
            // Reached only after the probe failed, since removing a live program's socket would
            // cut it off from new senders.
            QLocalServer::removeServer(m_name);
            if (!m_server->listen(m_name))
                return false;
        } else {
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnections);
    return true;
}

bool InstanceChannel::sendProbe() const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    const bool answered = socket.waitForConnected(300);
    socket.abort();
    return answered;
}

void InstanceChannel::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > maxMessageBytes)
                socket->abort();
        });
        // The disconnect marks the end of the message. Parsing waits for it, so a link or a UTF-8
        // character split between two reads is whole again.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            socket->deleteLater();
            // A message of 65536 bytes still passes; a longer one is dropped whole.
            if (buffer->size() > maxMessageBytes)
                return;
            bool anyLink = false;
            for (const QByteArray &line : buffer->split('\n')) {
                const QString link = QString::fromUtf8(line).trimmed();
                if (link.isEmpty())
                    continue;
                anyLink = true;
                Q_EMIT linkReceived(link);
            }
            if (!anyLink)
                Q_EMIT activationRequested();
        });
    }
}
