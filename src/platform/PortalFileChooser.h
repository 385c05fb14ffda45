#pragma once

// The desktop's own file chooser, asked through the XDG desktop portal
// (org.freedesktop.portal.FileChooser) on the session bus: the dialog of
// GNOME, KDE or whichever desktop runs, with its places, its recent files and
// its way of typing a path. Where no portal answers, the program shows Qt's
// dialog instead (FileChooser in the interface).

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// What a file chooser is asked for.
struct FileRequest
{
    enum class Kind { Open, Save, Folder };
    Kind kind = Kind::Open;
    QString title;
    // The text of the button that accepts; the dialog's own when empty.
    QString acceptLabel;
    // Several files at once (Open only).
    bool multiple = false;
    // The folder it opens in; the dialog's choice when empty.
    QString folder;
    // The file name it proposes (Save only).
    QString proposedName;
    // Filters as Qt writes them: "PDF (*.pdf *.PDF)", one per entry.
    QStringList filters;
};

class PortalFileChooser : public QObject
{
    Q_OBJECT

public:
    explicit PortalFileChooser(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                               QObject *parent = nullptr);

    // The version of the portal's file chooser on the bus, 0 when none
    // answers within a moment. Asked once per chooser.
    uint version();
    // Whether the portal can show this request: any version opens and saves
    // files, folders need version 3.
    bool serves(const FileRequest &request);

    // Asks the portal to show its dialog over the window (an X11 window id,
    // or 0 for none); false when it could not be asked. answered follows
    // once the user chose or cancelled.
    bool ask(const FileRequest &request, quintptr window);

    // The portal's call for a request, its reply expected on the request
    // object named by token.
    static QDBusMessage call(const FileRequest &request, const QString &parentWindow,
                             const QString &token);
    // What a response of the portal chose: the local paths, or nothing when
    // the user cancelled or the dialog failed.
    static std::optional<QStringList> chosenPaths(uint response, const QVariantMap &results);

Q_SIGNALS:
    // The paths chosen, or nothing when the user cancelled.
    void answered(const std::optional<QStringList> &paths);

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap &results);

private:
    void stopListening();

    QDBusConnection m_bus;
    std::optional<uint> m_version;
    QString m_requestPath;
};
