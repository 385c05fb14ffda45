#pragma once

// What the settings window is given by the application that hosts it: the
// store, the settings, the clock, the storage tab's lasting activity, and a
// few commands of other parts of the program. A command left empty is
// offered in a simpler form or not at all, as each says.

#include <QString>

#include <functional>
#include <optional>

class Clock;
class QWidget;
class Settings;
class StorageActivity;
class Store;

struct SettingsServices
{
    // Shows the file selected in the file manager.
    std::function<void(const QString &path)> reveal;
    // The exporter's command for every note as Markdown files; without it
    // the tab offers no such export.
    std::function<void()> exportAll;
    // Asks where to save the backup, proposing the name; none when cancelled.
    std::function<std::optional<QString>(QWidget *parent, const QString &proposedName)>
            chooseBackupFile;
    // Asks for the synced folder, starting in startFolder; none when
    // cancelled.
    std::function<std::optional<QString>(QWidget *parent, const QString &startFolder)>
            chooseSyncFolder;
    // Builds the button that opens the feedback form; without it the tab
    // "Generale" has no section "Aiuto".
    std::function<QWidget *(QWidget *parent)> feedbackButton;

    // The reveal and the file dialogs of the desktop.
    static SettingsServices standard();
};

struct SettingsContext
{
    Store &store;
    Settings &settings;
    Clock &clock;
    StorageActivity &activity;
    SettingsServices services;
};
