#pragma once

class PlumoraApp;

// Builds the settings window into the application: its five tabs over the
// store and the settings, with the exporter, the file manager and the
// feedback form where the tabs call them. Call before the settings window
// first opens.
void hostSettings(PlumoraApp &app);
