#pragma once

class PlumoraApp;

// Builds the statistics dashboard into the application: the main window's
// dashboard page shows a DashboardView whose listed notes open on the notes
// page. Call before PlumoraApp::start().
void hostDashboard(PlumoraApp &app);
