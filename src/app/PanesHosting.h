#pragma once

class PlumoraApp;

// Builds the split panes into the application: the notes page's detail
// column shows one item or two panes, and the toolbar's "Riquadri" menu
// arranges them. At the start the split left by the last run comes back,
// without the items that are gone meanwhile. Call before PlumoraApp::start().
void hostPanes(PlumoraApp &app);
