#pragma once

#include "app/MainWindow.h"
#include "app/NoteWindow.h"
#include "app/ShellServices.h"
#include "platform/Settings.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <memory>

class InstanceChannel;
class MenuCommands;
class Navigation;
class QAction;
class QuitGuard;
class QWidget;
class Store;
class Store;
class TerminationSignals;

// The application object: owns the settings, the one store and the windows
// for the whole run, brings the launch settings into a known state and quits
// in order on every way out.
class PlumoraApp : public QObject
{
    Q_OBJECT

public:
    // settings, when given, take the place of the user's settings file.
    explicit PlumoraApp(std::unique_ptr<Settings> settings = {}, QObject *parent = nullptr);
    ~PlumoraApp() override;

    // The builders and services of hosted subsystems; fill before start().
    ShellServices &services() { return m_services; }

    // Creates the store on first use and opens the main window.
    void start();
    MainWindow *mainWindow() const { return m_mainWindow; }
    Store *store() const { return m_store.get(); }
    // The settings every window and the store read and write.
    Settings &settings() const { return *m_settings; }
    Navigation *navigation() const { return m_navigation; }
    MenuCommands *commands() const { return m_commands; }

    // Shows the main window, making it anew when it was closed.
    MainWindow *showMainWindow();
    // One window per note: an open one is brought to the front.
    NoteWindow *openNoteWindow(const QUuid &noteID);
    QList<NoteWindow *> noteWindows() const;
    QWidget *openSettingsWindow();
    // A "plumora://note/<id>" link handed to the program; others are ignored.
    void openLink(const QString &link);
    // Listens for links from later launches.
    void listen(InstanceChannel *channel);

    // Runs before the program exits, whichever way it is leaving, and when the
    // session manager asks for data to be saved. Safe to run more than once.
    void prepareToQuit();
    // The user's quit: saves, asks when the save fails, and exits with
    // status 1 when changes are left unsaved.
    void requestQuit();
    QuitGuard *quitGuard() const { return m_quitGuard.get(); }
    // The system's request to end (logout, shutdown): saves without asking,
    // keeps an emergency copy of what still cannot be written, and exits.
    void endAtSystemRequest();
    // All of that but the exit.
    void saveForSystemEnd();
    // The program's way out once its event loop is over: everything is saved,
    // then the windows and the library are left to the process's end, which
    // takes their memory back at once instead of freeing them piece by piece.
    static void leave(std::unique_ptr<PlumoraApp> app);

protected:
    // Closing the main window as the last one is a quit.
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void quitting();

private:
    // Makes the main window when there is none, without showing it.
    void buildMainWindow();
    int exitStatus() const;
    // Where an emergency copy may go, in the order tried.
    QStringList emergencyPlaces() const;
    void keepEmergencyCopy();
    // Points out, once, the emergency copies earlier runs left.
    void tellAboutEmergencyCopies();

    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Store> m_store; // after the settings it reads
    std::unique_ptr<QuitGuard> m_quitGuard;
    ShellServices m_services;
    Navigation *m_navigation = nullptr;
    MenuCommands *m_commands = nullptr;
    TerminationSignals *m_signals = nullptr;
    QPointer<MainWindow> m_mainWindow;
    QHash<QUuid, QPointer<NoteWindow>> m_noteWindows;
    QPointer<QWidget> m_settingsWindow;
    QAction *m_quitAction = nullptr;
    QAction *m_settingsAction = nullptr;
};
