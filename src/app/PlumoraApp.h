#pragma once

#include <QMainWindow>
#include <QObject>
#include <QPointer>

#include <memory>

class QAction;

class Settings;
class Store;
class TerminationSignals;

// The application object: owns the settings, the shared objects and the
// windows for the whole run, and quits in order on every way out.
class PlumoraApp : public QObject
{
    Q_OBJECT

public:
    explicit PlumoraApp(QObject *parent = nullptr);
    ~PlumoraApp() override;

    void start();
    QMainWindow *mainWindow() const { return m_mainWindow; }
    Store *store() const { return m_store.get(); }

    // Runs before the program exits, whichever way it is leaving, and when the
    // session manager asks for data to be saved. Safe to run more than once.
    void prepareToQuit();

Q_SIGNALS:
    void quitting();

private:
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Store> m_store; // after the settings it reads
    TerminationSignals *m_signals = nullptr;
    QPointer<QMainWindow> m_mainWindow;
    QAction *m_quitAction = nullptr;
};
