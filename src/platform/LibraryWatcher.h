#pragma once

#include "platform/FileAccess.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QFileSystemWatcher;

// Tells the store when the library file may have been changed by someone
// else. It watches the file and its folder, because an atomic replace swaps
// the file for a new one and a plain file watch would lose track of it, and
// it stays quiet about the store's own writes.
class LibraryWatcher : public QObject
{
    Q_OBJECT

public:
    explicit LibraryWatcher(QObject *parent = nullptr);
    ~LibraryWatcher() override;

    QString presentedItemURL() const { return m_path; }
    // Starts watching path (and its folder) instead of what was watched before.
    void setPresentedItemURL(const QString &path);

    // The file as the store has just written it: an event that finds the file
    // exactly so is the store's own and is not reported.
    void expectOwnWrite(const std::optional<FileStamp> &stamp) { m_ownWrite = stamp; }

    std::function<void()> onChange = [] {
    };

Q_SIGNALS:
    void presentedItemDidChange();

private:
    void handleEvent();
    void rewatchFile();

    QFileSystemWatcher *m_watcher = nullptr;
    QString m_path;
    std::optional<FileStamp> m_ownWrite;
};
