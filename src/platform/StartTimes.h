#pragma once

// Where the start of the program spends its time. With PLUMORA_START_TIMES
// set, each step on the way to the first window (the toolkit started, the
// window built, the notes read on their own thread and taken in, the window
// shown and first painted) notes its moment, and print() writes them to the
// error output: milliseconds since main() began, and the processor time of
// the thread that noted the step. They tell which thread the window waited
// for, which a profile of the interface thread alone does not. Unset, a
// note costs a check.
namespace StartTimes {

// Notes a step; step is a literal. Safe from any thread.
void note(const char *step);

// Prints the steps noted, in the order of their moments, once.
void print();

} // namespace StartTimes
