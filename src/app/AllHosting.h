#pragma once

class PlumoraApp;

// Builds every subsystem into the program, in the order they rely on each
// other: what main() does before the program starts.
void hostEverySubsystem(PlumoraApp &app);
