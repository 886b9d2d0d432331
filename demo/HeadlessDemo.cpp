// The headless demonstration of the suite: a host application with the usual menus starts,
// the suite starts inside it, reads and merges a global and a per-application gestures file,
// and a gesture string fires its menu item on the next pass of the run loop.

#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "bundle/Mirabo.h"
#include "bundle/MiraboGestures.h"
#include "bundle/MiraboSetting.h"
#include "bundle/MiraboSettings.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Application.h"

namespace {

tk::Value definition(const char* path, const char* trigger, const char* selector, bool global) {
    return tk::Value(tk::Dictionary{{"Path", tk::Value(path)},
                                    {"Trigger", tk::Value(trigger)},
                                    {"Selector", tk::Value(selector)},
                                    {"isGlobal", tk::Value(global)}});
}

void fire(const std::shared_ptr<MiraboGestures>& gestures, const std::string& trigger) {
    MiraboSettingPtr setting = gestures->findTrigger(trigger);
    if (!setting) {
        std::cout << "gesture \"" << trigger << "\": no definition\n";
        return;
    }
    tk::MenuItemPtr item = gestures->findMenuItem(*setting);
    if (!item) {
        std::cout << "gesture \"" << trigger << "\": menu item " << setting->path()
                  << " not found\n";
        return;
    }
    std::cout << "gesture \"" << trigger << "\" -> " << setting->path() << " (scheduled)\n";
    gestures->executeMenuItemLater(item);
}

}  // namespace

int main(int argc, char** argv) {
    // The demo never touches the user's own settings: it works in a fresh home folder.
    std::string home = (std::filesystem::temp_directory_path() / "mirabo-demo-XXXXXX").string();
    if (!mkdtemp(home.data())) {
        std::cerr << "Cannot create a temporary folder\n";
        return 1;
    }
    setenv("HOME", home.c_str(), 1);
    std::string bundlePath = argc > 1 ? argv[1] : MIRABO_BUNDLE_DIR;

    tk::setBackend(std::make_unique<tk::HeadlessBackend>());
    tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(bundlePath));
    if (!tk::Bundle::suiteBundle()) {
        std::cerr << "No bundle at " << bundlePath << "\n";
        return 1;
    }

    auto host = tk::HeadlessHost::create("DemoEdit");

    // Definitions written by "other applications" before this one starts.
    std::string dir = Mirabo::settingsDirectory();
    tk::writePropertyList(
        tk::Value(tk::Array{definition("Edit/Copy", "ru", "copy:", true),
                            definition("Window/Minimize", "d", "performMiniaturize:", true)}),
        dir + "/MiraboGestures.plist");
    tk::writePropertyList(tk::Value(tk::Array{definition("Format/Font/Bold", "ul", "bold:", false),
                                              definition("Edit/Copy", "ru", "copy:", true),
                                              definition("Old/Place/Paste", "l", "paste:", false)}),
                          dir + "/DemoEditGestures.plist");

    Mirabo::load();
    tk::App().finishLaunching();
    if (!Mirabo::hasSharedInstance()) {
        std::cerr << "The suite did not start\n";
        return 1;
    }
    auto mirabo = Mirabo::sharedInstance();

    std::cout << "Host menus of " << tk::App().processName() << " with the suite loaded:\n"
              << host->menuTree() << "\n";

    std::cout << "Gesture definitions (per-application file merged with the global file):\n";
    const auto& settings = mirabo->gestures()->settings();
    for (std::size_t i = 0; i < settings->count(); ++i) {
        auto s = settings->objectAtIndex(i);
        std::cout << "  " << s->trigger() << "  " << s->path() << "  [" << s->selector() << "]"
                  << (s->isGlobal() ? "  global" : "") << "\n";
    }
    std::cout << "\n";

    for (const char* trigger : {"ru", "ul", "l", "d", "rl"}) {
        fire(mirabo->gestures(), trigger);
    }
    tk::App().run(tk::now() + 0.1);

    std::cout << "\nPerformed by the host:";
    for (const auto& title : host->performed()) {
        std::cout << " \"" << title << "\"";
    }
    std::cout << "\n";
    std::filesystem::remove_all(home);
    return host->performed().size() == 4 ? 0 : 1;
}
