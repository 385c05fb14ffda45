#pragma once

#include <QString>

// The program's start as a user waits for it: the real program file started
// in a process of its own over a library, timed from the moment it is started
// to the one it reports its main window painted with nothing left to do (see
// app/ReadySignal.h), and on until the work it put off until then is done
// too, then asked to end as the system asks.
struct LaunchFigures
{
    bool ready = false;
    double wallMs = 0; // from the start of the process to the ready window
    double threadCpuMs = 0; // the interface thread's processor time meanwhile
    double processCpuMs = 0; // every thread's
    double peakRssKib = 0; // the process's peak resident memory, as the system counts it
    double endWallMs = 0; // from the system's request to end to the process gone
    // Once the work put off is done too: when, the processor times until
    // then, and the longest the interface thread worked in one turn of its
    // event loop after the window was ready (what a key waited for at most).
    bool idle = false;
    double idleWallMs = 0;
    double idleThreadCpuMs = 0;
    double idleProcessCpuMs = 0;
    double longestAfterReadyMs = 0;
};

// home is a folder of the caller's for the program's settings and runtime
// files; the library is "library.json" in libraryFolder.
LaunchFigures launchProgram(const QString &program, const QString &libraryFolder,
                            const QString &home);

// Reading and parsing the same library file with RapidJSON's document
// parser, the least a start must do.
struct ParseFigures
{
    double wallMs = 0;
    double cpuMs = 0;
};

ParseFigures parseLibraryFile(const QString &path);
