#pragma once

class PlumoraApp;

// Builds the sidebar into the application: the main window's first column
// shows the SidebarView of the store, with the counts of drawings and PDFs
// on its tiles, the trash sheet, the settings window and the folder export. Call
// before PlumoraApp::start().
void hostSidebar(PlumoraApp &app);
