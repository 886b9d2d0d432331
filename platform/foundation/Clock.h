#pragma once

namespace tk {

// Seconds on the backend's clock: monotonic in the GTK backend, virtual in the headless one.
// The backends live above the foundation, so the clock is handed down: installing a backend
// sets the source (setBackend does), and asking for the time without one is a programming
// error that stops the program, as using the toolkit without a backend does.
double now();
using ClockSource = double (*)();
void setClockSource(ClockSource source);

}  // namespace tk
