#pragma once

#include <QString>

class BackgroundWork;

// A progress dialog over the active window for work that runs on a worker
// thread: it appears only when the work takes longer than delayMs, shows how
// far the work got, stops it with "Annulla" and goes away by itself when the
// work ends. The window behind it goes on drawing. Whoever reports the
// outcome should do so after this dialog has gone: call it before connecting
// to the work's end, or connect queued.
namespace WorkProgressDialog {

void show(BackgroundWork &work, const QString &label, int delayMs);

} // namespace WorkProgressDialog
