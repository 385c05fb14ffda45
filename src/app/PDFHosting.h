#pragma once

class PlumoraApp;

// Builds the PDF library into the application: the main window's PDF mode
// shows the gallery of the store's data folder, a pane beside a note can
// show the reader of one PDF, the import command fills
// the menu's "Apri un PDF accanto…" and the new-item command of the PDF
// mode, and the library's index is written before the program quits. Call
// before PlumoraApp::start().
void hostPDF(PlumoraApp &app);
