#pragma once

#include "support/ActionClock.h"

#include <QList>

#include <functional>
#include <optional>

class RunningApp;

// One user action over the running program, given as the user gives it;
// nothing when the program did not reach the state the action needs.
using AppAction = std::function<std::optional<ActionTimes>(RunningApp &)>;

struct NamedAction
{
    const char *name;
    AppAction action;
    int iterations = 3;
    // Run on the program started afresh, its first input coming as a
    // user's does after the window shows (RunningApp::Start::Afresh).
    bool afresh = false;
};

// The actions in the order they run over one size of library: the first
// showing of each page first, quitting last.
QList<NamedAction> appActions();
