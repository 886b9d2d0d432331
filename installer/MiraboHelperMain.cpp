// MiraboHelper: a program of its own on the toolkit's GTK backend. Its resources folder R is
// ../lib/mirabo beside the folder of its executable (/usr/bin and /usr/lib/mirabo once
// installed, stage/bin and stage/lib/mirabo in the build). It loads its interface file with
// the controller as owner, and the controller leads the rest; the program ends with it.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "installer/MRHBox.h"
#include "installer/MRHController.h"
#include "installer/MRHLocalization.h"
#include "platform/backends/gtk/GtkProgram.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Elevation.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/InterfaceFile.h"

extern const char* const kRemovalToolDigest;

namespace {

std::string resourcesFolder() {
    std::string exe(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n <= 0) {
        return "";
    }
    exe.resize(static_cast<std::size_t>(n));
    std::string bin = tk::deletingLastPathComponent(exe);
    return tk::appendPathComponent(tk::deletingLastPathComponent(bin), "lib/mirabo");
}

int run(int argc, char** argv) {
    if (!tk::startGtkProgram(&argc, &argv)) {
        return 1;
    }
    std::string resources = resourcesFolder();
    auto bundle =
        tk::Bundle::bundleWithPath(tk::appendPathComponent(resources, "MiraboHelper.bundle"));
    if (!bundle) {
        tk::log("MiraboHelper found no resources at " + resources);
        return 1;
    }
    installer::setHelperBundle(bundle);
    tk::setElevation(std::make_unique<tk::PkexecElevation>());
    tk::registerInterfaceClass("MRHBox", [] { return tk::make<installer::MRHBox>(); });

    const char* config = std::getenv("XDG_CONFIG_HOME");
    auto controller = tk::make<installer::MRHController>(installer::MRHPlaces::forUser(
        tk::homeDirectory(), resources, config && *config == '/' ? config : ""));
    controller->removalToolDigest = kRemovalToolDigest;
    if (!tk::loadInterfaceFile("MiraboHelper", *controller, *bundle).loaded) {
        return 1;
    }
    // The GTK backend hands events to the application as GTK delivers them, so a stop made
    // while handling one is seen when the loop next looks: it looks four times a second.
    while (!controller->terminated) {
        tk::App().run(tk::backend().now() + 0.25);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "MiraboHelper: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "MiraboHelper: unexpected error\n");
    }
    return 1;
}
