/*
 * Opens the display through gtk_init_check before installing the backend, so a process without one
 * gets false instead of being ended.
 */
#include "platform/backends/gtk/GtkProgram.h"

#include <gtk/gtk.h>

#include "platform/backends/gtk/GtkBackend.h"
#include "platform/foundation/Log.h"

namespace tk {

bool startGtkProgram(int* argc, char*** argv) {
    if (!gtk_init_check(argc, argv)) {
        log("No display to show the windows on");
        return false;
    }
    installGtkBackend();
    return gtkBackendInstalled();
}

}  // namespace tk
