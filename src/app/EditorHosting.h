#pragma once

class PlumoraApp;

// Builds the note editor into the application: the detail of the notes page
// and the note windows show an EditorView for their note, which follows the
// store.s focus mode. Call before PlumoraApp::start().
void hostEditor(PlumoraApp &app);
