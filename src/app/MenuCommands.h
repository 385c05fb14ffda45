#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class Navigation;
class QAction;
class QActionGroup;
class QMenuBar;
class Settings;
class Store;

// The program's menu commands with their shortcuts. Each action exists
// once and is placed in the menu bar of every window, so a command and its
// shortcut work whichever window is in front.
class MenuCommands : public QObject
{
    Q_OBJECT

public:
    MenuCommands(Navigation &navigation, Settings &settings, QObject *parent = nullptr);

    // Adds the File, View, Tema and Help menus to a window's menu bar.
    void populate(QMenuBar *bar) const;
    // The action with this title as it reads, without its menu letter (the
    // focus command under "Focus"). Each item of a menu has a letter of its
    // own, which picks it while the menu is open.
    QAction *action(const QString &title) const;
    QList<QAction *> actions() const;

    // Commands, also run by the actions.
    void newFolder();
    void newSection();
    void togglePanels();
    void openSplit(bool stacked);
    void switchPane();
    void swapPanes();
    void closeSplit();
    void openPDFBeside();
    void toggleFocus();
    void startTour();
    void openTutorialNotes();

    // The actions of the platform that the menus also hold.
    void setQuitAction(QAction *quit) { m_quit = quit; }
    void setSettingsAction(QAction *settings) { m_settingsAction = settings; }

    // Enabled states and the focus title follow the store.
    void refresh();

private:
    QAction *add(const QString &title, const QKeySequence &shortcut, void (MenuCommands::*slot)());
    QAction *add(const QString &title, const QKeySequence &shortcut, std::function<void()> run);
    void setMode(const QString &raw);

    Navigation &m_navigation;
    Store &m_store;
    Settings &m_settings;
    QHash<QString, QAction *> m_actions;
    QList<QAction *> m_order;
    QActionGroup *m_themes;
    QAction *m_quit = nullptr;
    QAction *m_settingsAction = nullptr;
};
