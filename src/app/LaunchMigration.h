#pragma once

class Settings;

// Brings the few settings that every launch starts from into a known state,
// before any window or the store exists: the language override goes, the
// sidebar and every list are shown and the main window opens on the board or
// the notes page as the start page asks. The split panes come back as they
// were left.
namespace LaunchMigration {

void run(Settings &settings);

} // namespace LaunchMigration
