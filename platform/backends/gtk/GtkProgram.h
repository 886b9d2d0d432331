#pragma once

namespace tk {

// Starts a program of its own on the toolkit (the installer), rather than a suite inside
// someone else's application: GTK is initialised for this process and the GTK backend
// installed, after which interface files can be loaded and Application::run() drives the
// program. Answers false (and logs why) when there is no display or the backend cannot be
// installed.
bool startGtkProgram(int* argc, char*** argv);

}  // namespace tk
