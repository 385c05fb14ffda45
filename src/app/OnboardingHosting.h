#pragma once

class PlumoraApp;

// Builds help and onboarding into the application: a first run seeds the
// tutorial library in the user's language, the welcome screen shows the
// quotation of the run, the examples command adds the example library and
// the feedback request opens the feedback sheet. Call before
// PlumoraApp::start(), which creates the store with the tutorial.
void hostOnboarding(PlumoraApp &app);
