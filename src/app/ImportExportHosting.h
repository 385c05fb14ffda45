#pragma once

class PlumoraApp;

// Builds the exporter and the notes import into the application: the export
// commands of the menus and the views, and the import offered by the
// settings. Call before PlumoraApp::start().
void hostImportExport(PlumoraApp &app);
