#pragma once

class PlumoraApp;

// Builds the sidebar into the application: the main window's first column
// shows the SidebarView of the store, with the PDF library's count on its
// tile, the trash sheet, the settings window and the folder export. Call
// before PlumoraApp::start().
void hostSidebar(PlumoraApp &app);
