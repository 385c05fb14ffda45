#pragma once

#include <functional>

// What one user action cost the interface thread, in processor milliseconds.
// The time is processor time, so waiting costs nothing and the figures hold
// on a busy machine better than wall time.
struct ActionTimes
{
    // From the first event of the action until the program stood idle
    // again: every refresh, animation, repaint and deferred step it set going.
    double totalMs = 0;
    // Until the window had answered and painted once: the wait the user sees.
    double firstFrameMs = 0;
    // The longest stretch the thread worked without returning to its event
    // loop: past 16 ms the window skips a frame.
    double longestMs = 0;
    // The wall time until the action's end, settling left out.
    double wallMs = 0;
    // The processor time of the program's other threads meanwhile: the
    // writer's, and what it frees afterwards, when the action saved.
    double othersMs = 0;
    // False when the program had not stood idle within the time limit.
    bool settled = true;
};

// Measures actions sent as user input to the running program, and lets the
// program settle between them. The program stands idle once no animation
// runs and its interface thread has done no work worth a millisecond for
// quietMs(), long enough to take in the save after an edit and the work
// views put off until the window is still.
namespace ActionClock {

// Starts watching the interface thread and driving the animations: once the
// application object exists, before any window does.
void start();

int quietMs();

// Work the program goes on with off its interface thread once an action's
// input is taken (the save of a change): while running() says so the program
// does not stand idle, so an action ends with its save written and the next
// one's figures hold none of it. None by default.
void setBackgroundWork(std::function<bool()> running);

// Runs the event loop, the thread asleep between events, until the program
// stands idle; false when it did not within a minute.
bool settle();

// Runs the event loop until done() is true or ms have passed; whether it is.
bool waitFor(const std::function<bool()> &done, int ms = 5000);

// Sends the action's input, then measures until the program stands idle.
// The input may schedule later input of the same action with later().
ActionTimes measure(const std::function<void()> &input);

// Measures work that returns once its action is over, with no settling
// after it (quitting, which ends the event loop).
ActionTimes measureUntilReturn(const std::function<void()> &work);

// The processor time of ms with no input, as an action's.
ActionTimes idle(int ms);

// Within the action being measured, sends more input ms after now (a key
// typed a little after the last one); the action lasts until it is sent.
void later(int ms, std::function<void()> input);

} // namespace ActionClock
