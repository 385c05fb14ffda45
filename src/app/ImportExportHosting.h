#pragma once

class Exporter;
class NotesImporter;
class PlumoraApp;

// Builds the exporter and the notes import into the application: the export
// commands of the menus and the views, and the import offered by the
// settings. Call before PlumoraApp::start().
void hostImportExport(PlumoraApp &app);

// The program's one exporter and one notes import, made on first use once the
// store exists and kept for the run, so every place that starts them shares
// their progress and refuses a second run while one goes on.
Exporter &programExporter(PlumoraApp &app);
NotesImporter &programImporter(PlumoraApp &app);
