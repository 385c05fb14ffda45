#pragma once

#include <QObject>

#include <functional>

// Work that nothing on the program's first screen waits for (the spell
// checker's dictionary, what later changes of the notes are counted against)
// starts once that screen is painted: on a machine of two processors, work
// begun while the window is laid out and painted takes a processor the
// window's own threads would use. The program holds such work back from its
// start until its window is first painted; where nothing holds it back (a
// test, a tool), work runs at once.
namespace FirstScreen {

// From now until painted(), work given to whenPainted() waits.
void holdBack();

// The first screen is painted: the work held back runs now, in the order it
// was given, and later work runs at once.
void painted();

// Whether work is being held back now.
bool isHeldBack();

// Runs work now, or once the first screen is painted while work is held
// back; not at all once context is gone. Called on the interface thread.
void whenPainted(QObject *context, std::function<void()> work);

} // namespace FirstScreen
