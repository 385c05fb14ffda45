#pragma once

class PlumoraApp;

// Builds the folder and section sheets into the application: the main
// window presents the new-folder, folder settings, folder delete and
// section delete sheets for the store's requests. Call before
// PlumoraApp::start().
void hostFolders(PlumoraApp &app);
