// The entry point of Mirabo.so, called by the loader module inside each GTK3 application.
// It makes the bundle the suite's own, puts the GTK3 backend in place and runs the
// controller's load step, which waits for the host to finish launching.

#include <exception>
#include <string>

#include "bundle/Mirabo.h"
#include "platform/backends/gtk/GtkBackend.h"
#include "platform/backends/gtk/loader/InputManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

namespace {

enum EntryResult : int {
    Started = 0,
    NoBundlePath = 1,
    NoBundle = 2,
    NoBackend = 3,
    Failed = 4,
};

int start(const char* bundlePath) {
    if (!bundlePath || !*bundlePath) {
        tk::log("Mirabo was loaded without a bundle path");
        return NoBundlePath;
    }
    std::shared_ptr<tk::Bundle> bundle = tk::Bundle::bundleWithPath(bundlePath);
    if (!bundle) {
        tk::log(std::string("Mirabo found no bundle at ") + bundlePath);
        return NoBundle;
    }
    tk::Bundle::setSuiteBundle(bundle);
    tk::installGtkBackend();
    if (!tk::gtkBackendInstalled()) {
        return NoBackend;
    }
    Mirabo::load();
    return Started;
}

}  // namespace

extern "C" int mirabo_input_manager_load(const char* bundlePath) {
    static bool entered = false;
    if (entered) {
        return Started;
    }
    entered = true;
    try {
        return start(bundlePath);
    } catch (const std::exception& e) {
        tk::log(std::string("Mirabo could not start: ") + e.what());
    } catch (...) {
        tk::log("Mirabo could not start");
    }
    return Failed;
}
