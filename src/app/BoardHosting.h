#pragma once

class PlumoraApp;

// Builds the board into the application: the main window's home page shows
// a HomepageView that opens notes and lists in its quick look and leaves
// itself through the shell's navigation. Call before PlumoraApp::start().
void hostBoard(PlumoraApp &app);
