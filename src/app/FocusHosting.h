#pragma once

class PlumoraApp;

// Builds the focus tools into every note editor: the vignette and the focus
// bar in focus mode, and the timer button in the editor's header. Call after
// hostEditor() and before PlumoraApp::start().
void hostFocus(PlumoraApp &app);
