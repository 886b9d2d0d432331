#include "installer/MRHPlaces.h"

#include "platform/foundation/FileManager.h"

namespace installer {

using tk::appendPathComponent;

MRHPlaces MRHPlaces::forUser(const std::string& home, const std::string& resources,
                             const std::string& configHome) {
    MRHPlaces p;
    p.home = home;
    p.resources = resources;
    std::string library = appendPathComponent(home, "Library");
    p.inputManagers = appendPathComponent(library, "InputManagers");
    p.installedBundleFolder = appendPathComponent(p.inputManagers, "Mirabo");
    p.applicationSupport = appendPathComponent(library, "Application Support");
    p.settingsDirectory = appendPathComponent(p.applicationSupport, "Mirabo");
    p.localFlickwell = appendPathComponent(p.inputManagers, "Flickwell");
    p.globalFlickwell = "/Library/InputManagers/Flickwell";
    p.flickwellSupport = appendPathComponent(p.applicationSupport, "Flickwell");
    p.loaderFolder = appendPathComponent(home, ".local/lib/mirabo");
    p.installedLoader = appendPathComponent(p.loaderFolder, "libmirabo-loader.so");
    std::string config = configHome.empty() ? appendPathComponent(home, ".config") : configHome;
    p.gtkSettings = appendPathComponent(config, "gtk-3.0/settings.ini");
    p.shippedBundleFolder = appendPathComponent(resources, "Mirabo");
    p.shippedSupport = appendPathComponent(resources, "Support/Mirabo");
    p.shippedLoader = appendPathComponent(resources, "Loader/libmirabo-loader.so");
    p.removalTool = appendPathComponent(resources, "deleteFW");
    return p;
}

std::string MRHPlaces::preset(int hidMode) const {
    return appendPathComponent(resources,
                               "Support/" + std::to_string(hidMode) + "/MiraboDefaults.plist");
}

std::string MRHPlaces::expandTilde(const std::string& path) const {
    if (path == "~") {
        return home;
    }
    if (path.rfind("~/", 0) == 0) {
        return appendPathComponent(home, path.substr(2));
    }
    return path;
}

}  // namespace installer
