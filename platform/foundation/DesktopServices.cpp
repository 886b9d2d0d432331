/*
 * Keeps the one process-wide desktop services object, created as a recorder on first use;
 * installing another destroys the old one, so references obtained earlier must not be kept.
 */
#include "platform/foundation/DesktopServices.h"

namespace tk {

namespace {
std::unique_ptr<DesktopServices>& installed() {
    static auto* services = new std::unique_ptr<DesktopServices>;
    return *services;
}
}  // namespace

DesktopServices& desktopServices() {
    auto& s = installed();
    if (!s) {
        s = std::make_unique<RecordingDesktopServices>();
    }
    return *s;
}

DesktopServices& setDesktopServices(std::unique_ptr<DesktopServices> services) {
    installed() = services ? std::move(services) : std::make_unique<RecordingDesktopServices>();
    return *installed();
}

}  // namespace tk
