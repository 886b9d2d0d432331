#pragma once

namespace tk {

// Installs the GTK3 backend for the process: from now on the host's GDK events pass through
// the toolkit, its timers run on the GLib main loop, and the application finishes launching
// once the host's main loop runs. Safe to call more than once; a failure is logged and leaves
// the host untouched.
void installGtkBackend();
// Whether the GTK3 backend is installed and still sees the host's events.
bool gtkBackendInstalled();

}  // namespace tk
