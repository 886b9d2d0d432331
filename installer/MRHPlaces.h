#pragma once

#include <string>

namespace installer {

// Every place the installer reads or writes, worked out once from the user's home folder,
// the installer's resources folder R and the user's configuration folder, so that tests can
// point the whole installer at a scratch home.
//
//   home/Library/InputManagers/Mirabo/Mirabo.bundle     the installed bundle (loaded by the loader)
//   home/Library/Application Support/Mirabo             the settings directory
//   home/.local/lib/mirabo/libmirabo-loader.so          the loader module
//   config/gtk-3.0/settings.ini                          where GTK learns of the loader
//
// R holds what is copied: Mirabo/Mirabo.bundle, Support/Mirabo, Support/<0..4>/
// MiraboDefaults.plist, Loader/libmirabo-loader.so and the removal tool deleteFW.
struct MRHPlaces {
    std::string home;
    std::string resources;  // R

    std::string inputManagers;          // ~/Library/InputManagers
    std::string installedBundleFolder;  // ~/Library/InputManagers/Mirabo
    std::string applicationSupport;     // ~/Library/Application Support
    std::string settingsDirectory;      // ~/Library/Application Support/Mirabo
    std::string localFlickwell;         // ~/Library/InputManagers/Flickwell
    std::string globalFlickwell;        // /Library/InputManagers/Flickwell
    std::string flickwellSupport;       // ~/Library/Application Support/Flickwell
    std::string loaderFolder;           // ~/.local/lib/mirabo
    std::string installedLoader;        // ~/.local/lib/mirabo/libmirabo-loader.so
    std::string gtkSettings;            // <config>/gtk-3.0/settings.ini

    std::string shippedBundleFolder;  // R/Mirabo
    std::string shippedSupport;       // R/Support/Mirabo
    std::string shippedLoader;        // R/Loader/libmirabo-loader.so
    std::string removalTool;          // R/deleteFW

    // configHome empty: home/.config.
    static MRHPlaces forUser(const std::string& home, const std::string& resources,
                             const std::string& configHome = "");
    // R/Support/<mode>/MiraboDefaults.plist.
    std::string preset(int hidMode) const;
    // "~" and "~/..." under home; any other path as it is.
    std::string expandTilde(const std::string& path) const;
};

}  // namespace installer
