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
// it and leaves.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    // An empty name uses the user's own name for the program.
    explicit InstanceChannel(const QString &name = {}, QObject *parent = nullptr);
    ~InstanceChannel() override;

    static QString defaultName();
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
