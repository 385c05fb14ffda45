#pragma once

class PlumoraApp;

// Builds the drawings into the application: the canvas page "Lavagna", the
// new-drawing command of that page and the open drawing the shell asks
// about, all on the canvas library of the store's data folder. Call before
// PlumoraApp::start().
void hostCanvas(PlumoraApp &app);
