#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class QLocalServer;

// The "plumora://note/<id>" links that open a note.
namespace NoteUrl {

inline const QString scheme = QStringLiteral("plumora");
inline const QString host = QStringLiteral("note");

// The note id of a link, or none when the scheme is not exactly "plumora",
// the host not exactly "note", or the last path component no UUID in its
// standard form.
std::optional<QUuid> noteID(const QString &url);

// Whether a command-line argument is meant as a link for the program.
bool looksLikeLink(const QString &argument);

} // namespace NoteUrl

// Keeps one running program per user: the first launch listens on a local
// socket that only this user can reach; a later launch hands its links to
// it and leaves. The socket lives in a folder that only the user can enter;
// where there is none, each launch runs on its own.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    // An empty name uses defaultName().
    explicit InstanceChannel(const QString &name = {}, QObject *parent = nullptr);
    ~InstanceChannel() override;

    // The socket in privateFolder(); empty when there is no private folder.
    static QString defaultName();
    // The session's runtime folder when it is the user's own and closed to
    // others, else "plumora-<uid>" in the temporary folder, made with mode
    // 0700 and checked to be a folder of the user closed to others. Empty
    // when neither can be trusted: a folder that another user made first
    // under that name is never used.
    static QString privateFolder(const QString &runtimeFolder, const QString &temporaryFolder);
    QString name() const { return m_name; }

    // Sends the links (none: just bring the program to the front) to a
    // program already listening. False when nobody answered.
    bool sendToRunning(const QStringList &links, int timeoutMs = 1500) const;
    // Starts listening; a socket left behind by a program that ended is
    // taken over.
    bool listen();

Q_SIGNALS:
    void linkReceived(const QString &link);
    void activationRequested();

private:
    void acceptConnections();
    bool sendProbe() const;

    QString m_name;
    QLocalServer *m_server = nullptr;
};
