#pragma once

class PlumoraApp;

// Builds the note list into the application: the main window's middle
// column shows the NoteListView of the store, whose cards open note windows
// and export through the exporter, and the trash sheet shows the TrashView.
// Call before PlumoraApp::start().
void hostNoteList(PlumoraApp &app);
